/*
 * Turns one service invoice into the line list the emission manager takes as an RPS, saves that
 * text and returns it. gerarTextoNFSe drives the work: it builds the printing data from the
 * receivable titles, passes it as $2 to one of two SQL statements chosen by city, and turns the
 * resulting row into fields, each column alias being a field name. Printer and e-mail lines come
 * from their own helpers, which return an empty list when they have nothing to add. The order in
 * which lines are appended is the layout itself, so moving a step changes the text. No state is
 * kept between calls; the session and the invoice id go to each query.
 */
#include "edocs_other/nfse/Tx2NFSe.h"

#include "edocs/rules/Tx2NFe.h"
#include "edocs/rules/PreferenciasEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "platform/data/Session.h"

namespace nfse {

namespace documents = edocs::documents;

namespace {

data::BoundValue txt(const QString& v) { return {v, data::FieldType::String}; }

// Money as the manager reads it.
#define DINHEIRO(x) "to_char(" x ", 'FM999999999990.00')"
// A rate or a quantity: its digits as they are, with a decimal point.
#define NUMERO(x) "trim_scale(" x ")::text"

// What the RPS statements share: the invoice, its outgoing note, the company with the
// city of its postal code, the taker, the company's e-document parameters and the sums
// over the note's services.
const char* const kOrigem =
    "  FROM zorva_nfe.nota_fiscal n"
    "  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = n.sequencial_nota"
    "  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
    "  LEFT JOIN zorva_fin.cep ce ON ce.cep = e.cep"
    "  LEFT JOIN zorva_fin.cidade ci ON ci.id_cidade = ce.codigo_cidade"
    "  LEFT JOIN zorva_ven.entidade t"
    "    ON t.id_entidade = zorva_nfe.entidade_destinatario(n.id_nota_fiscal)"
    "  LEFT JOIN zorva_nfe.parametros p ON p.codigo_empresa = n.codigo_empresa"
    "  CROSS JOIN LATERAL ("
    "    SELECT sum(round(coalesce(s.base_calculo_pis, 0) * coalesce(s.aliquota_pis, 0) / 100, 2))"
    "             AS pis,"
    "           sum(round(coalesce(s.base_calculo_cofins, 0) * coalesce(s.aliquota_cofins, 0)"
    "                     / 100, 2)) AS cofins,"
    "           sum(round(s.valor_total * coalesce(s.csll, 0) / 100, 2)) AS csll,"
    "           sum(round(s.valor_total * coalesce(s.irrf, 0) / 100, 2)) AS irrf,"
    "           sum(round(s.valor_total * coalesce(s.inss, 0) / 100, 2)) AS inss,"
    "           sum(s.quantidade) AS quantidade, max(s.descricao) AS descricao,"
    "           max(s.valor_unitario) AS valor_unitario,"
    "           max(s.aliquota_issqn_nfe) AS aliquota_iss,"
    "           max(s.codigo_natureza_operacao) AS natureza"
    "      FROM zorva_mat.item_nota_servico s"
    "     WHERE s.sequencial_nota_saida = ns.sequencial_nota_saida) i"
    " WHERE n.id_nota_fiscal = $1";

// Parameters with environment 2 send the fixed number instead of the company's own registration. A
// company without a parameters row has a null here, the comparison is then not true, and the ELSE
// branch sends its own registration.
const char* const kInscricaoPrestador =
    "CASE WHEN p.identificacao_ambiente_nfe = 2 THEN '555555' ELSE e.inscricao_municipal END";

// Builds the one-row statement of the standard layout: $1 is the invoice id and $2 the printing
// data. The quoted aliases are the field names written to the text, and PostgreSQL would fold them
// to lower case without the quotes. kOrigem already ends in a WHERE, so the city condition is
// added with AND. Its aggregate subquery has no GROUP BY and so yields one row even for a note
// without services, with null sums. Tax is rounded per service before summing: three services with
// base 33.33 at 0.65% give 3 × 0.22 = 0.66, not 0.65.
QString sqlTagsNFSe() {
  return QStringLiteral(
             "SELECT n.numero_documento::text AS \"NumeroRps\", n.serie AS \"SerieRps\","
             "       to_char(n.data_emissao, 'DD/MM/YYYY') AS \"DataEmissao\","
             "       '6' AS \"TipoTributacao\","
             "       coalesce(ci.codigo_ibge::text, e.cidade_codigo_ibge) AS \"CodigoCidadePrestacao\","
             "       n.nome_dest AS \"RazaoSocialTomador\", n.dest_logradouro AS \"EnderecoTomador\","
             "       n.dest_numero AS \"NumeroTomador\","
             "       n.dest_municipio AS \"DescricaoCidadeTomador\","
             "       n.dest_codigo_municipio::text AS \"CodigoCidadeTomador\","
             "       n.dest_uf AS \"UfTomador\", n.dest_pais AS \"PaisTomador\","
             "       n.dest_fone AS \"TelefoneTomador\", n.dest_cep AS \"CepTomador\","
             "       n.dest_bairro AS \"BairroTomador\", n.cnpj_destinatario AS \"CpfCnpjTomador\","
             "       n.dest_inscricao_estadual AS \"InscricaoEstadualTomador\", ") +
         QLatin1String(kInscricaoPrestador) +
         QStringLiteral(
             " AS \"InscricaoMunicipalPrestador\","
             "       e.razao_social AS \"razaoSocialPrestador\","
             "       ns.codigo_atividade_servico AS \"CodigoTributacaoMunicipio\","
             "       t.inscricao_municipal AS \"InscricaoMunicipalTomador\","
             "       " DINHEIRO("i.pis") " AS \"ValorPis\", " DINHEIRO("i.cofins") " AS \"ValorCofins\","
             "       " DINHEIRO("i.csll") " AS \"ValorCsll\", " DINHEIRO("i.irrf") " AS \"ValorIr\","
             "       " DINHEIRO("i.inss") " AS \"ValorInss\","
             "       " NUMERO("i.quantidade") " AS \"QuantidadeServicos\","
             "       i.descricao AS \"DiscriminacaoServico\","
             "       " NUMERO("i.valor_unitario") " AS \"ValorUnitarioServico\","
             "       " NUMERO("i.aliquota_iss") " AS \"AliquotaISS\","
             "       '2' AS \"IssRetido\", n.id_nota_fiscal::text AS \"idIntegracao\","
             "       coalesce($2::text, ' ') || '|Observacao=' || coalesce(ns.observacoes_corpo, '')"
             "         AS \"dadosimpressao\","
             "       n.id_nota_fiscal") +
         QLatin1String(kOrigem) +
         QStringLiteral("   AND upper(trim(coalesce(e.cidade, ''))) <> 'TAMBARU'");
}

// The same source and the same two parameters as the standard statement, under this city's own
// field names and with the opposite city condition, so a given invoice gets a row from at most one
// of the two. Here $2 goes out as it is, because the note's remarks have their own column. The
// person type depends on length alone: a CPF of 11 bare digits gives 'F', while a punctuated one
// of 14 characters, or a null, gives 'J'.
QString sqlTagsNFSeTambaru() {
  return QStringLiteral(
             "SELECT n.numero_documento::text AS \"Numerort\", n.serie AS \"codigoseriert\","
             "       to_char(n.data_emissao, 'DD/MM/YYYY') AS \"DataEmissaoRT\","
             "       '0' AS \"NumeroNfd\", n.serie AS \"CodSerieDocumento\","
             "       i.natureza AS \"CodNaturezaOperacao\","
             "       coalesce(ci.codigo_ibge::text, e.cidade_codigo_ibge) AS \"CodigoCidade\", ") +
         QLatin1String(kInscricaoPrestador) +
         QStringLiteral(
             " AS \"InscricaoMunicipalEmissor\","
             "       to_char(n.data_emissao, 'DD/MM/YYYY') AS \"DataEmissao\","
             "       n.nome_dest AS \"RazaoTomador\", n.nome_dest AS \"NomeFantasiaTomador\","
             "       n.dest_logradouro AS \"EnderecoTomador\","
             "       n.dest_numero AS \"NumeroEnderecoTomador\","
             "       n.dest_municipio AS \"CidadeTomador\", n.dest_uf AS \"EstadoTomador\","
             "       n.dest_pais AS \"PaisTomador\", n.dest_fone AS \"FoneTomador\","
             "       n.dest_fone AS \"FaxTomador\", n.dest_cep AS \"CepTomador\","
             "       n.dest_bairro AS \"BairroTomador\", e.email_financeiro AS \"EmailTomador\","
             "       CASE WHEN length(n.cnpj_destinatario) = 11 THEN 'F' ELSE 'J' END AS \"tppessoa\","
             "       n.cnpj_destinatario AS \"CpfCnpjTomador\","
             "       n.dest_inscricao_estadual AS \"InscricaoEstadualTomador\","
             "       t.inscricao_municipal AS \"InscricaoMunicipalTomador\","
             "       ns.observacoes_corpo AS \"Observacao\","
             "       " DINHEIRO("i.pis") " AS \"Pis\", " DINHEIRO("i.cofins") " AS \"Cofins\","
             "       " DINHEIRO("i.csll") " AS \"Csll\", " DINHEIRO("i.irrf") " AS \"Irrf\","
             "       " DINHEIRO("i.inss") " AS \"Inss\","
             "       '0' AS \"TotalDeducoesConstrucao\", 'True' AS \"TributadoNoMunicipio\","
             "       $2::text AS \"DADOSIMPRESSAO\", n.id_nota_fiscal::text AS \"idIntegracao\","
             "       n.id_nota_fiscal") +
         QLatin1String(kOrigem) +
         QStringLiteral("   AND upper(trim(coalesce(e.cidade, ''))) = 'TAMBARU'");
}

// The receivable titles of the invoice's outgoing note.
const char* const kTitulos =
    "  FROM zorva_nfe.nota_fiscal n"
    "  JOIN zorva_fin.relacionamento_titulo_receber r ON r.sequencial_nota_saida = "
    "n.sequencial_nota"
    "  JOIN zorva_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber"
    " WHERE n.id_nota_fiscal = $1";

// Copies one row into fields in column order, taking names from the result, so adding, renaming or
// reordering a column in a statement changes the generated text directly. A null column still
// yields a field, with its value left as default-constructed. The row index must exist, since it
// isn't checked here.
documents::LinhaTx2 linhaDe(const data::Result& r, int linha) {
  documents::LinhaTx2 l;
  for (int c = 0; c < r.columnCount(); ++c) {
    documents::CampoTx2 campo;
    campo.nome = r.columnName(c);
    if (!r.isNull(linha, c)) campo.valor = r.text(linha, c);
    l.push_back(campo);
  }
  return l;
}

}  // namespace

// Decides from the caller's text, while the statements test the city stored for the company. If
// the two name different layouts, the chosen statement finds no row and gerarTextoNFSe throws.
bool cidadeTambaru(const QString& cidade) {
  return cidade.trimmed().compare(QLatin1String("TAMBARU"), Qt::CaseInsensitive) == 0;
}

// Aggregates the titles per billing address, falling back to the client's main address when the
// billing one is null or empty; the GROUP BY must repeat that expression exactly as selected. Two
// titles of 100.00 and 50.50 at one address give ValorTotalLiquido=150.50 and
// DataVencimentoFatura=Parcelado, while a single title gives its own due date, or nothing if it
// has none. The title number shown is the greatest of the group.
QString dadosImpressaoNFSe(data::Session& s, double id) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT 'NumeroFatura=' || max(t.numero_titulo)"
          "       || '|ValorTotalLiquido=' || " DINHEIRO(
              "sum(t.valor)") ""
                              "       || '|DataVencimentoFatura=' || CASE WHEN count(*) = 1"
                              "            THEN coalesce(to_char(max(t.data_vencimento), "
                              "'DD/MM/YYYY'), '')"
                              "            ELSE 'Parcelado' END"
                              "       || '|PrestacaoServ=xxxxx'"
                              "       || '|ValorExtenso=' || trim(zorva.extenso(sum(t.valor)))"
                              "       || '|EndCobranca=' || coalesce(nullif(c.endereco_cobranca, "
                              "''), c.endereco, '')"
                              "  FROM zorva_nfe.nota_fiscal n"
                              "  JOIN zorva_fin.relacionamento_titulo_receber r"
                              "    ON r.sequencial_nota_saida = n.sequencial_nota"
                              "  JOIN zorva_fin.titulo_receber t"
                              "    ON t.sequencial_titulo_receber = r.sequencial_titulo_receber"
                              "  LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = "
                              "t.codigo_cliente"
                              " WHERE n.id_nota_fiscal = $1"
                              " GROUP BY coalesce(nullif(c.endereco_cobranca, ''), c.endereco, '')"
                              " ORDER BY 1"),
      {data::floatValue(id)});
  // In SQL, joining text with a null gives null, so one missing piece, such as a group whose
  // titles have no number, empties the whole string. That case is treated like having no titles.
  if (r.rowCount() == 0 || r.isNull(0, 0)) return QStringLiteral(" ");
  return r.text(0, 0);
}

