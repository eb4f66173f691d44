// The payable-title editor's amounts: the net value, the amount exits, the currency and
// the displays read from the database (payment history and summary, quotation, cost
// lines, occurrences, linked invoices).
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/EditorProtocol.h"
#include "frame/Funcoes.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_DetalheInterno.h"
#include "payables/ValoresTitulo.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"
#include "widgets/DataSource.h"
#include "widgets/DbControls.h"
#include "widgets/DbGrid.h"
#include "widgets/Dialogs.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;
using titulos::Fator;
using titulos::Valor;

namespace titulo_detalhe {

// For sums and displays, where a missing field, a null and a default amount mean the same. Where
// null must stay distinct, as with DESCONTO, call dinheiroOuVazio instead.
Valor dinheiro(const data::DataSet& q, const char* nome) {
  return dinheiroOuVazio(q, nome).value_or(Valor{});
}

std::optional<Valor> dinheiroOuVazio(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  if (!f || f->isNull()) return std::nullopt;
  // The field arrives as a double, so it is rounded to two decimals as text before parsing:
  // 0.30000000000000004 becomes "0.30" and then whole cents. Later comparisons are therefore
  // exact.
  return Valor::deTexto(QString::number(f->asFloat(), 'f', 2));
}

Fator fator(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  if (!f || f->isNull()) return Fator{};
  // Rates and percentages keep eight decimals, against two for money. Text that does not parse
  // gives the default Fator, the same result as a null or missing field.
  return Fator::deTexto(QString::number(f->asFloat(), 'f', 8)).value_or(Fator{});
}

// Calls setValue only on a real difference, so repeating a calculation that gives the same result
// leaves the field untouched. A field absent from the data set is skipped silently, which lets
// callers write to queries that do not select it.
void poe(data::DataSet& q, const char* nome, const QVariant& v) {
  data::Field* f = campo(q, nome);
  if (!f) return;
  if (f->isNull() && v.isNull()) return;
  if (!f->isNull() && !v.isNull() && f->value() == v) return;
  f->setValue(v);
}

// An empty optional stores null, while an amount of zero stores 0. The two are different values
// here, so a zero written over a null field does count as a change.
void poeDinheiro(data::DataSet& q, const char* nome, const std::optional<Valor>& v) {
  if (!v) {
    poe(q, nome, QVariant());
    return;
  }
  // Compares in cents, not as doubles: a stored 10.001 already equals 1000 cents and is not
  // rewritten.
  if (dinheiroOuVazio(q, nome) == v) return;
  // The field takes units of currency, so 1234 cents are written as 12.34.
  poe(q, nome, double(v->centavos) / 100.0);
}

void poeFator(data::DataSet& q, const char* nome, Fator v) {
  // Null is tested apart because fator reads it as the default Fator; without the test, writing
  // that default over a null field would be taken for no change.
  if (!nulo(q, nome) && fator(q, nome) == v) return;
  poe(q, nome, double(v.unidades) / double(Fator::Um));
}

// Gives a text form in which two readings of the same value match even if their storage differs.
// Null and missing fields both give an empty text, so they also equal a blank string.
QString comparavel(const data::Field* f) {
  if (!f || f->isNull()) return {};
  switch (f->dataType()) {
    case data::FieldType::Float:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
      // Fifteen significant digits hide binary noise: 0.30000000000000004 and 0.3 both give "0.3",
      // and an integer 5 equals a float 5.0.
      return QString::number(f->asFloat(), 'g', 15);
    case data::FieldType::Date:
    case data::FieldType::DateTime:
      // The time of day is dropped, so two moments of the same day compare as equal.
      return f->asDate().toString(Qt::ISODate);
    default: {
      const QString t = f->asString().trimmed();
      // A lone full stop counts as blank, after trimming.
      return t == QStringLiteral(".") ? QString() : t;
    }
  }
}

}  // namespace titulo_detalhe

