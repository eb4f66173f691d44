/*
 * Sends, consults, cancels and prints CF-e SAT coupons through an HTTP manager, and keeps the
 * zorva_pdv.cupom row in step with its replies. The GerenciadorCupons operations build a
 * ClienteSat for one coupon, whose constructor loads and checks the configuration before any
 * request can go out. Sending turns query rows into NAME=value lines, posts them, then consults
 * the result, and it is the consultation that updates the row. Replies are delimited text split by
 * position into shared F fields, so FStat, FChave and FDescricao describe the latest parsed reply
 * and must be read before another call overwrites them.
 */
#include "edocs_other/coupons/SatCupom.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "edocs/manager/ParametrosManager.h"
#include "edocs_other/coupons/GerenciadorCupons.h"
#include "edocs_other/coupons/Internos.h"
#include "edocs_other/coupons/Tx2Cupom.h"
#include "frame/routines/Funcoes.h"
#include "platform/data/Session.h"

namespace cupons {

using namespace interno;

namespace {

data::BoundValue txt(const QString& v) { return {v, data::FieldType::String}; }

// Raised by the reply parsers when the configured delimiter does not occur in the reply at all,
// since every field would then be read from the wrong position.
const QString kDelimitadorDiferente = QStringLiteral(
    "O Delimitador de arquivo, para documentos do tipo CFE, configurado no sitema está diferente "
    "do Delimitador configurado no NeverStop, por favor verifique.");

const QString kCabecalhoSat = QStringLiteral(R"SQL(
SELECT trim(pdv.sat_versao) AS versaodadosent_a03,
       CASE WHEN pr.identificacao_ambiente_nfce = 2 THEN '22222222222222' ELSE pr.cnpj_software_house END AS cnpj_b11,
       trim(pdv.sat_sign_ac) AS signac_b12,
       lpad(c.sequencial_pdv::text, 3, '0') AS numerocaixa_b14,
       CASE WHEN pr.identificacao_ambiente_nfce = 2 THEN '11111111111111'
            ELSE lpad(zorva_pdv.so_numero(e.cgc), 14, '0') END AS cnpj_c02,
       CASE WHEN pr.identificacao_ambiente_nfce = 2 THEN '111111111111'
            ELSE coalesce(nullif(zorva_pdv.so_numero(e.inscricao_estadual), ''), ' ') END AS ie_c12,
       ' ' AS im_c13, ' ' AS cregtribissqn_c15, 'N' AS indratissqn_c16,
       CASE WHEN prp.cnpj IS NULL THEN
              CASE WHEN length(c.cpf) = 14 AND NOT d.zero AND coalesce(cli.uf, '') <> 'EX' THEN c.cpf ELSE ' ' END
            WHEN c.cpf IS NOT NULL THEN zorva_pdv.so_numero(prp.cnpj) END AS cnpj_e02,
       CASE WHEN prp.cnpj IS NULL AND length(c.cpf) < 14 AND NOT d.zero
                 AND coalesce(cli.uf, '') <> 'EX' THEN c.cpf END AS cpf_e03,
       cli.razao_social AS xnome_e04,
       CASE WHEN NOT d.zero THEN trim(d.endereco) END AS xlgr_g02,
       CASE WHEN NOT d.zero THEN coalesce(nullif(trim(d.numero), ''), 'S/N') END AS nro_g03,
       CASE WHEN NOT d.zero THEN d.bairro END AS xbairro_g05,
       CASE WHEN NOT d.zero THEN initcap(trim(d.cidade)) END AS xmun_g06,
       CASE WHEN NOT d.zero THEN d.uf END AS uf_g07,
       zorva_pdv.format_valor_nfce(CASE WHEN coalesce(c.valor_aproximado_tributos, 0) > 0
                                   THEN c.valor_aproximado_tributos ELSE c.valor_total_tributos END, 2) AS vcfelei12741_w22,
       '#FIM TAGS#' AS fim
  FROM zorva_pdv.cupom c
  LEFT JOIN zorva_pdv.pdv pdv ON pdv.sequencial_pdv = c.sequencial_pdv
  LEFT JOIN zorva_pdv.empresa e ON e.codigo_empresa = c.codigo_empresa
  LEFT JOIN zorva_pdv.parametros pr ON pr.codigo_empresa = c.codigo_empresa
  LEFT JOIN zorva_pdv.cliente cli ON cli.id_cliente = c.id_cliente
  LEFT JOIN zorva_pdv.propriedade_rural prp ON prp.id_propriedade_rural = c.id_propriedade_rural
  CROSS JOIN LATERAL (SELECT * FROM zorva_pdv.endereco_destinatario_cupom(c.id_cupom)) d
 WHERE c.id_cupom = $1::numeric
)SQL");

// Tax tags are switched on and off by returning NULL when the item's CST is outside the group, so
// only the matching tags reach the text. NCM codes lose their dots and are padded to 8 digits, so
// '0101.21.00' becomes '01012100'; '99' is exempt because padding would turn it into '00000099'.
// PIS and COFINS rates are stored as percentages and sent as fractions: 1.65 goes out as 0.0165.
// The window in row_number uses the same order as the final ORDER BY, which keeps nitem_h02 equal
// to the item's position in the output.
const QString kItensSat = QStringLiteral(R"SQL(
SELECT row_number() OVER (ORDER BY i.sequencial_ins, i.id_cupom_item) AS nitem_h02,
       pr.codigo_produto AS cprod_i02,
       pr.descricao AS xprod_i04,
       CASE WHEN trim(cf.codigo_ncm) = '99' THEN trim(cf.codigo_ncm)
            ELSE lpad(trim(replace(cf.codigo_ncm, '.', '')), 8, '0') END AS ncm_i05,
       lpad(trim(replace(cf.codigo_cest, '.', '')), 7, '0') AS cest_i05c,
       i.codigo_natureza_operacao AS cfop_i06,
       pr.codigo_unidade_medida AS ucom_i07,
       zorva_pdv.format_valor_nfce(i.quantidade, 4) AS qcom_i08,
       zorva_pdv.format_valor_nfce(i.valor_unitario, 2) AS vuncom_i09,
       'A' AS indregra_i11,
       CASE WHEN coalesce(i.valor_desconto, 0) = 0 AND coalesce(i.valor_desconto_venda, 0) = 0 THEN NULL
            ELSE zorva_pdv.format_valor_nfce(coalesce(i.valor_desconto, 0) + coalesce(i.valor_desconto_venda, 0), 2) END AS vdesc_i12,
       CASE WHEN coalesce(i.valor_acrescimo, 0) = 0 AND coalesce(i.valor_acrescimo_venda, 0) = 0 THEN NULL
            ELSE zorva_pdv.format_valor_nfce(coalesce(i.valor_acrescimo, 0) + coalesce(i.valor_acrescimo_venda, 0), 2) END AS voutro_i13,
       zorva_pdv.format_valor_nfce(CASE WHEN coalesce(i.valor_aproximado_tributos, 0) > 0
                                   THEN i.valor_aproximado_tributos ELSE i.valor_total_tributos END, 2) AS vitem12741_m02,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'A') THEN
              CASE WHEN i.origem = 9 THEN '0' ELSE i.origem::text END END AS orig_n06,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'B') THEN right(i.icms_cst, 2) END AS cst_n07,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'T') THEN zorva_pdv.format_valor_nfce(i.icms_aliquota, 2) END AS picms_n08,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'N') THEN right(i.icms_cst, 2) END AS csosn_n10,
       i.pis_cst AS cst_q07,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.pis_cst) THEN zorva_pdv.format_valor_nfce(i.pis_base_calculo, 2) END AS vbc_q08,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.pis_cst) THEN zorva_pdv.format_valor_nfce(i.pis_aliquota / 100, 4) END AS ppis_q09,
       CASE WHEN i.pis_cst = '03' THEN i.quantidade::float8::text END AS qbcprod_q11,
       CASE WHEN i.pis_cst = '03' THEN zorva_pdv.format_valor_nfce(i.pis_valor, 2) END AS valiqprod_q12,
       i.cofins_cst AS cst_s07,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.cofins_cst) THEN zorva_pdv.format_valor_nfce(i.cofins_base_calculo, 2) END AS vbc_s08,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.cofins_cst) THEN zorva_pdv.format_valor_nfce(i.cofins_aliquota / 100, 4) END AS pcofins_s09,
       CASE WHEN i.cofins_cst = '03' THEN zorva_pdv.format_valor_nfce(i.quantidade, 2) END AS qbcprod_s11,
       CASE WHEN i.cofins_cst = '03' THEN zorva_pdv.format_valor_nfce(i.cofins_valor, 2) END AS valiqprod_s12,
       '#FIM TAGS#' AS fim
  FROM zorva_pdv.cupom_item i
  JOIN zorva_pdv.produto pr ON pr.id_produto = i.id_produto
  LEFT JOIN zorva_pdv.classificacao_fiscal cf ON cf.id_classificacao_fiscal = pr.id_classificacao_fiscal
 WHERE i.id_cupom = $1::numeric
 ORDER BY i.sequencial_ins, i.id_cupom_item
)SQL");

