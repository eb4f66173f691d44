/*
 * Prints payment receipts for the titles marked in the payable-title list. B_ReciboClick first
 * stores the marked keys in list 0, from which the SQL reads its selection (zorva.clausula_in,
 * chave = 0), then picks the layout from the configuration and, for some layouts, asks for a
 * payment date. MontaRecibos queries the company, the parties and the payments and turns them into
 * Recibo maps of ready-formatted texts, one map per receipt. DocumentoRecibos makes each map a
 * record of an in-memory data set and draws the layout by looking those texts up by key. The key
 * names are therefore the contract between the two halves: a key renamed in one must be renamed in
 * the other.
 */
#include "payables/windows/ReciboPagamento.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>

#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/FuncoesJanela.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/rules/ValorExtenso.h"
#include "platform/reports/Report.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace titulos::recibo {

namespace {

// Indexed by month minus one. The names are UTF-8 because of "Março", so they have to be read with
// fromUtf8 and not fromLatin1.
const char* const kMeses[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                              "Maio",     "Junho",     "Julho",    "Agosto",
                              "Setembro", "Outubro",   "Novembro", "Dezembro"};

// The selected titles of the run, with their paying party.
const char* const kSelecao =
    "WITH sel AS (SELECT DISTINCT numero FROM zorva.clausula_in WHERE chave = 0),\n"
    "tit AS (SELECT t.*, coalesce(t.codigo_cliente, t.codigo_fornecedor) AS parte,\n"
    "               (t.codigo_cliente IS NOT NULL) AS eh_cliente,\n"
    "               CASE WHEN t.data_baixa IS NOT NULL THEN 1 ELSE 0 END AS baixa_liquidada\n"
    "          FROM zorva_fin.titulo_pagar t JOIN sel ON sel.numero = t.sequencial_titulo_pagar\n"
    "         WHERE zorva.permissao_empresa(t.codigo_empresa) = 1),\n"
    "tb AS (SELECT codigo_tipo_baixa, descricao FROM zorva_fin.tipo_baixa\n"
    "        WHERE pagar = 1 AND tipo IN ('B', 'C', 'D'))\n";

// The party's data as receipts print it (f: supplier, c: client, cid: city).
const char* const kParte =
    "       CASE WHEN g.eh_cliente THEN c.razao_social ELSE f.razao_social END AS razao_social,\n"
    "       trim(coalesce(CASE WHEN g.eh_cliente THEN c.endereco ELSE f.endereco END, '') || ' ' "
    "||\n"
    "            coalesce(CASE WHEN g.eh_cliente THEN c.numero ELSE f.numero END, '')) AS "
    "endereco,\n"
    "       coalesce(cid.descricao, '') AS cidade,\n"
    "       coalesce(CASE WHEN g.eh_cliente THEN c.uf ELSE f.uf END, '') AS uf,\n"
    "       CASE WHEN coalesce(CASE WHEN g.eh_cliente THEN coalesce(c.tipo_pessoa,\n"
    "                 CASE WHEN length(c.cgc) = 14 THEN 'J' ELSE 'F' END) ELSE f.tipo_entidade "
    "END,\n"
    "                 'J') = 'J'\n"
    "            THEN zorva.formata_cnpj(CASE WHEN g.eh_cliente THEN c.cgc ELSE f.cgc END)\n"
    "            ELSE zorva.formata_cpf(CASE WHEN g.eh_cliente THEN c.cgc ELSE f.cgc END) END AS "
    "cgc,\n"
    "       coalesce(CASE WHEN g.eh_cliente THEN c.fone ELSE f.fone END, '') AS fone,\n"
    "       CASE WHEN NOT g.eh_cliente THEN f.codigo_banco END AS codigo_banco,\n"
    "       CASE WHEN NOT g.eh_cliente THEN concat_ws('-', f.codigo_agencia, f.digito_agencia) END"
    " AS codigo_agencia,\n"
    "       CASE WHEN NOT g.eh_cliente THEN concat_ws('-', f.conta_corrente_fornecedor,"
    " f.digito_conta_corrente) END AS conta_corrente\n";

// Goes with kParte and expects a relation g with the columns parte and eh_cliente. The eh_cliente
// test lets only one of f and c match, so the other is all null and the city's coalesce picks the
// right one. Left joins keep a receipt whose party or city has no record.
const char* const kJuncaoParte =
    "  LEFT JOIN zorva_mat.fornecedor f ON NOT g.eh_cliente AND f.codigo_fornecedor = g.parte\n"
    "  LEFT JOIN zorva_fin.cliente c ON g.eh_cliente AND c.codigo_cliente = g.parte\n"
    "  LEFT JOIN zorva_fin.cidade cid ON cid.id_cidade = coalesce(c.codigo_cidade, "
    "f.codigo_cidade)\n";

// Looks the column up by name without regard to case. Null and a column absent from the result
// both come back as an empty text, so a misspelt name raises no error and shows up as a blank on
// the paper.
QString txt(const data::Result& r, int linha, const char* coluna) {
  for (int c = 0; c < r.columnCount(); ++c)
    if (r.columnName(c).compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0)
      return r.value(linha, c).isNull() ? QString() : r.value(linha, c).toString().trimmed();
  return {};
}

// The same lookup as txt, but it keeps the database type, for dates, amounts and keys that are
// bound again in a later query. An absent column gives an invalid QVariant, whose isNull() is
// true, so dinheiro turns it into zero.
QVariant val(const data::Result& r, int linha, const char* coluna) {
  for (int c = 0; c < r.columnCount(); ++c)
    if (r.columnName(c).compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0)
      return r.value(linha, c);
  return {};
}

// Null and text that cannot be read as an amount both become zero, so the sums below need no
// checks of their own.
money::Money dinheiro(const QVariant& v) {
  if (v.isNull()) return {};
  return money::Money::fromText(v.toString()).value_or(money::Money{});
}

QString extenso(money::Money v) { return QLatin1Char('(') + ValorExtenso(v) + QLatin1Char(')'); }

// The company block of every receipt.
Recibo empresa(data::Session& s, const QVariant& codigo) {
  // concat_ws leaves out null parts together with their separator: an address without a number
  // prints as the address alone, with no trailing comma.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT e.razao_social, concat_ws(', ', e.endereco, e.numero) AS filial,\n"
          "       concat_ws('-', e.cidade, e.cep) AS endereco, e.telefone AS fax,\n"
          "       zorva.formata_cnpj(e.cgc) AS cgc_formatado,\n"
          "       zorva.formata_rg_inscricao(e.inscricao_estadual, 'J', e.uf) AS inscricao,\n"
          "       e.cidade, concat_ws(' - ', e.cidade, e.uf) AS cidade_uf\n"
          "  FROM zorva_fis.empresa e WHERE e.codigo_empresa = $1"),
      {data::BoundValue{codigo}});
  Recibo e;
  // An unknown company leaves the map empty. The receipts are still built, since value() on a
  // missing key gives an empty text.
  if (r.rowCount() == 0) return e;
  e[QStringLiteral("EMPRESA")] = txt(r, 0, "razao_social");
  e[QStringLiteral("EMPRESA_MAIUSCULA")] = txt(r, 0, "razao_social").toUpper();
  e[QStringLiteral("FILIAL")] = txt(r, 0, "filial");
  e[QStringLiteral("ENDERECO_EMPRESA")] = txt(r, 0, "endereco");
  // The query returns the telephone column under the name fax, so this is the company's telephone.
  e[QStringLiteral("FONE_EMPRESA")] = txt(r, 0, "fax");
  e[QStringLiteral("CNPJ_EMPRESA")] = txt(r, 0, "cgc_formatado");
  e[QStringLiteral("INSCRICAO_EMPRESA")] = txt(r, 0, "inscricao");
  e[QStringLiteral("CIDADE_EMPRESA")] = txt(r, 0, "cidade");
  e[QStringLiteral("CIDADE_UF_EMPRESA")] = txt(r, 0, "cidade_uf");
  return e;
}