// ---- the displays' queries ----------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::criaConsultas() {
  // Must run before any of the reabre methods, which use these query pointers without testing
  // them. It only creates the queries, sets their SQL and binds the grids; no query is opened
  // here.
  data::Session& s = db();
  auto consulta = [&](const char* nome) {
    // The window is the parent, so Qt deletes the queries and data sources with it.
    auto* q = new data::Query(s, this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  // Read-only because the grids only display: the title itself is edited through titulo_(), not
  // through these queries.
  auto fonte = [this](data::Query* q, const char* nome) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setReadOnly(true);
    return d;
  };

  // The payments of the title (the other kinds of history row have no table here), each
  // with the open and settled values of the whole title.
  Q_Baixa = consulta("Q_Baixa");
  // For a title in foreign currency the open value is what remains in that currency, converted at
  // the rate for :HOJE: 1000.00 less 400.00 settled, at 5.25, gives 3150.00. The window sum
  // repeats the settled total on each row, so one row is enough to read it. The cross join relies
  // on config_zorva having a single row; a second one would double the payments and the total.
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
      "  FROM (SELECT '' AS conciliado, p.data_pagamento AS data, tp.codigo_tipo_baixa,\n"
      "               i.cifra, p.valor_bruto AS bruto, p.acrescimo1 + p.acrescimo2 AS acrescimos,\n"
      "               p.desconto1 + p.desconto2 AS descontos, p.valor_liquido AS liquido,\n"
      "               p.valor_cotacao, 0 AS banco, '' AS agencia, 0 AS conta,\n"
      "               'Aprovado' AS situacao, '' AS documento, p.observacao, p.usuario,\n"
      "               p.data_criacao, 0 AS estorno, p.sequencial_titulo_pagar\n"
      "          FROM zorva_fin.pagamento_titulo p\n"
      "          JOIN zorva_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = "
      "p.sequencial_titulo_pagar\n"
      "          JOIN zorva_fin.indice i ON i.codigo_indice = p.moeda_pagamento\n"
      "         WHERE p.sequencial_titulo_pagar = :sequencial /*FILTRO*/) b\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = b.sequencial_titulo_pagar\n"
      "  CROSS JOIN zorva.config_zorva z\n"
      " ORDER BY b.data, b.data_criacao"));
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
    // The field is looked up for each row because sql_baixa can replace the query's SQL. The SQL
    // set above selects a constant 0 as estorno, so with it no row turns red.
    data::Field* f = Q_Baixa->findField(QStringLiteral("ESTORNO"));
    if (!f || Q_Baixa->valueAt(row, f->index()).toInt() != 1) return std::nullopt;
    return widgets::RowColours{QColor(), QColor(Qt::red)};
  });

  // The settled amounts by the currency paid in.
  Q_Resumo = consulta("Q_Resumo");
  // The CTE e numbers the foreign currencies paid in by their earliest payment id. If payments 10,
  // 11 and 12 are in currencies 2, 3 and 2, currency 2 gets reg 1 and currency 3 gets reg 2. A
  // third foreign currency would appear in neither internacional sum. The outer query reads from
  // config_zorva, so a title without payments still gets its row, with zero sums from the coalesce
  // calls.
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
  // With origin 'T' the rate passed in :VALOR comes back unchanged; other origins read the index
  // table function. The parameter HOJE is bound to the title's DATA_EMISSAO in reabreCotacao, so
  // both columns refer to that date and not to the current day.
  Q_Cotacao->setSql(QStringLiteral(
      "SELECT CASE WHEN :ORIGEM = 'T' THEN CAST(:VALOR AS numeric)\n"
      "            ELSE zorva_fin.valor_indice(:CODIGO_INDICE, CAST(:HOJE AS date)) END AS "
      "VALOR_CAMBIO,\n"
      "       zorva_fin.valor_indice(:CODIGO_INDICE, CAST(:HOJE AS date)) AS COTACAO_HOJE"));

  // The left join keeps cost lines that have no cost object; their description is null. The grid's
  // columns are set in reabreDisplays, since one heading depends on plano_contas_unificado.
  Q_Custo_Titulo_Pagar = consulta("Q_Custo_Titulo_Pagar");
  Q_Custo_Titulo_Pagar->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ c.id_custo_titulo_pagar, c.sequencial_titulo_pagar, c.valor,\n"
      "       c.codigo_objeto_custo, c.codigo_empenho,\n"
      "       CASE WHEN o.codigo_objeto_custo IS NOT NULL\n"
      "            THEN '(' || trim(CAST(o.codigo_objeto_custo AS text)) || ') ' || "
      "trim(o.descricao)"
      " END AS descricao_objeto_custo\n"
      "  FROM zorva_fin.custo_titulo_pagar c\n"
      "  LEFT JOIN zorva_ger.objeto_custo o ON o.codigo_objeto_custo = c.codigo_objeto_custo\n"
      " WHERE c.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY c.id_custo_titulo_pagar"));
  DS_Custo_Titulo_Pagar = fonte(Q_Custo_Titulo_Pagar, "DS_Custo_Titulo_Pagar");
  ui->DBGrid2->setDataSource(DS_Custo_Titulo_Pagar);
  // Totalled in its own query, because the sum over no lines is null and coalesce turns it into
  // the 0 shown for a title without costs.
  Q_Total_Custo = consulta("Q_Total_Custo");
  Q_Total_Custo->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ coalesce(sum(valor), 0) AS total FROM zorva_fin.custo_titulo_pagar\n"
      " WHERE sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR"));

  // The id breaks ties between occurrences of the same date, which keeps the order stable from one
  // reopening to the next. The inner join leaves out history rows that have no matching occurrence
  // record.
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
  // The title filter on the due dates sits in the ON clause on purpose: in the WHERE clause it
  // would drop an invoice that is only named by the title and has no due date linked to it. Such
  // an invoice shows 0 as the value paid. An invoice with two due dates on this title gives two
  // rows.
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
      widgets::column(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("Chave"), 60),
      widgets::column(QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Nota"), 70),
      widgets::column(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 50),
      widgets::column(QStringLiteral("SERIE"), QStringLiteral("Série"), 40),
      widgets::column(QStringLiteral("DATA_ENTRADA"), QStringLiteral("Entrada"), 80),
      widgets::column(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 80),
      widgets::column(QStringLiteral("DESC_CATEGORIA"), QStringLiteral("Categoria"), 160),
      widgets::column(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("ORDEM_COMPRA"), QStringLiteral("Ordem Compra"), 160),
  });
}