// TEF card receipts (authorised, not undone) and manual receipts other than cash, then
// the manual cash receipts with the change.
const QString kPagamentosSat = QStringLiteral(R"SQL(
SELECT fp.codigo_forma_pgto_sefaz AS cmp_wa03,
       zorva_pdv.format_valor_nfce(CASE WHEN r.parte = 3 THEN r.valor + coalesce(c.valor_troco, 0)
                                   ELSE r.valor END, 2) AS vmp_wa04,
       '#FIM TAGS#' AS fim
  FROM (SELECT 1 AS parte, cr.* FROM zorva_pdv.cupom_recebimento cr
         WHERE cr.id_cupom = $1::numeric AND cr.origem = 'T'
           AND EXISTS (SELECT 1 FROM zorva_pdv.tef_operacao t
                        WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tipo = 'CRT')
           AND NOT EXISTS (SELECT 1 FROM zorva_pdv.tef_operacao t
                            WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tipo = 'CNC')
        UNION ALL
        SELECT 2, cr.* FROM zorva_pdv.cupom_recebimento cr
         WHERE cr.id_cupom = $1::numeric AND coalesce(cr.origem, 'M') = 'M'
        UNION ALL
        SELECT 3, cr.* FROM zorva_pdv.cupom_recebimento cr
         WHERE cr.id_cupom = $1::numeric AND coalesce(cr.origem, 'M') = 'M') r
  JOIN zorva_pdv.forma_pagamento fp ON fp.id_forma_pagamento = r.id_forma_pagamento
  JOIN zorva_pdv.cupom c ON c.id_cupom = r.id_cupom
 WHERE (r.parte < 3 AND fp.codigo_forma_pgto_sefaz <> '01')
    OR (r.parte = 3 AND fp.codigo_forma_pgto_sefaz = '01')
 ORDER BY r.parte, r.id_cupom_recebimento
)SQL");

}  // namespace

