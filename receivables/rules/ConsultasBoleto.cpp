/*
 * Builds the SQL that selects the titles to print as slips, and runs the smaller reads and writes
 * that surround a print. The base text comes with its id criteria commented out; SqlBoletoDaOrigem
 * or SqlBoletoImpressaoDireta turns one on, and PreencheClausulaIn must have stored the ids under
 * the matching key before that statement runs. Work that can overlap with the server is split in
 * two: a function that sends and returns a Pending, and one that interprets the answer. Between
 * calls the state lives in the database, in the id list, the title's number and the divergence
 * table.
 */
#include "receivables/rules/ConsultasBoleto.h"

#include <QFile>
#include <QFileInfo>

#include "platform/system/FileError.h"

namespace recebiveis {

namespace {

using data::BoundValue;

// Folds an invalid variant and a typed null into one plain null. Callers bind the result together
// with FieldType::Float, so the parameter still has a type when it has no value. In the lookups
// that compare with =, such a null matches no row.
QVariant Nulo(const QVariant& v) { return v.isValid() && !v.isNull() ? v : QVariant(); }

// The inner statement of both variants; see SqlBoletoLaser and SqlBoletoAvulso.
QString SqlBoleto(bool avulso) {
  // The laser form strips the punctuation from the customer's tax number, the avulso form keeps it
  // as stored: 12.345.678/0001-90 becomes 12345678000190 in the first and stays unchanged in the
  // second.
  const QString cnpjCliente =
      avulso ? QStringLiteral("c.cgc") : QStringLiteral("translate(c.cgc, './-', '')");
  // Decides whether the customer has a billing address. The avulso form tests only that the street
  // is not NULL; the laser form wants some non-blank text in the street or the number, so a field
  // of spaces does not count.
  const QString temCobranca =
      avulso
          ? QStringLiteral("c.endereco_cobranca IS NOT NULL")
          : QStringLiteral(
                "trim(coalesce(c.endereco_cobranca, '') || coalesce(c.numero_cobranca, '')) <> ''");
  // In the laser form titles of bank 756 carry the fixed instalment 001 and the routine is asked
  // only for the others. The avulso form asks it for all banks.
  const QString parcela = avulso ? QStringLiteral("zorva_fin.parcela(tr.sequencial_titulo_receber)")
                                 : QStringLiteral(
                                       "CASE WHEN tr.codigo_banco = 756 THEN '001' ELSE "
                                       "zorva_fin.parcela(tr.sequencial_titulo_receber) END");
  // Goes inside the subselect that sums the rebate instructions, and so relies on its aliases ic
  // and tr. In the laser form an instruction that the title's bank marks with nao_enviar = 1 is
  // left out of desconto_abatimento; in the avulso form it still counts.
  const QString naoEnviar =
      avulso ? QString()
             : QStringLiteral(
                   "           AND NOT EXISTS (SELECT 1 FROM zorva_fin.instrucao_banco ib"
                   " WHERE ib.id_instrucao_cobranca = ic.id_instrucao_cobranca"
                   " AND ib.codigo_banco = tr.codigo_banco AND ib.nao_enviar = 1)\n");
  // Both forms give the same three column names from different tables, so readers need not know
  // which form ran. The avulso form takes them from the collection parameters of account k. The
  // laser form takes the operation from ct, the title's own account, which is null when the title
  // has none, although k then falls back to the bank's account.
  const QString daycoval = avulso ? QStringLiteral(
                                        "       pc.codigo_operacao AS operacao_daycoval, "
                                        "pc.codigo_cedente AS codigo_cedente_daycoval,"
                                        " pc.digito_cedente AS digito_cedente_daycoval,\n")
                                  : QStringLiteral(
                                        "       ct.codigo_operacao AS operacao_daycoval, "
                                        "k.codigo_cedente AS codigo_cedente_daycoval,"
                                        " k.digito_cedente AS digito_cedente_daycoval,\n");
  // LIMIT 1 keeps a title with several invoices on one row, so it is not printed twice. The avulso
  // form drops a title without an invoice; the laser form keeps it with nulls, and also finds the
  // invoice through the order when the relation names none. Its inner criterion narrows the
  // invoices before one is picked: for a title on invoices 10 and 12, with 12 chosen, the row
  // shows 12. Without it 10 would be picked and the outer criterion would then drop the title.
  const QString nota =
      avulso
          ? QStringLiteral(
                "  JOIN LATERAL (SELECT ns.sequencial_nota_saida, ns.nota_saida, p.numero_pedido\n"
                "                  FROM zorva_fin.relacionamento_titulo_receber r\n"
                "                  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = "
                "r.sequencial_nota_saida\n"
                "                  LEFT JOIN zorva_ven.pedido p ON p.sequencial_pedido = "
                "ns.sequencial_pedido\n"
                "                 WHERE r.sequencial_titulo_receber = "
                "tr.sequencial_titulo_receber\n"
                "                 ORDER BY ns.sequencial_nota_saida LIMIT 1) ns ON true\n")
          : QStringLiteral(
                "  LEFT JOIN LATERAL (SELECT ns.sequencial_nota_saida, ns.nota_saida, "
                "p.numero_pedido\n"
                "                       FROM zorva_fin.relacionamento_titulo_receber r\n"
                "                       JOIN zorva_mat.nota_saida ns\n"
                "                         ON ns.sequencial_nota_saida = r.sequencial_nota_saida\n"
                "                         OR (r.sequencial_nota_saida IS NULL AND "
                "ns.sequencial_pedido = r.sequencial_pedido)\n"
                "                       LEFT JOIN zorva_ven.pedido p\n"
                "                         ON p.sequencial_pedido = coalesce(r.sequencial_pedido, "
                "ns.sequencial_pedido)\n"
                "                      WHERE r.sequencial_titulo_receber = "
                "tr.sequencial_titulo_receber\n"
                "                      /*CRITERIO-01(R) AND ns.sequencial_nota_saida IN (SELECT "
                "ci.numero FROM zorva.clausula_in ci WHERE ci.chave = 9) CRITERIO-01(R)*/\n"
                "                      ORDER BY ns.sequencial_nota_saida LIMIT 1) ns ON true\n");
  // The avulso form needs an existing bank row, while the laser form keeps a title without one.
  // The expressions over b must therefore cope with nulls, as the default 'B' for the numbering
  // type does.
  const QString banco =
      avulso
          ? QStringLiteral("  JOIN zorva_fin.banco b ON b.codigo_banco = tr.codigo_banco\n")
          : QStringLiteral("  LEFT JOIN zorva_fin.banco b ON b.codigo_banco = tr.codigo_banco\n");
  // This column exists only in the laser result. The columns after it sit one position further on
  // than in the avulso result, so shared readers have to go by name and not by index.
  const QString plugboleto =
      avulso
          ? QString()
          : QStringLiteral(
                "       coalesce(k.tipo_impressao_plugboleto, 0) AS tipo_impressao_plugboleto,\n");
  // The bank chooses which number the slip shows: P the order, N the invoice, anything else the
  // title's own. With N and invoice 5120 the slip shows 5120; if no invoice was found it falls
  // back to the title's number. The expression is used for both numero_titulo and
  // numero_documento, which keeps the two equal.
  const QString numeroTitulo = QStringLiteral(
      "CASE b.numero_documento_boleto WHEN 'P' THEN coalesce(ns.numero_pedido::text, "
      "tr.numero_titulo)"
      " WHEN 'N' THEN coalesce(ns.nota_saida::text, tr.numero_titulo) ELSE tr.numero_titulo END");
  // Species marked O show the original due date, the others the current one. Both due-date columns
  // start from this expression, but :OPCAO_VALOR = 2 puts the base date in its place in
  // data_vencimento.
  const QString vencimento = QStringLiteral(
      "CASE WHEN e.impressao_vencimento_fat = 'O' THEN tr.data_vencimento_original ELSE "
      "tr.data_vencimento END");
  // One condition picks the street, district, postal code, state and city, so the parts of an
  // address are not each chosen by a test of their own. A change to the test thus moves all five
  // columns together.
  const QString cob = QStringLiteral("(") + temCobranca + QStringLiteral(")");

  // The outer select exists because its columns are computed from aliases of the inner one, which
  // SQL does not let the same select list use. A valor of 1000.00 with desconto 2.5 gives
  // valor_desconto 25.00, and a due date of 5 March 2024, day 065, gives vencimento_juliano 0654.
  // Option 0 takes the face value, 1 the open amount, other values the amount updated to the base
  // date. Only unsettled titles of species type CO come through. WHERE true is there so that each
  // criterion can begin with AND, whichever is turned on.
  return QStringLiteral(
             "SELECT /*PRG# 9070*/ t.*,\n"
             "       CASE WHEN coalesce(t.dias_protesto, 0) > 0\n"
             "            THEN to_char(t.data_vencimento + t.dias_protesto::integer, 'DD/MM/YYYY') "
             "END AS data_protesto,\n"
             "       round(t.valor * coalesce(t.desconto, 0) / 100, 2) AS valor_desconto,\n"
             "       to_char(t.data_vencimento, 'DDD') || right(to_char(t.data_vencimento, "
             "'YYYY'), 1) AS vencimento_juliano,\n"
             "       pkg_remessa.formata_codigo_cedente(t.codigo_banco, t.codigo_cedente || "
             "coalesce(t.digito_cedente, ''))\n"
             "         AS codigo_cedente_formatado\n"
             "  FROM (\n"
             "SELECT tr.sequencial_titulo_receber, tr.data_emissao,\n"
             "       ") +
         numeroTitulo +
         QStringLiteral(
             " AS numero_titulo,\n"
             "       tr.numero_titulo_banco,\n"
             "       CASE WHEN :OPCAO_VALOR = 2 THEN CAST(:DATA_BASE AS date) ELSE ") +
         vencimento +
         QStringLiteral(
             " END AS data_vencimento,\n"
             "       to_char(") +
         vencimento +
         QStringLiteral(
             ", 'DDMMYY') AS data_vencimento_hsbc,\n"
             "       coalesce(CASE :OPCAO_VALOR\n"
             "                  WHEN 0 THEN tr.valor\n"
             "                  WHEN 1 THEN CASE WHEN coalesce(tr.codigo_indice, 1) = 1\n"
             "                                   THEN "
             "pkg_titulo_receber.valor_aberto(tr.sequencial_titulo_receber, current_date)\n"
             "                                   ELSE "
             "pkg_titulo_receber.valor_aberto(tr.sequencial_titulo_receber, CAST(:DATA_BASE AS "
             "date)) END\n"
             "                  ELSE "
             "pkg_titulo_receber.valor_atualizado(tr.sequencial_titulo_receber, CAST(:DATA_BASE AS "
             "date)) END, 0) AS valor,\n"
             "       tr.desconto, tr.data_desconto, tr.mora_diaria,\n"
             "       coalesce(tr.codigo_empresa_local, tr.codigo_empresa) AS empresa_local,\n"
             "       c.razao_social, ") +
         cnpjCliente +
         QStringLiteral(
             " AS cnpj_cliente,\n"
             "       coalesce(c.endereco, '') || CASE WHEN c.numero IS NOT NULL THEN ', ' || "
             "c.numero ELSE '' END\n"
             "         || CASE WHEN c.bairro IS NOT NULL THEN ' - ' || c.bairro ELSE '' END AS "
             "endereco_bairro_cliente,\n"
             "       coalesce(c.cep, '') || ' - ' || coalesce(cid.descricao, '') || ' - ' || "
             "coalesce(c.uf, '') AS cep_cidade_cliente,\n"
             "       k.complemento_cedente,\n"
             "       CASE WHEN ") +
         cob +
         QStringLiteral(
             "\n"
             "            THEN c.endereco_cobranca || coalesce(', ' || c.numero_cobranca, '')\n"
             "            ELSE coalesce(c.endereco, '') || coalesce(', ' || c.numero, '') END AS "
             "endereco,\n"
             "       CASE WHEN ") +
         cob +
         QStringLiteral(
             " THEN c.bairro_cobranca ELSE c.bairro END AS bairro,\n"
             "       CASE WHEN ") +
         cob +
         QStringLiteral(
             " THEN c.cep_cobranca ELSE c.cep END AS cep,\n"
             "       CASE WHEN c.tipo_pessoa = 'F' OR length(translate(c.cgc, './-', '')) = 11 "
             "THEN 'F' ELSE 'J' END AS tipo_inscricao,\n"
             "       c.razao_social AS nome_cliente,\n"
             "       tr.codigo_cliente || '/' || coalesce(tr.codigo_representante::text, '') AS "
             "codigo_cliente_representante,\n"
             "       CASE WHEN ") +
         cob +
         QStringLiteral(
             " THEN coalesce(cidc.uf, c.uf) ELSE coalesce(cid.uf, c.uf) END AS uf,\n"
             "       tr.codigo_empresa, emp.cgc AS cnpj, emp.razao_social AS nome_empresa,\n"
             "       tr.codigo_representante, tr.codigo_cliente,\n"
             "       CASE WHEN ") +
         cob +
         QStringLiteral(
             " THEN cidc.descricao ELSE cid.descricao END AS cidade,\n"
             "       vp.valor_minimo_boleto, e.nao_emite_boleto_faturamento, vp.taxa_adicional,\n"
             "       c.instrucao_cobranca AS instrucao, e.observacao AS observacao_especie,\n"
             "       CASE WHEN c.utiliza_mora_diaria = 1 THEN c.percentual_mora_diaria ELSE "
             "e.percentual_mora END / 100 AS mora,\n"
             "       tr.codigo_banco,\n"
             "       CASE WHEN ctc.sequencial_conta_corrente IS NOT NULL THEN bc.local_pagamento "
             "ELSE b.local_pagamento END\n"
             "         AS local_pagamento,\n"
             "       e.carteira, e.carteira_impressao, e.especie_boleto,\n"
             "       k.nome_cedente, k.imprime_endereco_cedente,\n"
             "       CASE WHEN k.imprime_endereco_cedente = 1\n"
             "            THEN coalesce(k.endereco, '') || coalesce(', ' || k.numero, '') || "
             "coalesce(' - ' || k.bairro, '')\n"
             "                 || coalesce(' - ' || k.cidade, '') || coalesce('/' || k.uf, '') || "
             "coalesce(' CEP ' || k.cep, '')\n"
             "            ELSE coalesce(emp.endereco, '') || coalesce(', ' || emp.numero, '') || "
             "coalesce(' - ' || emp.bairro, '') END\n"
             "         AS endereco_cedente,\n"
             "       coalesce(ctc.imprime_sacador_avalista, k.imprime_sacador_avalista) AS "
             "imprime_sacador_avalista,\n"
             "       coalesce(ctc.sacador_avalista, k.sacador_avalista) AS sacador_avalista,\n"
             "       coalesce(ctc.cpf_cnpj_avalista, k.cpf_cnpj_avalista, emp.cgc) AS "
             "sacador_avalista_cnpj,\n"
             "       k.uso_banco_cobranca, k.imprime_digito_verificador, "
             "k.nosso_numero_regra_padrao,\n"
             "       e.aceite_cobranca,\n"
             "       CASE WHEN coalesce(b.tipo_numeracao_boleto, 'B') = 'B' THEN "
             "b.codigo_empresa_banco ELSE k.codigo_cedente END\n"
             "         AS codigo_cedente,\n"
             "       CASE WHEN coalesce(b.tipo_numeracao_boleto, 'B') = 'B' THEN "
             "b.digito_empresa_banco ELSE k.digito_cedente END\n"
             "         AS digito_cedente,\n"
             "       coalesce(k.codigo_empresa_banco, b.codigo_empresa_banco) AS "
             "codigo_empresa_banco,\n"
             "       k.identificacao_empresa_cobranca,\n"
             "       k.sequencial_conta_corrente AS seq_conta_corrente_default,\n"
             "       k.numero_conta AS conta_corrente_default, k.digito AS "
             "digito_conta_corrente_default,\n"
             "       k.tipo_conta,\n") +
         plugboleto +
         QStringLiteral(
             "       tr.multa, ns.nota_saida, ns.sequencial_nota_saida,\n"
             "       k.seq_conta_correspondente, agc.codigo_banco AS banco_correspondente,\n"
             "       c.complemento,\n"
             "       coalesce((SELECT sum(CASE WHEN ic.tipo_modificacao = 'S' THEN -1 ELSE 1 END\n"
             "                            * CAST(nullif(replace(trim(it.complemento), ',', '.'), "
             "'') AS numeric))\n"
             "                   FROM zorva_fin.instrucao_titulo it\n"
             "                   JOIN zorva_fin.instrucao_cobranca ic ON ic.id_instrucao_cobranca "
             "= it.id_instrucao_cobranca\n"
             "                  WHERE it.sequencial_titulo_receber = tr.sequencial_titulo_receber\n"
             "                    AND ic.campo_modificacao = 'A' AND ic.tipo_complemento = 'N'\n") +
         naoEnviar +
         QStringLiteral(
             "                ), 0) AS desconto_abatimento,\n"
             "       coalesce(e.tipo_identificador_boleto, 4) AS tipo_identificador_boleto,\n"
             "       coalesce(e.cobranca_registrada, 1) AS cobranca_registrada,\n"
             "       ") +
         parcela +
         QStringLiteral(
             " AS parcela,\n"
             "       e.tipo_cobranca_carteira, k.utiliza_cobrebemx, tr.id_especie_cobranca,\n"
             "       fp.email_financeiro, coalesce(k.cip, '000') AS cip,\n"
             "       ") +
         numeroTitulo +
         QStringLiteral(
             " AS numero_documento,\n"
             "       round(tr.valor * coalesce(tr.multa, 0) / 100, 2) AS valor_multa,\n"
             "       coalesce(ctc.boleto_responsabilidade, k.boleto_responsabilidade, 'B') AS "
             "boleto_responsabilidade,\n"
             "       tr.dias_protesto, k.codigo_convenio_pagamento, "
             "k.linha_digitavel_recib_pagador,\n"
             "       tr.supplier_codigo_autorizacao,\n") +
         daycoval +
         QStringLiteral(
             "       k.nome_beneficiario, b.numero_documento_boleto, e.impressao_vencimento_fat,\n"
             "       e.percentual_mora AS percentual_mora_diaria,\n"
             "       k.nosso_numero_ini, k.nosso_numero_fim, k.prefixo_boleto, "
             "k.quantidade_resta_msg, k.flag_mensagem,\n"
             "       coalesce(tr.situacao_aprovacao, 'A') AS situacao_aprovacao\n"
             "  FROM zorva_fin.titulo_receber tr\n"
             "  JOIN zorva_fin.especie_cobranca e ON e.id_especie_cobranca = "
             "tr.id_especie_cobranca AND e.tipo = 'CO'\n"
             "  JOIN zorva_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente\n"
             "  LEFT JOIN zorva_fin.cidade cid ON cid.id_cidade = c.codigo_cidade\n"
             "  LEFT JOIN zorva_fin.cidade cidc ON cidc.id_cidade = c.codigo_cidade_cobranca\n"
             "  JOIN zorva_fis.empresa emp ON emp.codigo_empresa = tr.codigo_empresa\n"
             "  LEFT JOIN zorva_ven.parametros vp ON vp.codigo_empresa = tr.codigo_empresa\n"
             "  LEFT JOIN zorva_fin.parametros fp ON fp.codigo_empresa = tr.codigo_empresa\n") +
         banco +
         QStringLiteral(
             "  LEFT JOIN zorva_fin.conta_corrente ct ON ct.sequencial_conta_corrente = "
             "tr.sequencial_conta_corrente\n"
             "  LEFT JOIN zorva_fin.conta_corrente k\n"
             "    ON k.sequencial_conta_corrente = coalesce(tr.sequencial_conta_corrente, "
             "b.sequencial_conta_corrente)\n"
             "  LEFT JOIN zorva_fin.conta_corrente ctc ON ctc.sequencial_conta_corrente = "
             "k.seq_conta_correspondente\n"
             "  LEFT JOIN zorva_fin.agencia agc ON agc.sequencial_agencia = "
             "ctc.sequencial_agencia\n"
             "  LEFT JOIN zorva_fin.banco bc ON bc.codigo_banco = agc.codigo_banco\n"
             "  LEFT JOIN zorva_fin.parametros_cobranca pc ON pc.sequencial_conta_corrente = "
             "k.sequencial_conta_corrente\n") +
         nota +
         QStringLiteral(
             " WHERE tr.data_baixa IS NULL\n"
             ") t\n"
             " WHERE true\n"
             "   /*CRITERIO-00(R) AND t.sequencial_titulo_receber IN (SELECT ci.numero FROM "
             "zorva.clausula_in ci WHERE ci.chave = 10) CRITERIO-00(R)*/\n"
             "   /*CRITERIO-01(R) AND t.sequencial_nota_saida IN (SELECT ci.numero FROM "
             "zorva.clausula_in ci WHERE ci.chave = 9) CRITERIO-01(R)*/\n");
}

// Turns a criterion that sits in an SQL comment into live text and leaves the other markers alone.
// For marker X, the comment "X(R) AND a = 1 X(R)" becomes the plain condition AND a = 1 between
// two short comments, X(I) and X(F). A marker that does not occur leaves the statement as it was.
QString Liga(QString sql, const QString& marcador) {
  const QString abre = QStringLiteral("/*") + marcador + QStringLiteral("(R)");
  const QString fecha = marcador + QStringLiteral("(R)*/");
  // Repeats because a marker can occur more than once: CRITERIO-01 stands twice in the laser text,
  // once in the invoice join and once at the end. Both have to be turned on together.
  for (;;) {
    const qsizetype i = sql.indexOf(abre);
    if (i < 0) break;
    const qsizetype f = sql.indexOf(fecha, i + abre.size());
    // An opening mark without its closing one ends the search, and that criterion stays commented
    // out.
    if (f < 0) break;
    QString dentro = sql.mid(i + abre.size(), f - i - abre.size());
    // Inside a criterion a doubled colon stands for a single one, so ::X comes out as :X. A cast
    // written as x::text would be damaged by this; write CAST(x AS text) in criteria instead.
    dentro.replace(QStringLiteral("::"), QStringLiteral(":"));
    // The new marks end in (I) and (F), not (R), so the next search does not find them again. If
    // (R) were kept, the loop would not end.
    sql = sql.left(i) + QStringLiteral("/*") + marcador + QStringLiteral("(I)*/") + dentro +
          QStringLiteral("/*") + marcador + QStringLiteral("(F)*/") + sql.mid(f + fecha.size());
  }
  return sql;
}

// Reads the first row only and gives an empty string when there is none, which spares the callers
// a row check. They cannot tell a missing row from an empty value by it.
QString Texto(const data::Result& r, int col) { return r.rowCount() ? r.text(0, col) : QString(); }

// A statement each slip of a run takes again: planned on the server once per
// connection. As exec does, a pending incremental read is read first, so that
// outside a transaction the statement still commits on its own.
data::Result porSlip(data::Session& s, const QString& sql, const QVector<BoundValue>& values) {
  s.finishFetch();
  return s.execPreparedBeside(sql, values);
}

// The range row of the warning from column `first` on: type, counter, bank, account,
// start, end, message flag, slips left at the message.
DadosFaixa faixaDe(const data::Result& r, int first) {
  // The caller must have made sure that there is a row. The offset exists because the same eight
  // columns begin at 0 in LeFaixaNossoNumero and at 1 in the combined statement, where the number
  // comes first; both column lists must keep this order.
  DadosFaixa d;
  d.tipoNumeracao = r.text(0, first);
  d.numeroBoleto = r.value(0, first + 1).toDouble();
  d.nomeBanco = r.text(0, first + 2);
  d.nomeConta = r.text(0, first + 3);
  // Set only when the range has an end, so a null end is not turned into the number 0. The index
  // jumps from 3 to 5 because the start of the range, at 4, is not kept.
  if (!r.isNull(0, first + 5)) d.fim = r.value(0, first + 5).toDouble();
  d.flagMensagem = r.value(0, first + 6).toInt();
  d.quantidadeRestaMsg = r.value(0, first + 7).toDouble();
  return d;
}

// The homologation row from column `first` on: id, homologated flag, key, version.
Homologacao homologacaoDe(const data::Result& r, int first) {
  // Needs an existing row, as faixaDe does. The version stays text here and is converted only when
  // EnviaChaveHomologacao writes it back.
  Homologacao h;
  h.id = r.value(0, first).toLongLong();
  h.homologado = r.text(0, first + 1);
  h.chave = r.text(0, first + 2);
  h.versao = r.text(0, first + 3);
  return h;
}

}  // namespace

// The text has two named parameters, :OPCAO_VALOR and :DATA_BASE, for the caller to bind. Both
// criteria are still off, so run as it stands it would select all unsettled titles that pass the
// joins; pass it through SqlBoletoDaOrigem or SqlBoletoImpressaoDireta first.
QString SqlBoletoLaser() { return SqlBoleto(false); }
// Takes the same parameters and criteria as the laser text but is stricter in its joins: a title
// without an invoice or without a bank row does not appear. It has no criterion inside its invoice
// join, so the invoice is picked first and filtered afterwards.
QString SqlBoletoAvulso() { return SqlBoleto(true); }

// Takes either base text and turns on just one criterion. The origin must agree with the list that
// was filled: A reads invoice ids under key 9, other values read title ids under key 10. If the
// wrong key was filled, the statement matches whatever that other list holds.
QString SqlBoletoDaOrigem(const QString& sqlBase, const QString& origem) {
  // Sorting by invoice and then by title keeps the slips of one invoice together and in a stable
  // order.
  if (origem == QLatin1String("A"))
    return Liga(sqlBase, QStringLiteral("CRITERIO-01")) +
           QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
  // Selected titles come out in title order, whatever order their ids were passed in.
  return Liga(sqlBase, QStringLiteral("CRITERIO-00")) +
         QStringLiteral(" ORDER BY t.sequencial_titulo_receber ");
}

// Selects by invoice, like origin A, so the invoice ids must be under key 9. It sorts by invoice
// alone, which leaves the order of several titles of one invoice to the server.
QString SqlBoletoImpressaoDireta(const QString& sqlBase) {
  return Liga(sqlBase, QStringLiteral("CRITERIO-01")) + QStringLiteral(" ORDER BY t.nota_saida ");
}

// Stores the ids that the criteria look up, one row each, so the SQL text stays the same however
// many there are. Use key 9 for invoices and key 10 for titles. An empty list leaves the key
// empty, and a criterion on it then selects nothing.
void PreencheClausulaIn(data::Session& s, int chave, const QList<qlonglong>& ids) {
  // The old ids must go first; otherwise the titles of an earlier run under this key would be
  // selected again.
  LimpaClausulaIn(s, chave);
  // The id is bound as a double, as title ids are throughout these functions. That is exact for
  // whole numbers up to 2^53, about 9 quadrillion.
  for (qlonglong id : ids)
    s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES ($1, $2)"),
           {BoundValue{chave}, BoundValue{double(id)}});
}