// Pads the value with blanks, or cuts it, to exactly `largura` characters; the label is not
// counted. With a width of 30, a value of 12 characters gets 18 blanks and one of 40 loses its
// last 10.
QString campo(const QString& titulo, const QString& valor, int largura) {
  return titulo + valor.leftJustified(largura, QLatin1Char(' '), true);
}

// The payment forms of a party, as "Tipo: ... Documento: ... Data: ... Valor : ...", and
// their sum (the paid value).
struct Formas {
  // One printed line per payment, ordered by date and then by document.
  QStringList linhas;
  // Sum of the same rows that give the lines, with reversals counted as negative amounts.
  money::Money total;
};

// Collects what the selected titles of one party were paid, on whatever date, from five sources
// joined by UNION ALL: direct payments, payments through bills, reversed payments, the reversals
// themselves, and occurrences that change the title by an amount. A payment of 100.00 that was
// reversed appears as +100.00 and -100.00: both lines are listed and the total stays at zero.
Formas formasPagamento(data::Session& s, const QVariant& parte, bool cliente) {
  // An occurrence keeps its amount as free text, so the pattern in the WHERE has to admit only
  // what the CAST can read: "12,50" becomes 12.50, while "1.234,56" does not match and its row is
  // left out instead of failing the whole query. The second parameter is sent as 1 or 0 and
  // compared in SQL to give a boolean.
  const data::Result r = s.exec(
      QString::fromLatin1(kSelecao) +
          QStringLiteral(
              ", t AS (SELECT * FROM tit WHERE parte = $1 AND eh_cliente = ($2 = 1)),\n"
              "formas AS (\n"
              "  SELECT p.data_pagamento AS data, tb.descricao AS tipo,\n"
              "         '(' || coalesce(m.codigo_especie_movimento, '0') || ') ' ||"
              " coalesce(m.documento, '0') AS documento, p.valor_liquido AS valor\n"
              "    FROM t JOIN zorva_fin.pagamento_titulo p ON p.sequencial_titulo_pagar = "
              "t.sequencial_titulo_pagar\n"
              "    JOIN tb ON tb.codigo_tipo_baixa = p.codigo_tipo_baixa\n"
              "    LEFT JOIN zorva_fin.movimento_bancario m\n"
              "      ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario\n"
              "  UNION ALL\n"
              "  SELECT pf.data_pagamento, tb.descricao,\n"
              "         '(' || coalesce(e.codigo_especie, '') || ') ' || t.numero_titulo,"
              " pf.valor_liquido\n"
              "    FROM t JOIN zorva_fin.pagamento_fatura pf ON pf.sequencial_titulo_pagar = "
              "t.sequencial_titulo_pagar\n"
              "    JOIN tb ON tb.codigo_tipo_baixa = pf.codigo_tipo_baixa\n"
              "    LEFT JOIN zorva_fin.especie_titulo e ON e.sequencial_especie_titulo = "
              "t.sequencial_especie_titulo\n"
              "  UNION ALL\n"
              // a reversed payment as the movement that paid it made it...
              "  SELECT m.data, coalesce(x.descricao, ''),\n"
              "         '(' || coalesce(m.codigo_especie_movimento, '0') || ') ' ||"
              " coalesce(m.documento, '0'), ept.valor_liquido\n"
              "    FROM t JOIN zorva_fin.estorno_pagamento_titulo ept ON "
              "ept.sequencial_titulo_pagar = t.sequencial_titulo_pagar\n"
              "    JOIN zorva_fin.movimento_bancario m\n"
              "      ON m.sequencial_movimento_bancario = ept.sequencial_movimento_bancario\n"
              "    LEFT JOIN zorva_fin.tipo_baixa x ON x.codigo_tipo_baixa = "
              "ept.codigo_tipo_baixa\n"
              "  UNION ALL\n"
              // ...and its reversal through the movement that gave the money back
              "  SELECT ep.data_estorno, 'Estorno',\n"
              "         '(' || coalesce(m.codigo_especie_movimento, '0') || ') ' ||"
              " coalesce(m.documento, '0'), -ept.valor_liquido\n"
              "    FROM t JOIN zorva_fin.estorno_pagamento_titulo ept ON "
              "ept.sequencial_titulo_pagar = t.sequencial_titulo_pagar\n"
              "    JOIN zorva_fin.estorno_pagamento ep ON ep.id_estorno_pagamento = "
              "ept.id_estorno_pagamento\n"
              "    JOIN zorva_fin.movimento_bancario m\n"
              "      ON m.sequencial_movimento_bancario = ep.sequencial_movimento_bancario\n"
              "  UNION ALL\n"
              "  SELECT h.data_ocorrencia, o.descricao, '(OCOR.)',\n"
              "         CAST(replace(trim(h.complemento), ',', '.') AS numeric)\n"
              "    FROM t JOIN zorva_fin.historico_ocorrencia h ON h.sequencial_titulo_pagar = "
              "t.sequencial_titulo_pagar\n"
              "    JOIN zorva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = "
              "h.id_ocorrencia_pagar\n"
              "   WHERE o.complemento = 1 AND o.tipo_complemento = 'N' AND o.atualiza_titulo = 1\n"
              "     AND o.campo_modificacao = 'A'\n"
              "     AND trim(h.complemento) ~ '^-?[0-9]+([.,][0-9]+)?$')\n"
              "SELECT data, tipo, documento, valor FROM formas ORDER BY data, documento"),
      {data::BoundValue{parte}, data::BoundValue{cliente ? 1 : 0}});
  Formas f;
  for (int i = 0; i < r.rowCount(); ++i) {
    const money::Money v = dinheiro(val(r, i, "valor"));
    // Summed from the rows that are printed, so in layout F the amount received agrees with the
    // list of payment forms. MontaRecibos also uses this total to decide whether there is anything
    // to print.
    f.total = f.total + v;
    f.linhas << campo(QStringLiteral("Tipo: "), txt(r, i, "tipo"), 30) + QLatin1Char(' ') +
                    campo(QStringLiteral("Documento: "), txt(r, i, "documento"), 35) +
                    QLatin1Char(' ') + QStringLiteral("Data: ") +
                    val(r, i, "data").toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                    QLatin1Char(' ') + QStringLiteral("Valor : ") + Formata(v);
  }
  return f;
}