// Replaces accented characters through two parallel strings: the index of a character in de
// selects its substitute in para. For example 'ç' is at index 1 and yields 'c', while 'º' and 'ª'
// yield '.'. Both strings must keep the same length and order, because inserting a character in
// just one shifts every later pair. Characters absent from de pass through unchanged.
QString ReplaceCaracteres(const QString& texto) {
  static const QString de = QStringLiteral("áçéíóúàèìòùâêîôûãõËÜÁÇÉÍÓÚÀÈÌÒÙÂÊÎÔÛÃÕËÜºª");
  static const QString para = QStringLiteral("aceiouaeiouaeiouaoeuACEIOUAEIOUAEIOUAOEU..");
  QString r;
  r.reserve(texto.size());
  for (const QChar c : texto) {
    const int p = de.indexOf(c);
    // The bound on para.size() covers a de longer than para: the character is then kept instead of
    // reading past the end.
    r += p >= 0 && p < para.size() ? para.at(p) : c;
  }
  return r;
}

// Appends one line per non-NULL column of the given row, in SELECT order, with the upper-cased
// column name as tag; versaodadosent_a03 thus becomes VERSAODADOSENT_A03=. Renaming or reordering
// a column in the queries therefore changes the text that is sent. The caller must pass an
// existing row index.
void gerarTagsSat(QStringList& linhas, const data::Result& r, int linha) {
  for (int c = 0; c < r.columnCount(); ++c) {
    // The marker column stops the loop before it is written, so anything selected after fim would
    // never be sent.
    if (r.columnName(c).toUpper() == QLatin1String("FIM")) break;
    if (r.isNull(linha, c)) continue;
    // Each tag has to fit on one line, because the lines are later joined with CRLF; accents are
    // replaced first and the surrounding blanks trimmed last.
    linhas << r.columnName(c).toUpper() + u'=' +
                  JuntaLinhas(ReplaceCaracteres(r.text(linha, c))).trimmed();
  }
}