// Loads the displays for the title's current record. The payment history comes first because
// reabreResumo takes the open value from Q_Baixa; in the other order it would show the figure of
// the record displayed before.
void TF_Titulo_Pagar_Detalhe::reabreDisplays() {
  reabreBaixa();
  reabreResumo();
  reabreCotacao();
  const QVariant chave = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
  // The three queries share the same key parameter. Each is closed before the new key is set, so
  // that opening it runs the SQL again. A null key matches no rows, and the total is then 0.
  for (data::Query* q : {Q_Custo_Titulo_Pagar, Q_Total_Custo, Q_HistoricoOcorrencia}) {
    q->close();
    q->paramByName(kChave).setValue(chave);
    q->open();
  }
  // Read only after the loop, which has just opened Q_Total_Custo for this title.
  ui->DBText_TOTAL_CUSTO->setText(dinheiro(*Q_Total_Custo, "TOTAL").formatado());
  // Set again at each reload because the last heading follows plano_contas_unificado: a value of 1
  // names the column as an accounting account, other values as a commitment.
  ui->DBGrid2->setColumns({
      widgets::column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90,
                      QStringLiteral("##,###,##0.00"), Qt::AlignRight),
      widgets::column(QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"),
                      220),
      widgets::column(QStringLiteral("CODIGO_EMPENHO"),
                      plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                                  : QStringLiteral("Empenho"),
                      90),
  });
  reabreNotas();
}

void TF_Titulo_Pagar_Detalhe::reabreBaixa() {
  Q_Baixa->close();
  // A non-empty sql_baixa replaces the standard history query. It goes in before the parameters
  // are set and must itself declare :sequencial and :HOJE, since both are bound below. For the
  // displays it also has to return VALOR_ABERTO.
  if (!sql_baixa.isEmpty()) Q_Baixa->setSql(sql_baixa);
  Q_Baixa->paramByName(QStringLiteral("sequencial"))
      .setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  // The day comes from the server, so the open value does not depend on this computer's clock.
  Q_Baixa->paramByName(QStringLiteral("HOJE")).setValue(DataHoraServidor().date());
  Q_Baixa->open();
  // Printing is offered only when the history has at least one payment.
  ui->b_imprimir->setEnabled(!Q_Baixa->isEmpty());
}

