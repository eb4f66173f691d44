/*
 * Holds the statements that read a payable title's details, and small functions that run them or
 * judge their result. The sql functions only return text: the caller binds the named parameters,
 * opens the query and reads the columns by alias, so renaming a parameter or an alias breaks its
 * reader. The due-date check reads its figures in lePrazoVencimento and decides in
 * recusaPrazoVencimento, which needs no database. A conversion is found first by sqlConversao,
 * whose sequencial_conversao feeds the lists of its two sides. Costs are read by sqlCustoTitulo
 * and written by the statements of configuraAtualizacaoCusto, while desvinculaNotas changes data
 * directly.
 */
#include "payables/rules/ConsultasTitulo.h"

#include "frame/routines/Funcoes.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace titulos {

// The base (SELECT 1) um with a LEFT JOIN gives a row even when :CHAVE is null or the title is not
// stored yet; the title's columns are then null, while the user's permission and the days are
// still worked out. alterar_distribuicao alone is null both for a user without a funcionario row
// and for one whose column is null; tem_funcionario tells the two apart.
QString sqlDadosGravados() {
  // dias counts whole days from today to the original due date, both cast to date so that the time
  // of day does not count: due on the 10th and read on the 15th gives -5, read on the 10th gives
  // 0. username has to be unique in funcionario, since the scalar subquery may return only one
  // row.
  return QStringLiteral(
      "SELECT /*PRG #4044*/ (SELECT f.alterar_distribuicao FROM zorva_rh.funcionario f\n"
      "                       WHERE f.username = zorva.usuario()) AS alterar_distribuicao,\n"
      "       EXISTS (SELECT 1 FROM zorva_rh.funcionario f WHERE f.username = zorva.usuario())"
      " AS tem_funcionario,\n"
      "       t.numero_recno_dataflex, t.situacao_aprovacao,\n"
      "       CAST(:DATA_VENCIMENTO_ORIGINAL AS date) - CAST(sysdate() AS date) AS dias\n"
      "  FROM (SELECT 1) um\n"
      "  LEFT JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = :CHAVE");
}

// EXISTS gives the tem_pagamentos flag without joining the payments, so a title with three
// payments is still one row. The LEFT JOIN keeps a title whose species is missing, with
// codigo_especie null. Unlike sqlDadosGravados, an unknown :CHAVE gives no row here, so the caller
// has to test for an empty result.
QString sqlTituloGravado() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ t.*, e.codigo_especie,\n"
      "       EXISTS (SELECT 1 FROM zorva_fin.pagamento_titulo p\n"
      "                WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar) "
      "AS tem_pagamentos\n"
      "  FROM zorva_fin.titulo_pagar t\n"
      "  LEFT JOIN zorva_fin.especie_titulo e\n"
      "    ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
      " WHERE t.sequencial_titulo_pagar = :CHAVE");
}

namespace {

// dias_minimo_empenho is the smallest minimum among the empenhos of the title's cost lines, taken
// from the parameters of :CODIGO_EMPRESA, while dias_minimo comes from those of
// :CODIGO_EMPRESA_LOCAL; the two companies must not be swapped. -1 means that no cost line has a
// minimum, which is not the same as a stored 0. Lines with 10, 5 and null give 5, because min
// skips nulls.
QString sqlPrazoVencimento() {
  // The (SELECT 1) um base keeps a row when the local company has no parameters, and coalesce then
  // turns the missing minimum into 0. dias is null as soon as one of the two dates is null.
  return QStringLiteral(
      "SELECT /*PRG #4044*/ coalesce(p.dias_minimo_vencimento, 0) AS dias_minimo,\n"
      "       (SELECT coalesce(min(e.dias_minimo_vencimento), -1)\n"
      "          FROM zorva_fin.custo_titulo_pagar c\n"
      "          JOIN zorva_fin.parametros pt ON pt.codigo_empresa = :CODIGO_EMPRESA\n"
      "          JOIN zorva_fin.parametros_empenho e\n"
      "            ON e.id_parametro = pt.id_parametro AND e.codigo_empenho = c.codigo_empenho\n"
      "         WHERE c.sequencial_titulo_pagar = :CHAVE) AS dias_minimo_empenho,\n"
      "       CAST(:DATA_VENCIMENTO AS date) - CAST(:DATA_EMISSAO AS date) AS dias\n"
      "  FROM (SELECT 1) um\n"
      "  LEFT JOIN zorva_fin.parametros p ON p.codigo_empresa = :CODIGO_EMPRESA_LOCAL");
}
}  // namespace