// Loads the PDV, company and recipient settings in one query and throws ErroCupom at the first
// missing one, so a constructed object has a host, port, delimiter, version and signature. The id
// passes through qint64 to get plain digits: 1234567.0 gives "1234567", where formatting the
// double directly would give "1.23457e+06" and break the idintegracao filter.
ClienteSat::ClienteSat(data::Session& s, double idCupom, InteracaoCupom* ui)
    : s_(s), ui_(ui), FIdCupom(QString::number(qint64(idCupom))) {
  const data::Result r = s_.exec(
      QStringLiteral(
          "SELECT pdv.sequencial_pdv, pdv.nfce_impressora, pdv.sat_serie, pdv.sat_porta,"
          " pdv.sat_ip, pdv.sat_versao, pdv.sat_sign_ac, pdv.forma_impressao,"
          " p.sat_delimitador, p.cnpj_software_house, pe.sat_id_modelo_documento,"
          " CASE WHEN c.cpf = '00000000000' THEN 0 ELSE 1 END, d.endereco, d.bairro,"
          " initcap(trim(d.cidade)), d.uf"
          " FROM zorva_pdv.cupom c"
          " LEFT JOIN zorva_pdv.pdv pdv ON pdv.sequencial_pdv = c.sequencial_pdv"
          " LEFT JOIN zorva_pdv.parametros p ON p.codigo_empresa = c.codigo_empresa"
          " LEFT JOIN zorva_pdv.parametro_empresa pe ON pe.codigo_empresa = c.codigo_empresa"
          " CROSS JOIN LATERAL (SELECT * FROM zorva_pdv.endereco_destinatario_cupom(c.id_cupom)) d"
          " WHERE c.id_cupom = $1"),
      {data::floatValue(idCupom)});
  // Without a row this returns an empty string for any column, so an unknown coupon ends in the
  // first check below with the communication parameters message.
  auto t = [&](int c) { return r.rowCount() ? r.text(0, c).trimmed() : QString(); };
  FSequencialPDV = t(0).toDouble();
  FNomeImpressora = r.rowCount() ? r.text(0, 1) : QString();
  FSerie = t(2);
  FPortaSat = t(3);
  FIpSat = t(4);
  FFormaImpressao = t(7);
  // Kept untrimmed, unlike most of the other settings, so a delimiter made of or containing blanks
  // still matches the replies exactly.
  FDelimitador = r.rowCount() ? r.text(0, 8) : QString();
  if (FPortaSat.isEmpty() || FIpSat.isEmpty())
    throw ErroCupom(
        QStringLiteral("Os parâmetros de comunicação do SAT não estão informados na "
                       "Tela Parametros de PDV, aba SAT."));
  // The parsers depend on this check: contains() is true for an empty string, so their own
  // delimiter test would not catch it.
  if (FDelimitador.isEmpty())
    throw ErroCupom(
        QStringLiteral("O delimitador de campo utilizado na leitura do arquivo de "
                       "retorno não está configurado na zorva_pdv.parametros campo "
                       "sat_delimitador."));
  if (t(9).isEmpty())
    throw ErroCupom(QStringLiteral("O CNPJ da Software House não está parametrizado."));
  if (t(5).isEmpty())
    throw ErroCupom(QStringLiteral("A versão do SAT utilizado não está parametrizada."));
  if (t(10).isEmpty())
    throw ErroCupom(
        QStringLiteral("O modelo de documento utilizado para o SAT não está parametrizado."));
  if (t(6).isEmpty())
    throw ErroCupom(QStringLiteral("A assinatura do SAT não está parametrizada."));
  // Column 11 is 0 only for the CPF '00000000000'. A NULL cpf falls into the ELSE branch and gives
  // 1, so it also requires the full address. The checks run from state down to street and report
  // one missing field at a time.
  if (t(11) == QLatin1String("1")) {
    if (t(15).isEmpty())
      throw ErroCupom(
          QStringLiteral("A UF do cliente não foi informada. Por favor verifique se o "
                         "CEP do cliente está cadastrado."));
    if (t(14).isEmpty())
      throw ErroCupom(
          QStringLiteral("O município do cliente não foi informado. Por favor verifique "
                         "se o município está informado no cadastro do cliente."));
    if (t(13).isEmpty())
      throw ErroCupom(
          QStringLiteral("O bairro do cliente não foi informado. Por favor verifique se "
                         "o bairro está informado no cadastro do cliente."));
    if (t(12).isEmpty())
      throw ErroCupom(
          QStringLiteral("O endereço do cliente não foi informado. Por favor verifique "
                         "se o endereço está informado no cadastro do cliente."));
  }
  edocs::ParametrosManager pm;
  pm.host = FIpSat;
  pm.porta = FPortaSat;
  // An unset or empty variable becomes a null QVariant rather than an empty string, which lets the
  // connection settings tell "not given" from a value.
  auto ambiente = [](const char* nome) {
    const QString v = qEnvironmentVariable(nome);
    return v.isEmpty() ? QVariant() : QVariant(v);
  };
  pm.grupo = ambiente("ZORVA_SAT_GRUPO");
  pm.usuario = ambiente("ZORVA_SAT_USUARIO");
  pm.senha = ambiente("ZORVA_SAT_SENHA");
  pm.delimitador = FDelimitador;
  pm.cnpj = qEnvironmentVariable("ZORVA_SAT_CNPJ");
  http_.setConexao(edocs::ConexaoManager::aPartirDe(pm));
}

// Builds the whole document in a local list and assigns it to rCFe.NFCe only at the end, so a
// failing query leaves the caller's record as it was. The header is looked up by rCFe.id_NFCe and
// the items and payments by FIdCupom; both must name the same coupon, as they do when EnviarCFeSAT
// fills the record.
void ClienteSat::GerarTX2Sat(TNFCe& rCFe) {
  try {
    QStringList l{QStringLiteral("Formato=tx2"), QStringLiteral("IdIntegracao=") + FIdCupom,
                  QStringLiteral("INCLUIR")};
    const data::Result cab = s_.exec(kCabecalhoSat, {data::floatValue(rCFe.id_NFCe)});
    // Header tags must come before the first INCLUIRITEM, since a tag belongs to whichever block
    // is open when it is written.
    if (cab.rowCount() > 0) gerarTagsSat(l, cab, 0);
    const data::Result itens = s_.exec(kItensSat, {data::floatValue(FIdCupom.toDouble())});
    for (int i = 0; i < itens.rowCount(); ++i) {
      l << QStringLiteral("INCLUIRITEM");
      gerarTagsSat(l, itens, i);
      l << QStringLiteral("SALVARITEM");
    }
    // Cash lines carry the amount handed over, not the amount kept: a receipt of 95.00 with
    // valor_troco 5.00 is sent as 100.00. The query orders TEF receipts first, then other manual
    // ones, then cash.
    const data::Result pg = s_.exec(kPagamentosSat, {data::floatValue(FIdCupom.toDouble())});
    for (int i = 0; i < pg.rowCount(); ++i) {
      l << QStringLiteral("INCLUIRPARTE=PAGAMENTO");
      gerarTagsSat(l, pg, i);
      l << QStringLiteral("SALVARPARTE=PAGAMENTO");
    }
    // Only the "E" print mode names a printer in the document. Line breaks are removed from the
    // name because one inside it would start a new line in the text.
    if (FFormaImpressao == QLatin1String("E") && !FNomeImpressora.isEmpty())
      l << QStringLiteral("Impressora=") + edocs::semQuebraDeLinha(FNomeImpressora);
    l << QStringLiteral("SALVAR");
    rCFe.NFCe = l;
  } catch (const std::exception& e) {
    falhaCupom(mensagemDe(e));
  }
}

