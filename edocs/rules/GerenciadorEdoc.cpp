/*
 * Supplies the SQL text behind the pages of a document manager window, a few direct database reads
 * and two checks that can stop a print or an e-mail. Most list statements take no ids: they read
 * them from zorva.clausula_in under a key fixed per page (1, 14, 15, 16, or the caller's :chave),
 * so those rows must be in place before the statement runs. The statement builders touch no
 * database, while the reads run at once on the session passed in. The checks work on rows already
 * loaded and answer with a warning text, empty when nothing stands in the way.
 */
#include "edocs/rules/GerenciadorEdoc.h"

#include "edocs/rules/CancelamentoNFe.h"
#include "platform/data/Session.h"

namespace edocs {

namespace {

// Both selection checks return this same text for an empty selection.
const QString kSelecioneNota = QStringLiteral("Atenção! Selecione uma nota para prosseguir! ");

// Gives a document number as plain digits for a message. The fixed format with no decimals matters
// because the default one turns 1234567 into 1.23457e+06. Text that is not a number comes back
// unchanged, and a null gives an empty string.
QString numeroTexto(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? QString::number(d, 'f', 0) : v.toString();
}

}  // namespace

// The same SELECT is used twice around a UNION ALL, each half guarded by an opposite test on the
// installation's country code, so at most one half yields rows. The coalesce to 0 keeps a missing
// or null code from making both tests null, which would empty the page; such an installation
// follows the "visualizar" half. :id_nota_fiscal therefore occurs twice in the text.
QStringList sqlNFeGerenciador() {
  const QString colunas = QStringLiteral(
      "SELECT n.*, 1 AS sel, v.cnpj_emit,"
      "       CASE WHEN n.tipo_documento = 1 THEN 'Saída' ELSE 'Entrada' END AS tipo,"
      "       substr(zorva_nfe.descricao_situacao(n.situacao, 'NF'), 1, 100) AS situacao_nota,"
      "       substr(zorva_nfe.descricao_forma_emissao(n.forma_emissao), 1, 100) AS modo,"
      "       concat(n.numero_protocolo, ' - ',"
      "              to_char(n.data_autorizacao, 'dd/mm/yyyy HH24:MI:SS')) AS protocolo,"
      "       concat(n.numero_protocolo_cancelamento, ' - ',"
      "              to_char(n.data_cancelamento, 'dd/mm/yyyy HH24:MI:SS')) AS "
      "protocolo_cancelamento,"
      "       pkg_nota_fiscal.linha_digitavel_nota(n.sequencial_nota) AS linha_digitavel"
      "  FROM zorva_nfe.nota_fiscal n"
      "  JOIN zorva_nfe.vw_nfe2 v ON v.id_nota_fiscal = n.id_nota_fiscal"
      " WHERE n.id_nota_fiscal = :id_nota_fiscal");
  const QString pais =
      QStringLiteral("coalesce((SELECT c.codigo_pais_empresa FROM zorva.config_zorva c), 0)");
  // The pieces must be joined with a line break or a space: "UNION ALL" has no blank at either end
  // and would fuse with its neighbours. Each condition continues the WHERE that closes the column
  // block.
  return {colunas,
          QStringLiteral("   AND ") + pais + QStringLiteral(" <> 5860 AND v.visualizar = 1"),
          QStringLiteral("UNION ALL"), colunas,
          QStringLiteral("   AND ") + pais + QStringLiteral(" = 5860")};
}

// Company data is an inner join, so a note without its company row drops out, while missing sales
// parameters only turn the two print flags into 0. The two subqueries reach the order through the
// exit invoice: with several invoices the highest order number is taken, and a note without one
// gives a count of 0 and a null order. Several columns are constants, there so that readers of the
// set find the fields.
QStringList sqlNFeSelecionadaGerenciador() {
  return {
      QStringLiteral(
          "SELECT n.id_nota_fiscal, n.serie, n.especie, n.numero_documento, n.situacao,"),
      QStringLiteral("       n.chave_acesso,"),
      QStringLiteral("       substr(zorva_nfe.descricao_situacao(n.situacao, 'NF'), 1, 100) AS "
                     "situacao_nota,"),
      QStringLiteral("       substr(zorva_nfe.descricao_forma_emissao(n.forma_emissao), 1, 100) AS "
                     "modo,"),
      QStringLiteral(
          "       zorva_nfe.entidade_destinatario(n.id_nota_fiscal) AS id_entidade_dest,"),
      QStringLiteral("       n.nome_dest, n.sequencial_nota,"),
      QStringLiteral("       n.tipo_documento, n.forma_emissao, e.razao_social AS nome_empresa,"),
      QStringLiteral("       e.cidade || ' - ' || e.uf AS cidade, n.codigo_empresa,"),
      QStringLiteral("       coalesce(vp.nfe_tarja_cancelada, 0) AS nfe_tarja_cancelada,"),
      QStringLiteral("       coalesce(vp.imprime_documento_pdf, 0) AS imprime_documento_pdf,"),
      QStringLiteral("       pkg_nota_fiscal.linha_digitavel_nota(n.sequencial_nota) AS "
                     "linha_digitavel,"),
      QStringLiteral("       0 AS cte_importado_terceiro, 0 AS id_recepcao_produto,"),
      QStringLiteral("       0 AS sequencial_pedido_destino, 0 AS finalizada_tranferencia_pedido,"),
      QStringLiteral("       0 AS botao_tranferencia_pedido,"),
      // The sales order the NF-e's exit invoice billed, and its items shipped with the
      // reader (their boxes move between orders when the invoice is cancelled).
      QStringLiteral("       (SELECT count(*) FROM zorva_mat.nota_saida ns"),
      QStringLiteral("          JOIN zorva_ven.item_pedido ip"),
      QStringLiteral("            ON ip.sequencial_pedido = ns.sequencial_pedido"),
      QStringLiteral("         WHERE ns.id_nota_fiscal = n.id_nota_fiscal"),
      QStringLiteral("           AND ip.modo_embarque = 'L') AS qtd_itens_leitor,"),
      QStringLiteral("       'Não' AS reentrega,"),
      QStringLiteral("       (SELECT max(ns.sequencial_pedido) FROM zorva_mat.nota_saida ns"),
      QStringLiteral("         WHERE ns.id_nota_fiscal = n.id_nota_fiscal) AS sequencial_pedido"),
      QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
      QStringLiteral("  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"),
      QStringLiteral("  LEFT JOIN zorva_ven.parametros vp ON vp.codigo_empresa = n.codigo_empresa"),
      QStringLiteral(" WHERE n.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c"),
      QStringLiteral("                             WHERE c.chave = 1)"),
      QStringLiteral(" ORDER BY n.data_criacao, n.serie, n.especie, n.numero_documento")};
}

// Returns no row unless the company has both NF-e parameters and a company record. The contingency
// service follows from the state: SP is in the list and gives SVC-AN, PR is not and gives SVC-RS,
// as does a null state.
QStringList sqlParametrosGerenciador() {
  return {
      // The manager's password is not among them: only the connection set-up reads it.
      QStringLiteral("SELECT p.codigo_empresa, p.versao_xml, p.identificacao_ambiente_nfe,"),
      QStringLiteral("       p.envia_hash_resp_tecnico, p.id_csrt_resp_tecnico, p.edoc_host,"),
      QStringLiteral("       p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_delimitador,"),
      QStringLiteral("       p.edoc_serie_scan, p.edoc_motivos_contingencia, p.impressoras_edoc,"),
      QStringLiteral("       p.versao_cte_modal, p.qtd_dias_notificacao, p.ativa_controle_epec,"),
      QStringLiteral("       p.controle_epec_intervalo,"),
      QStringLiteral("       zorva.so_numero(e.cgc) AS cnpj, e.cidade, e.uf AS uf_empresa,"),
      QStringLiteral("       CASE WHEN e.uf IN ('AC', 'AL', 'AP', 'DF', 'ES', 'MG', 'PB', 'RJ', "
                     "'RN', 'RO',"),
      QStringLiteral("                          'RR', 'RS', 'SC', 'SE', 'SP', 'TO')"),
      QStringLiteral("            THEN 'SVC-AN' ELSE 'SVC-RS' END AS svc,"),
      QStringLiteral("       0 AS enviar_email_boleto"),
      QStringLiteral("  FROM zorva_nfe.parametros p"),
      QStringLiteral("  JOIN zorva_fis.empresa e ON e.codigo_empresa = p.codigo_empresa"),
      QStringLiteral("  LEFT JOIN zorva_fin.parametros f ON f.codigo_empresa = p.codigo_empresa"),
      QStringLiteral(" WHERE p.codigo_empresa = :codigo_empresa")};
}

// Trip monitoring is reported as 1 only when it is switched on and the integration layout is 'R';
// with any other layout, or a null, it reads 0. The person type is 'F' for a stored number of
// exactly 11 characters and 'J' otherwise, null included.
QStringList sqlParametrosVendasGerenciador() {
  return {
      QStringLiteral("SELECT CASE WHEN vp.utiliza_monitoramento_viagem = 1"),
      QStringLiteral("             AND vp.layout_integracao = 'R' THEN 1 ELSE 0 END"),
      QStringLiteral("         AS utiliza_monitoramento_viagem,"),
      QStringLiteral(
          "       vp.imprime_recibo_pgto_entrega, vp.utiliza_nfe, vp.integra_safe_trace,"),
      QStringLiteral("       vp.nao_enviar_transp_op_intermun, vp.id_documento_termo_compromisso,"),
      QStringLiteral("       CASE WHEN length(e.cgc) = 11 THEN 'F' ELSE 'J' END AS tipo_pessoa"),
      QStringLiteral("  FROM zorva_ven.parametros vp"),
      QStringLiteral("  JOIN zorva_fis.empresa e ON e.codigo_empresa = vp.codigo_empresa"),
      QStringLiteral(" WHERE vp.codigo_empresa = :CODIGO_EMPRESA")};
}

QString sqlListaDocumentosGerenciador(bool nfse) {
  const QString documentos = QStringLiteral(
      "0 AS sel, n.id_nota_fiscal, n.numero_documento, n.serie, n.chave_acesso, n.situacao,"
      " n.nome_dest, n.valor_total, 'Não' AS reentrega FROM zorva_nfe.nota_fiscal n");
  const QString titulo =
      nfse ? QStringLiteral(", (SELECT NULL::numeric AS sequencial_titulo_receber) t") : QString();
  // WHERE false lets the database describe the columns, names and types, without returning a row.
  return QStringLiteral("SELECT ") + documentos + titulo + QStringLiteral(" WHERE false");
}

// The exit invoice is a left join, so a note without one stays in the list with null invoice and
// title numbers. Where an invoice has several receivable titles the lowest number is shown, which
// keeps one row per note. The match uses sequencial_nota, which existeGuiaRecolhimentoNFe compares
// with entry invoices, hence the filter on tipo_documento = 1.
QString sqlNFSeGerenciador() {
  return QStringLiteral(
      "SELECT CASE WHEN n.situacao IN ('P', 'D') THEN 1 ELSE 0 END AS sel, n.modelo, n.especie,"
      "       n.serie, n.numero_documento,"
      "       substr(zorva_nfe.descricao_situacao(n.situacao, 'NF'), 1, 100) AS situacao_nota,"
      "       substr(zorva_nfe.descricao_forma_emissao(n.forma_emissao), 1, 100) AS modo,"
      "       n.categoria, n.nome_dest, n.data_emissao, n.valor_total, n.data_criacao,"
      "       n.id_nota_fiscal, n.chave_acesso, n.situacao, n.codigo_empresa, n.tipo_documento,"
      "       n.forma_emissao, ns.sequencial_nota_saida,"
      "       (SELECT min(r.sequencial_titulo_receber)"
      "          FROM zorva_fin.relacionamento_titulo_receber r"
      "         WHERE r.sequencial_nota_saida = ns.sequencial_nota_saida)"
      "         AS sequencial_titulo_receber"
      "  FROM zorva_nfe.nota_fiscal n"
      "  LEFT JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = n.sequencial_nota"
      " WHERE n.tipo_documento = 1"
      "   AND n.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = :chave)"
      " ORDER BY n.especie, n.serie, n.numero_documento");
}

namespace {

// Common part of both CT-e lists. It ends inside an open WHERE, so a caller must continue with
// AND, and it may refer to the aliases c and e. The lateral join takes only the oldest insurance
// row of responsible party 4 by id, so insurance never multiplies a CT-e. An insurance row without
// a status counts as 'P' and shows 'Proc'; no insurance row at all leaves the column null.
// Emission forms other than 5, 7 and 8 show as 'Normal'.
QString colunasCTe() {
  return QStringLiteral(
      "SELECT CASE WHEN c.situacao IN ('P', 'D') AND coalesce(g.documento_manual, 0) = 0"
      "            THEN 1 ELSE 0 END AS sel,"
      "       c.id_cte, c.modelo_documento_fiscal, c.especie, c.numero_documento, c.serie,"
      "       left(pkg_cte.descricao_situacao(c.situacao), 100) AS situacao,"
      "       c.situacao AS situacao_codigo, c.destinatario_razao_social, c.data_emissao,"
      "       c.valor_total_carga, coalesce(c.valor_prestacao_servico_total, 0)"
      "         AS valor_prestacao_servico_total,"
      "       c.forma_emissao, CASE c.forma_emissao WHEN 5 THEN 'FS-DA' WHEN 7 THEN 'SVC-RS'"
      "         WHEN 8 THEN 'SVC-SP' ELSE 'Normal' END AS modo,"
      "       zorva.so_numero(e.cgc) AS cnpj, c.codigo_empresa, c.chave_acesso,"
      "       coalesce(g.documento_manual, 0) AS documento_manual,"
      "       coalesce(g.documento_emitido_fora_sistema, 0) AS documento_emitido_fora_sistema,"
      "       (SELECT min(vp.id_cte_viagem) FROM zorva_fis.cte_viagem_pedido vp"
      "         WHERE vp.id_cte = c.id_cte) AS id_cte_viagem,"
      "       sg.numero_averbacao,"
      "       CASE coalesce(sg.situacao_averbacao, CASE WHEN sg.id_cte_seguro IS NOT NULL"
      "                                                 THEN 'P' END)"
      "         WHEN 'A' THEN 'Aut' WHEN 'P' THEN 'Proc' WHEN 'C' THEN 'Canc'"
      "       END AS situacao_averbacao"
      "  FROM zorva_fis.cte c"
      "  JOIN zorva_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
      "  LEFT JOIN zorva_fis.categoria_cte g ON g.id_categoria_cte = c.id_categoria_cte"
      "  LEFT JOIN LATERAL (SELECT s.id_cte_seguro, s.numero_averbacao, s.situacao_averbacao"
      "                       FROM zorva_fis.cte_seguro s"
      "                      WHERE s.id_cte = c.id_cte AND s.responsavel_seguro = 4"
      "                      ORDER BY s.id_cte_seguro LIMIT 1) sg ON true"
      " WHERE c.fechado = 1");
}

}  // namespace

// The id after the document number settles the order when two series share a number.
QString sqlCTeGerenciador() {
  return colunasCTe() +
         QStringLiteral(
             "   AND c.id_cte IN (SELECT numero FROM zorva.clausula_in WHERE chave = 15)"
             " ORDER BY c.numero_documento, c.id_cte");
}

// Issuers are compared by CNPJ digits and not by company code, so two company records with one
// CNPJ count as the same issuer. The inner e.cgc belongs to the outer query from colunasCTe. Using
// IN keeps a CT-e to a single row even if several trip orders carry it.
QString sqlViagemGerenciador() {
  // Only the CT-e whose issuer has the CNPJ of the trip's issuer.
  return colunasCTe() +
         QStringLiteral(
             "   AND c.id_cte IN (SELECT vp.id_cte FROM zorva_fis.cte_viagem_pedido vp"
             "                      JOIN zorva_fis.cte_viagem v"
             "                        ON v.id_cte_viagem = vp.id_cte_viagem"
             "                      JOIN zorva_fis.empresa ev"
             "                        ON ev.codigo_empresa = v.codigo_empresa"
             "                     WHERE vp.id_cte_viagem IN (SELECT numero FROM"
             "                           zorva.clausula_in WHERE chave = 14)"
             "                       AND zorva.so_numero(ev.cgc) = zorva.so_numero(e.cgc))"
             " ORDER BY c.numero_documento, c.id_cte");
}

int viagemFaturadaRomaneio(data::Session& s, int sequencial_romaneio) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT min(vp.id_cte_viagem) FROM zorva_fis.cte_viagem_pedido vp"
          "  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = vp.sequencial_nota_saida"
          " WHERE ns.sequencial_romaneio = $1 AND vp.id_cte IS NOT NULL"),
      {{double(sequencial_romaneio), data::FieldType::Float}});
  // An aggregate without GROUP BY returns one row even when nothing matches, so it is the null
  // test that detects "no trip" and gives 0.
  return r.rowCount() > 0 && !r.isNull(0, 0) ? int(r.value(0, 0).toLongLong()) : 0;
}