// Kept apart from the loop in reabreDisplays so that the linked invoices can be reloaded alone.
void TF_Titulo_Pagar_Detalhe::reabreNotas() {
  Q_NotaEntrada->close();
  Q_NotaEntrada->paramByName(kChave).setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  Q_NotaEntrada->open();
}

void TF_Titulo_Pagar_Detalhe::reabreCotacao() {
  data::Query& t = titulo_();
  Q_Cotacao->close();
  // The origin marked on screen wins over the stored one, so a choice not yet saved already
  // decides which rate is used. The ORIGEM field serves only when the radio group gives no code.
  const QString origem = titulos::codigoOrigem(RG_Origem->itemIndex(), academico_);
  Q_Cotacao->paramByName(QStringLiteral("ORIGEM"))
      .setValue(origem.isEmpty() ? texto(t, "ORIGEM") : origem);
  Q_Cotacao->paramByName(QStringLiteral("VALOR")).setValue(valor(t, "VALOR_CAMBIO"));
  // The issue date fills HOJE, which makes the quotation the one of the day the title was issued.
  // For the current day's rate, use ValorIndiceHoje.
  Q_Cotacao->paramByName(QStringLiteral("HOJE")).setValue(valor(t, "DATA_EMISSAO"));
  Q_Cotacao->paramByName(QStringLiteral("CODIGO_INDICE")).setValue(valor(t, "CODIGO_INDICE"));
  Q_Cotacao->open();
}

// Fills the currency panels from Q_Resumo and decides which of them show. Q_Baixa must already be
// loaded for the same title, because the open value at the end is taken from it when it has rows.
void TF_Titulo_Pagar_Detalhe::reabreResumo() {
  data::Query& t = titulo_();
  Q_Resumo->close();
  Q_Resumo->paramByName(QStringLiteral("sequencial")).setValue(valor(t, "SEQUENCIAL_TITULO_PAGAR"));
  Q_Resumo->open();
  const data::Query& r = *Q_Resumo;
  // Wraps a currency sign for use in a caption: "US$" becomes " (US$) ", with the spaces that
  // separate it from the text around it.
  const auto cifra = [](const QString& c) {
    return QStringLiteral(" (") + c + QStringLiteral(") ");
  };
  ui->pMoedaNacional->setTitle(QStringLiteral("Moeda Nacional") +
                               cifra(texto(r, "CIFRA_NACIONAL")));
  ui->pMoedaEstrangeira->setTitle(texto(t, "CIFRA"));
  // Without a configured national currency, or without a currency on the title, the title is
  // treated as national and the foreign panels stay hidden.
  const bool estrangeira = !moedaNacional_.isNull() && !nulo(t, "CODIGO_INDICE") &&
                           inteiro(t, "CODIGO_INDICE") != moedaNacional_.toLongLong();
  if (estrangeira) ui->pMoedaEstrangeira->setTitle(BuscaCifraMoeda(valor(t, "CODIGO_INDICE")));
  MostraPaineisMoeda(estrangeira);

  const bool contaInternacional = inteiro(r, "CONTA_MOEDA_INTERNACIONAL") == 1;
  const bool temEstrangeira1 = !nulo(r, "MOEDA_ESTRANGEIRA1");
  const bool temPagamentoEstrangeiro = !nulo(r, "MOEDA_INTERNACIONAL1");
  ui->lbLiquidadoN->setText(dinheiro(r, "VALOR_LIQUIDADO_N").formatado());
  // valor_liquidado1_e / 2_e: the configured foreign currency unless it was not paid in,
  // or the currencies paid in when asked to.
  const Valor e1 = !contaInternacional && dinheiro(r, "SOMA_ESTRANGEIRA1").centavos != 0
                       ? dinheiro(r, "SOMA_ESTRANGEIRA1")
                       : dinheiro(r, "SOMA_INTERNACIONAL1");
  // With the international flag off, 30.00 paid in the configured currency is shown as 30.00. If
  // that sum is 0.00 and the second foreign currency paid in adds up to 80.00, then 80.00 is
  // shown. With the flag on, the configured sum is ignored.
  const Valor e2 = !contaInternacional && dinheiro(r, "SOMA_ESTRANGEIRA2").centavos != 0
                       ? dinheiro(r, "SOMA_ESTRANGEIRA2")
                       : dinheiro(r, "SOMA_INTERNACIONAL2");
  ui->lbLiquidado1E->setText(e1.formatado());
  ui->lbLiquidado2E->setText(e2.formatado());
  bool linha1 = false, linha2 = false;
  // Left empty deliberately: with no configured foreign currency, no international account and no
  // foreign payment, both lines keep their false value and are hidden below.
  if (!temEstrangeira1 && !contaInternacional && !temPagamentoEstrangeiro) {
  } else if (!contaInternacional && !temPagamentoEstrangeiro) {
    // Reached only when a foreign currency is configured and nothing was paid in one: a single
    // line is shown, under the configured currency's sign.
    linha1 = true;
    ui->LbEstrangeira1->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_ESTRANGEIRA1")));
  } else {
    // Appends to the caption set earlier in this method, so it depends on that caption being reset
    // on each call; otherwise the signs would pile up with every reload.
    ui->pMoedaEstrangeira->setTitle(ui->pMoedaEstrangeira->title() +
                                    cifra(texto(r, "CIFRA_INTERNACIONAL1")));
    // Here the lines follow the currencies actually paid in: one foreign currency shows the first
    // line, two show both.
    linha1 = temPagamentoEstrangeiro;
    linha2 = !nulo(r, "MOEDA_INTERNACIONAL2");
    ui->LbEstrangeira1->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_INTERNACIONAL1")));
    ui->LbEstrangeira2->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_INTERNACIONAL2")));
  }
  // The caption, the amount and the two displays beside them form one line of the panel and are
  // shown or hidden together.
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
                             ? dinheiro(*Q_Baixa, "VALOR_ABERTO").formatado()
                             : dinheiro(t, "VALOR_ATUALIZADO").formatado());
  // Passes false because this is only a display refresh: the day's quotation is shown or hidden,
  // but COTACAO_DIA is not written.
  mostraCotacaoDia(false);
}

