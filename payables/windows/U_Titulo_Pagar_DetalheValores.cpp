// The payable-title editor's amounts: the net value, the amount exits, the currency and
// the displays read from the database (payment history and summary, quotation, cost
// lines, occurrences, linked invoices).
#include <QDate>
#include <utility>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "payables/rules/ValoresTitulo.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/money/Money.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace titulo_detalhe {

money::Money dinheiro(const data::DataSet& q, const char* nome) {
  return dinheiroOuVazio(q, nome).value_or(money::Money{});
}

std::optional<money::Money> dinheiroOuVazio(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  if (!f || f->isNull()) return std::nullopt;
  return f->asMoney();
}

money::Factor fator(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  if (!f || f->isNull()) return money::Factor{};
  return f->asFactor();
}

void poe(data::DataSet& q, const char* nome, const QVariant& v) {
  data::Field* f = campo(q, nome);
  if (!f) return;
  if (f->isNull() && v.isNull()) return;
  if (!f->isNull() && !v.isNull() && f->value() == v) return;
  f->setValue(v);
}

void poeDinheiro(data::DataSet& q, const char* nome, const std::optional<money::Money>& v) {
  if (!v) {
    poe(q, nome, QVariant());
    return;
  }
  if (dinheiroOuVazio(q, nome) == v) return;
  poe(q, nome, double(v->cents()) / 100.0);
}

void poeFator(data::DataSet& q, const char* nome, money::Factor v) {
  if (!nulo(q, nome) && fator(q, nome) == v) return;
  poe(q, nome, double(v.units()) / double(money::Factor::One));
}

QString comparavel(const data::Field* f) {
  if (!f || f->isNull()) return {};
  switch (f->dataType()) {
    case data::FieldType::Float:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
      return QString::number(f->asFloat(), 'g', 15);
    case data::FieldType::Date:
    case data::FieldType::DateTime:
      return f->asDate().toString(Qt::ISODate);
    default: {
      const QString t = f->asString().trimmed();
      return t == QStringLiteral(".") ? QString() : t;
    }
  }
}

}  // namespace titulo_detalhe