// The document count adds four totals of the view: 3 CT-e, 0 CT, 2 NF-e and 0 NF show 5. They are
// added without coalesce, so the sum relies on the view giving no nulls. An MDF-e not yet closed
// stays out even when its id is listed under the key.
QString sqlMDFeGerenciador() {
  return QStringLiteral(
      "SELECT 1 AS sel, 'MDF' AS especie, m.id_mdfe, m.codigo_empresa, m.numero_documento AS "
      "numero_mdfe,"
      "       m.situacao AS situacao_mdfe, m.modelo_codigo_documento, m.serie, m.data_emissao,"
      "       m.chave_acesso, m.forma_emissao, m.data_cancelamento, m.usuario_cancelamento,"
      "       m.usuario_criacao, m.informacao_complementar, v.emitente_cnpj AS cnpj,"
      "       v.emitente_razao_social, v.emitente_id_entidade, v.veiculo1_placa,"
      "       left(pkg_mdfe.descricao_situacao(m.situacao), 100) AS descricao_situacao,"
      "       left(pkg_mdfe.descricao_forma_emissao(m.forma_emissao), 100) AS modo,"
      "       left(pkg_mdfe.descricao_tipo_emitente(m.tipo_emitente), 100) AS "
      "descricao_tipo_emitente,"
      "       v.total_quantidade_cte + v.total_quantidade_ct + v.total_quantidade_nfe"
      "         + v.total_quantidade_nf AS total_quantidade_doc,"
      "       m.total_valor_mercadoria_transp"
      "  FROM zorva_fis.mdfe m"
      "  JOIN zorva_fis.v_mdfe v ON v.id_mdfe = m.id_mdfe"
      " WHERE m.id_mdfe IN (SELECT numero FROM zorva.clausula_in WHERE chave = 16)"
      "   AND m.situacao_fechamento = 'F'"
      " ORDER BY m.numero_documento, m.id_mdfe");
}