// The legend and the national panel are visible in both cases; only the quotation and the foreign
// panel depend on the argument.
void TF_Titulo_Pagar_Detalhe::MostraPaineisMoeda(bool estrangeira) {
  ui->pLegenda->setVisible(true);
  ui->pMoedaNacional->setVisible(true);
  ui->pCotacao->setVisible(estrangeira);
  ui->pMoedaEstrangeira->setVisible(estrangeira);
}

// Looks the sign up by code in the database, so it also works for a currency just typed, before
// the title's own CIFRA has been read again. An unknown or null code gives an empty text.
QString TF_Titulo_Pagar_Detalhe::BuscaCifraMoeda(const QVariant& codigo) {
  data::Query q(db());
  q.setSql(
      QStringLiteral("SELECT CIFRA FROM ZORVA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"));
  q.paramByName(QStringLiteral("CODIGO_MOEDA")).setValue(codigo);
  q.open();
  return q.isEmpty() ? QString() : q.field(0).asString();
}

// Reads the rate for the server's current day. This differs from Q_Cotacao, which works with the
// issue date.
Fator TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const QVariant& codigo) {
  data::Query q(db());
  q.setSql(QStringLiteral("SELECT ZORVA_FIN.VALOR_INDICE(:INDICE, CAST(:DATA AS date))"));
  q.paramByName(QStringLiteral("INDICE")).setValue(codigo);
  q.paramByName(QStringLiteral("DATA")).setValue(DataHoraServidor().date());
  q.open();
  // Stays empty when the function returned null, so that a missing rate is not confused with a
  // rate of zero.
  std::optional<Fator> v;
  if (!q.isEmpty() && !q.field(0).isNull())
    v = Fator::deTexto(QString::number(q.field(0).asFloat(), 'f', 8));
  // Passes on separately whether a row came and whether it held a value; the rule called here
  // decides what rate results from each case.
  return titulos::valorIndiceHoje(!q.isEmpty(), v);
}