// With the default printer chosen in the window, a preference of 1 yields no line, whereas another
// value in use still names its printer. The empty list lets the caller append the result without a
// test.
QStringList linhaImpressoraNFSe(data::Session& s, bool impressoraPadraoEscolhida) {
  const edocs::PreferenciaImpressao p = edocs::carregarPreferenciaImpressao(s);
  // Only a preference of 1 gives way to the manager's default printer chosen in the combo.
  if (!p.existe || !p.utiliza || (p.valorUtiliza == 1 && impressoraPadraoEscolhida)) return {};
  return {QStringLiteral("IMPRESSORA=") + documents::valorTx2(p.impressora)};
}

// Reads both address lists and the note number in one query. The subqueries yield null when they
// find no address instead of dropping the row, and DISTINCT keeps a repeated address from being
// listed twice within its list. The carrier is reached through the tax number on the invoice's
// transport data, so a number that matches no registered carrier simply gives no copy.
QStringList linhasEmailNFSe(data::Session& s, double id) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT (SELECT string_agg(DISTINCT m.email, ',') FROM zorva_ven.entidade_email m"
          "         WHERE m.tipo_mail = 'FA'"
          "           AND m.id_entidade = zorva_nfe.entidade_destinatario(n.id_nota_fiscal)),"
          "       (SELECT string_agg(DISTINCT m.email, ',')"
          "          FROM zorva_nfe.nota_fiscal_transporte x"
          "          JOIN zorva_ven.transportadora tr ON tr.cgc = x.transp_cnpj_cpf"
          "          JOIN zorva_ven.entidade_email m ON m.id_entidade = tr.id_entidade"
          "         WHERE x.id_nota_fiscal = n.id_nota_fiscal AND m.tipo_mail = 'FA'),"
          "       n.numero_documento::text"
          "  FROM zorva_nfe.nota_fiscal n WHERE n.id_nota_fiscal = $1"),
      {data::floatValue(id)});
  // Since missing addresses don't remove the row, this happens only when the invoice itself
  // doesn't exist.
  if (r.rowCount() == 0) return {};
  // SQL joins the addresses with commas and the text needs semicolons: "a,b" becomes "a;b". A
  // comma typed inside one stored address field is converted too, so such a field also ends up as
  // a list.
  QString destinatario = documents::valorTx2(r.text(0, 0)).replace(u',', u';');
  QString transportadora = documents::valorTx2(r.text(0, 1)).replace(u',', u';');
  const QString numero = r.text(0, 2);
  QStringList l;
  // The carrier goes in blind copy only when there is an addressee to be the main recipient.
  if (!destinatario.isEmpty() && !transportadora.isEmpty()) {
    l << QStringLiteral("EmailDestinatario=") + destinatario
      << QStringLiteral("EmailCCo=") + transportadora;
  } else if (!destinatario.isEmpty() || !transportadora.isEmpty()) {
    // Exactly one of the two is filled here, so joining them gives that one: "" + "c" is "c", and
    // the carrier becomes the main recipient.
    l << QStringLiteral("EmailDestinatario=") + destinatario + transportadora;
  } else {
    // Leaves before the subject and the text are added, so those lines don't appear without a
    // recipient.
    return {};
  }
  l << QStringLiteral("Assunto=NOTA FISCAL DE SERVICO ELETRONICA : ") + numero
    << QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ");
  return l;
}