// A missing row, a null or any value other than 1 all count as not issuing through the manager.
bool emiteNFeManager(data::Session& s, double codigo_empresa) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT utiliza_nfe FROM zorva_ven.parametros WHERE codigo_empresa = $1"),
      {data::BoundValue{codigo_empresa, data::FieldType::Float}});
  return r.rowCount() > 0 && !r.isNull(0, 0) && r.value(0, 0).toInt() == 1;
}

bool existeGuiaRecolhimentoNFe(data::Session& s, const QString& origem,
                               const QVariant& sequencial_nota, int codigo_empresa) {
  // Any other origin is answered without a query.
  if (origem != QLatin1String("FE")) return false;
  const data::Result ordem =
      s.exec(QStringLiteral("SELECT a.id_ordem_compra_gado FROM zorva_pec.acerto a"
                            "  JOIN zorva_pec.acerto_nota_fiscal n ON n.id_acerto = a.id_acerto"
                            " WHERE n.sequencial_nota_entrada = $1 LIMIT 1"),
             {data::BoundValue{sequencial_nota, data::FieldType::Float}});
  // The ICMS check runs only when a settlement was found; it receives the purchase order of that
  // settlement, not the note.
  return ordem.rowCount() > 0 &&
         existeGuiaRecolhimentoICMS(s, ordem.value(0, 0).toDouble(), codigo_empresa);
}