void TF_Titulo_Pagar_Detalhe::mostraCotacaoDia(bool recalcula) {
  data::Query& t = titulo_();
  // Keeps a null code as an empty optional. Converting it directly would give 0, which could be
  // taken for a real currency code.
  const auto opcional = [](const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
  };
  // The namespace is needed: inside this class the plain name would find the member function
  // itself, not the rule.
  const bool mostra = titulos::mostraCotacaoDia(
      opcional(valor(t, "CODIGO_INDICE")), opcional(moedaNacional_), opcional(moedaEstrangeira1_));
  ui->Label45->setVisible(mostra);
  ui->DBText28->setVisible(mostra);
  // COTACAO_DIA is written only when the quotation is visible, the caller asked for it and the
  // title is being edited. Reading the rate inside this test also spares a database call when only
  // the visibility changes.
  if (mostra && recalcula && editando()) {
    const QDate hoje = DataHoraServidor().date();
    poe(t, "COTACAO_DIA",
        titulos::textoCotacaoDia(hoje, ValorIndiceHoje(valor(t, "CODIGO_INDICE"))));
  }
}

// Shows the exchange-closing panel as the rule decides from the national currency and the title's
// currency. The national currency is read from the configuration on each call, not from
// moedaNacional_.
void TF_Titulo_Pagar_Detalhe::MostraFechamentoCambio() {
  data::Query& t = titulo_();
  std::optional<qint64> nacional;
  // A failure to read the configuration is not passed on: nacional stays empty and the rule
  // decides with that, so leaving the currency field is not interrupted by an exception.
  try {
    const QVariant v = ValorConfiguracao(db(), QStringLiteral("moeda_nacional"));
    if (!v.isNull()) nacional = v.toLongLong();
  } catch (const std::exception&) {
  }
  const bool mostra = titulos::mostraFechamentoCambio(nacional, inteiro(t, "CODIGO_INDICE"));
  ui->pnlFechamentoCambio->setVisible(mostra);
  // Hidden, the closing is cleared: only on a title being changed, never by showing one.
  if (!mostra && editando()) {
    // The date becomes null, but the amount receives a default Valor and not a null.
    poe(t, "DATA_FECHAMENTO_CAMBIO", QVariant());
    poeDinheiro(t, "VALOR_FECHAMENTO_CAMBIO", Valor{});
  }
}

// ---- the net value -----------------------------------------------------------------------

titulos::ValoresTitulo TF_Titulo_Pagar_Detalhe::valores() const {
  // Takes a snapshot of the title's fields for the rules in titulos, which change the copy and not
  // the data set. The amount exits pass the changed copy to gravaValores. Call it again after
  // writing, since an older copy does not follow the fields.
  const data::Query& t = titulo_();
  titulos::ValoresTitulo v;
  v.valor = dinheiro(t, "VALOR");
  v.abatimento = dinheiro(t, "ABATIMENTO");
  v.despesas = dinheiro(t, "DESPESAS");
  // The discount stays optional, so a field left blank remains distinct from a discount of zero.
  v.desconto = dinheiroOuVazio(t, "DESCONTO");
  v.descTipoDesconto = texto(t, "DESC_TIPO_DESCONTO");
  // When the description is blank, the type code supplies the sign: "V" gives "$" and anything
  // else, null included, gives "%".
  if (v.descTipoDesconto.isEmpty())
    v.descTipoDesconto = texto(t, "TIPO_DESCONTO") == QStringLiteral("V") ? QStringLiteral("$")
                                                                          : QStringLiteral("%");
  // A null date becomes an invalid QDate here, and gravaValores turns an invalid discount date
  // back into null.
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

// Writes back only what the rules may change: fine, late interest, interest and discount fields.
// The title value, rebate, expenses, boleto fee and due dates are inputs and are not written. The
// callers test editando() first, because this method does not.
void TF_Titulo_Pagar_Detalhe::gravaValores(const titulos::ValoresTitulo& v) {
  data::Query& t = titulo_();
  poeDinheiro(t, "MULTA", v.multa);
  poeFator(t, "JUROS_MULTA", v.jurosMulta);
  poeDinheiro(t, "MORA_DIARIA", v.moraDiaria);
  poeFator(t, "JUROS_MORA", v.jurosMora);
  poeDinheiro(t, "VALOR_JUROS", v.valorJuros);
  poeDinheiro(t, "DESCONTO_DIARIO", v.descontoDiario);
  // The comparison is between optionals, so clearing the discount and setting it to zero are two
  // separate changes.
  if (v.desconto != dinheiroOuVazio(t, "DESCONTO")) poeDinheiro(t, "DESCONTO", v.desconto);
  poe(t, "DATA_DESCONTO", v.dataDesconto.isValid() ? QVariant(v.dataDesconto) : QVariant());
}

// Works on the field values as they stand, including edits not yet saved, and writes nothing.
Valor TF_Titulo_Pagar_Detalhe::CalculaValorLiquidoTitulo(QDate hoje) const {
  return titulos::valorLiquido(valores(), hoje);
}

// Refreshes both derived amounts after an edit. It returns at once when the title is not being
// edited, so exit handlers can call it without a test of their own. It comes after gravaValores in
// them, otherwise the net value would be computed from the old amounts.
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
  // The database function receives only the key, so it works from the saved record and does not
  // see pending edits. A new title with no saved row gets a default amount.
  poeDinheiro(t, "VALOR_ATUALIZADO", q.isEmpty() ? Valor{} : dinheiro(q, "valor_atualizado"));
  // In contrast, the net value comes from the edited fields, so it reflects what the user has just
  // typed.
  poeDinheiro(t, "VALOR_LIQUIDO", CalculaValorLiquidoTitulo(QDate::currentDate()));
}