// ---- the displays' queries ----------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::criaConsultas() {
  data::Session& s = db();
  auto consulta = [&](const char* nome) {
    auto* q = new data::Query(s, this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  auto fonte = [this](data::Query* q, const char* nome) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setReadOnly(true);
    return d;
  };

  // The title's history: its payments, the invoice payments (approved or awaiting
  // approval), the reversed payments and the reversals, each with the open and settled
  // values of the whole title. A reversal carries the reversed amounts with their sign
  // turned, so that the settled sum leaves a reversed payment out.
  Q_Baixa = consulta("Q_Baixa");
  Q_Baixa->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ b.*,\n"
      "       CASE WHEN t.codigo_indice <> z.moeda_nacional\n"
      "            THEN round((t.valor - "
      "round(pkg_titulo_pagar.valor_liquidado(t.sequencial_titulo_pagar,"
      " CAST(:HOJE AS date), t.codigo_indice), 2))\n"
      "                       * zorva_fin.valor_indice(t.codigo_indice, CAST(:HOJE AS date)), 2)\n"
      "            ELSE pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, CAST(:HOJE AS "
      "date))"
      " END AS valor_aberto,\n"
      "       sum(CASE WHEN b.situacao = 'Aprovado' THEN b.liquido ELSE 0 END) OVER () AS"
      " valor_liquidado\n"
      "  FROM (SELECT CASE WHEN m.situacao = 'C' THEN '*' ELSE '' END AS conciliado,\n"
      "               pagamento_titulo.data_pagamento AS data, tp.codigo_tipo_baixa, i.cifra,\n"
      "               pagamento_titulo.valor_bruto AS bruto,\n"
      "               pagamento_titulo.acrescimo1 + pagamento_titulo.acrescimo2 AS acrescimos,\n"
      "               pagamento_titulo.desconto1 + pagamento_titulo.desconto2 AS descontos,\n"
      "               pagamento_titulo.valor_liquido AS liquido, pagamento_titulo.valor_cotacao,\n"
      "               coalesce(ag.codigo_banco, 0) AS banco, coalesce(ag.codigo_agencia, '') AS"
      " agencia,\n"
      "               coalesce(cc.numero_conta, '0') AS conta, 'Aprovado' AS situacao,\n"
      "               CASE WHEN m.sequencial_movimento_bancario IS NOT NULL\n"
      "                    THEN '(' || coalesce(m.codigo_especie_movimento, '') || ') ' ||"
      " coalesce(m.documento, '')\n"
      "                    ELSE '' END AS documento,\n"
      "               pagamento_titulo.observacao, pagamento_titulo.usuario,"
      " pagamento_titulo.data_criacao,\n"
      "               0 AS estorno, pagamento_titulo.sequencial_titulo_pagar\n"
      "          FROM zorva_fin.pagamento_titulo\n"
      "          JOIN zorva_fin.titulo_pagar tp\n"
      "            ON tp.sequencial_titulo_pagar = pagamento_titulo.sequencial_titulo_pagar\n"
      "          JOIN zorva_fin.indice i ON i.codigo_indice = pagamento_titulo.moeda_pagamento\n"
      "          LEFT JOIN zorva_fin.movimento_bancario m\n"
      "            ON m.sequencial_movimento_bancario = "
      "pagamento_titulo.sequencial_movimento_bancario\n"
      "          LEFT JOIN zorva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = "
      "m.sequencial_conta_corrente\n"
      "          LEFT JOIN zorva_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia\n"
      "         WHERE pagamento_titulo.sequencial_titulo_pagar = :sequencial /*FILTRO*/\n"
      "        UNION ALL\n"
      "        SELECT '', f.data_pagamento, tp.codigo_tipo_baixa,\n"
      "               (SELECT i.cifra FROM zorva_fin.indice i\n"
      "                 WHERE i.codigo_indice = CASE WHEN tp.codigo_indice = z.moeda_estrangeira1\n"
      "                                              THEN tp.codigo_indice ELSE z.moeda_nacional"
      " END),\n"
      "               f.valor_bruto, f.acrescimo1 + f.acrescimo2, f.desconto1 + f.desconto2,\n"
      "               f.valor_liquido, 0, 0, '', '0', f.situacao,\n"
      "               coalesce((SELECT '(DEV-NF: ' || nd.numero_nota || ')'\n"
      "                           FROM zorva_mat.nota_devolucao_abatimento da\n"
      "                           JOIN zorva_mat.nota_devolucao nd ON nd.id_nota_devolucao = "
      "da.id_nota_devolucao\n"
      "                          WHERE da.id_pagamento_fatura = f.id_pagamento_fatura LIMIT 1),\n"
      "                        '(' || coalesce(ef.codigo_especie, '') || ') ' ||"
      " coalesce(tf.numero_titulo, '')),\n"
      "               f.observacao, f.usuario, f.data_criacao, 0, f.sequencial_titulo_pagar\n"
      "          FROM (SELECT pf.id_pagamento_fatura, pf.sequencial_titulo_pagar,"
      " pf.sequencial_titulo_fatura,\n"
      "                       pf.data_pagamento, pf.valor_bruto, pf.acrescimo1, pf.acrescimo2,\n"
      "                       pf.desconto1, pf.desconto2, pf.valor_liquido, pf.observacao,"
      " pf.usuario,\n"
      "                       pf.data_criacao, 'Aprovado' AS situacao\n"
      "                  FROM zorva_fin.pagamento_fatura pf WHERE pf.sequencial_titulo_pagar = "
      ":sequencial\n"
      "                UNION ALL\n"
      "                SELECT w.id_pagamento_fatura, w.sequencial_titulo_pagar,"
      " w.sequencial_titulo_fatura,\n"
      "                       w.data_pagamento, w.valor_bruto, w.acrescimo1, w.acrescimo2,\n"
      "                       w.desconto1, w.desconto2, w.valor_liquido, w.observacao, w.usuario,\n"
      "                       w.data_criacao, 'Aguardando Aprovação'\n"
      "                  FROM zorva_ger.pagamento_fatura_wf w\n"
      "                 WHERE w.sequencial_titulo_pagar = :sequencial AND w.situacao = 'P') f\n"
      "          JOIN zorva_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = "
      "f.sequencial_titulo_pagar\n"
      "          CROSS JOIN zorva.config_zorva z\n"
      "          LEFT JOIN zorva_fin.titulo_pagar tf ON tf.sequencial_titulo_pagar = "
      "f.sequencial_titulo_fatura\n"
      "          LEFT JOIN zorva_fin.especie_titulo ef\n"
      "            ON ef.sequencial_especie_titulo = tf.sequencial_especie_titulo\n"
      "        UNION ALL\n"
      "        SELECT CASE WHEN m.situacao = 'C' THEN '*' ELSE '' END,\n"
      "               CASE WHEN r.estorno = 1 THEN ep.data_estorno ELSE e.data_pagamento END,\n"
      "               e.codigo_tipo_baixa, i.cifra, r.sinal * e.valor_bruto,\n"
      "               r.sinal * (e.acrescimo1 + e.acrescimo2), r.sinal * (e.desconto1 + "
      "e.desconto2),\n"
      "               r.sinal * e.valor_liquido, e.valor_cotacao, coalesce(ag.codigo_banco, 0),\n"
      "               coalesce(ag.codigo_agencia, ''), coalesce(cc.numero_conta, '0'), "
      "'Aprovado',\n"
      "               CASE WHEN m.sequencial_movimento_bancario IS NOT NULL\n"
      "                    THEN '(' || coalesce(m.codigo_especie_movimento, '') || ') ' ||"
      " coalesce(m.documento, '')\n"
      "                    ELSE '' END,\n"
      "               CASE WHEN r.estorno = 1 THEN ep.observacao ELSE e.observacao END,\n"
      "               CASE WHEN r.estorno = 1 THEN ep.usuario ELSE e.usuario END,\n"
      "               CASE WHEN r.estorno = 1 THEN ep.data_criacao ELSE e.data_criacao END,\n"
      "               r.estorno, e.sequencial_titulo_pagar\n"
      "          FROM zorva_fin.estorno_pagamento_titulo e\n"
      "          JOIN zorva_fin.estorno_pagamento ep ON ep.id_estorno_pagamento = "
      "e.id_estorno_pagamento\n"
      "          CROSS JOIN (VALUES (0, 1), (1, -1)) r(estorno, sinal)\n"
      "          JOIN zorva_fin.indice i ON i.codigo_indice = e.moeda_pagamento\n"
      "          LEFT JOIN zorva_fin.movimento_bancario m\n"
      "            ON m.sequencial_movimento_bancario = CASE WHEN r.estorno = 1\n"
      "                 THEN ep.sequencial_movimento_bancario ELSE "
      "e.sequencial_movimento_bancario END\n"
      "          LEFT JOIN zorva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = "
      "m.sequencial_conta_corrente\n"
      "          LEFT JOIN zorva_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia\n"
      "         WHERE e.sequencial_titulo_pagar = :sequencial) b\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = b.sequencial_titulo_pagar\n"
      "  CROSS JOIN zorva.config_zorva z\n"
      " ORDER BY b.data, b.data_criacao, b.estorno"));
  DS_Baixa = fonte(Q_Baixa, "DS_Baixa");
  const QString dinheiroFmt = QStringLiteral("##,###,##0.00");
  ui->DBGrid1->setDataSource(DS_Baixa);
  ui->DBGrid1->setColumns({
      widgets::column(QStringLiteral("CONCILIADO"), QStringLiteral("Conc."), 40),
      widgets::column(QStringLiteral("DATA"), QStringLiteral("Data"), 80),
      widgets::column(QStringLiteral("CODIGO_TIPO_BAIXA"), QStringLiteral("Tipo"), 45),
      widgets::column(QStringLiteral("CIFRA"), QStringLiteral("Moeda"), 45),
      widgets::column(QStringLiteral("BRUTO"), QStringLiteral("Bruto"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("ACRESCIMOS"), QStringLiteral("Acréscimos"), 80, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("DESCONTOS"), QStringLiteral("Descontos"), 80, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("LIQUIDO"), QStringLiteral("Líquido"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("VALOR_COTACAO"), QStringLiteral("Cotação"), 70, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("BANCO"), QStringLiteral("Banco"), 50),
      widgets::column(QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 60),
      widgets::column(QStringLiteral("CONTA"), QStringLiteral("Conta"), 70),
      widgets::column(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 130),
      widgets::column(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 110),
      widgets::column(QStringLiteral("OBSERVACAO"), QStringLiteral("Observações"), 160),
      widgets::column(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 70),
      widgets::column(QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data Criação"), 120),
  });
  // Reversals in red, the rest in black.
  ui->DBGrid1->setRowColours([this](int row) -> std::optional<widgets::RowColours> {
    data::Field* f = Q_Baixa->findField(QStringLiteral("ESTORNO"));
    if (!f || Q_Baixa->valueAt(row, f->index()).toInt() != 1) return std::nullopt;
    return widgets::RowColours{QColor(), QColor(Qt::red)};
  });

  // The settled amounts by the currency paid in.
  Q_Resumo = consulta("Q_Resumo");
  Q_Resumo->setSql(QStringLiteral(
      "WITH p AS (SELECT r.moeda_pagamento, r.valor_liquido, r.sequencial_movimento_bancario,\n"
      "                  r.id_pagamento_titulo\n"
      "             FROM zorva_fin.pagamento_titulo r WHERE r.sequencial_titulo_pagar = "
      ":sequencial),\n"
      "     e AS (SELECT p.moeda_pagamento, row_number() OVER (ORDER BY min(p.id_pagamento_titulo))"
      " AS reg\n"
      "             FROM p CROSS JOIN zorva.config_zorva c\n"
      "            WHERE p.moeda_pagamento <> c.moeda_nacional GROUP BY p.moeda_pagamento)\n"
      "SELECT /*PRG #4044*/ coalesce(c.conta_moeda_internacional, 0) AS "
      "conta_moeda_internacional,\n"
      "       c.moeda_estrangeira1, c.moeda_estrangeira2,\n"
      "       (SELECT moeda_pagamento FROM e WHERE reg = 1) AS moeda_internacional1,\n"
      "       (SELECT moeda_pagamento FROM e WHERE reg = 2) AS moeda_internacional2,\n"
      "       (SELECT cifra FROM zorva_fin.indice WHERE codigo_indice = c.moeda_nacional) AS "
      "cifra_nacional,\n"
      "       (SELECT cifra FROM zorva_fin.indice WHERE codigo_indice = c.moeda_estrangeira1) AS "
      "cifra_estrangeira1,\n"
      "       (SELECT i.cifra FROM e JOIN zorva_fin.indice i ON i.codigo_indice = e.moeda_pagamento"
      " WHERE reg = 1) AS cifra_internacional1,\n"
      "       (SELECT i.cifra FROM e JOIN zorva_fin.indice i ON i.codigo_indice = e.moeda_pagamento"
      " WHERE reg = 2) AS cifra_internacional2,\n"
      "       (SELECT coalesce(sum(valor_liquido), 0) FROM p WHERE moeda_pagamento = "
      "c.moeda_nacional) AS valor_liquidado_n,\n"
      "       (SELECT coalesce(sum(valor_liquido), 0) FROM p WHERE moeda_pagamento = "
      "c.moeda_estrangeira1) AS soma_estrangeira1,\n"
      "       (SELECT coalesce(sum(valor_liquido), 0) FROM p WHERE moeda_pagamento = "
      "c.moeda_estrangeira2) AS soma_estrangeira2,\n"
      "       (SELECT coalesce(sum(p.valor_liquido), 0) FROM p JOIN e USING (moeda_pagamento)"
      " WHERE e.reg = 1) AS soma_internacional1,\n"
      "       (SELECT coalesce(sum(p.valor_liquido), 0) FROM p JOIN e USING (moeda_pagamento)"
      " WHERE e.reg = 2) AS soma_internacional2\n"
      "  FROM zorva.config_zorva c"));

  // The quotation: a contract title keeps its rate, any other takes its issue date's.
  Q_Cotacao = consulta("Q_Cotacao");
  Q_Cotacao->setSql(QStringLiteral(
      "SELECT CASE WHEN :ORIGEM = 'T' THEN CAST(:VALOR AS numeric)\n"
      "            ELSE zorva_fin.valor_indice(:CODIGO_INDICE, CAST(:HOJE AS date)) END AS "
      "VALOR_CAMBIO,\n"
      "       zorva_fin.valor_indice(:CODIGO_INDICE, CAST(:HOJE AS date)) AS COTACAO_HOJE"));

  criaConsultasRateio();

  Q_HistoricoOcorrencia = consulta("Q_HistoricoOcorrencia");
  Q_HistoricoOcorrencia->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ h.id_historico_ocorrencia, h.data_ocorrencia AS data, h.usuario,\n"
      "       h.id_ocorrencia_pagar, o.descricao AS descricao_ocorrencia, h.complemento\n"
      "  FROM zorva_fin.historico_ocorrencia h\n"
      "  JOIN zorva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar\n"
      " WHERE h.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY h.data_ocorrencia, h.id_historico_ocorrencia"));
  DS_HistoricoOcorrencia = fonte(Q_HistoricoOcorrencia, "DS_HistoricoOcorrencia");
  ui->DBGrid4->setDataSource(DS_HistoricoOcorrencia);
  ui->DBGrid4->setColumns({
      widgets::column(QStringLiteral("ID_HISTORICO_OCORRENCIA"), QStringLiteral("Id"), 50),
      widgets::column(QStringLiteral("DATA"), QStringLiteral("Data"), 80),
      widgets::column(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 80),
      widgets::column(QStringLiteral("ID_OCORRENCIA_PAGAR"), QStringLiteral("Ocorrência"), 70),
      widgets::column(QStringLiteral("DESCRICAO_OCORRENCIA"), QStringLiteral("Descrição"), 220),
      widgets::column(QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 160),
  });

  // The invoices the title belongs to: the one it names and those of its due dates.
  Q_NotaEntrada = consulta("Q_NotaEntrada");
  Q_NotaEntrada->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ n.sequencial_nota_entrada, n.nota_entrada, n.especie, n.serie,\n"
      "       n.data_entrada, n.data_emissao,\n"
      "       n.sequencial_categoria_entrada || ' - ' || c.descricao AS desc_categoria,\n"
      "       n.valor_total, coalesce(v.valor_pago, 0) AS valor_pago, 0 AS adiantamento,\n"
      "       substr(pkg_ordem_compra_entregue.concatena_ordem_compra(n.sequencial_nota_entrada),"
      " 1, 250) AS ordem_compra\n"
      "  FROM zorva_mat.nota_entrada n\n"
      "  JOIN zorva_mat.categoria_nota_entrada c\n"
      "    ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada\n"
      "  LEFT JOIN zorva_mat.vencimentos_nota v\n"
      "    ON v.sequencial_nota_entrada = n.sequencial_nota_entrada\n"
      "   AND v.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " WHERE v.sequencial_titulo_pagar IS NOT NULL\n"
      "    OR n.sequencial_nota_entrada = (SELECT t.sequencial_nota_entrada FROM "
      "zorva_fin.titulo_pagar t\n"
      "                                     WHERE t.sequencial_titulo_pagar = "
      ":SEQUENCIAL_TITULO_PAGAR)\n"
      " ORDER BY n.data_entrada, n.sequencial_nota_entrada"));
  DS_NotaEntrada = fonte(Q_NotaEntrada, "DS_NotaEntrada");
  ui->cxGridDBTableView2->setDataSource(DS_NotaEntrada);
  ui->cxGridDBTableView2->setColumns({
      widgets::column(QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Nota Entrada"), 80),
      widgets::column(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 50),
      widgets::column(QStringLiteral("SERIE"), QStringLiteral("Série"), 40),
      widgets::column(QStringLiteral("DATA_ENTRADA"), QStringLiteral("Data Entrada"), 80),
      widgets::column(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data Emissão"), 80),
      widgets::column(QStringLiteral("DESC_CATEGORIA"), QStringLiteral("Categoria"), 160),
      widgets::column(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("ADIANTAMENTO"), QStringLiteral("Valor Adiantamento"), 110,
                      dinheiroFmt, Qt::AlignRight),
      widgets::column(QStringLiteral("ORDEM_COMPRA"), QStringLiteral("Ordem Compra"), 160),
  });
  criaConsultasHistorico();
}

void TF_Titulo_Pagar_Detalhe::reabreDisplays() {
  reabreBaixa();
  reabreResumo();
  reabreCotacao();
  const QVariant chave = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
  Q_HistoricoOcorrencia->close();
  Q_HistoricoOcorrencia->paramByName(kChave).setValue(chave);
  Q_HistoricoOcorrencia->open();
  reabreRateio();
  reabreNotas();
  reabreHistoricos();
}

void TF_Titulo_Pagar_Detalhe::reabreBaixa() {
  Q_Baixa->close();
  if (!sql_baixa.isEmpty()) Q_Baixa->setSql(sql_baixa);
  Q_Baixa->paramByName(QStringLiteral("sequencial"))
      .setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  Q_Baixa->paramByName(QStringLiteral("HOJE")).setValue(DataHoraServidor().date());
  Q_Baixa->open();
  ui->b_imprimir->setEnabled(!Q_Baixa->isEmpty());
}

void TF_Titulo_Pagar_Detalhe::reabreNotas() {
  Q_NotaEntrada->close();
  Q_NotaEntrada->paramByName(kChave).setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  Q_NotaEntrada->open();
}

void TF_Titulo_Pagar_Detalhe::reabreCotacao() {
  data::Query& t = titulo_();
  Q_Cotacao->close();
  const QString origem = titulos::codigoOrigem(RG_Origem->itemIndex(), academico_);
  Q_Cotacao->paramByName(QStringLiteral("ORIGEM"))
      .setValue(origem.isEmpty() ? texto(t, "ORIGEM") : origem);
  Q_Cotacao->paramByName(QStringLiteral("VALOR")).setValue(valor(t, "VALOR_CAMBIO"));
  Q_Cotacao->paramByName(QStringLiteral("HOJE")).setValue(valor(t, "DATA_EMISSAO"));
  Q_Cotacao->paramByName(QStringLiteral("CODIGO_INDICE")).setValue(valor(t, "CODIGO_INDICE"));
  Q_Cotacao->open();
}

void TF_Titulo_Pagar_Detalhe::reabreResumo() {
  data::Query& t = titulo_();
  Q_Resumo->close();
  Q_Resumo->paramByName(QStringLiteral("sequencial")).setValue(valor(t, "SEQUENCIAL_TITULO_PAGAR"));
  Q_Resumo->open();
  const data::Query& r = *Q_Resumo;
  const auto cifra = [](const QString& c) {
    return QStringLiteral(" (") + c + QStringLiteral(") ");
  };
  ui->pMoedaNacional->setTitle(QStringLiteral("Moeda Nacional") +
                               cifra(texto(r, "CIFRA_NACIONAL")));
  ui->pMoedaEstrangeira->setTitle(texto(t, "CIFRA"));
  const bool estrangeira = !moedaNacional_.isNull() && !nulo(t, "CODIGO_INDICE") &&
                           inteiro(t, "CODIGO_INDICE") != moedaNacional_.toLongLong();
  if (estrangeira) ui->pMoedaEstrangeira->setTitle(BuscaCifraMoeda(valor(t, "CODIGO_INDICE")));
  MostraPaineisMoeda(estrangeira);

  const bool contaInternacional = inteiro(r, "CONTA_MOEDA_INTERNACIONAL") == 1;
  const bool temEstrangeira1 = !nulo(r, "MOEDA_ESTRANGEIRA1");
  const bool temPagamentoEstrangeiro = !nulo(r, "MOEDA_INTERNACIONAL1");
  ui->lbLiquidadoN->setText(dinheiro(r, "VALOR_LIQUIDADO_N").formatted());
  // valor_liquidado1_e / 2_e: the configured foreign currency unless it was not paid in,
  // or the currencies paid in when asked to.
  const money::Money e1 = !contaInternacional && dinheiro(r, "SOMA_ESTRANGEIRA1").cents() != 0
                              ? dinheiro(r, "SOMA_ESTRANGEIRA1")
                              : dinheiro(r, "SOMA_INTERNACIONAL1");
  const money::Money e2 = !contaInternacional && dinheiro(r, "SOMA_ESTRANGEIRA2").cents() != 0
                              ? dinheiro(r, "SOMA_ESTRANGEIRA2")
                              : dinheiro(r, "SOMA_INTERNACIONAL2");
  ui->lbLiquidado1E->setText(e1.formatted());
  ui->lbLiquidado2E->setText(e2.formatted());
  bool linha1 = false, linha2 = false;
  if (!temEstrangeira1 && !contaInternacional && !temPagamentoEstrangeiro) {
  } else if (!contaInternacional && !temPagamentoEstrangeiro) {
    linha1 = true;
    ui->LbEstrangeira1->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_ESTRANGEIRA1")));
  } else {
    ui->pMoedaEstrangeira->setTitle(ui->pMoedaEstrangeira->title() +
                                    cifra(texto(r, "CIFRA_INTERNACIONAL1")));
    linha1 = temPagamentoEstrangeiro;
    linha2 = !nulo(r, "MOEDA_INTERNACIONAL2");
    ui->LbEstrangeira1->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_INTERNACIONAL1")));
    ui->LbEstrangeira2->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_INTERNACIONAL2")));
  }
  for (QWidget* w :
       {static_cast<QWidget*>(ui->LbEstrangeira1), static_cast<QWidget*>(ui->lbLiquidado1E),
        static_cast<QWidget*>(ui->lbCotacaoVazia2),
        static_cast<QWidget*>(ui->DBText_VALOR_LIQUIDO_DOLAR1)})
    w->setVisible(linha1);
  for (QWidget* w :
       {static_cast<QWidget*>(ui->LbEstrangeira2), static_cast<QWidget*>(ui->lbLiquidado2E),
        static_cast<QWidget*>(ui->lbCotacaoVazia3),
        static_cast<QWidget*>(ui->DBText_VALOR_LIQUIDO_DOLAR2)})
    w->setVisible(linha2);
  // "Em Aberto": the history's open value, or the updated value without history.
  ui->lbAbertoN->setText(Q_Baixa->active() && !Q_Baixa->isEmpty()
                             ? dinheiro(*Q_Baixa, "VALOR_ABERTO").formatted()
                             : dinheiro(t, "VALOR_ATUALIZADO").formatted());
  mostraCotacaoDia(false);
}

void TF_Titulo_Pagar_Detalhe::MostraPaineisMoeda(bool estrangeira) {
  ui->pLegenda->setVisible(true);
  ui->pMoedaNacional->setVisible(true);
  ui->pCotacao->setVisible(estrangeira);
  ui->pMoedaEstrangeira->setVisible(estrangeira);
}

QString TF_Titulo_Pagar_Detalhe::BuscaCifraMoeda(const QVariant& codigo) {
  data::Query q(db());
  q.setSql(
      QStringLiteral("SELECT CIFRA FROM ZORVA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"));
  q.paramByName(QStringLiteral("CODIGO_MOEDA")).setValue(codigo);
  q.open();
  return q.isEmpty() ? QString() : q.field(0).asString();
}

money::Factor TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const QVariant& codigo) {
  data::Query q(db());
  q.setSql(QStringLiteral("SELECT ZORVA_FIN.VALOR_INDICE(:INDICE, CAST(:DATA AS date))"));
  q.paramByName(QStringLiteral("INDICE")).setValue(codigo);
  q.paramByName(QStringLiteral("DATA")).setValue(DataHoraServidor().date());
  q.open();
  std::optional<money::Factor> v;
  if (!q.isEmpty() && !q.field(0).isNull()) v = q.field(0).asFactor();
  return titulos::valorIndiceHoje(!q.isEmpty(), v);
}