PrazoVencimento lePrazoVencimento(data::Session& s, const QVariant& dataVencimento,
                                  const QVariant& dataEmissao, const QVariant& empresaLocal,
                                  const QVariant& empresa, const QVariant& chave) {
  data::Query q(s);
  q.setSql(sqlPrazoVencimento());
  q.paramByName(QStringLiteral("DATA_VENCIMENTO")).setValue(dataVencimento);
  q.paramByName(QStringLiteral("DATA_EMISSAO")).setValue(dataEmissao);
  q.paramByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).setValue(empresaLocal);
  q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
  q.paramByName(QStringLiteral("CHAVE")).setValue(chave);
  q.open();
  PrazoVencimento p;
  // The statement coalesces both minimums, so neither is null here.
  p.minimoLocal = q.fieldByName(QStringLiteral("dias_minimo")).asInteger();
  p.minimoEmpenho = q.fieldByName(QStringLiteral("dias_minimo_empenho")).asInteger();
  const data::Field& dias = q.fieldByName(QStringLiteral("dias"));
  // dias stays unset when a date is missing, and recusaPrazoVencimento then refuses nothing.
  // Without this test a missing date could pass for a span of 0 days and be refused.
  if (!dias.isNull()) p.dias = dias.asInteger();
  return p;
}

std::optional<QString> recusaPrazoVencimento(const PrazoVencimento& p) {
  // The minimum of the empenhos wins whenever there is one, even when it is the lower: empenho 0
  // with local 5 gives 0 and turns the check off, while empenho -1 with local 5 falls back to 5.
  const qint64 minimo = p.minimoEmpenho >= 0 ? p.minimoEmpenho : p.minimoLocal;
  // With a minimum of 5, a span of 4 days is refused and one of 5 passes. p.dias is tested before
  // it is dereferenced, because reading an empty optional is undefined behaviour.
  if (minimo > 0 && p.dias && *p.dias < minimo)
    return QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo);
  return std::nullopt;
}

// Only the value 1 turns it on; a missing setting, or a text that is not a number, converts to 0
// and counts as off.
bool utilizaAcademico(data::Session& s) {
  return ValorConfiguracao(s, QStringLiteral("utiliza_academico")).toInt() == 1;
}

// A code without a row in TIPO_BAIXA and a null flag both count as not being a cancellation.
bool baixaDeCancelamento(const QVariant& codigoTipoBaixa) {
  const QVariant cancela =
      BuscaValor(QStringLiteral("ZORVA_FIN.TIPO_BAIXA"), QStringLiteral("cancelamento"),
                 QStringLiteral("CODIGO_TIPO_BAIXA"), QString(), codigoTipoBaixa);
  return !cancela.isNull() && cancela.toInt() == 1;
}

// Looks at the title's row in the database, not at a value still being edited. An unknown key,
// such as that of a title not stored yet, gives false.
bool temPedidoCheque(const QVariant& chave) {
  const QVariant pedido =
      BuscaValor(QStringLiteral("ZORVA_FIN.TITULO_PAGAR"), QStringLiteral("pedido_cheque"),
                 QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QString(), chave);
  return !pedido.isNull() && pedido.toInt() == 1;
}

// Cuts both links between a title and its invoices: the invoice named in the title's own row, and
// every due-date row that carries the title, whatever its invoice. sqlNotaEntrada reads these same
// two links, so one left in place could still bring an invoice into that list. No transaction is
// opened here; a caller that needs both changes to stand or fall together must run this inside
// one.
void desvinculaNotas(data::Session& s, const QVariant& chave) {
  // One loop can bind and run both statements because they use the same parameter name; a
  // statement added here must keep it.
  for (const char* sql : {"UPDATE ZORVA_FIN.TITULO_PAGAR\n   SET SEQUENCIAL_NOTA_ENTRADA = NULL\n"
                          " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
                          "DELETE FROM ZORVA_MAT.VENCIMENTOS_NOTA\nWHERE SEQUENCIAL_TITULO_PAGAR = "
                          ":SEQUENCIAL_TITULO_PAGAR"}) {
    data::Query q(s);
    q.setSql(QString::fromLatin1(sql));
    q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(chave);
    q.execSql();
  }
}