// ---- amount exits -------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit() {
  // Requires a percentage above zero, so a fine typed directly as an amount, with no percentage,
  // is not recalculated.
  if (editando() && fator(titulo_(), "JUROS_MULTA").unidades > 0) {
    titulos::ValoresTitulo v = valores();
    titulos::aplicaPercentualMulta(v);
    gravaValores(v);
  }
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit() {
  // Unlike the fine, late interest has no test for a positive percentage: the rule is applied for
  // zero too.
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaPercentualMora(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

// Applies the interest rule to a fresh snapshot, stores the result and then refreshes the net
// value, which depends on the stored fields.
void TF_Titulo_Pagar_Detalhe::DBEdit12Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaJuros(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

// The field feeds the net value directly and no other amount is derived from it, so no rule is
// applied first.
void TF_Titulo_Pagar_Detalhe::DBEdit9Exit() { Calcula_Valor_Liquido(); }

void TF_Titulo_Pagar_Detalhe::DBEdit16Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  // The rule may change other discount fields of the snapshot as well; gravaValores stores them
  // together, so they stay consistent with the daily discount.
  titulos::aplicaDescontoDiario(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::TirvelDBCalcEdit4Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  // The rule adjusts the snapshot and also tells whether the discount takes a limit date. That
  // answer controls both the date and the type controls, and where the focus goes next.
  const bool data = titulos::aplicaDesconto(v);
  gravaValores(v);
  // Enabling comes before setFocus because Qt gives no focus to a disabled control.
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
  // Changing the type can change what the discount means, so the same rule runs again. The type
  // box itself is not disabled here, and the focus moves on to the date instead of back to the
  // box.
  const bool data = titulos::aplicaDesconto(v);
  gravaValores(v);
  // As in the discount's exit, the date control is enabled before it can take the focus.
  ui->DBDateEdit4->setEnabled(data);
  if (data)
    ui->DBDateEdit4->setFocus();
  else if (ui->DBEdit16->isEnabled())
    ui->DBEdit16->setFocus();
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit8Exit() {
  // The date is checked even when the title is not being edited; only clearing the field is
  // limited to editing.
  titulos::ValoresTitulo v = valores();
  if (const auto aviso = titulos::verificaDataDesconto(v)) {
    widgets::Dialogs::information(*aviso);
    if (editando()) poe(titulo_(), "DATA_DESCONTO", QVariant());
    // The focus returns to the date so it can be corrected, but only if the control can accept it.
    if (ui->DBDateEdit4->isEnabled() && ui->DBDateEdit4->isVisible()) ui->DBDateEdit4->setFocus();
  }
  // Runs after a rejected date has been cleared, so the net value does not count it.
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit() {
  if (editando() && dinheiro(titulo_(), "TAXA_BOLETO").centavos != 0) Calcula_Valor_Liquido();
}

// Leaving the value: the fine and late-interest percentages again and, on a new title,
// its value in national currency by the configured national currency.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit() {
  // Both run before the rest because their amounts are derived from the value just typed. Each
  // tests editando() itself and ends by refreshing the net value.
  dbMultaPercExit();
  dbMoraPercExit();
  // An existing title keeps its stored conversion; only a new one gets the amounts below.
  if (!inserindo()) return;
  data::Query& t = titulo_();
  // Reopened here because the last two lines copy its columns into the title, and the currency or
  // issue date may have changed since it was last opened.
  reabreCotacao();
  // The conversion uses the rate of the server's current day, while VALOR_CAMBIO below receives
  // the rate from Q_Cotacao. The two can differ when the issue date is not today.
  const Fator taxa = ValorIndiceHoje(valor(t, "CODIGO_INDICE"));
  const auto c = titulos::converteNovoTitulo(
      dinheiro(t, "VALOR"), inteiro(t, "CODIGO_INDICE"),
      moedaNacional_.isNull() ? std::nullopt : std::optional<qint64>(moedaNacional_.toLongLong()),
      taxa);
  // The four amounts come from one conversion, so they agree with each other. VALOR_ATUALIZADO
  // replaces what Calcula_Valor_Liquido stored moments before, when the new title might have had
  // no saved row to calculate from.
  poeDinheiro(t, "VALOR_TOTAL", c.valorTotal);
  poeDinheiro(t, "VALOR_TITULO", c.valorTitulo);
  poeDinheiro(t, "VALOR_ATUALIZADO", c.valorAtualizado);
  poeDinheiro(t, "VALOR_ABERTO", c.valorAberto);
  poe(t, "VALOR_CAMBIO", valor(*Q_Cotacao, "VALOR_CAMBIO"));
  poe(t, "COTACAO_HOJE", valor(*Q_Cotacao, "COTACAO_HOJE"));
}

// Leaving the currency refreshes all that depends on it: description, display formats, the day's
// quotation, the exchange closing and the panels. The display steps also run when the title is
// only being viewed.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit() {
  data::Query& t = titulo_();
  if (editando()) {
    // The test looks at the text on screen, while the lookup uses the CODIGO_INDICE field bound to
    // the title.
    if (!ui->DBEdit4->text().trimmed().isEmpty()) {
      poe(t, "DESCRICAO_INDICE",
          BuscaValor(QStringLiteral("ZORVA_FIN.indice"), QStringLiteral("Descricao"),
                     QStringLiteral("Codigo_indice"), QString(), valor(t, "CODIGO_INDICE")));
    } else {
      widgets::Dialogs::warning(QStringLiteral("Moeda Inválida"));
      // The focus goes back to the currency, but the method carries on, so the panels still follow
      // the field's present value.
      ui->DBEdit4->setFocus();
    }
    // The four amounts take the display format of VALOR, so they are shown alike. A field that the
    // query does not select is skipped.
    if (data::Field* v = campo(t, "VALOR"))
      for (const char* n : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        if (data::Field* f = campo(t, n)) f->setDisplayFormat(v->displayFormat());
  }
  // Passes true, unlike reabreResumo: the currency may have changed, so an edited title needs
  // COTACAO_DIA written again.
  mostraCotacaoDia(true);
  // While editing, this can clear the exchange-closing fields if the new currency has no use for
  // them.
  MostraFechamentoCambio();
  const bool estrangeira =
      !moedaNacional_.isNull() && inteiro(t, "CODIGO_INDICE") != moedaNacional_.toLongLong();
  MostraPaineisMoeda(estrangeira);
  // The sign is looked up by the new code, because the title's CIFRA may still belong to the
  // previous currency.
  if (estrangeira) ui->pMoedaEstrangeira->setTitle(BuscaCifraMoeda(valor(t, "CODIGO_INDICE")));
}