void TF_Titulo_Pagar_Detalhe::mostraCotacaoDia(bool recalcula) {
  data::Query& t = titulo_();
  const auto opcional = [](const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
  };
  const bool mostra = titulos::mostraCotacaoDia(
      opcional(valor(t, "CODIGO_INDICE")), opcional(moedaNacional_), opcional(moedaEstrangeira1_));
  ui->Label45->setVisible(mostra);
  ui->DBText28->setVisible(mostra);
  if (mostra && recalcula && editando()) {
    const QDate hoje = DataHoraServidor().date();
    poe(t, "COTACAO_DIA",
        titulos::textoCotacaoDia(hoje, ValorIndiceHoje(valor(t, "CODIGO_INDICE"))));
  }
}

void TF_Titulo_Pagar_Detalhe::MostraFechamentoCambio() {
  data::Query& t = titulo_();
  std::optional<qint64> nacional;
  try {
    const QVariant v = ValorConfiguracao(db(), QStringLiteral("moeda_nacional"));
    if (!v.isNull()) nacional = v.toLongLong();
  } catch (const std::exception&) {
  }
  const bool mostra = titulos::mostraFechamentoCambio(nacional, inteiro(t, "CODIGO_INDICE"));
  ui->pnlFechamentoCambio->setVisible(mostra);
  // Hidden, the closing is cleared: only on a title being changed, never by showing one.
  if (!mostra && editando()) {
    poe(t, "DATA_FECHAMENTO_CAMBIO", QVariant());
    poeDinheiro(t, "VALOR_FECHAMENTO_CAMBIO", money::Money{});
  }
}