// Stacks three sources with UNION ALL: the title's payments, its invoice payments (with those
// still awaiting approval) and its reversed payments. The column names come from the first branch,
// so the others must keep the same number and order of columns. valor_liquidado is a window sum
// over the whole result, repeated on each row, and counts only rows marked Aprovado: 100 and 50
// approved with 30 awaiting give 150. A title with no settlement returns no row, and so no
// valor_aberto either.
QString sqlBaixa() {
  // The VALUES pairs (0, 1) and (1, -1) turn each reversed payment into two rows, the original and
  // the reversal with its amounts negated, so a reversed 100 adds 100 and -100 and nets to 0.
  // estorno comes last in the ORDER BY to put the reversal second when the dates tie. For a title
  // in an index other than the national currency, valor_aberto is the value less what was settled,
  // times the rate of :HOJE: 100 less 40 at a rate of 5 gives 300.
  return QStringLiteral(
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
      " ORDER BY b.data, b.data_criacao, b.estorno");
}

// p holds the title's payments, and e numbers their non-national currencies by the lowest payment
// id, so the numbering follows the order in which the currencies were first used. Payment 11 in
// currency 3, 12 in currency 2 and 13 in currency 3 make currency 3 number 1 and currency 2 number
// 2. Only numbers 1 and 2 have columns; a third currency gets none among the internacional ones.
QString sqlResumo() {
  // The row comes from config_zorva, so a title without payments still has one, with zero sums and
  // null internacional currencies. The estrangeira columns follow the configured currencies, the
  // internacional ones those really paid; a currency can be in both groups, so their sums must not
  // be added together. config_zorva has to hold a single row, here and in sqlBaixa, where a second
  // row would double every line.
  return QStringLiteral(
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
      "  FROM zorva.config_zorva c");
}

// With :ORIGEM 'T' VALOR_CAMBIO is the :VALOR handed in; with anything else, null included, it is
// the index value on :HOJE. COTACAO_HOJE is the day's value in both cases, so the two can be
// compared: origin T with 5.10, on a day worth 5.25, returns 5.10 and 5.25.
QString sqlCotacao() {
  return QStringLiteral(
      "SELECT CASE WHEN :ORIGEM = 'T' THEN CAST(:VALOR AS numeric)\n"
      "            ELSE zorva_fin.valor_indice(:CODIGO_INDICE, CAST(:HOJE AS date)) END AS "
      "VALOR_CAMBIO,\n"
      "       zorva_fin.valor_indice(:CODIGO_INDICE, CAST(:HOJE AS date)) AS COTACAO_HOJE");
}

// The inner join leaves out an entry whose occurrence has no row in ocorrencia_pagar. The id
// closes the ORDER BY so that entries of the same moment keep a steady order.
QString sqlHistoricoOcorrencia() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ h.id_historico_ocorrencia, h.data_ocorrencia AS data, h.usuario,\n"
      "       h.id_ocorrencia_pagar, o.descricao AS descricao_ocorrencia, h.complemento\n"
      "  FROM zorva_fin.historico_ocorrencia h\n"
      "  JOIN zorva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar\n"
      " WHERE h.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY h.data_ocorrencia, h.id_historico_ocorrencia");
}