// Looks for the word in any letter case and throws with the part of the reply that follows the
// leading fields. It must run before the positional parsers, which would otherwise store pieces of
// an error message as key and status.
void ClienteSat::ValidarExcecao(const QString& retorno) const {
  if (retorno.toUpper().contains(QLatin1String("EXCEPTION")))
    throw ErroCupom(QStringLiteral(" ") + restoApos(retorno, FDelimitador, 2));
}

// Reads protocol, key and status from positions 0, 1 and 2 and returns the status for the caller
// to compare.
QString ClienteSat::LerRetornoEnvio(const QString& retorno) {
  if (!retorno.contains(FDelimitador)) throw ErroCupom(kDelimitadorDiferente);
  const QStringList c = campos(retorno.trimmed(), FDelimitador);
  FProtocolo = campo(c, 0);
  FChave = campo(c, 1);
  FStat = campo(c, 2);
  const QString resto = restoApos(retorno.trimmed(), FDelimitador, 2);
  const int p = resto.indexOf(FDelimitador);
  // mid(p) starts on the delimiter itself, so the description keeps it as its first character;
  // with no further delimiter the description is empty.
  FDescricao = p < 0 ? QString() : resto.mid(p);
  return FStat;
}

// Differs from the send reply in having no key: the status is at position 1, and FChave keeps its
// earlier value.
QString ClienteSat::LerRetornoCancelamento(const QString& retorno) {
  if (!retorno.contains(FDelimitador)) throw ErroCupom(kDelimitadorDiferente);
  const QStringList c = campos(retorno.trimmed(), FDelimitador);
  FProtocolo = campo(c, 0);
  FStat = campo(c, 1);
  const QString resto = restoApos(retorno.trimmed(), FDelimitador, 1);
  const int p = resto.indexOf(FDelimitador);
  FDescricao = p < 0 ? QString() : resto.mid(p);
  return FStat;
}

// Overwrites FChave and FStat, so whoever needs the key from the send must copy it first, as
// enviarCFESat does with chaveEsperada_. Positions not read here are ignored.
void ClienteSat::LerRetornoConsulta(const QString& retorno) {
  if (!retorno.contains(FDelimitador)) throw ErroCupom(kDelimitadorDiferente);
  const QStringList c = campos(retorno.trimmed(), FDelimitador);
  FChave = campo(c, 0);
  FStat = campo(c, 2);
  // Dashes are dropped so both date forms work: "2024-03-15" and "20240315" each give
  // "15/03/2024", the form AtualizarCupom later parses.
  const QString data = campo(c, 4).remove(u'-');
  FDataEmissao = data.mid(6, 2) + u'/' + data.mid(4, 2) + u'/' + data.left(4);
  FHoraEmissao = campo(c, 5);
  FNumeroCupomConsulta = campo(c, 6);
  FNumeroCupom = FNumeroCupomConsulta;
  FDescricao = campo(c, 9);
}

// Runs the full send: build, post, store the text, check the reply, consult, print. Any failure is
// wrapped in one message by falhaCupom; the catch returns no value, so it relies on that call not
// returning.
TRetornoManager ClienteSat::enviarCFESat(TNFCe& rCFe) {
  try {
    GerarTX2Sat(rCFe);
    const QString texto = rCFe.NFCe.join(QStringLiteral("\r\n"));
    const QString resposta =
        http_.post(QStringLiteral("/ManagerAPIWeb/nfce/envia"), enc(texto).toLatin1());
    // The text is stored right after the post and before the reply is judged, so txt2 holds what
    // was sent even when the SAT refuses it. A post that throws stores nothing.
    try {
      s_.exec(QStringLiteral("UPDATE zorva_pdv.cupom SET txt2 = $1 WHERE id_cupom = $2"),
              {txt(texto), data::floatValue(rCFe.id_NFCe)});
    } catch (const std::exception& e) {
      falhaCupom(QStringLiteral("Erro ao atualizar o TX2!\r") + mensagemDe(e));
    }
    ValidarExcecao(resposta);
    if (resposta.trimmed().isEmpty())
      throw ErroCupom(
          QStringLiteral("Problema ao Enviar CFe ao SAT: O retorno não foi preenchido pelo SAT"));
    if (LerRetornoEnvio(resposta) != QLatin1String("06000"))
      throw ErroCupom(QStringLiteral("Problema ao Enviar CFe ao SAT: ") + resposta);
    // Remembered before the consultation overwrites FChave, so that ConsultarCFeSAT can reject a
    // reply about another document.
    chaveEsperada_ = FChave;
    TRetornoManager r = ConsultarCFeSAT();
    // Printing comes after the row has been updated. If it throws, the caller gets an error
    // although the coupon may already be marked 'A'; ReenviarCFe handles that by consulting before
    // it sends.
    ImprimirCFE(FChave);
    return r;
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro "
                              "retornado.\r") +
               mensagemDe(e));
  }
}