// ---- the net value -----------------------------------------------------------------------

titulos::ValoresTitulo TF_Titulo_Pagar_Detalhe::valores() const {
  const data::Query& t = titulo_();
  titulos::ValoresTitulo v;
  v.valor = dinheiro(t, "VALOR");
  v.abatimento = dinheiro(t, "ABATIMENTO");
  v.despesas = dinheiro(t, "DESPESAS");
  v.desconto = dinheiroOuVazio(t, "DESCONTO");
  v.descTipoDesconto = texto(t, "DESC_TIPO_DESCONTO");
  if (v.descTipoDesconto.isEmpty())
    v.descTipoDesconto = texto(t, "TIPO_DESCONTO") == QStringLiteral("V") ? QStringLiteral("$")
                                                                          : QStringLiteral("%");
  v.dataDesconto = valor(t, "DATA_DESCONTO").toDate();
  v.descontoDiario = dinheiro(t, "DESCONTO_DIARIO");
  v.multa = dinheiro(t, "MULTA");
  v.jurosMulta = fator(t, "JUROS_MULTA");
  v.moraDiaria = dinheiro(t, "MORA_DIARIA");
  v.jurosMora = fator(t, "JUROS_MORA");
  v.valorJuros = dinheiro(t, "VALOR_JUROS");
  v.taxaBoleto = dinheiro(t, "TAXA_BOLETO");
  v.dataVencimentoOriginal = valor(t, "DATA_VENCIMENTO_ORIGINAL").toDate();
  v.dataVencimento = valor(t, "DATA_VENCIMENTO").toDate();
  v.dataBaixa = valor(t, "DATA_BAIXA").toDate();
  return v;
}