// The invoices a title pays, from three sources: the invoice the title names (when the
// invoice has no due dates and no cattle settlement pays the title), the invoices that
// list the title among their due dates, and the invoices of a cattle settlement the title
// pays. ADIANTAMENTO is what advances already covered of each invoice.
QString sqlNotaEntrada() {
  // The branches exclude each other, so no invoice comes in through two links: the first wants an
  // invoice without due dates, the second starts from a due date, and both want NOT paga_acerto,
  // which cannot hold where the third finds rows. In the first, the title's whole value counts as
  // advance only when its origem is 'A' and it has no due date of its own. In the second, the
  // advances are summed over the invoice's due dates held by titles of origem 'A': 200 and 300
  // give 500.
  return QStringLiteral(
      "WITH t AS (SELECT tp.sequencial_titulo_pagar, tp.sequencial_nota_entrada, tp.origem,\n"
      "                  tp.valor,\n"
      "                  EXISTS (SELECT 1 FROM zorva_pec.acerto_forma_pagamento af\n"
      "                           WHERE af.sequencial_titulo_pagar = tp.sequencial_titulo_pagar)\n"
      "                    AS paga_acerto\n"
      "             FROM zorva_fin.titulo_pagar tp\n"
      "            WHERE tp.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR),\n"
      "     l AS (\n"
      "  SELECT n.sequencial_nota_entrada, n.valor_total AS valor_pago,\n"
      "         CASE WHEN t.origem = 'A' AND NOT EXISTS (\n"
      "                     SELECT 1 FROM zorva_mat.vencimentos_nota vt\n"
      "                      WHERE vt.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
      "              THEN t.valor ELSE 0 END AS adiantamento,\n"
      "         substr(pkg_ordem_compra_entregue.concatena_ordem_compra(n.sequencial_nota_entrada),"
      " 1, 250) AS ordem_compra\n"
      "    FROM t JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = "
      "t.sequencial_nota_entrada\n"
      "   WHERE NOT t.paga_acerto\n"
      "     AND NOT EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                      WHERE v.sequencial_nota_entrada = n.sequencial_nota_entrada)\n"
      "  UNION ALL\n"
      "  SELECT v.sequencial_nota_entrada, v.valor_pago,\n"
      "         coalesce((SELECT sum(va.valor_pago) FROM zorva_mat.vencimentos_nota va\n"
      "                     JOIN zorva_fin.titulo_pagar ta\n"
      "                       ON ta.sequencial_titulo_pagar = va.sequencial_titulo_pagar\n"
      "                    WHERE va.sequencial_nota_entrada = v.sequencial_nota_entrada\n"
      "                      AND ta.origem = 'A'), 0),\n"
      "         substr(pkg_ordem_compra_entregue.concatena_ordem_compra(v.sequencial_nota_entrada),"
      " 1, 250)\n"
      "    FROM t JOIN zorva_mat.vencimentos_nota v\n"
      "      ON v.sequencial_titulo_pagar = t.sequencial_titulo_pagar\n"
      "   WHERE NOT t.paga_acerto\n"
      "  UNION ALL\n"
      "  SELECT an.sequencial_nota_entrada, n.valor_total,\n"
      "         coalesce((SELECT sum(ax.valor_adiantamento) FROM zorva_pec.acerto_nota_fiscal ax\n"
      "                    WHERE ax.id_acerto = a.id_acerto), 0),\n"
      "         a.id_ordem_compra_gado || ' - ' || coalesce(to_char(a.data, 'DD/MM/YYYY'), '')\n"
      "    FROM t JOIN zorva_pec.acerto_forma_pagamento af\n"
      "      ON af.sequencial_titulo_pagar = t.sequencial_titulo_pagar\n"
      "    JOIN zorva_pec.acerto a ON a.id_acerto = af.id_acerto\n"
      "    JOIN zorva_pec.acerto_nota_fiscal an ON an.id_acerto = a.id_acerto\n"
      "    JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = "
      "an.sequencial_nota_entrada)\n"
      "SELECT /*PRG #4044*/ n.sequencial_nota_entrada, n.nota_entrada, n.especie, n.serie,\n"
      "       n.data_entrada, n.data_emissao,\n"
      "       n.sequencial_categoria_entrada || ' - ' || c.descricao AS desc_categoria,\n"
      "       n.valor_total, l.valor_pago, l.adiantamento, l.ordem_compra\n"
      "  FROM l JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = "
      "l.sequencial_nota_entrada\n"
      "  JOIN zorva_mat.categoria_nota_entrada c\n"
      "    ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada\n"
      " ORDER BY n.data_entrada, n.sequencial_nota_entrada");
}