// The payments of a party on the date (layouts C and D).
struct Historico {
  // The wording from FrasePagamento; empty when the party has no payment on the date.
  QString frase;
  // Sum of all the payments of the date, including those left out of the lines by the limit.
  money::Money total;
  // `descricoes` has one entry per payment. `observacoes` has two per observation: the title's
  // heading, or an empty text, and then the observation.
  QStringList descricoes, observacoes;
};

// Reads the payments made to a party exactly on `data`, both direct and through bills, and
// describes each in a sentence. `limite` caps the described payments and the observations; zero or
// less means no cap. No payment on that date gives an empty Historico.
Historico historico(data::Session& s, const QVariant& parte, bool cliente, const QDate& data,
                    int limite) {
  // qtd counts a title's payments on any date, while h holds just those of the date asked for; the
  // phrase needs the first and the lines need the second. The window sum is computed over all rows
  // of h, so six payments of 10.00 with a limit of 4 give four lines and a total of 60.00.
  // config_zorva is cross joined and must have a single row, because a second one would double
  // every bill payment.
  const data::Result r = s.exec(
      QString::fromLatin1(kSelecao) +
          QStringLiteral(
              ", t AS (SELECT * FROM tit WHERE parte = $1 AND eh_cliente = ($2 = 1)),\n"
              "qtd AS (SELECT t.sequencial_titulo_pagar,\n"
              "               (SELECT count(*) FROM zorva_fin.pagamento_titulo p JOIN tb USING "
              "(codigo_tipo_baixa)\n"
              "                 WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar) AS "
              "pagamentos,\n"
              "               (SELECT count(*) FROM zorva_fin.pagamento_fatura p JOIN tb USING "
              "(codigo_tipo_baixa)\n"
              "                 WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar) AS "
              "faturas\n"
              "          FROM t),\n"
              "h AS (\n"
              "  SELECT p.data_pagamento, t.data_baixa, t.sequencial_titulo_pagar, "
              "t.numero_titulo,\n"
              "         p.observacao, p.valor_liquido, p.codigo_tipo_baixa, tb.descricao,\n"
              "         coalesce(m.documento, '') AS documento, b.codigo_banco, b.nome_banco, "
              "i.cifra,\n"
              "         0 AS fatura, p.id_pagamento_titulo AS ordem\n"
              "    FROM t JOIN zorva_fin.pagamento_titulo p ON p.sequencial_titulo_pagar = "
              "t.sequencial_titulo_pagar\n"
              "    JOIN tb ON tb.codigo_tipo_baixa = p.codigo_tipo_baixa\n"
              "    LEFT JOIN zorva_fin.movimento_bancario m\n"
              "      ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario\n"
              "    LEFT JOIN zorva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = "
              "m.sequencial_conta_corrente\n"
              "    LEFT JOIN zorva_fin.agencia a ON a.sequencial_agencia = cc.sequencial_agencia\n"
              "    LEFT JOIN zorva_fin.banco b ON b.codigo_banco = a.codigo_banco\n"
              "    LEFT JOIN zorva_fin.indice i ON i.codigo_indice = p.moeda_pagamento\n"
              "   WHERE p.data_pagamento = $3\n"
              "  UNION ALL\n"
              "  SELECT pf.data_pagamento, t.data_baixa, t.sequencial_titulo_pagar, "
              "t.numero_titulo,\n"
              "         pf.observacao, pf.valor_liquido, pf.codigo_tipo_baixa, tb.descricao,\n"
              "         t.numero_titulo, 0, '',\n"
              "         (SELECT i.cifra FROM zorva_fin.indice i WHERE i.codigo_indice =\n"
              "            CASE WHEN t.codigo_indice = z.moeda_estrangeira1 THEN "
              "z.moeda_estrangeira1\n"
              "                 ELSE z.moeda_nacional END),\n"
              "         1, pf.id_pagamento_fatura\n"
              "    FROM t JOIN zorva_fin.pagamento_fatura pf ON pf.sequencial_titulo_pagar = "
              "t.sequencial_titulo_pagar\n"
              "    JOIN tb ON tb.codigo_tipo_baixa = pf.codigo_tipo_baixa\n"
              "    CROSS JOIN zorva.config_zorva z\n"
              "   WHERE pf.data_pagamento = $3)\n"
              "SELECT h.*, sum(h.valor_liquido) OVER () AS total_valor_liquido,\n"
              "       q.pagamentos, q.pagamentos + q.faturas AS qtd_baixas\n"
              "  FROM h JOIN qtd q USING (sequencial_titulo_pagar)\n"
              " ORDER BY h.data_pagamento, h.sequencial_titulo_pagar, h.fatura, h.ordem"),
      {data::BoundValue{parte}, data::BoundValue{cliente ? 1 : 0}, data::BoundValue{data}});
  Historico h;
  if (r.rowCount() == 0) return h;
  // There is one phrase per receipt, taken from the first row. All rows have the same payment
  // date, so that is the title with the lowest key.
  h.frase = FrasePagamento(val(r, 0, "qtd_baixas").toInt(), val(r, 0, "data_baixa").toDate(),
                           val(r, 0, "data_pagamento").toDate());
  h.total = dinheiro(val(r, 0, "total_valor_liquido"));
  // Starts empty so that the first observation gets its title heading. It moves on only when an
  // observation is stored, so rows without one do not affect the headings.
  QString tituloAnterior;
  for (int i = 0; i < r.rowCount(); ++i) {
    const bool fatura = val(r, i, "fatura").toInt() == 1;
    // A payment with no bank reached through its movement prints bank "0" with an empty name. Bill
    // payments get the same result from the constants in the query.
    const QString banco =
        QStringLiteral(" do Banco ") +
        (txt(r, i, "codigo_banco").isEmpty() ? QStringLiteral("0") : txt(r, i, "codigo_banco")) +
        QStringLiteral(" - ") + txt(r, i, "nome_banco");
    // Type 29 is described without a document number. For the other types the number follows the
    // description; a bill payment uses the title's own number, so description "Boleto" and title
    // 55 give "Boleto Nº 55 do Banco 0 - ".
    QString d =
        txt(r, i, "codigo_tipo_baixa") == QLatin1String("29")
            ? txt(r, i, "descricao") + banco
            : txt(r, i, "descricao") + QStringLiteral(" Nº ") + txt(r, i, "documento") + banco;
    // The amount is added for a bill payment, or when the title has more than one direct payment.
    // That count covers all dates, so a title paid in two instalments shows the amount even if
    // only one of them falls on this date.
    if (fatura || val(r, i, "pagamentos").toInt() > 1)
      d += QStringLiteral(" no valor de ") + txt(r, i, "cifra") +
           Formata(dinheiro(val(r, i, "valor_liquido")));
    // The limit drops only the sentence. The loop goes on, because a later row may still bring an
    // observation, and the total was already taken from the query.
    if (limite <= 0 || h.descricoes.size() < limite) h.descricoes << d;
    // The observations, each after its title's line when the title changes.
    const QString obs = txt(r, i, "observacao");
    // Each observation adds two entries, hence twice the limit: with 4, the list accepts a pair at
    // sizes 0, 2, 4 and 6 and stops at 8.
    if (!obs.isEmpty() && (limite <= 0 || h.observacoes.size() < 2 * limite)) {
      const QString tit = txt(r, i, "sequencial_titulo_pagar");
      // Both entries are added even when the title is the same as before, which keeps the pairs
      // whole for the size test above. Once joined with line breaks, the empty heading becomes a
      // blank line between two observations of one title.
      h.observacoes << (tit != tituloAnterior
                            ? QStringLiteral("Título No. ") + txt(r, i, "numero_titulo") +
                                  QStringLiteral(": ")
                            : QString())
                    << obs;
      tituloAnterior = tit;
    }
  }
  return h;
}

}  // namespace

