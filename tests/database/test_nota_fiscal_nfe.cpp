// The NF-e the company issues itself: its access key, its regeneration from the incoming
// invoice and the rules of pkg_nota_fiscal.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <string>

#include "tests/database/DatabaseTestUtil.h"
#include "frame/routines/ChaveAcesso.h"

using namespace dbtest;

namespace {

// Fills a key from the left, so that a test can put a single digit at a known weight counted from
// the right.
std::string zeros(int n) { return std::string(n, '0'); }

// An own NF-e of the demo (emitente 0) in typing with its incoming invoice, as
// "id_nota_fiscal|sequencial_nota_entrada".
std::string notaPropriaEmDigitacao(PGconn* c) {
  return value(c,
               "SELECT n.id_nota_fiscal || '|' || ne.sequencial_nota_entrada"
               " FROM zorva_nfe.nota_fiscal n JOIN zorva_mat.nota_entrada ne"
               " ON ne.id_nota_fiscal = n.id_nota_fiscal"
               " WHERE n.emitente = 0 AND n.situacao = 'D' ORDER BY 1 LIMIT 1");
}

// Everything gerar_nfe and gerar_item_nfe write for an NF-e, as one text.
std::string retrato(PGconn* c, const std::string& id) {
  // Header, items, totals and transport are taken as whole rows, so a change in any column shows.
  // Instalments and payments list only chosen columns, so their rows may be written anew under
  // other ids. concat_ws skips a part that is null, so an NF-e without transport, for example,
  // still gives a text to compare.
  return value(c,
               "SELECT concat_ws('#', (SELECT row(n.*)::text FROM zorva_nfe.nota_fiscal n"
               " WHERE id_nota_fiscal = " +
                   id +
                   "), (SELECT string_agg(row(i.*)::text, ';' ORDER BY numero_item)"
                   " FROM zorva_nfe.item_nota i WHERE id_nota_fiscal = " +
                   id +
                   "), (SELECT row(t.*)::text FROM zorva_nfe.nota_fiscal_total t"
                   " WHERE id_nota_fiscal = " +
                   id +
                   "), (SELECT row(x.*)::text FROM zorva_nfe.nota_fiscal_transporte x"
                   " WHERE id_nota_fiscal = " +
                   id +
                   "), (SELECT string_agg(row(d.numero, d.vencimento, d.valor)::text, ';')"
                   " FROM zorva_nfe.nota_fiscal_duplicata d WHERE id_nota_fiscal = " +
                   id +
                   "), (SELECT string_agg(row(p.tipo_pagamento, p.valor)::text, ';')"
                   " FROM zorva_nfe.nota_fiscal_pagamento p WHERE id_nota_fiscal = " +
                   id + "))");
}

// Runs gerar_nfe for the header and gerar_item_nfe for each item of the invoice in a single
// statement, so both succeed or fail together. The count is there to have the item routine called
// once per item; its value is not used.
std::string gerar(PGconn* c, const std::string& nota) {
  return value(c, "SELECT pkg_nota_fiscal.gerar_nfe(" + nota +
                      ", 'ES', 1), (SELECT count(pkg_item_nota.gerar_item_nfe("
                      "sequencial_item_entrada, 'ES', 1)) FROM zorva_mat.item_entrada WHERE"
                      " sequencial_nota_entrada = " +
                      nota + ")");
}

}  // namespace