// Works out how much of an advance is left. The CTE a holds the title only if it qualifies: origem
// 'A', situacao_aprovacao not 'R' (null counts as 'N'), at least one cost line and no link to
// adiantamento_viagem. partes lists the amounts compensated or reimbursed, and the outer statement
// subtracts their sums: 1000 less 300 and 200 compensated and 100 reimbursed leaves 400. The last
// branch of partes does not go through a, so it counts even for a title that a leaves out.
QString sqlTotalAdiantamento() {
  // The parts must stay joined by UNION ALL, as a plain UNION would merge two equal amounts, such
  // as two due dates of 50, into one. The branch on ocorrencia_adiantamento adds what the due
  // dates have not covered: for a title of 1000 with an empenho and 300 in due dates, these give
  // 300 and the branch 700, leaving 0. It tests with EXISTS, so a repeated occurrence does not
  // count twice. The final LEFT JOIN ON true keeps the title's row when there are no parts, and
  // coalesce makes their sums 0.
  return QStringLiteral(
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
      " GROUP BY t.valor");
}

// Starts from the advance: :CHAVE is the title used to pay, and each row is a title it paid, with
// the amount taken from it. A supplier that is not found leaves the name null instead of dropping
// the row.
QString sqlTipoBaixa() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ t.sequencial_titulo_pagar AS chave, t.numero_titulo, "
      "f.razao_social AS fornecedor,\n"
      "       t.data_baixa, p.valor_pago\n"
      "  FROM zorva_fin.pagamento_tit_com_adiantamento p\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar\n"
      "  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
      " WHERE p.sequencial_titulo_adiantamento = :CHAVE\n"
      " ORDER BY p.data_pagamento, p.id_pagamento_tit_com_adiantamento");
}

// The opposite direction of sqlTipoBaixa: the key is the title that was paid, and each row is an
// advance used on it. total_pago is a window sum repeated on each row, so 100 and 50 show 150
// twice; read it from one row and do not add it up. Without advances there is no row, and so no
// total.
QString sqlTitulosAdiantamento() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ a.sequencial_titulo_pagar AS chave, a.numero_titulo, a.valor AS"
      " valor_titulo,\n"
      "       a.data_baixa, f.razao_social AS fornecedor, p.valor_pago,\n"
      "       sum(p.valor_pago) OVER () AS total_pago\n"
      "  FROM zorva_fin.pagamento_tit_com_adiantamento p\n"
      "  JOIN zorva_fin.titulo_pagar a ON a.sequencial_titulo_pagar = "
      "p.sequencial_titulo_adiantamento\n"
      "  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = a.codigo_fornecedor\n"
      " WHERE p.sequencial_titulo_pagar = :sequencial_titulo_pagar\n"
      " ORDER BY p.data_pagamento, p.id_pagamento_tit_com_adiantamento");
}

// Both joins are LEFT, so an entry stays listed when its electronic payment or its modality is not
// found. modalidade is then null as a whole, since || with a null gives null, while a modality
// that only lacks its description still shows its code and the hyphen. A retorno other than E, O,
// R or F shows as null, because the CASE has no ELSE.
QString sqlHistoricoCancelamentoPagFor() {
  return QStringLiteral(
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
      " ORDER BY h.data_cancelamento DESC, h.id_historico_cancelamento_pagfor DESC");
}

// id_documento is filtered together with tipo 'P', so rows of another tipo with the same number
// stay out; keep both conditions. The newest comes first, and the id settles cancellations created
// at the same moment.
QString sqlHistoricoCancelamento() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ h.data_criacao AS cancelamento, h.usuario, h.data_baixa AS baixa,"
      " h.valor\n"
      "  FROM zorva_fin.historico_cancelamento_liquida h\n"
      " WHERE h.tipo = 'P' AND h.id_documento = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY h.data_criacao DESC, h.id_historico_cancelamento DESC");
}

// Finds the conversion the title took part in, on either side. Several items of one conversion can
// match, and so can several conversions; the descending order with LIMIT 1 keeps the one with the
// highest number. No row means that there is no sequencial_conversao to give to sqlConversaoOrigem
// and sqlConversaoDestino.
QString sqlConversao() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ c.sequencial_conversao, c.data_conversao, c.valor\n"
      "  FROM zorva_fin.item_conversao_pagar i\n"
      "  JOIN zorva_fin.conversao_titulo_pagar c ON c.sequencial_conversao = "
      "i.sequencial_conversao\n"
      " WHERE i.sequencial_titulo_origem = :CHAVE OR i.sequencial_titulo_destino = :CHAVE\n"
      " ORDER BY c.sequencial_conversao DESC LIMIT 1");
}