// Surrounding blanks and letter case do not matter: " layout_c " selects C. Any other value,
// including an empty one, falls back to layout A.
Layout LayoutDaConfiguracao(const QString& valor) {
  const QString v = valor.trimmed().toUpper();
  if (v == QLatin1String("LAYOUT_B")) return Layout::B;
  if (v == QLatin1String("LAYOUT_C")) return Layout::C;
  if (v == QLatin1String("LAYOUT_D")) return Layout::D;
  if (v == QLatin1String("LAYOUT_E")) return Layout::E;
  if (v == QLatin1String("LAYOUT_F")) return Layout::F;
  return Layout::A;
}

// Accepts dates from the start of 1970 up to 3650 days after `hoje`, both ends included.
// MontaRecibos does not report a refused date; it goes on as if none had been given.
bool DataAceita(const QDate& d, const QDate& hoje) {
  return d.isValid() && d >= QDate(1970, 1, 1) && d <= hoje.addDays(3650);
}

// Day 5 of month 3 reads kMeses[2] and starts "5 de Março de", with no leading zero. The validity
// test also protects the table: an invalid QDate has month 0, which would index -1.
QString DataPorExtenso(const QDate& d) {
  if (!d.isValid()) return {};
  return QStringLiteral("%1 de %2 de %3")
      .arg(d.day())
      .arg(QString::fromUtf8(kMeses[d.month() - 1]))
      .arg(d.year());
}

// The number of payments and the settlement date choose the wording. A single payment on the
// settlement date is "total"; with three payments, the one on the settlement date is "final"; a
// payment on another date, or of an unsettled title, is "parcial". A count of zero gives an empty
// phrase.
QString FrasePagamento(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento) {
  // The validity test matters because two invalid dates compare equal, which would make an open
  // title look settled.
  const bool liquidou = dataBaixa.isValid() && dataBaixa == dataPagamento;
  if (qtdBaixas == 1)
    return liquidou ? QStringLiteral("referente ao pagamento total do(s):")
                    : QStringLiteral("referente ao pagamento parcial do(s):");
  if (qtdBaixas > 1)
    return liquidou ? QStringLiteral("referente ao pagamento final do(s):")
                    : QStringLiteral("referente ao pagamento parcial do(s):");
  return {};
}

QString Formata(money::Money v) { return v.formatted(); }

// The latest payment of one title, direct or through a bill, counting the same payment types as
// the tb relation of kSelecao. It supplies the date first shown in the dialog.
std::optional<QDate> UltimoPagamento(data::Session& s, const QVariant& titulo) {
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT max(d) FROM (\n"
                 "  SELECT p.data_pagamento AS d FROM zorva_fin.pagamento_titulo p\n"
                 "    JOIN zorva_fin.tipo_baixa b ON b.codigo_tipo_baixa = p.codigo_tipo_baixa\n"
                 "   WHERE p.sequencial_titulo_pagar = $1 AND b.pagar = 1 AND b.tipo IN "
                 "('B', 'C', 'D')\n"
                 "  UNION ALL\n"
                 "  SELECT p.data_pagamento FROM zorva_fin.pagamento_fatura p\n"
                 "    JOIN zorva_fin.tipo_baixa b ON b.codigo_tipo_baixa = p.codigo_tipo_baixa\n"
                 "   WHERE p.sequencial_titulo_pagar = $1 AND b.pagar = 1 AND b.tipo IN "
                 "('B', 'C', 'D')) x"),
             {data::BoundValue{titulo}});
  // max() without GROUP BY returns one row even when nothing matches, so the absence of payments
  // shows as a null value and not as an empty result.
  if (r.rowCount() == 0 || r.value(0, 0).isNull()) return std::nullopt;
  return r.value(0, 0).toDate();
}