// Deletes the rows of this key alone, so a list held under the other key survives.
void LimpaClausulaIn(data::Session& s, int chave) {
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = $1"), {BoundValue{chave}});
}

// Under METODO_E companies 1 and 2 issue their slips in the name of 3 and 4: 1 gives 3, 2 gives 4,
// and 5 stays 5. With other methods the company is returned unchanged.
int EmpresaCedente(int empresa, const QString& metodoFaturamento) {
  if (metodoFaturamento == QLatin1String("METODO_E")) {
    if (empresa == 1) return 3;
    if (empresa == 2) return 4;
  }
  return empresa;
}

// Looks up the company that EmpresaCedente returns, which may differ from the one passed in. No
// value means that this company has no row; callers must check before printing the issuer's data.
std::optional<DadosCedente> LeDadosCedente(data::Session& s, int empresa,
                                           const QString& metodoFaturamento) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT razao_social AS cedente, cgc, coalesce(endereco, '') || coalesce(', ' "
                     "|| numero, ''),"
                     " cep, bairro, cidade, uf FROM zorva_fis.empresa WHERE codigo_empresa = $1"),
      {BoundValue{EmpresaCedente(empresa, metodoFaturamento)}});
  if (!r.rowCount()) return std::nullopt;
  // The struct is filled by position, so the order of the selected columns and the order of its
  // fields have to change together.
  return DadosCedente{r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3),
                      r.text(0, 4), r.text(0, 5), r.text(0, 6)};
}