// Asks for the document by integration id, which is FIdCupom, the same value written as
// IdIntegracao when sending. On an object that has not sent anything chaveEsperada_ is empty and
// the key comparison is skipped, which is what lets ReenviarCFe consult first.
TRetornoManager ClienteSat::ConsultarCFeSAT() {
  const QString resposta = http_.get(
      QStringLiteral("/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=") +
      FIdCupom);
  if (resposta.trimmed().isEmpty())
    throw ErroCupom(
        QStringLiteral("Problema ao Consultar CFe no SAT: O retorno não foi preenchido pelo SAT"));
  // A missing record has its own exception type, and is tested before ValidarExcecao, so
  // ReenviarCFe can tell "never arrived" from a real failure and go on to send.
  if (resposta.toUpper().contains(QLatin1String("NENHUM REGISTRO FOI ENCONTRADO")))
    throw TRegistroNaoEncontrado(QStringLiteral("O Cupom Consultado não foi encontrado no SAT."));
  ValidarExcecao(resposta);
  LerRetornoConsulta(resposta);
  // The consultation must be of the CF-e the send issued.
  if (!chaveEsperada_.isEmpty() && FChave != chaveEsperada_)
    throw ErroCupom(QStringLiteral("A consulta do SAT respondeu outro CF-e (chave %1) em vez da "
                                   "chave %2; nada foi aplicado.")
                        .arg(FChave, chaveEsperada_));
  // A status other than 06000 or 07000 leaves situacao empty, and AtualizarCupom then writes
  // nothing.
  TRetornoManager r;
  r.id_documento = FIdCupom.toDouble();
  r.numero_documento = FNumeroCupomConsulta;
  r.chaveAcesso = FChave;
  if (FStat == QLatin1String("06000")) {
    r.situacao = QStringLiteral("A");
    r.codigoRetorno = QStringLiteral("100");
    r.descricaoRetorno = QStringLiteral("Autorizado o uso da CFe pelo SAT.");
  } else if (FStat == QLatin1String("07000")) {
    r.situacao = QStringLiteral("C");
    r.codigoRetorno = QStringLiteral("101");
    r.descricaoRetorno = QStringLiteral("Cancelamento Homologado pelo SAT.");
  }
  AtualizarCupom(r.situacao);
  return r;
}

// Writes the consulted key, number and series to the coupon. An authorisation needs a valid date
// from the reply, while a cancellation binds NULL and keeps the stored data_autorizacao.
void ClienteSat::AtualizarCupom(const QString& situacao) {
  if (situacao.isEmpty()) return;
  try {
    QDateTime data;
    if (situacao == QLatin1String("A")) {
      QString hora = FHoraEmissao.trimmed();
      // Six bare digits get separators, so "143025" becomes "14:30:25". Other forms go to the
      // parser unchanged.
      if (hora.size() == 6 && !hora.contains(u':'))
        hora = hora.left(2) + u':' + hora.mid(2, 2) + u':' + hora.mid(4, 2);
      data = lerDataHora(FDataEmissao + u' ' + hora);
      // An unreadable time does not block the update: the date alone is tried, and only if that
      // also fails is the update refused.
      if (!data.isValid()) data = lerDataHora(FDataEmissao);
      if (!data.isValid())
        throw ErroCupom(
            QStringLiteral("'%1 %2' não é uma data e hora válida").arg(FDataEmissao, FHoraEmissao));
    }
    // The condition situacao <> $1 makes a repeated consultation a no-op, so a row already in that
    // state keeps all its values. coalesce likewise preserves an authorisation date set earlier.
    s_.exec(
        QStringLiteral("UPDATE zorva_pdv.cupom SET situacao = $1, chave_acesso = $2,"
                       " numero_documento = $3, serie_nfe = $4,"
                       " data_autorizacao = CASE WHEN $1::text = 'A'"
                       " THEN coalesce(data_autorizacao, $5::timestamp) ELSE data_autorizacao END"
                       " WHERE id_cupom = $6 AND situacao <> $1::text"),
        {txt(situacao), txt(FChave), txt(FNumeroCupomConsulta), txt(FSerie),
         data.isValid() ? data::BoundValue{data, data::FieldType::DateTime}
                        : data::BoundValue{QVariant(), data::FieldType::DateTime},
         data::floatValue(FIdCupom.toDouble())});
  } catch (const std::exception& e) {
    falhaCupom(QStringLiteral("Falha ao atualizar o cupom! ") + mensagemDe(e));
  }
}