// Builds the receipts of the selection, which must already be in list 0. Layout A gives one
// receipt per title and returns early, without looking at payments. The other layouts give one per
// party and settlement state, and throw SilentAbort, after their own warning, when the first party
// was paid nothing.
std::vector<Recibo> MontaRecibos(data::Session& s, const Pedido& p) {
  const Recibo base = empresa(s, p.empresa);
  std::vector<Recibo> recibos;
  const QDate hoje = DataHoraServidor().date();

  if (p.layout == Layout::A) {
    // Additions and discounts are counted in days up to `ate`, the settlement date or today. A
    // title 10 days past its original due date with a daily interest of 2.00 gains 20.00 from that
    // term; one settled 4 days early with a daily discount of 1.50 loses 6.00. The fine and the
    // discount per day late apply only when the open net value differs from the title's value, and
    // greatest(..., 0) keeps early days from counting as negative lateness.
    const data::Result r = s.exec(
        QStringLiteral(
            "WITH sel AS (SELECT DISTINCT numero FROM zorva.clausula_in WHERE chave = 0),\n"
            "g AS (SELECT v.*, coalesce(v.codigo_cliente, v.codigo_fornecedor) AS parte,\n"
            "             (v.codigo_cliente IS NOT NULL) AS eh_cliente,\n"
            "             zorva_fin.valor_liquido_pagar(v.sequencial_titulo_pagar) AS liquido,\n"
            "             greatest(coalesce(v.data_baixa, current_date) - v.data_vencimento, 0) "
            "AS dias,\n"
            // a settled title's interest and daily discount stop on its settlement
            "             coalesce(v.data_baixa, current_date) AS ate\n"
            "        FROM zorva_fin.v_titulo_pagar v JOIN sel ON sel.numero = "
            "v.sequencial_titulo_pagar\n"
            "       WHERE zorva.permissao_empresa(v.codigo_empresa) = 1)\n"
            "SELECT g.sequencial_titulo_pagar, g.valor, g.liquido AS valor_liquido, "
            "g.numero_titulo,\n"
            "       g.data_vencimento,\n"
            "       CASE WHEN g.valor = g.liquido THEN 0 ELSE g.dias * g.multa END\n"
            "       + CASE WHEN g.data_vencimento_original < g.ate\n"
            "              THEN (g.ate - g.data_vencimento_original) * g.mora_diaria ELSE "
            "0 END\n"
            "       + g.valor_juros AS acrescimos,\n"
            "       CASE WHEN g.valor = g.liquido THEN 0 ELSE g.dias * coalesce(g.desconto, 0) "
            "END\n"
            "       + g.abatimento\n"
            "       + g.desconto_diario * greatest(g.data_vencimento_original - g.ate, 0) "
            "AS descontos,\n") +
        QString::fromLatin1(kParte) + QStringLiteral("  FROM g\n") +
        QString::fromLatin1(kJuncaoParte) +
        QStringLiteral(" ORDER BY g.numero_titulo, g.sequencial_titulo_pagar"));
    for (int i = 0; i < r.rowCount(); ++i) {
      Recibo x = base;
      const money::Money valor = dinheiro(val(r, i, "valor"));
      x[QStringLiteral("RECEBEMOS_DE")] =
          QStringLiteral("Recebemos de ") + base.value(QStringLiteral("EMPRESA_MAIUSCULA"));
      x[QStringLiteral("VALOR")] = Formata(valor);
      x[QStringLiteral("EXTENSO")] = extenso(valor);
      // A value of 100.00 with additions of 20.00 and discounts of 5.00 prints a net value of
      // 115.00.
      const money::Money acrescimos = dinheiro(val(r, i, "acrescimos"));
      const money::Money descontos = dinheiro(val(r, i, "descontos"));
      x[QStringLiteral("ACRESCIMOS")] = Formata(acrescimos);
      x[QStringLiteral("DESCONTOS")] = Formata(descontos);
      // The paper adds up: the net value is the value with its additions and less its
      // discounts (the title's open value would print 0 for a paid title).
      x[QStringLiteral("LIQUIDO")] = Formata(valor + acrescimos - descontos);
      x[QStringLiteral("NUMERO_TITULO")] = txt(r, i, "numero_titulo");
      // The column names, in upper case, become the keys that reciboA prints. A name added here
      // must also be a column of the query, since txt returns an empty text for one it does not
      // find.
      for (const char* c : {"razao_social", "endereco", "cidade", "uf", "cgc", "fone",
                            "codigo_banco", "codigo_agencia", "conta_corrente"})
        x[QString::fromLatin1(c).toUpper()] = txt(r, i, c);
      const QDate venc = val(r, i, "data_vencimento").toDate();
      // In layout A the place-and-date line carries the title's due date, not the day of printing.
      x[QStringLiteral("DATA_VENCIMENTO_DESC")] =
          base.value(QStringLiteral("CIDADE_EMPRESA")).toUpper() + QStringLiteral(", ") +
          DataPorExtenso(venc);
      recibos.push_back(x);
    }
    return recibos;
  }

  // The date counts only if the layout asks for one, the caller gave it and DataAceita accepts it.
  // Otherwise it is a null that still has the type QDate, and the query reads that null as "no
  // date filter".
  const QVariant data = PedeData(p.layout) && p.data && DataAceita(*p.data, hoje)
                            ? QVariant(*p.data)
                            : QVariant(QMetaType(QMetaType::QDate));
  // Relation d keeps the selected titles, narrowed to those with a direct payment on the date when
  // there is one. Rows are distinct by party, client flag and settlement state, so a party with
  // both settled and open titles gives two; the flag is part of the key because a client and a
  // supplier may share a code. Sorting by name and code brings a party's rows together, which the
  // layout D check in the loop relies on. The parameter is bound with an explicit date type
  // because it may be null.
  const data::Result r = s.exec(
      QString::fromLatin1(kSelecao) +
          QStringLiteral(
              ", d AS (SELECT * FROM tit WHERE CAST($1 AS date) IS NULL OR EXISTS (\n"
              "          SELECT 1 FROM zorva_fin.pagamento_titulo p\n"
              "           WHERE p.sequencial_titulo_pagar = tit.sequencial_titulo_pagar\n"
              "             AND p.data_pagamento = CAST($1 AS date)))\n"
              "SELECT g.parte, g.eh_cliente, g.baixa_liquidada,\n"
              "       (SELECT sum(x.valor) FROM d x WHERE x.parte = g.parte AND x.eh_cliente = "
              "g.eh_cliente) AS valor_titulo,\n"
              "       coalesce(pkg_titulo_pagar.concatena_numero_titulo(g.parte, CAST($1 AS "
              "date)),\n"
              // titles paid only through bills: the party's selected titles themselves
              "                (SELECT string_agg(DISTINCT trim(x.numero_titulo), ', ') FROM d x\n"
              "                  WHERE x.parte = g.parte AND x.eh_cliente = g.eh_cliente)) AS "
              "numero_titulo,\n"
              "       trim(coalesce(pkg_titulo_pagar.concatena_data_emissao(g.parte, CAST($1 AS "
              "date)),\n"
              "                (SELECT string_agg(DISTINCT to_char(x.data_emissao, 'DD/MM/YYYY'), "
              "', ')"
              " FROM d x\n"
              "                  WHERE x.parte = g.parte AND x.eh_cliente = g.eh_cliente))) AS "
              "emissao,\n"
              "       coalesce(pkg_titulo_pagar.concatena_data_vencimento(g.parte, CAST($1 AS "
              "date)),\n"
              "                (SELECT string_agg(DISTINCT to_char(x.data_vencimento, "
              "'DD/MM/YYYY'),"
              " ', ') FROM d x\n"
              "                  WHERE x.parte = g.parte AND x.eh_cliente = g.eh_cliente)) AS "
              "vencimento,\n"
              "       trim(pkg_titulo_pagar.concatena_obs_titulo_recibo(g.parte, CAST($1 AS "
              "date))) AS observacao,\n") +
          QString::fromLatin1(kParte) +
          QStringLiteral("  FROM (SELECT DISTINCT parte, eh_cliente, baixa_liquidada FROM d) g\n") +
          QString::fromLatin1(kJuncaoParte) +
          QStringLiteral(" ORDER BY razao_social, g.parte, g.baixa_liquidada"),
      {data::BoundValue{data, data::FieldType::Date}});

  // The paid value of the first party stops the run when it is nothing.
  const Formas primeira =
      r.rowCount() > 0 ? formasPagamento(s, val(r, 0, "parte"), val(r, 0, "eh_cliente").toBool())
                       : Formas{};
  // An empty result also ends here, because a default Formas has a zero total. So does a party
  // whose payments were all reversed: 100.00 - 100.00 is not above zero. Only the first party is
  // tested; the following ones are printed whatever they were paid.
  if (primeira.total <= money::Money{}) {
    widgets::Dialogs::warning(QStringLiteral("Não existe pagamento para o título ") +
                              p.numeroTituloAtual + QStringLiteral("!"));
    throw widgets::SilentAbort();
  }

  // The receipts are dated with the chosen payment date, or with today when there is none.
  const QString emissao = DataPorExtenso(data.isNull() ? hoje : data.toDate());
  // Key of the previous row: the party's code followed by 1 for a client or 0 for a supplier.
  // Client 12 gives "121" and supplier 12 gives "120", so they stay apart.
  QString parteD;
  for (int i = 0; i < r.rowCount(); ++i) {
    const QVariant parte = val(r, i, "parte");
    const bool cliente = val(r, i, "eh_cliente").toBool();
    // Layout D prints one receipt per party.
    if (p.layout == Layout::D && txt(r, i, "parte") + QString::number(cliente) == parteD) continue;
    parteD = txt(r, i, "parte") + QString::number(cliente);
    Recibo x = base;
    for (const char* c : {"razao_social", "endereco", "cidade", "uf", "cgc", "fone",
                          "numero_titulo", "emissao", "vencimento", "observacao"})
      x[QString::fromLatin1(c).toUpper()] = txt(r, i, c);
    x[QStringLiteral("ATUAL_EMISSAO")] = emissao;
    // The default wording, which stays in layouts B, E and F; C and D replace it below with the
    // phrase from the history.
    x[QStringLiteral("REFERENTE")] = QStringLiteral("referente ao pagamento do(s):");
    const money::Money valorTitulo = dinheiro(val(r, i, "valor_titulo"));
    Formas formas;
    switch (p.layout) {
      case Layout::B:
      case Layout::E:
      case Layout::F:
        // Each receipt carries what its own party was paid.
        formas = i == 0 ? primeira : formasPagamento(s, parte, cliente);
        x[QStringLiteral("VALOR_RECEBIDO")] = Formata(formas.total);
        x[QStringLiteral("EXTENSO")] = extenso(valorTitulo);
        if (p.layout == Layout::F)
          x[QStringLiteral("FORMAS")] = formas.linhas.join(QLatin1Char('\n'));
        break;
      case Layout::C:
      case Layout::D: {
        // Layout C describes at most four payments and four observations. Layout D passes 0, so it
        // describes them all, and it prints no observations.
        const Historico h =
            historico(s, parte, cliente, data.toDate(), p.layout == Layout::C ? 4 : 0);
        // Replaces the default even when the phrase is empty, which happens if the party has no
        // payment on the date.
        x[QStringLiteral("REFERENTE")] = h.frase;
        x[QStringLiteral("VALOR_RECEBIDO")] = Formata(h.total);
        x[QStringLiteral("EXTENSO")] = extenso(h.total);
        x[QStringLiteral("FORMAS")] = h.descricoes.join(QLatin1Char('\n'));
        if (p.layout == Layout::C)
          x[QStringLiteral("OBSERVACOES")] = h.observacoes.join(QLatin1Char('\n'));
        break;
      }
      // Not reached, since layout A returned above; the case keeps the switch complete over the
      // layouts.
      case Layout::A:
        break;
    }
    // The full text declares that nothing more is owed. Layout F leaves that declaration out for
    // titles not yet settled, which is why the query keeps settled and open titles of a party in
    // separate rows.
    x[QStringLiteral("FECHO")] =
        p.layout == Layout::F && txt(r, i, "baixa_liquidada") == QLatin1String("0")
            ? QStringLiteral("Por ser verdade, firmo o presente recibo. ")
            : QStringLiteral(
                  "Por ser verdade, firmo o presente recibo, dando ampla, geral e "
                  "irrevogável quitação, nada mais tendo a receber. ");
    // Layout F prints the city with its state; the others print the city alone.
    x[QStringLiteral("CIDADE_DATA")] =
        (p.layout == Layout::F ? base.value(QStringLiteral("CIDADE_UF_EMPRESA"))
                               : base.value(QStringLiteral("CIDADE_EMPRESA"))) +
        QStringLiteral(", ") + emissao;
    recibos.push_back(x);
  }
  return recibos;
}