// Reads two independent parameter rows, sales and finance, and records for each whether it was
// there. The flags are needed because an absent row leaves the fields at their defaults, which
// could pass for real settings.
ParametrosBoleto LeParametros(data::Session& s, int empresa) {
  ParametrosBoleto p;
  const data::Result v =
      s.exec(QStringLiteral("SELECT valor_minimo_boleto, taxa_adicional, desconto_abatimento_boleto"
                            " FROM zorva_ven.parametros WHERE codigo_empresa = $1"),
             {BoundValue{empresa}});
  if (v.rowCount()) {
    p.temVendas = true;
    // A null amount reads as 0 here, as does the fee below.
    p.valorMinimoBoleto = v.value(0, 0).toDouble();
    p.taxaAdicional = v.value(0, 1).toDouble();
    // Kept as a variant, not converted, so that the caller can still tell null from 0. The same
    // holds for imprimeComprovanteEntrega below.
    p.descontoAbatimentoBoleto = v.value(0, 2);
  }
  const data::Result f =
      s.exec(QStringLiteral("SELECT imprime_comprovante_entrega, caminho_imagens_cobrebemx"
                            " FROM zorva_fin.parametros WHERE codigo_empresa = $1"),
             {BoundValue{empresa}});
  if (f.rowCount()) {
    p.temFinanceiro = true;
    p.imprimeComprovanteEntrega = f.value(0, 0);
    p.caminhoImagensCobreBemX = f.text(0, 1);
  }
  return p;
}

