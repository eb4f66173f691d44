// A title's payment-modality records in the payable-title editor, on the demo titles
// (user JOAO): the records' query with the supplier's bank data, a record added through
// the modality editor's seam with its defaults and the limit checked as it is posted,
// and the title's "Valor Carteira" following the stored records.
#include <gtest/gtest.h>

#include <QLabel>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDialog>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "payables/hooks/EditorModalidade.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;

// The modality editor as a script: adding posts the values given, in turn, until one
// is stored.
class EditorRoteiro : public EditorModalidade {
 public:
  std::vector<double> valores;
  QVariantList padroes;  // VALOR, MODALIDADE_PAGAMENTO, TIPO_CONTA, CODIGO_INDICE as inserted
  int gradeTodos = 0;
  QStringList recusas;
  void NovoRegistro(data::Query& q) override {
    q.append();
    for (const char* c : {"VALOR", "MODALIDADE_PAGAMENTO", "TIPO_CONTA", "CODIGO_INDICE"})
      padroes << q.fieldByName(QString::fromLatin1(c)).value();
    q.fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setValue(237);
    for (double v : valores) {
      q.fieldByName(QStringLiteral("VALOR")).setValue(v);
      widgets::ScriptedDialogs dialogs;
      try {
        frame::editor::save(q, {});
        return;
      } catch (const widgets::SilentAbort&) {
        recusas << dialogs.messages().value(0).text;
      }
    }
    frame::editor::cancelAll(&q);
  }
  void AlteraRegistro(data::Query&, bool) override {}
  void ExcluiRegistro(data::Query&) override {}
  void SetaValorCampoBoleto(bool todos) override { gradeTodos += todos ? 1 : 0; }
  QString leiaute_pagfor() const override { return QStringLiteral("CNAB 500"); }
};

class ModalidadeTitulo : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  TF_Titulo_Pagar_Detalhe& editor() { return *F_Titulo_Pagar_Detalhe.data(); }
  void abre(int chave, bool alterar, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
    ASSERT_TRUE(lista->AbrePorChave(chave)) << chave;
    EXPECT_TRUE(widgets::ModalRunner::withNextModal(
        [&] {
          if (alterar)
            editor().AlteraRegistro(*lista->Q_TituloPagar);
          else
            editor().ConsultaRegistro(*lista->Q_TituloPagar);
        },
        [&](QDialog&) { script(editor()); }));
  }
  void modalidades(TF_Titulo_Pagar_Detalhe& e) {
    e.PageControl1->setCurrentWidget(e.findChild<QWidget*>(QStringLiteral("TabSheet4")));
  }
  QString valor(const QString& sql) { return db->scalar(sql); }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> lista;
};

TEST_F(ModalidadeTitulo, RecordsShowTheSuppliersBankDataAndTheTotals) {
  abre(35, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    data::Query& m = *e.Q_Titulo_Modalidade;
    ASSERT_EQ(m.recordCount(), 2);
    // The PIX record has no bank data of its own: the supplier's show.
    ASSERT_TRUE(m.locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 2));
    EXPECT_EQ(m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asInteger(), 237);
    EXPECT_EQ(m.fieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR")).asString(),
              QStringLiteral("0045678"));
    EXPECT_EQ(m.fieldByName(QStringLiteral("BANCO_CREDITO")).asString(),
              QStringLiteral("Banco Bradesco S.A."));
    EXPECT_EQ(m.fieldByName(QStringLiteral("LEIAUTE_PAGFOR")).asString(),
              QStringLiteral("CNAB 240"));
    EXPECT_EQ(m.fieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).asFloat(), 800.0);
    EXPECT_EQ(m.fieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).asFloat(), 0.0);
    // A title with records keeps its favoured party.
    EXPECT_FALSE(e.findChild<QWidget*>(QStringLiteral("edtFavorecido"))->isEnabled());
    e.close();
  });
  // The rejected slip of title 38 counts for nothing.
  abre(38, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_EQ(e.Q_Titulo_Modalidade->fieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).asFloat(),
              1200.0);
    EXPECT_EQ(e.Q_Total_Modalidade->fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat(), 0.0);
    e.close();
  });
}

