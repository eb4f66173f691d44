// A run of the payment-modality rules without the window: the controls as values, the
// record with every column of a modality record (and the look-up columns of its query)
// in the state a case asks for, the title's row, and a recorder on the steps the rules
// run of the other groups.
#pragma once

#include <QStringList>

#include <initializer_list>
#include <utility>

#include "platform/data/MemDataSet.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "payment_modality/rules/TelaModalidade.h"

namespace teste_modalidade {

using Valores = std::initializer_list<std::pair<const char*, QVariant>>;

inline data::FieldType tipoDaColuna(const QString& c) {
  if (c == QLatin1String("ID_FGTS") || c == QLatin1String("ID_CONTRIBUINTE"))
    return data::FieldType::String;
  static const QStringList numeros{"ID_",
                                   "SEQUENCIAL_",
                                   "VALOR",
                                   "CODIGO_BANCO",
                                   "CODIGO_INDICE",
                                   "TIPO_CONTRIBUINTE",
                                   "PAGAMENTO_FGTS",
                                   "CODIGO_FAVORECIDO",
                                   "CODIGO_EMPRESA_LOCAL",
                                   "CODIGO_FORNECEDOR"};
  for (const QString& n : numeros)
    if (c.startsWith(n, Qt::CaseInsensitive)) return data::FieldType::Float;
  if (c.startsWith(QLatin1String("DATA_"), Qt::CaseInsensitive)) return data::FieldType::Date;
  return data::FieldType::String;
}

struct Cenario {
  modalidade::TelaMemoria tela;
  data::MemDataSet registro, titulo;
  modalidade::ContextoModalidade ctx;
  QStringList passos;  // the other groups' steps, in the order they ran

  // A record of paying bank `banco` with modality `codigo`, in `estado`, with `extras`
  // (set before the state is reached), and the title's row with `doTitulo` over the
  // defaults (a legal-person supplier, no favoured party, company 1).
  Cenario(const QVariant& banco, const char* codigo,
          data::DataSetState estado = data::DataSetState::Insert, Valores extras = {},
          Valores doTitulo = {}) {
    QVector<data::FieldDef> defs;
    QStringList nomes = modalidade::colunas();
    nomes << "BANCO_CREDITO"
          << "BANCO_MODALIDADE"
          << "LEIAUTE_PAGFOR"
          << "CODIGO_PARAMETRO_PAG_INSS"
          << "DESCRICAO_PARAMETRO_PAG_INSS"
          << "LINHA_DIGITAVEL_BLOCO1"
          << "LINHA_DIGITAVEL_BLOCO2"
          << "LINHA_DIGITAVEL_BLOCO3"
          << "LINHA_DIGITAVEL_BLOCO4";
    for (const QString& n : nomes) {
      const data::FieldType t = n == QLatin1String("CODIGO_PARAMETRO_PAG_INSS")
                                    ? data::FieldType::String
                                    : tipoDaColuna(n);
      defs.push_back({n, t});
    }
    registro.setFieldDefs(defs);
    registro.open();
    registro.append();
    registro.fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setValue(banco);
    registro.fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))
        .setValue(QString::fromLatin1(codigo));
    for (const auto& [c, v] : extras) registro.fieldByName(QString::fromLatin1(c)).setValue(v);
    if (estado != data::DataSetState::Insert) {
      registro.post();
      if (estado == data::DataSetState::Edit) registro.edit();
    }

    const std::pair<const char*, QVariant> padrao[] = {
        {"CODIGO_FORNECEDOR", 1},
        {"RAZAO_SOCIAL_FORNECEDOR", "Fornecedor Demo Ltda"},
        {"TIPO_PESSOA_FORNECEDOR", "J"},
        {"CGC_FORNECEDOR", "11222333000181"},
        {"CODIGO_FAVORECIDO", 0},
        {"RAZAO_FAVORECIDO", QVariant()},
        {"CGC_FAVORECIDO", QVariant()},
        {"CODIGO_BANCO_FAVORECIDO_CCE", QVariant()},
        {"AGENCIA_FAVORECIDO_CCE", QVariant()},
        {"DIGITO_AGENCIA_CCE", QVariant()},
        {"CONTA_FAVORECIDO_CCE", QVariant()},
        {"DIGITO_CONTA_FAVORECIDO_CCE", QVariant()},
        {"CODIGO_EMPRESA_LOCAL", 1},
        {"OBSERVACAO_PAGFOR", QVariant()},
    };
    QVector<data::FieldDef> dt;
    for (const auto& [c, v] : padrao) dt.push_back({QString::fromLatin1(c), tipoDaColuna(c)});
    titulo.setFieldDefs(dt);
    titulo.open();
    titulo.append();
    for (const auto& [c, v] : padrao) titulo.fieldByName(QString::fromLatin1(c)).setValue(v);
    for (const auto& [c, v] : doTitulo) titulo.fieldByName(QString::fromLatin1(c)).setValue(v);
    titulo.post();

    ctx.tela = &tela;
    ctx.registro = &registro;
    ctx.titulo = &titulo;
    ctx.MontaGridCamposBoleto = [this] { passos << QStringLiteral("grade"); };
    ctx.HabilitaCamposCodBarArrecadacaoModo = [this](const QString& m) {
      passos << QStringLiteral("arrecadacao ") + m;
    };
    ctx.dbeFilialCitiBankExit = [this] { passos << QStringLiteral("filial"); };
    ctx.saida = [this](const QString& c) { passos << QStringLiteral("saida ") + c; };
  }

  QVariant valor(const char* c) const {
    return registro.fieldByName(QString::fromLatin1(c)).value();
  }
  QString texto(const char* c) const {
    return registro.fieldByName(QString::fromLatin1(c)).asString();
  }
  QString passosRodados() const { return passos.join(QLatin1Char('|')); }
};

// Whether a control (or "grupo#item") is visible / enabled in the recorded controls.
inline bool visivel(const modalidade::TelaMemoria& t, const QString& c) {
  const int i = c.indexOf(QLatin1Char('#'));
  return i < 0 ? t.visivel(c) : t.itemVisivel(c.left(i), c.mid(i + 1).toInt());
}
inline bool habilitado(const modalidade::TelaMemoria& t, const QString& c) {
  const int i = c.indexOf(QLatin1Char('#'));
  return i < 0 ? t.habilitado(c) : t.itemHabilitado(c.left(i), c.mid(i + 1).toInt());
}

}  // namespace teste_modalidade