// The account's own note replaces the bank's when its flag is 1, even if that note is null. With a
// null account the join finds nothing and the CASE falls through to the bank's note. The second
// column counts only together with the account's own note and is 0 otherwise.
ObservacaoBanco LeObservacaoBanco(data::Session& s, int banco, const QVariant& conta) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT CASE WHEN cc.utiliza_observacao_boleto = 1 THEN cc.observacao_boleto "
                     "ELSE b.observacao_boleto END,"
                     "       CASE WHEN cc.utiliza_observacao_boleto = 1 THEN "
                     "coalesce(cc.gerar_obs_padrao_variaveis, 0) ELSE 0 END"
                     "  FROM zorva_fin.banco b"
                     "  LEFT JOIN zorva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = $2"
                     " WHERE b.codigo_banco = $1"),
      {BoundValue{banco}, BoundValue{Nulo(conta), data::FieldType::Float}});
  ObservacaoBanco o;
  // An unknown bank gives back the default object, not an error.
  if (r.rowCount()) {
    if (!r.isNull(0, 0)) o.observacao = r.text(0, 0);
    o.gerarObsPadraoVariaveis = r.value(0, 1).toInt();
  }
  return o;
}

// No value covers two cases, an unknown bank and a bank without a layout. A layout stored as an
// empty string is still returned as a value.
std::optional<QString> LeHtmlBoletoCobreBemX(data::Session& s, int banco) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT html_boleto_cobrebemx FROM zorva_fin.banco WHERE codigo_banco = $1"),
      {BoundValue{banco}});
  if (!r.rowCount() || r.isNull(0, 0)) return std::nullopt;
  return r.text(0, 0);
}