TEST_F(ModalidadeTitulo, AddedRecordTakesItsDefaultsAndTheLimitAndMovesTheCarteira) {
  const QString antes =
      valor(QStringLiteral("SELECT coalesce(valor_carteira::text, 'null') FROM "
                           "zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 31"));
  // Viewing the title's records writes nothing.
  abre(31, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    modalidades(e);
    e.close();
  });
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT coalesce(valor_carteira::text, 'null') FROM zorva_fin.titulo_pagar "
                "WHERE sequencial_titulo_pagar = 31")),
            antes);

  auto* roteiro = new EditorRoteiro;
  double liquido = 0, atualizado = 0;
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    modalidades(e);
    data::Query& t = *lista->Q_TituloPagar;
    liquido = t.fieldByName(QStringLiteral("VALOR_LIQUIDO")).asFloat();
    atualizado = t.fieldByName(QStringLiteral("VALOR_ATUALIZADO")).asFloat();
    ASSERT_GT(liquido, 1000.0);
    // Without records the whole net value is the carteira, stored with the title.
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("VALOR_CARTEIRA")).asFloat(), liquido);
    auto* adiciona = e.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    ASSERT_TRUE(adiciona->isEnabled());
    roteiro->valores = {liquido + 0.01, 1000.0};
    e.AbaModalidade->setEditor(std::unique_ptr<EditorModalidade>(roteiro));
    adiciona->click();
    e.close();
  });
  ASSERT_EQ(roteiro->padroes.size(), 4);
  EXPECT_DOUBLE_EQ(roteiro->padroes[0].toDouble(), atualizado);
  EXPECT_EQ(roteiro->padroes[1].toString(), QStringLiteral("01"));
  EXPECT_EQ(roteiro->padroes[2].toString(), QStringLiteral("1"));
  EXPECT_EQ(roteiro->padroes[3].toInt(), 1);
  EXPECT_EQ(
      roteiro->recusas,
      QStringList{QStringLiteral("O valor a pagar não pode ser maior que o valor do título!")});
  EXPECT_EQ(roteiro->gradeTodos, 2);
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT string_agg(valor || '|' || modalidade_pagamento || '|' || "
                "descricao_modalidade || '|' || codigo_banco_modalidade, ',') "
                "FROM zorva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 31")),
            QStringLiteral("1000.00|01|Crédito Conta Corrente|237"));
  EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT valor_carteira FROM zorva_fin.titulo_pagar "
                                        "WHERE sequencial_titulo_pagar = 31"))
                       .toDouble(),
                   liquido - 1000.0);
}

TEST_F(ModalidadeTitulo, WithoutTheModalityEditorAddingSaysSo) {
  widgets::ScriptedDialogs dialogs;
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    modalidades(e);
    dialogs.clear();
    e.AbaModalidade->setEditor(editorModalidadeIndisponivel());
    e.AbaModalidade->SpeedButton1Click();
    e.close();
  });
  ASSERT_FALSE(dialogs.messages().isEmpty());
  EXPECT_EQ(dialogs.messages()[0].text, textoEditorModalidadeIndisponivel());
  EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar_modalidade WHERE "
                                 "sequencial_titulo_pagar = 31")),
            QStringLiteral("0"));
}

// Buttons only where they act: "Modifica" and "Exclui" of the modalities over records, the
// attachment commands that save only on a title being edited, those on an attachment only
// with one; a settled title says on its "Documento" page whether it was paid or cancelled.
TEST_F(ModalidadeTitulo, ButtonsActOnlyWhereTheyCanAndASettledTitleSaysSo) {
  const QString baixa1 = valor(
      "SELECT to_char(data_baixa, 'DD/MM/YYYY') FROM zorva_fin.titulo_pagar WHERE "
      "sequencial_titulo_pagar = 1");
  const QString baixa23 = valor(
      "SELECT to_char(data_baixa, 'DD/MM/YYYY') FROM zorva_fin.titulo_pagar WHERE "
      "sequencial_titulo_pagar = 23");
  const struct {
    int titulo;
    bool alterar, modifica, adicionaAnexo;
    QString aviso;
  } casos[] = {
      {2, true, false, true, {}},  // open, no modality record, no attachment
      {35, true, true, true, {}},  // open, two modality records
      // paid, only looked at: nothing to save an attachment with
      {1, false, false, false, QStringLiteral("Título pago em ") + baixa1 + QLatin1Char('.')},
      {23, true, true, true, QStringLiteral("Título cancelado em ") + baixa23 + QLatin1Char('.')},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.titulo);
    abre(c.titulo, c.alterar, [&](TF_Titulo_Pagar_Detalhe& e) {
      auto botao = [&](const char* n) {
        auto* b = e.findChild<QToolButton*>(QString::fromLatin1(n));
        EXPECT_NE(b, nullptr) << n;
        return b && b->isEnabled();
      };
      EXPECT_EQ(botao("SpeedButton2"), c.modifica);
      EXPECT_EQ(botao("SpeedButton3"), c.modifica);
      EXPECT_EQ(botao("B_AdicionaAnexos"), c.adicionaAnexo);
      for (const char* n : {"B_ModificaAnexos", "B_ExcluiAnexos", "B_AbreAnexo", "B_SalvaAnexo"})
        EXPECT_FALSE(botao(n)) << n;
      auto* aviso = e.findChild<QLabel*>(QStringLiteral("lblSituacaoBaixa"));
      ASSERT_NE(aviso, nullptr);
      EXPECT_EQ(aviso->text(), c.aviso);
      EXPECT_EQ(aviso->isVisibleTo(e.PageControl1), !c.aviso.isEmpty());
    });
  }
}

}  // namespace