void TF_Titulo_Pagar_Detalhe::gravaValores(const titulos::ValoresTitulo& v) {
  data::Query& t = titulo_();
  poeDinheiro(t, "MULTA", v.multa);
  poeFator(t, "JUROS_MULTA", v.jurosMulta);
  poeDinheiro(t, "MORA_DIARIA", v.moraDiaria);
  poeFator(t, "JUROS_MORA", v.jurosMora);
  poeDinheiro(t, "VALOR_JUROS", v.valorJuros);
  poeDinheiro(t, "DESCONTO_DIARIO", v.descontoDiario);
  if (v.desconto != dinheiroOuVazio(t, "DESCONTO")) poeDinheiro(t, "DESCONTO", v.desconto);
  poe(t, "DATA_DESCONTO", v.dataDesconto.isValid() ? QVariant(v.dataDesconto) : QVariant());
}

money::Money TF_Titulo_Pagar_Detalhe::CalculaValorLiquidoTitulo(QDate hoje) const {
  return titulos::valorLiquido(valores(), hoje);
}

void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido() {
  if (!editando()) return;
  data::Query& t = titulo_();
  data::Query q(db());
  q.setSql(
      QStringLiteral("select /* PRG #4044 */ "
                     "pkg_titulo_pagar.valor_atualizado(T.SEQUENCIAL_TITULO_PAGAR,"
                     " CAST(sysdate() AS date)) valor_atualizado\n"
                     "  from zorva_fin.titulo_pagar t where t.sequencial_titulo_pagar = :CHAVE"));
  q.paramByName(QStringLiteral("CHAVE")).setValue(inteiro(t, "SEQUENCIAL_TITULO_PAGAR"));
  q.open();
  poeDinheiro(t, "VALOR_ATUALIZADO",
              q.isEmpty() ? money::Money{} : dinheiro(q, "valor_atualizado"));
  poeDinheiro(t, "VALOR_LIQUIDO", CalculaValorLiquidoTitulo(QDate::currentDate()));
}