// Brings the data of two accounts into one row. Each half of the union fills its own columns and
// leaves the other's null, and max, which ignores nulls, folds them together: rows (1234, null)
// and (null, 0567) become (1234, 0567).
AgenciaBoleto LeAgenciaBoleto(data::Session& s, const QVariant& conta,
                              const QVariant& contaCorrespondente) {
  // An aggregate without GROUP BY returns one row even when nothing matches, so an unknown or null
  // account shows up as null columns, not as an absent row.
  const data::Result r = s.exec(
      QStringLiteral("SELECT max(d_ag), max(d_dag), max(d_cc), max(d_dcc), max(d_pre),"
                     "       max(c_ag), max(c_dag), max(c_cc), max(c_dcc), max(c_pre), max(posto)"
                     "  FROM (SELECT ag.codigo_agencia AS d_ag, ag.digito_agencia AS d_dag, "
                     "cc.numero_conta AS d_cc,"
                     "               cc.digito AS d_dcc, cc.prefixo_boleto AS d_pre, NULL AS c_ag, "
                     "NULL AS c_dag, NULL AS c_cc,"
                     "               NULL AS c_dcc, NULL AS c_pre, cc.posto_agencia AS posto"
                     "          FROM zorva_fin.conta_corrente cc JOIN zorva_fin.agencia ag ON "
                     "ag.sequencial_agencia = cc.sequencial_agencia"
                     "         WHERE cc.sequencial_conta_corrente = $1"
                     "        UNION ALL"
                     "        SELECT NULL, NULL, NULL, NULL, NULL, ag.codigo_agencia, "
                     "ag.digito_agencia, cc.numero_conta,"
                     "               cc.digito, cc.prefixo_boleto, cc.posto_agencia"
                     "          FROM zorva_fin.conta_corrente cc JOIN zorva_fin.agencia ag ON "
                     "ag.sequencial_agencia = cc.sequencial_agencia"
                     "         WHERE cc.sequencial_conta_corrente = $2) u"),
      {BoundValue{Nulo(conta), data::FieldType::Float},
       BoundValue{Nulo(contaCorrespondente), data::FieldType::Float}});
  AgenciaBoleto a;
  // Columns 0 to 4 belong to the default account and 5 to 9 to the correspondent one, in the same
  // order: agency, its digit, account, its digit, prefix.
  a.codigoAgenciaDefault = Texto(r, 0);
  a.digitoAgenciaDefault = Texto(r, 1);
  a.numeroContaDefault = Texto(r, 2);
  a.digitoContaDefault = Texto(r, 3);
  a.prefixoBoletoDefault = Texto(r, 4);
  a.codigoAgenciaCorrespondente = Texto(r, 5);
  a.digitoAgenciaCorrespondente = Texto(r, 6);
  a.numeroContaCorrespondente = Texto(r, 7);
  a.digitoContaCorrespondente = Texto(r, 8);
  a.prefixoBoletoCorrespondente = Texto(r, 9);
  a.postoAgencia = Texto(r, 10);
  return a;
}

// Reads a single configuration row; if the table is empty, the three settings come back as empty
// strings. They are assigned by position, in the order selected.
ConfiguracaoBoleto LeConfiguracao(data::Session& s) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT /*PRG# 9070*/ calculo_faturamento, calculo_mora, calculo_multa "
                            "FROM zorva.config_zorva LIMIT 1"));
  return {Texto(r, 0), Texto(r, 1), Texto(r, 2)};
}