// cDV by the manual's rule, worked by hand: weights 2..9 from the right, r = sum mod 11,
// 0 for r 0 or 1, else 11 - r.
TEST(NotaFiscalNFe, DigitoDaChave) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // After weight 9 the weights start again at 2, which is why 43 ones sum to five full rounds of
  // 44 plus 9. 229 mod 11 is 9, and 11 - 9 gives 2. A text of 42 characters or with a letter gives
  // null and no error.
  const struct {
    std::string chave43, digito;
  } casos[] = {
      {zeros(43), "0"},             // r = 0
      {zeros(41) + "40", "0"},      // 4 x 3 = 12, r = 1
      {zeros(42) + "1", "9"},       // 1 x 2 = 2, 11 - 2
      {zeros(41) + "10", "8"},      // 1 x 3 = 3
      {std::string(43, '1'), "2"},  // 5 x (2+...+9) + 2+3+4 = 229, r = 9
      {"3524011234567800019055001000000123100000123", "0"},
      {zeros(42), "<null>"},
      {zeros(42) + "X", "<null>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.chave43);
    // The digit is compared as text, which lets a null result appear as "<null>" in the same
    // column of the table.
    EXPECT_EQ(value(db.conn(), "SELECT pkg_nota_fiscal.digito_chave('" + c.chave43 + "')"),
              c.digito);
  }
}

// The numeric code is kept by a regeneration (same seed) and is never the number, one
// digit repeated or an ascending run.
TEST(NotaFiscalNFe, CodigoNumerico) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Counts the codes that break a rule over 3000 seeds, so 0 is the only good result. The second
  // pattern finds one digit repeated eight times. The string of two runs from 0 to 9 also catches
  // ascending codes that pass from 9 to 0, such as 78901234.
  EXPECT_EQ(value(db.conn(),
                  "SELECT count(*) FROM (SELECT pkg_nota_fiscal.codigo_numerico('s' || k, NULL) c"
                  " FROM generate_series(1, 3000) k) s WHERE c !~ '^[0-9]{8}$' OR c ~ '^(.)\\1{7}$'"
                  " OR strpos('01234567890123456789', c) > 0"),
            "0");
  // the number the seed would give as its code moves the code on
  EXPECT_EQ(value(db.conn(),
                  "SELECT count(*) FROM generate_series(1, 200) k WHERE"
                  " pkg_nota_fiscal.codigo_numerico('s' || k, pkg_nota_fiscal.codigo_numerico("
                  "'s' || k, NULL)::numeric) = pkg_nota_fiscal.codigo_numerico('s' || k, NULL)"),
            "0");
  // The code depends on nothing but seed and number. A random part would change the access key
  // whenever the NF-e is generated again.
  EXPECT_EQ(value(db.conn(),
                  "SELECT pkg_nota_fiscal.codigo_numerico('a', 1) ="
                  " pkg_nota_fiscal.codigo_numerico('a', 1)"),
            "t");
}

// Every own NF-e of the demo carries a key that the frame's key check accepts against the
// NF-e's own state, emitter, date, model, series and number, with its cNF and cDV.
TEST(NotaFiscalNFe, ChavesDasNFeGeradas) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // The loop below reads the columns by position, r[0] to r[9], so their order here must not
  // change alone. The date is written in ISO form because QDateTime::fromString parses it with
  // Qt::ISODate.
  const Rows rows = query(
      db.conn(),
      "SELECT n.chave_acesso, es.codigo_orgao_sefaz, e.cgc, to_char(n.data_emissao,"
      " 'YYYY-MM-DD\"T\"HH24:MI:SS'), n.modelo, n.serie, n.numero_documento, n.codigo_numerico,"
      " n.digito_verificador, n.forma_emissao FROM zorva_nfe.nota_fiscal n JOIN zorva_fis.empresa e"
      " USING (codigo_empresa) JOIN zorva_mat.estado es ON es.uf = e.uf WHERE n.codigo_numerico"
      " IS NOT NULL ORDER BY n.id_nota_fiscal");
  // Without a minimum number of rows the loop could pass by checking nothing.
  ASSERT_GE(rows.size(), 6u);
  for (const auto& r : rows) {
    SCOPED_TRACE(r[0]);
    QString mensagem;
    // The check reports through its last argument, which stays empty when the key agrees with all
    // the values given.
    ValidaChaveAcesso(QString::fromStdString(r[0]), std::stoi(r[1]), QString::fromStdString(r[2]),
                      QDateTime::fromString(QString::fromStdString(r[3]), Qt::ISODate),
                      std::stoi(r[4]), std::stoi(r[5]), std::stoi(r[6]), QString(), mensagem);
    EXPECT_EQ(mensagem.toStdString(), "");
    // substr counts from 0 here: index 34 is the 35th digit, the emission mode. The numeric code
    // fills digits 36 to 43, and the check digit is the 44th and last.
    EXPECT_EQ(r[0].substr(34, 1), r[9]);
    EXPECT_EQ(r[0].substr(35, 8), r[7]);
    EXPECT_EQ(r[0].substr(43, 1), r[8]);
  }
  // one situation each
  EXPECT_EQ(value(db.conn(),
                  "SELECT string_agg(DISTINCT situacao, '' ORDER BY situacao)"
                  " FROM zorva_nfe.nota_fiscal WHERE emitente = 0"),
            "ACDEGP");
}