namespace {

// The titles of one side of a conversion: %1 the value, %2 the item's column of the
// side, %3 what the grouping adds.
QString titulosConversao() {
  // The GROUP BY folds the items of one title into one row, so a plain column added to the SELECT
  // must be added there too. The join on codigo_empresa leaves out titles of a company other than
  // the conversion's. Any further % followed by a digit in this text would be taken by arg as a
  // place to fill.
  return QStringLiteral(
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
}

}  // namespace

// One origin title can have several items in the conversion, so its value is their sum: items of
// 60 and 40 show as one row of 100. This is the amount converted, which need not be the title's
// own value.
QString sqlConversaoOrigem() {
  return titulosConversao().arg(QStringLiteral("sum(i.valor)"),
                                QStringLiteral("sequencial_titulo_origem"), QString());
}

// Here the value is the title's own and not a sum of items, so a destination reached by several
// items is not counted more than once. As a plain column it has to join the GROUP BY, where it
// splits no row because the title's key is already there.
QString sqlConversaoDestino() {
  return titulosConversao().arg(QStringLiteral("t.valor"),
                                QStringLiteral("sequencial_titulo_destino"),
                                QStringLiteral(", t.valor"));
}

// A code without a row in INDICE gives an empty result, so test for that before reading CIFRA.
QString sqlCifraMoeda() {
  return QStringLiteral("SELECT CIFRA FROM ZORVA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA");
}

// The cast drops the time of day from :DATA, so that the index is looked up by day. The column has
// no alias, which makes reading it by position the sure way.
QString sqlValorIndice() {
  return QStringLiteral("SELECT ZORVA_FIN.VALOR_INDICE(:INDICE, CAST(:DATA AS date))");
}

// The value is brought up to the database's current day; unlike in sqlValorIndice, the caller
// cannot choose the date.
QString sqlValorAtualizado() {
  return QStringLiteral(
      "select /* PRG #4044 */ "
      "pkg_titulo_pagar.valor_atualizado(T.SEQUENCIAL_TITULO_PAGAR,"
      " CAST(sysdate() AS date)) valor_atualizado\n"
      "  from zorva_fin.titulo_pagar t where t.sequencial_titulo_pagar = :CHAVE");
}

QVariant moedaNacional(data::Session& s) {
  return ValorConfiguracao(s, QStringLiteral("moeda_nacional"));
}

QVariant descricaoIndice(const QVariant& codigoIndice) {
  return BuscaValor(QStringLiteral("ZORVA_FIN.indice"), QStringLiteral("Descricao"),
                    QStringLiteral("Codigo_indice"), QString(), codigoIndice);
}

// The cost object and the history are optional: a line without them stays listed with those
// descriptions null, while object 12 described as Obra shows as (12) Obra. The descriptions come
// from joined tables and origem is only read; the statements of configuraAtualizacaoCusto write
// none of them.
QString sqlCustoTitulo() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ c.id_custo_titulo_pagar, c.sequencial_titulo_pagar, c.codigo_empenho,\n"
      "       c.codigo_objeto_custo, c.valor, c.origem, c.observacao, c.id_historico,\n"
      "       CASE WHEN o.codigo_objeto_custo IS NOT NULL\n"
      "            THEN '(' || trim(CAST(o.codigo_objeto_custo AS text)) || ') ' || "
      "trim(o.descricao)\n"
      "       END AS descricao_objeto_custo,\n"
      "       '(' || trim(CAST(e.codigo_empenho AS text)) || ') ' || trim(e.descricao) AS "
      "descricao_empenho,\n"
      "       h.codigo_historico, h.descricao AS descricao_historico\n"
      "  FROM zorva_fin.custo_titulo_pagar c\n"
      "  JOIN zorva_ger.empenho e ON e.codigo_empenho = c.codigo_empenho\n"
      "  LEFT JOIN zorva_ger.objeto_custo o ON o.codigo_objeto_custo = c.codigo_objeto_custo\n"
      "  LEFT JOIN zorva_fis.historico h ON h.id_historico = c.id_historico\n"
      " WHERE c.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY c.codigo_objeto_custo, c.id_custo_titulo_pagar");
}