// ---- amount exits -------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit() {
  if (editando() && fator(titulo_(), "JUROS_MULTA").units() > 0) {
    titulos::ValoresTitulo v = valores();
    titulos::aplicaPercentualMulta(v);
    gravaValores(v);
  }
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaPercentualMora(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaJuros(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit9Exit() { Calcula_Valor_Liquido(); }

void TF_Titulo_Pagar_Detalhe::DBEdit16Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaDescontoDiario(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::TirvelDBCalcEdit4Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  const bool data = titulos::aplicaDesconto(v);
  gravaValores(v);
  ui->DBDateEdit4->setEnabled(data);
  ui->DBComboBox1->setEnabled(data);
  if (data)
    ui->DBComboBox1->setFocus();
  else if (ui->DBEdit16->isEnabled())
    ui->DBEdit16->setFocus();
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  const bool data = titulos::aplicaDesconto(v);
  gravaValores(v);
  ui->DBDateEdit4->setEnabled(data);
  if (data)
    ui->DBDateEdit4->setFocus();
  else if (ui->DBEdit16->isEnabled())
    ui->DBEdit16->setFocus();
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit8Exit() {
  titulos::ValoresTitulo v = valores();
  if (const auto aviso = titulos::verificaDataDesconto(v)) {
    widgets::Dialogs::information(*aviso);
    if (editando()) poe(titulo_(), "DATA_DESCONTO", QVariant());
    if (ui->DBDateEdit4->isEnabled() && ui->DBDateEdit4->isVisible()) ui->DBDateEdit4->setFocus();
  }
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit() {
  if (editando() && dinheiro(titulo_(), "TAXA_BOLETO").cents() != 0) Calcula_Valor_Liquido();
}

// Leaving the value: the cost lines spread again over the new value when the invoice
// manages them, the fine and late-interest percentages again and, on a new title, its
// value in national currency by the configured national currency.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit() {
  GeraCustoTituloPagar();
  dbMultaPercExit();
  dbMoraPercExit();
  if (!inserindo()) return;
  data::Query& t = titulo_();
  reabreCotacao();
  const money::Factor taxa = ValorIndiceHoje(valor(t, "CODIGO_INDICE"));
  const auto c = titulos::converteNovoTitulo(
      dinheiro(t, "VALOR"), inteiro(t, "CODIGO_INDICE"),
      moedaNacional_.isNull() ? std::nullopt : std::optional<qint64>(moedaNacional_.toLongLong()),
      taxa);
  poeDinheiro(t, "VALOR_TOTAL", c.valorTotal);
  poeDinheiro(t, "VALOR_TITULO", c.valorTitulo);
  poeDinheiro(t, "VALOR_ATUALIZADO", c.valorAtualizado);
  poeDinheiro(t, "VALOR_ABERTO", c.valorAberto);
  poe(t, "VALOR_CAMBIO", valor(*Q_Cotacao, "VALOR_CAMBIO"));
  poe(t, "COTACAO_HOJE", valor(*Q_Cotacao, "COTACAO_HOJE"));
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit() {
  data::Query& t = titulo_();
  if (editando()) {
    if (!ui->DBEdit4->text().trimmed().isEmpty()) {
      poe(t, "DESCRICAO_INDICE",
          BuscaValor(QStringLiteral("ZORVA_FIN.indice"), QStringLiteral("Descricao"),
                     QStringLiteral("Codigo_indice"), QString(), valor(t, "CODIGO_INDICE")));
    } else {
      widgets::Dialogs::warning(QStringLiteral("Moeda Inválida"));
      ui->DBEdit4->setFocus();
    }
    if (data::Field* v = campo(t, "VALOR"))
      for (const char* n : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        if (data::Field* f = campo(t, n)) f->setDisplayFormat(v->displayFormat());
  }
  mostraCotacaoDia(true);
  MostraFechamentoCambio();
  const bool estrangeira =
      !moedaNacional_.isNull() && inteiro(t, "CODIGO_INDICE") != moedaNacional_.toLongLong();
  MostraPaineisMoeda(estrangeira);
  if (estrangeira) ui->pMoedaEstrangeira->setTitle(BuscaCifraMoeda(valor(t, "CODIGO_INDICE")));
}

// ---- advances, conversion and cancellation histories -------------------------------------

void TF_Titulo_Pagar_Detalhe::criaConsultasHistorico() {
  data::Session& s = db();
  auto consulta = [&](const char* nome) {
    auto* q = new data::Query(s, this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  auto grade = [this](data::Query* q, const char* nome, widgets::DbGrid* g) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setReadOnly(true);
    g->setDataSource(d);
  };
  const QString dinheiroFmt = QStringLiteral(",0.00");
  const QString comSinal = QStringLiteral(",0.00;-,0.00");
  using widgets::column;
  auto c = [](const char* campo, const char* legenda, int largura) {
    return column(QString::fromLatin1(campo), QString::fromUtf8(legenda), largura);
  };

  // What compensated an advance (origin "A"): reimbursements by receivables, invoices by
  // their due-date links, the advance's occurrence, the one invoice it names, and the
  // titles paid with it. A refused advance, one without a commitment on its cost lines or
  // one that pays a travel advance compensates nothing but those payments.
  Q_Total = consulta("Q_Total");
  Q_Total->setSql(QStringLiteral(
      "WITH a AS (SELECT t.sequencial_titulo_pagar AS chave, t.valor, t.sequencial_nota_entrada,\n"
      "                  t.codigo_empresa,\n"
      "                  EXISTS (SELECT 1 FROM zorva_fin.custo_titulo_pagar c\n"
      "                           WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar\n"
      "                             AND c.codigo_empenho IS NOT NULL) AS com_empenho\n"
      "             FROM zorva_fin.titulo_pagar t\n"
      "            WHERE t.sequencial_titulo_pagar = :CHAVE AND t.origem = 'A'\n"
      "              AND coalesce(t.situacao_aprovacao, 'N') <> 'R'\n"
      "              AND EXISTS (SELECT 1 FROM zorva_fin.custo_titulo_pagar c\n"
      "                           WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
      "              AND NOT EXISTS (SELECT 1 FROM zorva_fin.adiantamento_fornecedor af\n"
      "                                JOIN zorva_ven.adiantamento_viagem v\n"
      "                                  ON v.id_adiantamento_fornecedor = "
      "af.id_adiantamento_fornecedor\n"
      "                               WHERE af.sequencial_titulo_pagar = "
      "t.sequencial_titulo_pagar)),\n"
      "     partes(compensado, resarcido) AS (\n"
      "       SELECT 0, r.valor - "
      "coalesce(pkg_titulo_receber.valor_aberto(r.sequencial_titulo_receber,"
      " CAST(sysdate() AS date)), 0)\n"
      "         FROM a JOIN zorva_fin.adiantamento_fornecedor af ON af.sequencial_titulo_pagar = "
      "a.chave\n"
      "         JOIN zorva_fin.adiantamento_resarcimento ar\n"
      "           ON ar.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor\n"
      "         JOIN zorva_fin.titulo_receber r ON r.sequencial_titulo_receber = "
      "ar.sequencial_titulo_receber\n"
      "        WHERE a.com_empenho\n"
      "       UNION ALL\n"
      "       SELECT v.valor_pago, 0 FROM a JOIN zorva_mat.vencimentos_nota v ON "
      "v.sequencial_titulo_pagar = a.chave\n"
      "        WHERE a.com_empenho\n"
      "       UNION ALL\n"
      "       SELECT a.valor - coalesce((SELECT sum(v.valor_pago) FROM zorva_mat.vencimentos_nota "
      "v\n"
      "                                   WHERE v.sequencial_titulo_pagar = a.chave), 0), 0\n"
      "         FROM a\n"
      "        WHERE EXISTS (SELECT 1 FROM zorva_fin.historico_ocorrencia h\n"
      "                        JOIN zorva_fin.parametros p ON p.codigo_empresa = a.codigo_empresa\n"
      "                       WHERE h.sequencial_titulo_pagar = a.chave\n"
      "                         AND h.id_ocorrencia_pagar = p.ocorrencia_adiantamento)\n"
      "       UNION ALL\n"
      "       SELECT least(n.valor_total, a.valor), 0\n"
      "         FROM a JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = "
      "a.sequencial_nota_entrada\n"
      "        WHERE a.com_empenho AND NOT EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                                             WHERE v.sequencial_titulo_pagar = a.chave)\n"
      "       UNION ALL\n"
      "       SELECT p.valor_pago, 0 FROM zorva_fin.pagamento_tit_com_adiantamento p\n"
      "        WHERE p.sequencial_titulo_adiantamento = :CHAVE)\n"
      "SELECT /*PRG #4044*/ t.valor AS valor_adiantamento,\n"
      "       coalesce(sum(p.compensado), 0) AS t_compensado,\n"
      "       coalesce(sum(p.resarcido), 0) AS t_resarcido,\n"
      "       t.valor - coalesce(sum(p.compensado), 0) - coalesce(sum(p.resarcido), 0) AS saldo\n"
      "  FROM zorva_fin.titulo_pagar t LEFT JOIN partes p ON true\n"
      " WHERE t.sequencial_titulo_pagar = :CHAVE\n"
      " GROUP BY t.valor"));

  // The titles this advance paid, and the advances that paid this title.
  Q_TipoBaixa = consulta("Q_TipoBaixa");
  Q_TipoBaixa->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ t.sequencial_titulo_pagar AS chave, t.numero_titulo, "
      "f.razao_social AS fornecedor,\n"
      "       t.data_baixa, p.valor_pago\n"
      "  FROM zorva_fin.pagamento_tit_com_adiantamento p\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar\n"
      "  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
      " WHERE p.sequencial_titulo_adiantamento = :CHAVE\n"
      " ORDER BY p.data_pagamento, p.id_pagamento_tit_com_adiantamento"));
  grade(Q_TipoBaixa, "DS_TipoBaixa", ui->cxGridDBTableView1);
  ui->cxGridDBTableView1->setColumns({
      c("CHAVE", "Chave", 60),
      c("NUMERO_TITULO", "Número", 90),
      c("FORNECEDOR", "Fornecedor", 200),
      c("DATA_BAIXA", "Data Baixa", 80),
      column(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90, dinheiroFmt,
             Qt::AlignRight),
  });

  Q_TitulosAdiantamento = consulta("Q_TitulosAdiantamento");
  Q_TitulosAdiantamento->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ a.sequencial_titulo_pagar AS chave, a.numero_titulo, a.valor AS"
      " valor_titulo,\n"
      "       a.data_baixa, f.razao_social AS fornecedor, p.valor_pago,\n"
      "       sum(p.valor_pago) OVER () AS total_pago\n"
      "  FROM zorva_fin.pagamento_tit_com_adiantamento p\n"
      "  JOIN zorva_fin.titulo_pagar a ON a.sequencial_titulo_pagar = "
      "p.sequencial_titulo_adiantamento\n"
      "  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = a.codigo_fornecedor\n"
      " WHERE p.sequencial_titulo_pagar = :sequencial_titulo_pagar\n"
      " ORDER BY p.data_pagamento, p.id_pagamento_tit_com_adiantamento"));
  grade(Q_TitulosAdiantamento, "DS_TitulosAdiantamento", ui->DBGrid6);
  ui->DBGrid6->setColumns({
      c("CHAVE", "Chave", 60),
      c("NUMERO_TITULO", "Número Título", 100),
      column(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor Título"), 90, comSinal,
             Qt::AlignRight),
      c("DATA_BAIXA", "Data Baixa", 80),
      c("FORNECEDOR", "Fornecedor", 200),
      column(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90, comSinal,
             Qt::AlignRight),
  });

  // The two sides of the conversion the title took part in.
  const QString titulosConversao = QStringLiteral(
      "SELECT /*PRG #4044*/ t.codigo_empresa_local AS local, t.codigo_empresa AS empresa,\n"
      "       t.sequencial_titulo_pagar AS chave, e.codigo_especie AS esp, t.numero_titulo,\n"
      "       t.data_emissao AS emissao, t.data_vencimento AS vencimento, %1 AS valor\n"
      "  FROM zorva_fin.item_conversao_pagar i\n"
      "  JOIN zorva_fin.conversao_titulo_pagar c ON c.sequencial_conversao = "
      "i.sequencial_conversao\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = i.%2\n"
      "                               AND t.codigo_empresa = c.codigo_empresa\n"
      "  LEFT JOIN zorva_fin.especie_titulo e ON e.sequencial_especie_titulo = "
      "t.sequencial_especie_titulo\n"
      " WHERE i.sequencial_conversao = :SEQUENCIAL_CONVERSAO\n"
      " GROUP BY t.codigo_empresa_local, t.codigo_empresa, t.sequencial_titulo_pagar, "
      "e.codigo_especie,\n"
      "          t.numero_titulo, t.data_emissao, t.data_vencimento%3\n"
      " ORDER BY t.sequencial_titulo_pagar");
  Q_ConversaoOrigem = consulta("Q_ConversaoOrigem");
  Q_ConversaoOrigem->setSql(titulosConversao.arg(
      QStringLiteral("sum(i.valor)"), QStringLiteral("sequencial_titulo_origem"), QString()));
  Q_ConversaoDestino = consulta("Q_ConversaoDestino");
  Q_ConversaoDestino->setSql(titulosConversao.arg(QStringLiteral("t.valor"),
                                                  QStringLiteral("sequencial_titulo_destino"),
                                                  QStringLiteral(", t.valor")));
  const QVector<widgets::DbColumn> colunasConversao{
      c("LOCAL", "Local", 45),
      c("EMPRESA", "Empresa", 55),
      c("CHAVE", "Chave", 60),
      c("ESP", "Esp", 40),
      c("NUMERO_TITULO", "Número Título", 100),
      c("EMISSAO", "Emissão", 80),
      c("VENCIMENTO", "Vencimento", 80),
      column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, comSinal, Qt::AlignRight),
  };
  grade(Q_ConversaoOrigem, "DS_ConversaoOrigem", ui->dbg_Origem);
  grade(Q_ConversaoDestino, "DS_ConversaoDestino", ui->dbg_Destino);
  // The title being edited in navy, the others in black.
  for (auto [g, q] : {std::pair{ui->dbg_Origem, Q_ConversaoOrigem},
                      std::pair{ui->dbg_Destino, Q_ConversaoDestino}}) {
    g->setColumns(colunasConversao);
    data::Query* qq = q;
    g->setRowColours([this, qq](int row) -> std::optional<widgets::RowColours> {
      data::Field* f = qq->findField(QStringLiteral("CHAVE"));
      const QVariant atual = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
      if (!f || atual.isNull() || qq->valueAt(row, f->index()).toLongLong() != atual.toLongLong())
        return std::nullopt;
      return widgets::RowColours{QColor(), QColor(0, 0, 128)};
    });
  }

  Q_HistoricoCancelamentoPagFor = consulta("Q_HistoricoCancelamentoPagFor");
  Q_HistoricoCancelamentoPagFor->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ h.data_cancelamento, h.usuario, p.numero AS pagamento_eletronico,\n"
      "       m.modalidade_pagamento || ' - ' || coalesce(m.descricao_modalidade, '') AS"
      " modalidade,\n"
      "       CASE h.retorno WHEN 'E' THEN 'Enviado' WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado'\n"
      "                      WHEN 'F' THEN 'Finalizado' END AS retorno,\n"
      "       h.motivo\n"
      "  FROM zorva_fin.historico_cancelamento_pagfor h\n"
      "  LEFT JOIN zorva_fin.pagamento_eletronico p ON p.id_pagamento_eletronico = "
      "h.id_pagamento_eletronico\n"
      "  LEFT JOIN zorva_fin.titulo_pagar_modalidade m\n"
      "    ON m.id_titulo_pagar_modalidade = h.id_titulo_pagar_modalidade\n"
      " WHERE h.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY h.data_cancelamento DESC, h.id_historico_cancelamento_pagfor DESC"));
  grade(Q_HistoricoCancelamentoPagFor, "DS_HistoricoCancelamentoPagFor", ui->DBGrid5);
  ui->DBGrid5->setColumns({
      c("DATA_CANCELAMENTO", "Cancelamento", 120),
      c("USUARIO", "Usuário", 80),
      c("PAGAMENTO_ELETRONICO", "Pagamento Eletrônico", 110),
      c("MODALIDADE", "Modalidade", 160),
      c("RETORNO", "Retorno", 80),
      c("MOTIVO", "Motivo", 200),
  });

  Q_HistoricoCancelamento = consulta("Q_HistoricoCancelamento");
  Q_HistoricoCancelamento->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ h.data_criacao AS cancelamento, h.usuario, h.data_baixa AS baixa,"
      " h.valor\n"
      "  FROM zorva_fin.historico_cancelamento_liquida h\n"
      " WHERE h.tipo = 'P' AND h.id_documento = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY h.data_criacao DESC, h.id_historico_cancelamento DESC"));
  grade(Q_HistoricoCancelamento, "DS_HistoricoCancelamento", ui->DBGrid7);
  ui->DBGrid7->setColumns({
      c("CANCELAMENTO", "Cancelamento", 120),
      c("USUARIO", "Usuário", 80),
      c("BAIXA", "Baixa", 80),
      column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, QStringLiteral("##,###,##0.00"),
             Qt::AlignRight),
  });
}