// This is a write as well as a read, so do not call it just to look at a title's number.
// GeraNossoNumeroComFaixa gets the number together with its range and homologation in one round
// trip.
QString GeraNossoNumero(data::Session& s, qlonglong titulo) {
  // One statement: outside a transaction it commits on its own, inside one it runs under
  // its savepoint. The routine returns the number it stored on the title, read here as
  // the title's column reads (numeric(20)).
  const data::Result r = porSlip(
      s, QStringLiteral("SELECT CAST(pkg_titulo_receber.geranossonumero($1) AS numeric(20))"),
      {BoundValue{double(titulo)}});
  return Texto(r, 0);
}

// Reads the range alone, without taking a number. Its eight columns have the layout that faixaDe
// expects, starting at 0. No value means that the routine returned no row for this bank and
// account.
std::optional<DadosFaixa> LeFaixaNossoNumero(data::Session& s, const QVariant& banco,
                                             const QVariant& conta) {
  const data::Result r = porSlip(
      s,
      QStringLiteral(
          "SELECT /*PRG# 4405*/ tipo, numero_boleto, nome_banco, nome_conta, nosso_numero_ini,"
          "       nosso_numero_fim, flag_mensagem, quantidade_resta_msg"
          "  FROM pkg_titulo_receber.faixa_nosso_numero($1, $2)"),
      {BoundValue{Nulo(banco), data::FieldType::Float},
       BoundValue{Nulo(conta), data::FieldType::Float}});
  if (!r.rowCount()) return std::nullopt;
  return faixaDe(r, 0);
}

// Returns the newest stored slip of the title. When two have the same creation time the higher id
// wins, so the answer does not vary between calls.
std::optional<BoletoGuardado> LeBoletoGuardado(data::Session& s, qlonglong titulo) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT /*PRG# 0000*/ boleto_impresso, nome_arquivo FROM zorva_fin.titulo_receber_boleto"
          " WHERE sequencial_titulo_receber = $1"
          " ORDER BY data_criacao DESC, id_titulo_receber_boleto DESC LIMIT 1"),
      {BoundValue{double(titulo)}});
  if (!r.rowCount()) return std::nullopt;
  // The name comes first in the struct but second in the select, hence the crossed indexes.
  return BoletoGuardado{r.text(0, 1).trimmed(), r.value(0, 0).toByteArray()};
}

// Asks only whether a row exists, without fetching the stored file as LeBoletoGuardado would.
bool ExisteBoletoGerado(data::Session& s, qlonglong titulo) {
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_fin.titulo_receber_boleto WHERE "
                               "sequencial_titulo_receber = $1 LIMIT 1"),
                {BoundValue{double(titulo)}})
             .rowCount() > 0;
}

// Has two targets. With an item id it overwrites the slip fields of that existing item; without
// one it adds a new row for the title and updates the title's own line. The caller must hand the
// returned Pending to ConfereBoletoGerado with the same slip, for only there does a write that hit
// no row become an error.
data::Pending EnviaBoletoGerado(data::Session& s, const BoletoGerado& b) {
  QFile f(b.caminho);
  // The file is opened before anything is sent, so an unreadable PDF throws with the database
  // untouched.
  if (!f.open(QIODevice::ReadOnly)) throw sys::FileError(b.caminho, f.errorString());
  const QByteArray pdf = f.readAll();
  // Only the file name is stored; the directory is local to the machine that printed.
  const QString nome = QFileInfo(b.caminho).fileName();
  QVector<BoundValue> linhas;
  // Eight values are bound whatever the number of lines, because both statements have eight fixed
  // columns for them. With three lines, columns 4 to 8 get empty strings; lines past the eighth
  // are not stored in these columns.
  for (int i = 0; i < 8; ++i)
    linhas << BoundValue{i < b.linhas.size() ? b.linhas[i] : QString(), data::FieldType::String};
  // One statement each, so the row and the title's line are written together or not at
  // all, in one round trip.
  if (b.idSerasaPefinItem != 0) {
    // Values are bound by position: the file, its name, the digit line and the payment place are
    // $1 to $4.
    QVector<BoundValue> v{BoundValue{pdf}, BoundValue{nome}, BoundValue{b.linhaDigitavel},
                          BoundValue{b.localPagamento}};
    // The eight lines take $5 to $12, and the item id is $13 in the WHERE clause.
    v << linhas << BoundValue{double(b.idSerasaPefinItem)};
    return s.sendBeside(QStringLiteral("UPDATE zorva_fin.serasa_pefin_item SET boleto_impresso = "
                                       "$1, nome_arquivo = $2, linha_digitavel = $3,"
                                       " local_pagamento = $4, linha_instrucao_1 = $5, "
                                       "linha_instrucao_2 = $6, linha_instrucao_3 = $7,"
                                       " linha_instrucao_4 = $8, linha_instrucao_5 = $9, "
                                       "linha_instrucao_6 = $10, linha_instrucao_7 = $11,"
                                       " linha_instrucao_8 = $12 WHERE id_serasa_pefin_item = $13"),
                        v);
  }
  QString mensagem;
  // Each line gets a line feed after it, the last one included, so two lines give a text with two
  // line feeds.
  for (const QString& l : b.mensagem) mensagem += l + u'\n';
  // In the insert the title, name, file, origin and amount are $1 to $5.
  QVector<BoundValue> v{BoundValue{double(b.titulo)}, BoundValue{nome}, BoundValue{pdf},
                        BoundValue{b.origem}, BoundValue{b.valor}};
  // The eight lines follow as $6 to $13, then the full message as $14 and the justification as
  // $15. Adding a value in the middle shifts the numbers in the SQL after it.
  v << linhas << BoundValue{mensagem, data::FieldType::String}
    << BoundValue{b.justificativa, data::FieldType::String};
  // Bound last, as $16, although the SQL uses it first, in the update of the title.
  v << BoundValue{b.linhaDigitavel, data::FieldType::String};
  // The row is written only with the title's line: a title that is not there writes
  // neither.
  return s.sendBeside(
      QStringLiteral(
          "WITH t AS (UPDATE zorva_fin.titulo_receber SET linha_digitavel_boleto = CAST($16 AS "
          "text)"
          "            WHERE sequencial_titulo_receber = $1 RETURNING sequencial_titulo_receber)"
          " INSERT INTO zorva_fin.titulo_receber_boleto"
          " (id_titulo_receber_boleto, sequencial_titulo_receber, nome_arquivo, boleto_impresso, "
          "usuario_criacao,"
          "  data_criacao, origem, valor_boleto, linha_instrucao_1, linha_instrucao_2, "
          "linha_instrucao_3,"
          "  linha_instrucao_4, linha_instrucao_5, linha_instrucao_6, linha_instrucao_7, "
          "linha_instrucao_8,"
          "  mensagem_completa, justificativa)"
          " SELECT nextval('zorva_fin.sq_titulo_receber_boleto'), t.sequencial_titulo_receber, "
          "CAST($2 AS text), $3,"
          "  zorva.usuario(), localtimestamp, CAST($4 AS text), $5, CAST($6 AS text), CAST($7 AS "
          "text),"
          "  CAST($8 AS text), CAST($9 AS text), CAST($10 AS text), CAST($11 AS text), CAST($12 AS "
          "text),"
          "  CAST($13 AS text), CAST($14 AS text), CAST($15 AS text)"
          "  FROM t"),
      v);
}