// ---- the page ------------------------------------------------------------------------------

namespace {

using reports::Band;
using reports::HAlign;
using reports::TextMode;

// Two copies take 272 mm, so with the 10 mm margins at top and bottom the page must be at least
// 292 mm high. Raising this value can push the second copy off the page.
constexpr double kAltura = 136;  // one copy, in mm
// Together with the side margins of 10 mm this fills a page 210 mm wide.
constexpr double kLargura = 190;

reports::Font fonte(double pontos, bool negrito = false) {
  reports::Font f;
  f.pointSize = pontos;
  f.bold = negrito;
  return f;
}

// A text of the receipt's record.
void texto(Band& b, const QRectF& box, const QString& campo, const reports::Font& f = fonte(9),
           HAlign a = HAlign::Left, TextMode m = TextMode::Clip) {
  // The text is fetched from the current record each time the band is printed, so one drawing
  // serves all receipts. The key is captured by value because the function is kept in the band
  // after this call ends.
  b.addFunction(
       box, [campo](const reports::BandContext& ctx) { return ctx.text(campo); }, f, a)
      .name = campo;
  // Wrapping is set on the element after it is added. It is found as the last one of the band, so
  // nothing may be added between addFunction and this step.
  if (m == TextMode::Wrap) {
    reports::Element& e = b.elements.back();
    if (auto* t = std::get_if<reports::TextItem>(&e.item)) t->mode = TextMode::Wrap;
  }
}

void fixo(Band& b, const QRectF& box, const QString& t, const reports::Font& f = fonte(9),
          HAlign a = HAlign::Left) {
  b.addText(box, t, f, a);
}

// One copy of a receipt of layouts B to F, `y` mm from the band's top.
void copiaRecibo(Band& b, double y, Layout l, const QString& via, const QImage& logo) {
  // All positions are millimetres from `y`, so the same drawing serves both copies. The frame is 4
  // mm shorter than kAltura, which leaves a gap before the next copy.
  b.addRect({0, y, kLargura, kAltura - 4}, 0.3);
  if (!logo.isNull()) b.addImage({3, y + 3, 30, 14}, logo, true);
  fixo(b, {40, y + 4, 80, 8}, QStringLiteral("  Recibo"), fonte(16, true));
  if (!via.isEmpty()) fixo(b, {150, y + 2, 36, 5}, via, fonte(8), HAlign::Right);
  fixo(b, {125, y + 8, 30, 5}, QStringLiteral("Valor Recebido"), fonte(8, true));
  fixo(b, {125, y + 13, 8, 6}, QStringLiteral("R$"), fonte(11, true));
  texto(b, {133, y + 13, 53, 6}, QStringLiteral("VALOR_RECEBIDO"), fonte(11, true), HAlign::Right);
  // The company.
  const bool f = l == Layout::F;
  fixo(b, {3, y + 20, 18, 4.5}, QStringLiteral("Empresa"), fonte(8, true));
  texto(b, {22, y + 20, 110, 4.5}, QStringLiteral("EMPRESA"), fonte(8));
  fixo(b, {3, y + 24.5, 18, 4.5}, f ? QStringLiteral("Endereço") : QStringLiteral("Filial"),
       fonte(8, true));
  // Layout F labels this line as the address and the others as the branch, but the text is the
  // same: the company's street and number.
  texto(b, {22, y + 24.5, 110, 4.5}, QStringLiteral("FILIAL"), fonte(8));
  fixo(b, {3, y + 29, 18, 4.5},
       f ? QStringLiteral("Inscrição Estadual") : QStringLiteral("Inscr. Est."), fonte(8, true));
  texto(b, {28, y + 29, 40, 4.5}, QStringLiteral("INSCRICAO_EMPRESA"), fonte(8));
  fixo(b, {70, y + 29, 12, 4.5}, QStringLiteral("CNPJ"), fonte(8, true));
  texto(b, {82, y + 29, 45, 4.5}, QStringLiteral("CNPJ_EMPRESA"), fonte(8));
  fixo(b, {128, y + 29, 18, 4.5}, QStringLiteral("Fone/Fax"), fonte(8, true));
  texto(b, {146, y + 29, 40, 4.5}, QStringLiteral("FONE_EMPRESA"), fonte(8));
  // The declaration.
  fixo(b, {3, y + 36, 184, 5},
       f ? QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa ")
         : QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"));
  texto(b, {3, y + 41, 184, 5}, QStringLiteral("EMPRESA"), fonte(9, true));
  fixo(b, {3, y + 46, 48, 5}, QStringLiteral("a importância líquida de R$"));
  texto(b, {51, y + 46, 30, 5}, QStringLiteral("VALOR_RECEBIDO"), fonte(9, true));
  texto(b, {3, y + 51, 184, 9}, QStringLiteral("EXTENSO"), fonte(9), HAlign::Left, TextMode::Wrap);
  texto(b, {3, y + 60, 184, 5}, QStringLiteral("REFERENTE"));
  fixo(b, {3, y + 65, 22, 4.5}, QStringLiteral("Título(s):"), fonte(8, true));
  texto(b, {26, y + 65, 160, 4.5}, QStringLiteral("NUMERO_TITULO"), fonte(8));
  fixo(b, {3, y + 69.5, 30, 4.5},
       f ? QStringLiteral("Data de Emissão:") : QStringLiteral("Emissão(ões):"), fonte(8, true));
  texto(b, {33, y + 69.5, 153, 4.5}, QStringLiteral("EMISSAO"), fonte(8));
  // `yy` is the running position of the optional blocks. Layout E's due dates move it from 74 to
  // 78.5 mm; the payment forms of C, D and F move it to 95 mm, with 4.5 for the heading, 16 for
  // the box and 0.5 of space.
  double yy = y + 74;
  if (l == Layout::E) {
    fixo(b, {3, yy, 30, 4.5}, QStringLiteral("Vencimento(s):"), fonte(8, true));
    texto(b, {33, yy, 153, 4.5}, QStringLiteral("VENCIMENTO"), fonte(8));
    yy += 4.5;
  }
  if (l == Layout::C || l == Layout::D || l == Layout::F) {
    fixo(b, {3, yy, 80, 4.5},
         f ? QStringLiteral("Através das formas de Pagamento:")
           : QStringLiteral("Através das formas de pagamento:"),
         fonte(8, true));
    texto(b, {3, yy + 4.5, 184, 16}, QStringLiteral("FORMAS"), fonte(7), HAlign::Left,
          TextMode::Wrap);
    yy += 21;
  }
  if (l == Layout::C) {
    fixo(b, {3, yy, 30, 4.5}, QStringLiteral("Observações:"), fonte(8, true));
    texto(b, {3, yy + 4.5, 184, 12}, QStringLiteral("OBSERVACOES"), fonte(7), HAlign::Left,
          TextMode::Wrap);
  }
  if (l == Layout::F) {
    fixo(b, {3, yy, 25, 4.5}, QStringLiteral("Observação:"), fonte(8, true));
    texto(b, {28, yy, 158, 9}, QStringLiteral("OBSERVACAO"), fonte(8), HAlign::Left,
          TextMode::Wrap);
  }
  // From here down the positions are fixed and do not follow `yy`: making an optional block taller
  // does not push the closing text or the signature down.
  texto(b, {3, y + 103, 184, 9}, QStringLiteral("FECHO"), fonte(8), HAlign::Left, TextMode::Wrap);
  texto(b, {3, y + 111, 120, 5}, QStringLiteral("CIDADE_DATA"));
  b.addLine({120, y + 119}, {186, y + 119}, 0.2);
  fixo(b, {120, y + 119.5, 66, 4}, QStringLiteral("Assinatura"), fonte(7), HAlign::Center);
  // The party.
  fixo(b, {3, y + 116, 14, 4}, QStringLiteral("Nome"), fonte(7, true));
  texto(b, {17, y + 116, 100, 4}, QStringLiteral("RAZAO_SOCIAL"), fonte(7));
  fixo(b, {3, y + 120, 14, 4}, QStringLiteral("Endereço"), fonte(7, true));
  texto(b, {17, y + 120, 100, 4}, QStringLiteral("ENDERECO"), fonte(7));
  fixo(b, {3, y + 124, 14, 4}, QStringLiteral("Cidade"), fonte(7, true));
  texto(b, {17, y + 124, 100, 4}, QStringLiteral("CIDADE"), fonte(7));
  fixo(b, {120, y + 124, 18, 4}, QStringLiteral("CPF/CNPJ:"), fonte(7, true));
  texto(b, {138, y + 124, 48, 4}, QStringLiteral("CGC"), fonte(7));
}

// The per-title receipt (layout A).
void reciboA(Band& b, const QImage& logo) {
  // Layout A has a drawing of its own, since its record carries other keys: the value with its
  // additions, discounts and net value, and the supplier's bank data. It has no payment date,
  // payment forms or observations.
  b.addRect({0, 0, kLargura, kAltura - 4}, 0.3);
  if (!logo.isNull()) b.addImage({3, 3, 30, 14}, logo, true);
  fixo(b, {40, 4, 110, 8}, QStringLiteral("R E C I B O"), fonte(16, true), HAlign::Center);
  texto(b, {3, 20, 184, 5}, QStringLiteral("RECEBEMOS_DE"), fonte(9, true));
  fixo(b, {3, 26, 40, 5}, QStringLiteral("A Importância de :"));
  texto(b, {43, 26, 144, 10}, QStringLiteral("EXTENSO"), fonte(9), HAlign::Left, TextMode::Wrap);
  // Each label is paired with the record key printed beside it. The labels hold accents and are
  // read as UTF-8; the keys are plain ASCII.
  const struct {
    const char* rotulo;
    const char* campo;
  } linhas[] = {{"VALOR .....................", "VALOR"},
                {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                {"DESCONTOS...........", "DESCONTOS"},
                {"LÍQUIDO...................", "LIQUIDO"}};
  // The four rows start at 38 mm and end at 58 mm, above the bank line at 62 mm. A fifth row would
  // reach 63 mm and run into the account number.
  double y = 38;
  for (const auto& l : linhas) {
    fixo(b, {110, y, 40, 5}, QString::fromUtf8(l.rotulo), fonte(9, true));
    fixo(b, {150, y, 8, 5}, QStringLiteral("R$"));
    texto(b, {158, y, 29, 5}, QString::fromLatin1(l.campo), fonte(9), HAlign::Right);
    y += 5;
  }
  fixo(b, {3, 40, 25, 5}, QStringLiteral("Referente a:"), fonte(9, true));
  texto(b, {28, 40, 80, 5}, QStringLiteral("NUMERO_TITULO"));
  // The bank, branch and account come from the supplier's record. For a client kParte returns them
  // as null, so the labels stand with nothing beside them.
  fixo(b, {3, 62, 20, 4.5}, QStringLiteral("BANCO"), fonte(8, true));
  texto(b, {23, 62, 20, 4.5}, QStringLiteral("CODIGO_BANCO"), fonte(8));
  fixo(b, {45, 62, 20, 4.5}, QStringLiteral("AGENCIA"), fonte(8, true));
  texto(b, {65, 62, 25, 4.5}, QStringLiteral("CODIGO_AGENCIA"), fonte(8));
  fixo(b, {92, 62, 25, 4.5}, QStringLiteral("C/ CORRENTE"), fonte(8, true));
  texto(b, {117, 62, 40, 4.5}, QStringLiteral("CONTA_CORRENTE"), fonte(8));
  texto(b, {3, 72, 184, 5}, QStringLiteral("RAZAO_SOCIAL"), fonte(9, true));
  texto(b, {3, 77, 184, 5}, QStringLiteral("ENDERECO"));
  texto(b, {3, 82, 90, 5}, QStringLiteral("CIDADE"));
  texto(b, {95, 82, 10, 5}, QStringLiteral("UF"));
  fixo(b, {3, 87, 20, 5}, QStringLiteral("CNPJ/CPF:"), fonte(9, true));
  texto(b, {23, 87, 60, 5}, QStringLiteral("CGC"));
  fixo(b, {90, 87, 14, 5}, QStringLiteral("FONE:"), fonte(9, true));
  texto(b, {104, 87, 60, 5}, QStringLiteral("FONE"));
  texto(b, {3, 100, 184, 5}, QStringLiteral("DATA_VENCIMENTO_DESC"));
  b.addLine({110, 118}, {186, 118}, 0.2);
}

}  // namespace

reports::Document DocumentoRecibos(Layout layout, const std::vector<Recibo>& recibos) {
  // The data set's columns are the union of the keys of all receipts, in order of first
  // appearance. The same list gives the order of each row's values below, so columns and values
  // stay aligned; a receipt lacking a key gets an empty value.
  QStringList nomes;
  for (const Recibo& r : recibos)
    for (auto it = r.constBegin(); it != r.constEnd(); ++it)
      if (!nomes.contains(it.key())) nomes << it.key();
  // The report holds just a pointer to this local data set, so build() has to run before the
  // function returns.
  data::MemDataSet ds;
  QVector<data::FieldDef> defs;
  for (const QString& n : nomes) defs.push_back({n});
  ds.setFieldDefs(defs);
  ds.open();
  for (const Recibo& r : recibos) {
    QVariantList linha;
    for (const QString& n : nomes) linha << r.value(n);
    ds.appendRow(linha);
  }
  reports::Report rep;
  rep.page.margins = reports::Margins{10, 10, 10, 10};
  rep.setDataSet(&ds);
  const QImage logo = LogotipoEmpresa();
  // Layouts A and D print a single copy per receipt. The others print two, one above the other.
  const bool duasVias =
      layout == Layout::B || layout == Layout::C || layout == Layout::E || layout == Layout::F;
  // One detail band is printed per receipt, so its height must cover all the copies drawn into it:
  // 272 mm for two, 136 mm for one.
  Band& b = rep.band(reports::BandKind::Detail, duasVias ? 2 * kAltura : kAltura);
  if (layout == Layout::A) {
    reciboA(b, logo);
  } else if (duasVias) {
    copiaRecibo(b, 0, layout, QStringLiteral("1ª Via"), logo);
    copiaRecibo(b, kAltura, layout, QStringLiteral("2ª Via"), logo);
  } else {
    // Layout D keeps the first-copy mark although no second copy is printed.
    copiaRecibo(b, 0, layout, QStringLiteral("1ª Via"), logo);
  }
  return rep.build();
}

}  // namespace titulos::recibo

// ---- the date dialog and the run ------------------------------------------------------------

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget* parent) : TFilter(parent) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
  setWindowTitle(QStringLiteral("Informe a data"));
  auto* linha = new QWidget(this);
  auto* form = new QFormLayout(linha);
  data_pagamento = new QDateEdit(linha);
  data_pagamento->setObjectName(QStringLiteral("data_pagamento"));
  data_pagamento->setCalendarPopup(true);
  data_pagamento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  // A QDateEdit shows its special text when it stands at the minimum date, so the minimum serves
  // here as "no date": the field looks blank and B_OKClick refuses that value. The minimum has to
  // be set before the date that copies it.
  data_pagamento->setSpecialValueText(QStringLiteral(" "));
  data_pagamento->setMinimumDate(QDate(1900, 1, 1));
  data_pagamento->setDate(data_pagamento->minimumDate());
  form->addRow(QStringLiteral("Data Pagamento"), data_pagamento);
  layout()->addWidget(linha);
}