// Throws before anything is saved when there is no RPS row. Otherwise the lines are joined with CR
// LF, stored through gravarTX2NFe and returned, so the caller holds the same content that was
// handed over for saving.
QStringList gerarTextoNFSe(data::Session& s, double id, const QString& cidade,
                           bool impressoraPadraoEscolhida) {
  QStringList l{QStringLiteral("INCLUIRRPS")};
  const QString dados = dadosImpressaoNFSe(s, id);
  const bool tambaru = cidadeTambaru(cidade);
  // Both statements take the id first and the printing data second. The blank that stands for "no
  // titles" is kept in the standard layout, which appends the remarks after it ("
  // |Observacao=..."), but is replaced by a null QString for TAMBARU, where the value is a field
  // of its own.
  const data::Result rps =
      tambaru ? s.exec(sqlTagsNFSeTambaru(),
                       {data::floatValue(id), txt(dados.trimmed().isEmpty() ? QString() : dados)})
              : s.exec(sqlTagsNFSe(), {data::floatValue(id), txt(dados)});
  // The id is a double, and QString::number would print a large one in exponent form, 12345678 as
  // 1.23457e+07; the cast to an integer keeps its digits in the message.
  if (rps.rowCount() == 0)
    throw edocs::ErroEdoc(
        QStringLiteral("A NFSe %1 não tem os dados do RPS: verifique a nota de saída e a cidade "
                       "da empresa.")
            .arg(QString::number(qlonglong(id))));
  // Only the first row is used, as the text describes a single RPS.
  documents::adicionarCamposTX2(l, linhaDe(rps, 0));
  l << linhaImpressoraNFSe(s, impressoraPadraoEscolhida);
  // The standard layout has one group, so its e-mail lines go inside it, before SALVARRPS. Its
  // services are already merged into the RPS row: quantities summed, and the greatest description,
  // unit price and rate taken.
  if (!tambaru) {
    l << linhasEmailNFSe(s, id) << QStringLiteral("SALVARRPS");
    edocs::gravarTX2NFe(s, id, l.join(QStringLiteral("\r\n")));
    return l;
  }
  // For TAMBARU the RPS group is closed first; bills and services follow as groups of their own,
  // and the e-mail lines come last.
  l << QStringLiteral("SALVARRPS");
  // The window count puts the total number of titles in every row, so the first row is enough to
  // know it. Due date and then number fix the order of the bills.
  const data::Result faturas = s.exec(
      QStringLiteral("SELECT " DINHEIRO(
          "t.valor") ", t.numero_titulo,"
                     "       to_char(t.data_vencimento, 'DD/MM/YYYY'), count(*) OVER ()") +
          QLatin1String(kTitulos) + QStringLiteral(" ORDER BY t.data_vencimento, t.numero_titulo"),
      {data::floatValue(id)});
  // A single title gets no bill group, as its number, value and due date are already in the
  // printing data. With two or more, that data says only "Parcelado", and these groups carry each
  // due date and value.
  if (faturas.rowCount() > 0 && faturas.text(0, 3).toInt() > 1) {
    for (int f = 0; f < faturas.rowCount(); ++f)
      l << QStringLiteral("INCLUIRFATURA")
        << QStringLiteral("NumFatura=") + documents::valorTx2(faturas.text(f, 1))
        << QStringLiteral("VencimentoFatura=") + faturas.text(f, 2)
        << QStringLiteral("ValorFatura=") + faturas.text(f, 0) << QStringLiteral("SALVARFATURA");
  }
  // One row per service, in item order, unlike the RPS statement that sums them. The aliases again
  // become field names. A note without services gives no rows and so no service group, which isn't
  // treated as an error.
  const data::Result itens = s.exec(
      QStringLiteral("SELECT " NUMERO(
          "s.quantidade") " AS \"Quantidade\", s.descricao AS \"Descricao\","
                          "       ns.codigo_atividade_servico AS \"Codatividade\","
                          "       " NUMERO(
                              "s.valor_unitario") " AS \"ValorUnitario\","
                                                  "       " NUMERO(
                                                      "s.aliquota_issqn_nfe") " AS \"Aliquota\", "
                                                                              "'False' AS "
                                                                              "\"ImpostoRetido\""
                                                                              "  FROM "
                                                                              "zorva_nfe.nota_"
                                                                              "fiscal n"
                                                                              "  JOIN "
                                                                              "zorva_mat.nota_"
                                                                              "saida ns ON "
                                                                              "ns.sequencial_nota_"
                                                                              "saida = "
                                                                              "n.sequencial_nota"
                                                                              "  JOIN "
                                                                              "zorva_mat.item_nota_"
                                                                              "servico s ON "
                                                                              "s.sequencial_nota_"
                                                                              "saida = "
                                                                              "ns.sequencial_nota_"
                                                                              "saida"
                                                                              " WHERE "
                                                                              "n.id_nota_fiscal = "
                                                                              "$1 ORDER BY "
                                                                              "s.sequencial_item_"
                                                                              "nota_servico"),
      {data::floatValue(id)});
  for (int i = 0; i < itens.rowCount(); ++i) {
    l << QStringLiteral("INCLUIRSERVICO");
    documents::adicionarCamposTX2(l, linhaDe(itens, i));
    l << QStringLiteral("SALVARSERVICO");
  }
  l << linhasEmailNFSe(s, id);
  // Saving comes last, so an exception in any earlier query leaves this call's text unsaved. The
  // join puts CR LF between lines and none after the last.
  edocs::gravarTX2NFe(s, id, l.join(QStringLiteral("\r\n")));
  return l;
}

}  // namespace nfse