// a_distribuir turns negative when the lines exceed the title: value 100 with lines of 60 and 50
// gives 110 distributed and -10 left. A title without cost lines returns no row at all, so the
// caller has to handle that case itself and not wait for a zero. t.valor is in the GROUP BY
// because it stands beside the sum; one title has one value, so there is one group.
QString sqlTotalCusto() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ sum(c.valor) AS valor_distribuido, t.valor - sum(c.valor) AS "
      "a_distribuir\n"
      "  FROM zorva_fin.custo_titulo_pagar c\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = c.sequencial_titulo_pagar\n"
      " WHERE t.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " GROUP BY t.valor");
}

// Gives the dataset its own write statements, since a row of sqlCustoTitulo mixes several tables
// and only custo_titulo_pagar is to be changed. The parameters carry the column names of that
// query, so a column renamed there must be renamed here as well.
void configuraAtualizacaoCusto(data::UpdateSql& u) {
  // The row is found by the OLD_ key, the one it was read with, and not by the key as edited. A
  // null value is stored as 0, so sqlTotalCusto gets a number even when the title's only line has
  // no value.
  u.modifySql = {QStringLiteral(
      "UPDATE zorva_fin.custo_titulo_pagar SET sequencial_titulo_pagar = "
      ":SEQUENCIAL_TITULO_PAGAR,\n"
      "       codigo_objeto_custo = :CODIGO_OBJETO_CUSTO, codigo_empenho = :CODIGO_EMPENHO,\n"
      "       valor = coalesce(:VALOR, 0), observacao = :OBSERVACAO, id_historico = :ID_HISTORICO\n"
      " WHERE id_custo_titulo_pagar = :OLD_ID_CUSTO_TITULO_PAGAR")};
  // The key is taken from the row and nothing is returned by the insert, so ID_CUSTO_TITULO_PAGAR
  // must be filled in before the new line is written.
  u.insertSql = {QStringLiteral(
      "INSERT INTO zorva_fin.custo_titulo_pagar\n"
      "  (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo, codigo_empenho, "
      "valor,\n"
      "   observacao, id_historico)\n"
      "VALUES (:ID_CUSTO_TITULO_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, "
      ":CODIGO_EMPENHO,\n"
      "        coalesce(:VALOR, 0), :OBSERVACAO, :ID_HISTORICO)")};
  u.deleteSql = {
      QStringLiteral("DELETE FROM zorva_fin.custo_titulo_pagar\n"
                     " WHERE id_custo_titulo_pagar = :OLD_ID_CUSTO_TITULO_PAGAR")};
}

// An unknown species and a null flag both convert to 0, and so mean that the apportionment is not
// compulsory.
bool especieObrigaRateio(const QVariant& codigoEspecie) {
  return BuscaValor(QStringLiteral("ZORVA_FIN.ESPECIE_TITULO"),
                    QStringLiteral("obrigatorio_rateio_custo_pagar"),
                    QStringLiteral("Codigo_especie"), QString(), codigoEspecie)
             .toInt() == 1;
}

QString sqlBuscaTabelaRateio() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/ id_tabela_rateio AS \"Tabela\", descricao AS "
      "\"Descrição\"\n  FROM zorva_ger.tabela_rateio");
}

// An id without a row gives an empty text and no error, so the caller can use the result to tell
// whether the table exists.
QString descricaoTabelaRateio(qint64 idTabela) {
  return BuscaValor(QStringLiteral("ZORVA_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                    QStringLiteral("ID_TABELA_RATEIO"), QString(), idTabela)
      .toString();
}

void incluiCustoTabelaRateio(data::Session& s, qint64 idTabela, const QVariant& chave) {
  // The work is done by the database function, so a cost list opened before this call has to be
  // read again to show its effect. The table id travels as a double, which holds whole numbers
  // exactly up to 2^53, and the title's key is given the Float type explicitly, whatever its
  // QVariant holds.
  s.exec(QStringLiteral("SELECT pkg_tabela_rateio_item.incluir_custo_titulo_pagar($1, $2)"),
         {{double(idTabela)}, {chave, data::FieldType::Float}});
}

}  // namespace titulos