void TF_Titulo_Pagar_DataPagamento::B_OKClick() {
  // The minimum date is the blank state set up in the constructor. The dialog stays open after the
  // message, so the user can correct the field.
  if (data_pagamento->date() == data_pagamento->minimumDate() ||
      !data_pagamento->date().isValid()) {
    widgets::Dialogs::error(QStringLiteral("Informe uma data válida !"));
    data_pagamento->setFocus();
    return;
  }
  // B_ReciboClick reads this flag, not the result of exec(), so it has to be set before the dialog
  // closes.
  confirmado = true;
  accept();
}

void TF_Titulo_Pagar_DataPagamento::B_CancelaClick() {
  confirmado = false;
  reject();
}

// Runs the whole command from the list: checks the marked rows, stores their keys, asks for the
// date if the layout needs one, builds the receipts and opens the preview. It does nothing when
// the query is closed or empty.
void B_ReciboClick(TF_Titulo_Pagar& lista, TF_Titulo_Pagar_DataPagamento& dialogo) {
  namespace rc = titulos::recibo;
  data::Query& q = *lista.Q_TituloPagar;
  if (!q.active() || q.isEmpty()) return;
  const QList<data::Bookmark> marcados = lista.DBGrid1->selectedBookmarks();
  const data::Bookmark atual = q.bookmark();
  // The current row must itself be marked, because the company, the title number in the warning
  // and the suggested date are all taken from it.
  if (marcados.isEmpty() || !marcados.contains(atual)) {
    widgets::Dialogs::information(
        QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    lista.DBGrid1->setFocus();
    return;
  }
  // The list is emptied first; keys left from an earlier run would otherwise be printed with
  // these.
  LimpaClausulaIn(0);
  for (data::Bookmark b : marcados) {
    q.gotoBookmark(b);
    InsereClausulaIn(0, q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
  }
  // Filling the list moved the cursor through the marked rows. It has to be back on the user's row
  // before the fields below are read.
  q.gotoBookmark(atual);

  rc::Pedido p;
  // The company block of every receipt in the run comes from the current title.
  p.empresa = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
  p.numeroTituloAtual = q.fieldByName(QStringLiteral("NUMERO_TITULO")).asString().trimmed();
  p.layout = rc::LayoutDaConfiguracao(
      ValorConfiguracao(q.session(), QStringLiteral("IMPRIME_RECIBO_PAGAR")).toString());
  if (rc::PedeData(p.layout)) {
    // The suggested date looks at the current title alone, not at all the marked ones. Without any
    // payment the command stops here, before the dialog opens.
    const auto ultimo = rc::UltimoPagamento(
        q.session(), q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value());
    if (!ultimo) {
      widgets::Dialogs::warning(QStringLiteral("Não existe Pagamento nesta data!"));
      return;
    }
    dialogo.data_pagamento->setDate(*ultimo);
    // The dialog object is passed in and can be used again, so an earlier confirmation is cleared;
    // otherwise closing the window without a button could count as OK.
    dialogo.confirmado = false;
    dialogo.exec();
    if (!dialogo.confirmado) return;
    p.data = dialogo.data_pagamento->date();
  }
  // If the first party was paid nothing, a SilentAbort leaves through here and the preview is not
  // opened; the user has already seen the warning.
  const std::vector<rc::Recibo> recibos = rc::MontaRecibos(q.session(), p);
  frame::PreviewReport(rc::DocumentoRecibos(p.layout, recibos), &lista);
}