// Only talks to the SAT and reports the outcome; the database is left to CancelarCFe. Success is
// status 07000 and sets situacao to "C". Any other status leaves it empty and puts the code and
// text in descricaoRetorno. An empty reply contains no delimiter and so ends in an exception.
TRetornoManager ClienteSat::CancelarCFESAT(const QString& Chave_Acesso) {
  const QString resposta = http_.post(QStringLiteral("/ManagerAPIWeb/nfce/cancela"),
                                      enc(QStringLiteral("chavenota=") + Chave_Acesso).toLatin1());
  ValidarExcecao(resposta);
  LerRetornoCancelamento(resposta);
  TRetornoManager r;
  r.id_documento = FIdCupom.toDouble();
  if (FStat != QLatin1String("07000")) {
    r.descricaoRetorno = QStringLiteral("\r Problema ao Cancelar CFe pelo SAT. \r") + FStat +
                         QStringLiteral(": ") + FDescricao;
  } else {
    r.situacao = QStringLiteral("C");
    r.descricaoRetorno = FDescricao;
  }
  return r;
}

// Works in two ways. In mode "E" the manager prints by itself and its reply is returned; otherwise
// it is asked for a PDF link, the file is downloaded, saved and printed locally, and the result is
// an empty string.
QString ClienteSat::ImprimirCFE(const QString& chave) {
  try {
    if (FFormaImpressao == QLatin1String("E")) {
      QString c = QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") + enc(chave) +
                  QStringLiteral("&Url=0&ModoImpressao=impressora");
      if (!FNomeImpressora.isEmpty()) c += QStringLiteral("&Impressora=") + enc(FNomeImpressora);
      c += QStringLiteral("&quantidade=1");
      return http_.get(c);
    }
    const QString link = http_.get(QStringLiteral("/ManagerAPIWeb/nfce/imprime?ChaveNota=") +
                                   enc(chave) + QStringLiteral("&Url=1&ModoImpressao=PDF"));
    ValidarExcecao(link);
    const QUrl url(link.trimmed());
    // The reply may be a message instead of a link, so only http and https addresses are
    // downloaded.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
      throw ErroCupom(QStringLiteral("O SAT não devolveu o endereço de um PDF."));
    const net::HttpResponse pdf = http_.baixar(url.toEncoded());
    // An error page can arrive with a successful status, hence the test on the leading bytes as
    // well.
    if (!pdf.ok() || !pdf.body.startsWith("%PDF"))
      throw ErroCupom(QStringLiteral("Não foi possível baixar o PDF do CF-e."));
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9A-Za-z]+$"));
    // The key becomes a file name only when it is purely letters and digits; anything else, such
    // as a path separator or an empty key, falls back to the coupon id.
    const QString nome = soDigitos.match(chave).hasMatch() ? chave : FIdCupom;
    const QString arquivo = pastaPrivada() + nome + QStringLiteral(".pdf");
    gravarArquivo(arquivo, pdf.body);
    // Supplies the default interaction when the client was created without one, so printing does
    // not need a ui_.
    InteracaoCupom padrao;
    (ui_ ? ui_ : &padrao)->imprimirArquivo(arquivo, FNomeImpressora);
    return {};
  } catch (const std::exception& e) {
    falhaCupom(mensagemDe(e));
  }
}

// ---------------------------------------------------------------- the SAT operations

TRetornoManager GerenciadorCupons::EnviarCFeSAT(double id_Cupom, SaidaLogCupom* mmFita,
                                                const TFormaEmissao& forma,
                                                TTipoEnvioNFCe TipoEnvio) {
  // Built outside the try block, so a configuration error reaches the caller as an exception,
  // while a failure during the send itself comes back inside the returned record.
  ClienteSat sat(s_, id_Cupom, ui_);
  TNFCe rec;
  rec.id_NFCe = id_Cupom;
  rec.TipoEnvio = TipoEnvio;
  log(mmFita, id_Cupom, QString(), CorLog::Preto);
  log(mmFita, id_Cupom, kTracos, CorLog::Preto);
  log(mmFita, id_Cupom, QStringLiteral("Início do Envio da CFe ao SAT"), CorLog::Preto);
  log(mmFita, id_Cupom, QStringLiteral(" "), CorLog::Preto);
  // The coupon is marked as in processing before the request goes out, so an interruption leaves a
  // trace of the attempt.
  atualizarCupomProcessamento(id_Cupom);
  TRetornoManager r;
  try {
    log(mmFita, id_Cupom, QStringLiteral("   Enviando arquivo..."), CorLog::Preto);
    r = sat.enviarCFESat(rec);
    log(mmFita, id_Cupom, QStringLiteral("   Aguardando retorno do SAT..."), CorLog::Preto);
    log(mmFita, id_Cupom, QStringLiteral("   Processando retorno do SAT..."), CorLog::Preto);
    // Colour depends on forma.codigo too: with 1, anything but "A" is logged in red, whereas
    // otherwise a result of "C" is shown in green.
    if (r.situacao == QLatin1String("A"))
      log(mmFita, id_Cupom, QStringLiteral("   Autorizado o uso da CFe"), CorLog::Verde);
    else if (forma.codigo == 1 ||
             (r.situacao != QLatin1String("R") && r.situacao != QLatin1String("C")))
      log(mmFita, id_Cupom, QStringLiteral("   ") + r.descricaoRetorno, CorLog::Vermelho);
    else
      log(mmFita, id_Cupom, QStringLiteral("   ") + r.descricaoRetorno, CorLog::Verde);
    corLog(CorLog::Preto);
  } catch (const std::exception& e) {
    // r was not assigned when the send threw, so it carries only this text and callers testing for
    // "A" see a failure. Logging has its own try so that a failing log cannot replace this result.
    r.descricaoRetorno = mensagemDe(e);
    try {
      log(mmFita, id_Cupom, QStringLiteral("   ") + r.descricaoRetorno, CorLog::Vermelho);
    } catch (const std::exception&) {
    }
  }
  log(mmFita, id_Cupom, QStringLiteral(" "), CorLog::Preto);
  log(mmFita, id_Cupom, QStringLiteral("Término do Envio da CFe ao SAT"), CorLog::Preto);
  log(mmFita, id_Cupom, kTracos, CorLog::Preto);
  return r;
}