void TF_Titulo_Pagar_Detalhe::reabreHistoricos() {
  const QVariant chave = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
  auto reabre = [&](data::Query* q, const char* parametro, const QVariant& v) {
    q->close();
    q->paramByName(QString::fromLatin1(parametro)).setValue(v);
    q->open();
  };
  reabre(Q_Total, "CHAVE", chave);
  reabre(Q_TipoBaixa, "CHAVE", chave);
  reabre(Q_TitulosAdiantamento, "sequencial_titulo_pagar", chave);
  reabre(Q_HistoricoCancelamentoPagFor, "SEQUENCIAL_TITULO_PAGAR", chave);
  reabre(Q_HistoricoCancelamento, "SEQUENCIAL_TITULO_PAGAR", chave);
  for (auto [campo, nome] :
       {std::pair{ui->DBText_VALOR_ADIANTAMENTO, "VALOR_ADIANTAMENTO"},
        std::pair{ui->DBText_T_COMPENSADO, "T_COMPENSADO"},
        std::pair{ui->DBText_T_RESARCIDO, "T_RESARCIDO"}, std::pair{ui->DBText_SALDO, "SALDO"}})
    campo->setText(Q_Total->isEmpty() ? QString() : dinheiro(*Q_Total, nome).formatted());
  ui->DBText_TOTAL_PAGO->setText(Q_TitulosAdiantamento->isEmpty()
                                     ? QString()
                                     : dinheiro(*Q_TitulosAdiantamento, "TOTAL_PAGO").formatted());

  // The conversion the title came from or went into.
  sequencialConversao_ = QVariant();
  if (!chave.isNull()) {
    data::Query q(db());
    q.setSql(QStringLiteral(
        "SELECT /*PRG #4044*/ c.sequencial_conversao, c.data_conversao, c.valor\n"
        "  FROM zorva_fin.item_conversao_pagar i\n"
        "  JOIN zorva_fin.conversao_titulo_pagar c ON c.sequencial_conversao = "
        "i.sequencial_conversao\n"
        " WHERE i.sequencial_titulo_origem = :CHAVE OR i.sequencial_titulo_destino = :CHAVE\n"
        " ORDER BY c.sequencial_conversao DESC LIMIT 1"));
    q.paramByName(QStringLiteral("CHAVE")).setValue(chave);
    q.open();
    if (!q.isEmpty()) {
      sequencialConversao_ = q.fieldByName(QStringLiteral("sequencial_conversao")).value();
      ui->DBText_SEQUENCIAL_CONVERSAO->setText(sequencialConversao_.toString());
      ui->DBText_DATA_CONVERSAO->setText(q.fieldByName(QStringLiteral("data_conversao"))
                                             .asDate()
                                             .toString(QStringLiteral("dd/MM/yyyy")));
      ui->DBText_VALOR_CONVERSAO->setText(dinheiro(q, "valor").formatted());
    }
  }
  if (sequencialConversao_.isNull())
    for (QLabel* l : {static_cast<QLabel*>(ui->DBText_SEQUENCIAL_CONVERSAO),
                      static_cast<QLabel*>(ui->DBText_DATA_CONVERSAO),
                      static_cast<QLabel*>(ui->DBText_VALOR_CONVERSAO)})
      l->clear();
  reabre(Q_ConversaoOrigem, "SEQUENCIAL_CONVERSAO", sequencialConversao_);
  reabre(Q_ConversaoDestino, "SEQUENCIAL_CONVERSAO", sequencialConversao_);
}