// Completes EnviaBoletoGerado: takes the answer and throws unless exactly one row was written. The
// slip passed here must be the one that was sent, since its fields decide which message is raised.
void ConfereBoletoGerado(const BoletoGerado& b, data::Pending& enviado) {
  const data::Result r = enviado.take();
  // For the title's slip the server counts the rows of the main INSERT, not those of the UPDATE in
  // front of it. A title that does not exist gives that INSERT nothing to select, so the count is
  // 0.
  if (r.rowsAffected() == 1) return;
  // the item's key or the title is not there: nothing was written
  if (b.idSerasaPefinItem != 0)
    throw data::DatabaseError::rowCount(
        QStringLiteral("A instrução deveria afetar exatamente um registro, mas afetou %1.")
            .arg(r.rowsAffected()));
  throw data::DatabaseError::rowCount(
      QStringLiteral("O título %1 não foi encontrado para guardar o boleto.").arg(b.titulo));
}

// Returns a default Homologacao when the pair of species and account has no row, and also when
// either is null. Note that the species is $1 and the account $2, the reverse of the argument
// order.
Homologacao LeHomologacao(data::Session& s, const QVariant& conta, const QVariant& especie) {
  const data::Result r = porSlip(
      s,
      QStringLiteral(
          "SELECT hb.id_homologacao_boleto, hb.homologado, hb.chave_boleto, hb.versao_chave_boleto"
          "  FROM zorva_fin.homologacao_boleto hb"
          " WHERE hb.id_especie_cobranca = $1 AND hb.sequencial_conta_corrente = $2"),
      {BoundValue{Nulo(especie), data::FieldType::Float},
       BoundValue{Nulo(conta), data::FieldType::Float}});
  return r.rowCount() ? homologacaoDe(r, 0) : Homologacao{};
}

// Sends and waits at once, for callers with nothing to do meanwhile. To overlap other work, call
// EnviaNossoNumeroComFaixa and pass its taken result to NossoNumeroDaResposta.
NossoNumeroTomado GeraNossoNumeroComFaixa(data::Session& s, qlonglong titulo, const QVariant& banco,
                                          const QVariant& conta, const QVariant& contaHomologacao,
                                          const QVariant& especie) {
  return NossoNumeroDaResposta(
      EnviaNossoNumeroComFaixa(s, titulo, banco, conta, contaHomologacao, especie).take());
}

// Takes the number, its range and the homologation in one statement. The answer holds the number
// in column 0, the range in 1 to 8 and the homologation in 9 to 12; NossoNumeroDaResposta depends
// on these positions. The outer lateral join keeps the row when no homologation exists, so a
// number already taken is not lost to the caller. The account for the range and the one for the
// homologation are separate arguments and may differ.
data::Pending EnviaNossoNumeroComFaixa(data::Session& s, qlonglong titulo, const QVariant& banco,
                                       const QVariant& conta, const QVariant& contaHomologacao,
                                       const QVariant& especie) {
  return s.sendBeside(
      QStringLiteral(
          "SELECT CAST(f.numero AS numeric(20)), f.tipo, f.numero_boleto, f.nome_banco, "
          "f.nome_conta,"
          " f.nosso_numero_ini, f.nosso_numero_fim, f.flag_mensagem, f.quantidade_resta_msg,"
          " h.id_homologacao_boleto, h.homologado, h.chave_boleto, h.versao_chave_boleto"
          "  FROM pkg_titulo_receber.geranossonumero_faixa($1, $2, $3) f"
          "  LEFT JOIN LATERAL (SELECT hb.id_homologacao_boleto, hb.homologado, hb.chave_boleto,"
          "                            hb.versao_chave_boleto"
          "                       FROM zorva_fin.homologacao_boleto hb"
          "                      WHERE hb.id_especie_cobranca = $4 AND "
          "hb.sequencial_conta_corrente = $5"
          "                      LIMIT 1) h ON true"),
      {BoundValue{double(titulo)}, BoundValue{Nulo(banco), data::FieldType::Float},
       BoundValue{Nulo(conta), data::FieldType::Float},
       BoundValue{Nulo(especie), data::FieldType::Float},
       BoundValue{Nulo(contaHomologacao), data::FieldType::Float}});
}

// Splits the combined row into its three parts. Without a row the number is empty, and the range
// and homologation keep their defaults.
NossoNumeroTomado NossoNumeroDaResposta(const data::Result& r) {
  NossoNumeroTomado n;
  n.numero = Texto(r, 0);
  // A null type in column 1 is read as no range, so the warning data stays unset.
  if (r.rowCount() && !r.isNull(0, 1)) n.faixa = faixaDe(r, 1);
  // Column 9 is the homologation id, which is null when the outer join found nothing. Testing it
  // avoids building an entry with id 0 out of nulls.
  if (r.rowCount() && !r.isNull(0, 9)) n.homologacao = homologacaoDe(r, 9);
  return n;
}

// Empties the whole table, not just one account or title. Run it before GravaDivergencias, so that
// ExisteDivergenciaHomologacao does not answer for differences left from earlier.
void LimpaDivergencias(data::Session& s) {
  s.exec(QStringLiteral("DELETE FROM zorva_fin.divergencia_homologacao_boleto"));
}

// Writes one row for each changed field, with its old and new value. An empty list writes nothing,
// and ExisteDivergenciaHomologacao then finds no rows if the table was cleared before.
void GravaDivergencias(data::Session& s, const QVariant& conta, const QVariant& especie,
                       qlonglong titulo, const QVector<Divergencia>& divergencias) {
  for (const Divergencia& d : divergencias)
    s.exec(QStringLiteral("INSERT INTO zorva_fin.divergencia_homologacao_boleto"
                          " (sequencial_conta_corrente, id_especie_cobranca, "
                          "sequencial_titulo_receber, campo_alterado,"
                          "  valor_antigo, valor_novo) VALUES ($1, $2, $3, $4, $5, $6)"),
           {BoundValue{Nulo(conta), data::FieldType::Float},
            BoundValue{Nulo(especie), data::FieldType::Float}, BoundValue{double(titulo)},
            BoundValue{d.campo, data::FieldType::String},
            BoundValue{d.antigo, data::FieldType::String},
            BoundValue{d.novo, data::FieldType::String}});
}

// Looks at the whole table without filtering by account, species or title, so the answer means
// something for the current run only after LimpaDivergencias.
bool ExisteDivergenciaHomologacao(data::Session& s) {
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_fin.divergencia_homologacao_boleto LIMIT 1"))
             .rowCount() > 0;
}