// Regenerating an NF-e from its invoice twice writes the same rows; a new invoice gets a
// new NF-e linked to it, numbered after the company's last; an authorised one is refused.
TEST(NotaFiscalNFe, GerarNFeIdempotente) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn app = appSession(db, "maria");
  const std::string par = notaPropriaEmDigitacao(app.get());
  // The text is split at the bar next. Without a row there is no bar, and the parts would not be
  // keys.
  ASSERT_NE(par, "<none>");
  const std::string id = par.substr(0, par.find('|'));
  const std::string nota = par.substr(par.find('|') + 1);

  // The first call brings the demo's NF-e to the state the routines write. Only then is the
  // picture taken, so the comparison is between two generations and not with the demo data.
  gerar(app.get(), nota);
  const std::string primeira = retrato(app.get(), id);
  gerar(app.get(), nota);
  EXPECT_EQ(retrato(app.get(), id), primeira);
  // A second NF-e for the same invoice would not show in the picture, which covers one id only.
  // This count would find it.
  EXPECT_EQ(value(app.get(),
                  "SELECT count(*) FROM zorva_nfe.nota_fiscal WHERE sequencial_nota = " + nota),
            "1");
  // totals are the items' sums
  EXPECT_EQ(value(app.get(),
                  "SELECT t.valor_produtos = (SELECT sum(valor_total) FROM zorva_nfe.item_nota i"
                  " WHERE i.id_nota_fiscal = t.id_nota_fiscal) FROM zorva_nfe.nota_fiscal_total t"
                  " WHERE id_nota_fiscal = " +
                      id),
            "t");

  // an invoice without NF-e
  const std::string nova = value(app.get(),
                                 "SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada"
                                 " WHERE id_nota_fiscal IS NULL");
  // Returns the id of the NF-e it creates, which the next check expects to find on the incoming
  // invoice.
  const std::string criada =
      value(app.get(), "SELECT pkg_nota_fiscal.gerar_nfe(" + nova + ", 'ES', 1)");
  EXPECT_EQ(value(app.get(),
                  "SELECT id_nota_fiscal FROM zorva_mat.nota_entrada WHERE"
                  " sequencial_nota_entrada = " +
                      nova),
            criada);
  // The text joins three facts: situation D, emitter 0, and whether the number is the highest of
  // the company's other own NF-e in that series plus 1. With no other, coalesce makes the first
  // number 1. A boolean joined to text reads "true", while one selected alone reads "t".
  EXPECT_EQ(
      value(app.get(),
            "SELECT n.situacao || n.emitente || (n.numero_documento = (SELECT "
            "coalesce(max(numero_documento), 0)"
            " FROM zorva_nfe.nota_fiscal m WHERE m.codigo_empresa = n.codigo_empresa AND"
            " m.serie = n.serie AND m.emitente = 0 AND m.id_nota_fiscal <> n.id_nota_fiscal) + 1)"
            " FROM zorva_nfe.nota_fiscal n WHERE id_nota_fiscal = " +
                criada),
      "D0true");

  // LIMIT 1 picks one authorised NF-e that has an incoming invoice. Only the fixed end of the
  // message is compared, because the row, and with it the start of the text, may vary.
  const Failure f =
      failure(app.get(),
              "SELECT pkg_nota_fiscal.gerar_nfe(sequencial_nota_entrada, 'ES', 1) FROM"
              " zorva_mat.nota_entrada ne JOIN zorva_nfe.nota_fiscal n USING"
              " (id_nota_fiscal) WHERE n.emitente = 0 AND n.situacao = 'A' LIMIT 1");
  EXPECT_NE(f.primary.find("está autorizada: não pode ser gerada novamente!"), std::string::npos)
      << f.primary;
}