// Consults before sending, so a coupon the SAT already holds is brought up to date instead of
// being issued twice. Returns true when the consultation finds it authorised or cancelled, or when
// the new send is authorised.
bool GerenciadorCupons::ReenviarCFe(double idCupom, SaidaLogCupom* mmFita,
                                    const TFormaEmissao& forma) {
  // Read before the consultation, because ConsultarCFeSAT may itself change the row.
  const QString situacao = situacaoCupom(idCupom);
  TRetornoManager r;
  {
    ClienteSat sat(s_, idCupom, ui_);
    try {
      r = sat.ConsultarCFeSAT();
    } catch (const TRegistroNaoEncontrado&) {
      // Not found is the expected case for a send that never arrived; the empty result leads on to
      // the new send. Other errors stop here, since sending without knowing the state could
      // duplicate the document.
      r = {};
    } catch (const std::exception& e) {
      falhaCupom(mensagemDe(e));
    }
  }
  if (r.situacao == QLatin1String("A") || r.situacao == QLatin1String("C")) {
    log(mmFita, idCupom, QStringLiteral("Atualização realizada!"), CorLog::Preto);
    log(mmFita, idCupom, r.descricaoRetorno, CorLog::Preto);
    return true;
  }
  // A coupon left in "P" is first taken back through atualizarCupomDigitacao, and only then does
  // EnviarCFeSAT mark it for processing again.
  if (situacao == QLatin1String("P")) atualizarCupomDigitacao(idCupom);
  r = EnviarCFeSAT(idCupom, mmFita, forma, TTipoEnvioNFCe::TeCFE);
  return r.situacao == QLatin1String("A");
}

void GerenciadorCupons::CancelarCFe(double id_Cupom, const QString& chave_Acesso,
                                    const QString& Justificativa, SaidaLogCupom* mmFita,
                                    const QString& UserName) {
  const QString doc = QStringLiteral("CFe");
  ClienteSat sat(s_, id_Cupom, ui_);
  log(mmFita, id_Cupom, kTracos, CorLog::Preto);
  log(mmFita, id_Cupom, QStringLiteral("Cancelando ") + doc + QStringLiteral("..."), CorLog::Preto);
  // Checked before the transaction opens; a coupon in another state gets a notice and nothing is
  // written or sent.
  if (situacaoCupom(id_Cupom) != QLatin1String("A")) {
    ui_->aviso(
        QStringLiteral("Atenção! Somente é permitido cancelar um CFe-SAT na situação "
                       "\"Autorizada\"!"));
    corLog(CorLog::Preto);
    log(mmFita, id_Cupom, kTracos, CorLog::Preto);
    return;
  }
  try {
    // The local cancellation is registered first and the SAT is asked last, so a closed cash
    // register or a database error stops the process before the document is cancelled there. The
    // commit depends on the SAT answering "C"; a refusal rolls the registration back, keeping both
    // sides equal.
    data::Transaction tx(s_);
    if (existeFechamentoCaixa(id_Cupom))
      throw ErroCupom(QStringLiteral("Fechamento de caixa já realizado."));
    registrarCancelamentoCupom(fDataServidor(), Justificativa, UserName, id_Cupom);
    const TRetornoManager r = sat.CancelarCFESAT(chave_Acesso);
    if (r.situacao != QLatin1String("C")) {
      log(mmFita, id_Cupom, QStringLiteral("   ") + r.descricaoRetorno, CorLog::Vermelho);
      tx.rollback();
    } else {
      log(mmFita, id_Cupom, QStringLiteral("   Evento Registrado e Vinculado a ") + doc + u'!',
          CorLog::Verde);
      tx.commit();
    }
    corLog(CorLog::Preto);
  } catch (const std::exception& e) {
    const QString m = mensagemDe(e);
    // Errors end here and are shown, not rethrown, so the caller cannot tell from this method
    // alone whether the cancellation took place.
    ui_->erro(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ") + m);
    try {
      log(mmFita, id_Cupom, QStringLiteral("   ") + m, CorLog::Vermelho);
    } catch (const std::exception&) {
    }
  }
  corLog(CorLog::Preto);
  log(mmFita, id_Cupom, kTracos, CorLog::Preto);
}

}  // namespace cupons