// Stores the key exactly as passed, so the caller has to scramble it beforehand. A homologated
// flag that is already set is kept, and a null one becomes 0. The answer is not looked at here;
// the caller has to take the returned Pending to learn of a failure.
data::Pending EnviaChaveHomologacao(data::Session& s, const Homologacao& h,
                                    const QString& chaveEmbaralhada, const QVariant& conta,
                                    const QVariant& especie, qlonglong titulo) {
  bool ok = false;
  int versao = h.versao.toInt(&ok);
  // The version is written back, not raised: "3" stays 3, while an empty or non-numeric text
  // starts at 1.
  if (!ok) versao = 1;
  // the key and its history row in one statement
  return s.sendBeside(
      QStringLiteral(
          "WITH h AS (UPDATE zorva_fin.homologacao_boleto SET chave_boleto = $1,"
          " homologado = coalesce(homologado, 0), data_chave_boleto = localtimestamp,"
          " usuario_chave_boleto = zorva.usuario(), versao_chave_boleto = $2"
          " WHERE id_homologacao_boleto = $3)"
          " INSERT INTO zorva_fin.historico_homologacao"
          " (id_historico_homologacao, sequencial_conta_corrente, id_especie_cobranca, tipo,"
          "  sequencial_titulo_receber, usuario, data)"
          " VALUES (nextval('zorva_fin.sq_historico_homologacao'), $4, $5, 'B', $6, "
          "zorva.usuario(), localtimestamp)"),
      {BoundValue{chaveEmbaralhada, data::FieldType::String}, BoundValue{versao},
       BoundValue{double(h.id)}, BoundValue{Nulo(conta), data::FieldType::Float},
       BoundValue{Nulo(especie), data::FieldType::Float}, BoundValue{double(titulo)}});
}

// False means either that the title's company has slip e-mails turned off or that the title or its
// parameter row does not exist. LeDadosEmail applies the same condition in its join, so the two
// agree.
bool EmpresaEnviaBoleto(data::Session& s, qlonglong titulo) {
  return s.exec(QStringLiteral("SELECT 1\n"
                               "  FROM ZORVA_FIN.TITULO_RECEBER TR,\n"
                               "       ZORVA_FIN.PARAMETROS P\n"
                               " WHERE TR.CODIGO_EMPRESA            = P.CODIGO_EMPRESA\n"
                               "   AND P.ENVIAR_EMAIL_BOLETO        = 1\n"
                               "   AND TR.SEQUENCIAL_TITULO_RECEBER = $1"),
                {BoundValue{double(titulo)}})
             .rowCount() > 0;
}

// Gathers in one read what the slip's e-mail needs. The join on the finance parameters also
// demands enviar_email_boleto = 1, so no value can mean that the company does not send slips as
// well as that the title is unknown. The message text and its notification process are outer
// joins: without them the row still comes back. The invoice is taken from the title's first
// relation that has one.
std::optional<DadosEmail> LeDadosEmail(data::Session& s, qlonglong titulo) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT at.assunto, at.mensagem, pn.remetente_default, c.razao_social, c.cgc, "
                     "c.id_entidade,"
                     "       at.id_processo_notificacao, tr.codigo_empresa, e.cgc, e.razao_social,"
                     "       coalesce(e.endereco, '') || coalesce(', ' || e.numero, ''), e.cep, "
                     "e.uf, e.cidade,"
                     "       (SELECT ns.nota_saida FROM zorva_fin.relacionamento_titulo_receber rt"
                     "          JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = "
                     "rt.sequencial_nota_saida"
                     "         WHERE rt.sequencial_titulo_receber = tr.sequencial_titulo_receber"
                     "         ORDER BY rt.id_relacionamento_titulo_receber LIMIT 1),"
                     "       tr.data_vencimento"
                     "  FROM zorva_fin.titulo_receber tr"
                     "  JOIN zorva_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente"
                     "  JOIN zorva_fin.parametros p ON p.codigo_empresa = tr.codigo_empresa AND "
                     "p.enviar_email_boleto = 1"
                     "  JOIN zorva_fis.empresa e ON e.codigo_empresa = tr.codigo_empresa"
                     "  LEFT JOIN zorva.auto_texto at ON at.id_auto_texto = p.id_auto_texto"
                     "  LEFT JOIN zorva.processo_notificacao pn ON pn.id_processo_notificacao = "
                     "at.id_processo_notificacao"
                     " WHERE tr.sequencial_titulo_receber = $1"),
      {BoundValue{double(titulo)}});
  if (!r.rowCount()) return std::nullopt;
  DadosEmail d;
  // The fields are read by position; a new column is best added at the end of the select so that
  // these indexes hold.
  d.assunto = r.text(0, 0);
  d.mensagem = r.text(0, 1);
  d.remetente = r.text(0, 2);
  d.razaoSocial = r.text(0, 3);
  d.clienteCnpj = r.text(0, 4);
  // The ids stay variants so that a null survives; BuscaEmailsEntidade accepts a null entity.
  d.idEntidade = r.value(0, 5);
  d.idProcesso = r.value(0, 6);
  d.codigoEmpresa = r.value(0, 7);
  d.empresaCnpj = r.text(0, 8);
  d.empresaRazaoSocial = r.text(0, 9);
  d.empresaEndereco = r.text(0, 10);
  d.empresaCep = r.text(0, 11);
  d.empresaUf = r.text(0, 12);
  d.empresaCidade = r.text(0, 13);
  d.notaSaida = r.text(0, 14);
  // A null due date becomes an invalid QDate, which the caller should test before formatting it.
  d.dataVencimento = r.value(0, 15).toDate();
  return d;
}

// Collects the entity's addresses of type FI, counting those without a type as FI too. Two
// addresses a and b give "a;b" in the order of their ids; a null entity, or one without a match,
// gives an empty string.
QString BuscaEmailsEntidade(data::Session& s, const QVariant& entidade) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT ee.email FROM zorva_ven.entidade en"
                            "  JOIN zorva_ven.entidade_email ee ON ee.id_entidade = en.id_entidade"
                            " WHERE en.id_entidade = $1 AND coalesce(ee.tipo_mail, 'FI') = 'FI'"
                            " ORDER BY ee.id_entidade_email"),
             {BoundValue{Nulo(entidade), data::FieldType::Float}});
  QStringList emails;
  for (int i = 0; i < r.rowCount(); ++i) emails << r.text(i, 0);
  return emails.join(u';');
}

QPair<QString, QString> NFeDoTitulo(data::Session& s, qlonglong titulo) {
  const data::Result r = s.exec(
      QStringLiteral(
          "select nf.numero_documento,\n"
          "       nf.serie\n"
          "  from zorva_fin.titulo_receber tr\n"
          "  join zorva_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = "
          "tr.sequencial_titulo_receber\n"
          "  join zorva_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida\n"
          "  join zorva_nfe.nota_fiscal nf on nf.id_nota_fiscal = ns.id_nota_fiscal\n"
          " where tr.sequencial_titulo_receber = $1\n"
          "  and NS.situacao = 'I'\n"
          "  and nf.situacao ='A'\n"
          " limit 1"),
      {BoundValue{double(titulo)}});
  return {Texto(r, 0), Texto(r, 1)};
}

// Finds the employee whose user name is that of the database session, trimming both sides so that
// padding does not prevent the match. A user without an employee row gets an empty string, as does
// one whose mode is blank.
QString ModoEmissaoDocumento(data::Session& s) {
  const data::Result r =
      s.exec(QStringLiteral("select MODO_EMISSAO_DOCUMENTO_EDOC   \n"
                            "  from zorva_rh.funcionario f        \n"
                            " where trim(f.username) = trim(zorva.usuario()) "));
  return Texto(r, 0);
}

}  // namespace recebiveis