// Every refused number is gathered first, so one message names them all. With note 101 in 'A', 102
// in 'P' under form 1 and 103 in 'D' under form 5, only 102 is refused. A refused note without a
// number still blocks the print, since its empty text is added to the list too.
QString recusaSelecaoImpressao(const QList<NFeSelecionada>& selecao) {
  QStringList recusadas;
  for (const NFeSelecionada& n : selecao) {
    // Form 1 is normal emission: a note still in typing or processing may be printed only under
    // another form.
    const bool contingencia =
        (n.situacao == QLatin1String("D") || n.situacao == QLatin1String("P")) &&
        n.forma_emissao != 1;
    if (n.situacao != QLatin1String("A") && !contingencia)
      recusadas << numeroTexto(n.numero_documento);
  }
  if (!recusadas.isEmpty())
    return QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) ") +
           recusadas.join(QLatin1Char(',')) +
           QStringLiteral(
               " pois somente é permitido a impressão de Documentos de notas fiscais "
               "Autorizadas ou Emitidas em Contingência! ");
  if (selecao.isEmpty()) return kSelecioneNota;
  return {};
}

// Contingency earns no exception here: a note in 'P' under form 5 passes recusaSelecaoImpressao
// but is refused for e-mail. A cancelled note is the reverse, mailed but not printed.
QString recusaSelecaoEmail(const QList<NFeSelecionada>& selecao) {
  QStringList recusadas;
  // Only the first letter is tested, and with case, so an empty situation is refused.
  for (const NFeSelecionada& n : selecao)
    if (!n.situacao.startsWith(QLatin1Char('A')) && !n.situacao.startsWith(QLatin1Char('C')))
      recusadas << numeroTexto(n.numero_documento);
  if (!recusadas.isEmpty())
    return QStringLiteral("Para a(s) nota(s) ") + recusadas.join(QLatin1Char(',')) +
           QStringLiteral(
               " selecionada(s) não é permitido envio de email! Somente é permitido "
               "enviar e-mail de notas fiscais Autorizadas ou Canceladas! ");
  if (selecao.isEmpty()) return kSelecioneNota;
  return {};
}

}  // namespace edocs