// Modality 9 means no transport and refuses a carrier or vehicle. The hired modalities tested need
// the carrier's CNPJ/CPF and state, and a plate needs its own state.
TEST(NotaFiscalNFe, RegraTransportadora) {
  REQUIRE_DATABASE();
  // Each case changes only what its rule is about. The third one sets modality 9 and nothing else,
  // so the carrier and plate of the complete row are what gets refused.
  const struct {
    const char* nome;
    const char* transporte;  // SET list of the transport row
    const char* erro;        // part of the message; empty: accepted
  } casos[] = {
      {"contratada com CNPJ e UF", "modalidade_frete = 0", ""},
      {"sem transporte e sem transportadora",
       "modalidade_frete = 9, transp_cnpj_cpf = NULL, transp_nome = NULL, placa = NULL", ""},
      {"sem transporte com transportadora", "modalidade_frete = 9",
       "não pode informar transportadora ou veículo"},
      {"contratada sem CNPJ", "modalidade_frete = 2, transp_cnpj_cpf = '1234'",
       "informe o CNPJ/CPF da transportadora"},
      {"contratada sem UF", "modalidade_frete = 1, transp_uf = NULL",
       "informe a UF da transportadora"},
      {"placa sem UF", "modalidade_frete = 4, uf_placa = NULL", "informe a UF da placa"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new database for each case, because the changes below are committed and would otherwise
    // carry over to the next one.
    testing_support::TestDatabase db;
    const std::string id =
        value(db.conn(), "SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal_transporte");
    // a carrier with its CNPJ and state, a vehicle with its state: the case changes one
    ASSERT_TRUE(db.exec(QString::fromStdString(
        "UPDATE zorva_nfe.nota_fiscal_transporte SET transp_cnpj_cpf = '11222333000181',"
        " transp_nome = 'TRANSPORTES', transp_uf = 'GO', placa = 'ABC1D23', uf_placa = 'GO'"
        " WHERE id_nota_fiscal = " +
        id)));
    // Applied over the complete row written just before, so the columns not named by the case stay
    // valid.
    ASSERT_TRUE(
        db.exec(QString("UPDATE zorva_nfe.nota_fiscal_transporte SET %1 WHERE id_nota_fiscal = %2")
                    .arg(c.transporte, QString::fromStdString(id))));
    const std::string sql = "SELECT pkg_nota_fiscal.validaregratransportadora(" + id + ")";
    // An accepted transport returns an empty text. Otherwise the routine raises an error, and only
    // the part of the message that names the rule is compared.
    if (*c.erro == 0) {
      EXPECT_EQ(value(db.conn(), sql), "");
    } else {
      EXPECT_NE(failure(db.conn(), sql).primary.find(c.erro), std::string::npos);
    }
  }
}

// Denial, emission mode, typeable line and the replication bracket.
TEST(NotaFiscalNFe, RotinasDaNFe) {
  // The steps share one NF-e and one session and depend on their order: the emission modes are
  // tried while the NF-e is still in typing, and the denial comes after them.
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn app = appSession(db, "maria");
  PGconn* c = app.get();
  const std::string par = notaPropriaEmDigitacao(c);
  const std::string id = par.substr(0, par.find('|'));
  const std::string nota = par.substr(par.find('|') + 1);

  // the mode is a digit of the key: it is rebuilt, still valid
  value(c, "SELECT pkg_nota_fiscal.setarformaemissao(" + id +
               ", 4, '  Falha de comunicação com a SEFAZ  ')");
  // The reason must be stored without its outer spaces and the contingency time filled in. SQL
  // counts from 1, so position 35 is the mode digit. The last check works out the digit from the
  // first 43 characters again and compares it with the 44th.
  EXPECT_EQ(
      value(c,
            "SELECT forma_emissao || '|' || justificativa_contingencia || '|' ||"
            " substr(chave_acesso, 35, 1) || '|' || (data_contingencia IS NOT NULL) || '|' ||"
            " (pkg_nota_fiscal.digito_chave(left(chave_acesso, 43))::text = right(chave_acesso, 1))"
            " FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = " +
                id),
      "4|Falha de comunicação com a SEFAZ|4|true|true");
  // Contingency needs a reason of some length: these five letters are refused, while the sentence
  // used above was accepted.
  EXPECT_NE(failure(c, "SELECT pkg_nota_fiscal.setarformaemissao(" + id + ", 5, 'curto')")
                .primary.find("motivo da contingência"),
            std::string::npos);
  // Here the mode itself is refused, and the message names it and not the missing reason.
  EXPECT_NE(failure(c, "SELECT pkg_nota_fiscal.setarformaemissao(" + id + ", 3, NULL)")
                .primary.find("Forma de emissão 3 inválida"),
            std::string::npos);
  // Mode 1 is normal emission and keeps no reason: the text passed is dropped, and the one stored
  // with mode 4 is cleared. The key goes back to digit 1.
  value(c, "SELECT pkg_nota_fiscal.setarformaemissao(" + id + ", 1, 'ignorado')");
  EXPECT_EQ(
      value(c,
            "SELECT forma_emissao || coalesce(justificativa_contingencia, '-') ||"
            " substr(chave_acesso, 35, 1) FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = " +
                id),
      "1-1");

  // Denial changes two rows: the NF-e goes to situation G and its linked incoming invoice to R.
  value(c, "SELECT pkg_nota_fiscal.denegar_nfe_facade(" + id + ")");
  EXPECT_EQ(value(c,
                  "SELECT n.situacao || ne.situacao FROM zorva_nfe.nota_fiscal n JOIN"
                  " zorva_mat.nota_entrada ne USING (id_nota_fiscal) WHERE id_nota_fiscal = " +
                      id),
            "GR");

  // The instalment due first has the highest number and is inserted last, so choosing by number or
  // by order of entry would give another line than L3. Number 1 has no line at all.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento, valor,"
      " linha_digitavel) VALUES (" +
      id + ", 1, '2027-02-01', 10, NULL), (" + id + ", 2, '2027-03-01', 10, 'L2'), (" + id +
      ", 3, '2027-01-01', 10, 'L3')")));
  EXPECT_EQ(value(c, "SELECT pkg_nota_fiscal.linha_digitavel_nota(" + nota + ")"), "L3");
  // An unknown invoice gives null and no error.
  EXPECT_EQ(value(c, "SELECT pkg_nota_fiscal.linha_digitavel_nota(-1)"), "<null>");

  // The mode starts off in a new session. Enabling and disabling must come in pairs, and the last
  // check shows that the second call ends what the first began.
  EXPECT_EQ(value(c, "SELECT pkg_rpl.replication_mode()"), "f");
  value(c, "SELECT pkg_rpl.enable_replication_mode()");
  EXPECT_EQ(value(c, "SELECT pkg_rpl.replication_mode()"), "t");
  value(c, "SELECT pkg_rpl.disable_replication_mode()");
  EXPECT_EQ(value(c, "SELECT pkg_rpl.replication_mode()"), "f");
}
