// The incoming invoice of a freight letter (pkg_cte.gerar_nota_entrada_carta_frete) on the
// demo's letter 1: CT-e 901 of company 1, trip 1 subcontracted to Transportes Cerrado
// (supplier 9001) for 3 800,00 less INSS 83,60, SEST/SENAT 9,50, toll 120,00, insurance
// 45,60 and an advance of 1 500,00: a balance of 2 041,30.
#include <gtest/gtest.h>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Gives 1 when the invoice was generated and 0 when the letter was left alone; a refusal raises an
// error instead.
const std::string kGera = "SELECT pkg_cte.gerar_nota_entrada_carta_frete(901)";
// A scalar subquery, in parentheses so that it can follow an equals sign. It gives NULL while the
// letter has no invoice, and PostgreSQL raises an error if it ever finds two.
const std::string kNota =
    "(SELECT sequencial_nota_entrada FROM zorva_mat.nota_entrada WHERE sequencial_carta_frete = 1)";

Rows linhas(PGconn* c, const std::string& sql) { return query(c, sql); }

}  // namespace

TEST(NotaEntradaCartaFrete, TheInvoiceItsItemTaxesAndTitles) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn maria = appSession(db, "maria");
  // An ASSERT, because the queries below all look for the invoice this call writes.
  ASSERT_EQ(value(maria.get(), kGera), "1");

  // Everything is compared as text, so the scale counts too: 3800.00 and not 3800. The dates are
  // compared inside the SQL and come back as "t", which keeps the expected row independent of the
  // day the test runs.
  EXPECT_EQ(
      linhas(maria.get(),
             "SELECT codigo_empresa, sequencial_categoria_entrada, nota_entrada, serie, especie,"
             "       documento, codigo_fornecedor, codigo_indice, valor_servico, valor_total,"
             "       situacao, origem, data_entrada = current_date, data_livro = data_entrada,"
             "       uf, uf_destino"
             "  FROM zorva_mat.nota_entrada WHERE sequencial_carta_frete = 1"),
      (Rows{{"1", "5", "101", "1", "CF", "0000000001101", "9001", "1", "3800.00", "3800.00", "A",
             "A", "t", "t", "GO", "GO"}}));
  // One item of quantity 1 carries the whole 3 800,00: the deductions lower the carrier's titles,
  // not the value of the invoice.
  EXPECT_EQ(linhas(maria.get(),
                   "SELECT codigo_material, quantidade, valor_mercadoria, valor_total,"
                   "       codigo_natureza_operacao, codigo_situacao_tributaria,"
                   "       situacao_tributaria_pis"
                   "  FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = " +
                       kNota),
            (Rows{{"9501", "1.0000", "3800.00", "3800.00", "1351", "090", "98"}}));
  // The item's lines (ICMS, IPI, PIS, COFINS all "Outras", no credit: the fiscal book's
  // split of the whole value) and the withholdings of the trip order (no IRRF: it is 0).
  EXPECT_EQ(linhas(maria.get(),
                   "SELECT codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao,"
                   "       base_calculo, imposto_creditado"
                   "  FROM zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = " +
                       kNota + " ORDER BY codigo_tipo_imposto"),
            (Rows{{"1", "3", "1351", "3800.00", "0.00"},
                  {"2", "3", "1351", "3800.00", "0.00"},
                  {"3", "3", "1351", "3800.00", "0.00"},
                  {"4", "3", "1351", "3800.00", "0.00"},
                  {"21", "1", "1351", "3800.00", "83.60"},
                  {"27", "1", "1351", "3800.00", "9.50"}}));
  // The carrier's titles: the advance, due when the letter was issued, and the balance.
  EXPECT_EQ(linhas(maria.get(),
                   "SELECT parcela, valor, codigo_fornecedor, origem, numero_titulo, codigo_indice,"
                   "       numero_titulo_banco, id_cte_viagem,"
                   "       data_vencimento = current_date"
                   "  FROM zorva_fin.titulo_pagar WHERE sequencial_nota_entrada = " +
                       kNota + " ORDER BY parcela"),
            (Rows{{"1", "1500.00", "9001", "M", "101", "1", ".", "1", "t"},
                  {"2", "2041.30", "9001", "M", "101", "1", ".", "1", "t"}}));

  // Again: the letter has its invoice, nothing more is written.
  EXPECT_EQ(value(maria.get(), kGera), "0");
  // The returned 0 alone would not prove that the second call wrote nothing, so the rows are
  // counted again. This count comes first because kNota, used in the next one, works only while
  // the letter has a single invoice.
  EXPECT_EQ(value(maria.get(),
                  "SELECT count(*) FROM zorva_mat.nota_entrada WHERE sequencial_carta_frete = 1"),
            "1");
  // Still the advance and the balance; a repeated run that added them again would give 4.
  EXPECT_EQ(
      value(maria.get(),
            "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE sequencial_nota_entrada = " + kNota),
      "2");
}

// Changes three inputs at once, each seen in a different result: the printings in the issue date,
// the carrier's state in the operation code, and the missing advance in the number of titles.
TEST(NotaEntradaCartaFrete, ASecondPrintingDateAndACarrierFromAnotherState) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Printed on 10/03 for the first time; the carrier is from São Paulo; no advance.
  ASSERT_TRUE(db.exec(QStringLiteral(
      "INSERT INTO zorva_fis.cte_carta_frete_emissao VALUES (1, 1, 'MARIA', '2026-03-10 08:00'),"
      " (2, 1, 'JOAO', '2026-03-12 09:00');"
      "UPDATE zorva_mat.fornecedor SET uf = 'SP' WHERE codigo_fornecedor = 9001;"
      "UPDATE zorva_fis.cte_carta_frete SET subcontratado_adiantamento = 0;")));
  // The session is opened after the preparation, which runs through db and not under the
  // application role.
  Conn maria = appSession(db, "maria");
  ASSERT_EQ(value(maria.get(), kGera), "1");
  // Of the two printings, 10 and 12 March, the earlier one dates the invoice. With the supplier in
  // SP the item gets 2351, where the first test, with GO, expects 1351.
  EXPECT_EQ(linhas(maria.get(),
                   "SELECT n.data_emissao, n.uf, i.codigo_natureza_operacao"
                   "  FROM zorva_mat.nota_entrada n JOIN zorva_mat.item_entrada i USING "
                   "(sequencial_nota_entrada)"
                   " WHERE n.sequencial_carta_frete = 1"),
            (Rows{{"2026-03-10", "SP", "2351"}}));
  // Without the advance the balance is 3 800,00 - 83,60 - 9,50 - 120,00 - 45,60 = 3 541,30. It
  // becomes instalment 1, and no title of zero is written for the advance.
  EXPECT_EQ(linhas(maria.get(),
                   "SELECT parcela, valor FROM zorva_fin.titulo_pagar"
                   " WHERE sequencial_nota_entrada = " +
                       kNota),
            (Rows{{"1", "3541.30"}}));
}

// Letters the routine refuses with a message, and the one it leaves alone; nothing is
// written in any of them.
TEST(NotaEntradaCartaFrete, RefusedLettersWriteNothing) {
  // Each case spoils one condition of a letter that otherwise passes. For the deductions, an
  // advance of 3 600,00 plus 83,60, 9,50, 120,00 and 45,60 makes 3 858,70, over the 3 800,00 of
  // the letter.
  REQUIRE_DATABASE();
  const struct {
    const char* caso;
    const char* preparo;
    const char* mensagem;  // empty: skipped without a message
  } casos[] = {
      {"carrier is no supplier", "DELETE FROM zorva_mat.fornecedor WHERE codigo_fornecedor = 9001",
       "O subcontratado Transportes Cerrado Ltda. não está cadastrado como fornecedor: a nota de "
       "entrada da carta frete 0000000001101 não pode ser gerada!"},
      {"deductions over the value",
       "UPDATE zorva_fis.cte_carta_frete SET subcontratado_adiantamento = 3600",
       "Os descontos da carta frete 0000000001101 passam do valor da subcontratação: a nota de "
       "entrada não pode ser gerada!"},
      {"no subcontracted value",
       "UPDATE zorva_fis.cte_viagem_pedido SET total_subcontratacao = NULL",
       "A carta frete 0000000001101 não tem valor de subcontratação: a nota de entrada não pode "
       "ser "
       "gerada!"},
      {"no freight category",
       "UPDATE zorva_mat.categoria_nota_entrada SET ativa = 0 WHERE frete = 1",
       "Nenhuma categoria de nota de entrada de frete ativa: a nota de entrada da carta frete "
       "0000000001101 não pode ser gerada!"},
      {"withholding kind missing",
       "DELETE FROM zorva_fis.tipo_imposto WHERE codigo_tipo_imposto = 27",
       "Tipo de imposto retido SEST/SENAT não cadastrado: a nota de entrada da carta frete "
       "0000000001101 não pode ser gerada!"},
      {"the companies' own fleet",
       "UPDATE zorva_ven.entidade SET cnpj_cpf = (SELECT cgc FROM zorva_fis.empresa WHERE "
       "codigo_empresa = 1)"
       " WHERE id_entidade = 9001",
       ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A new database for each case, so that one preparation cannot cause the refusal expected of
    // the next. It is declared before the session, which is therefore closed first.
    testing_support::TestDatabase db;
    // A preparation that fails ends the whole test, the remaining cases included, since the letter
    // would then be generated normally.
    ASSERT_TRUE(db.exec(QString::fromUtf8(c.preparo)));
    Conn maria = appSession(db, "maria");
    // An empty message selects the silent skip, where the call succeeds and returns 0. Otherwise
    // failure() also reports a call that unexpectedly succeeds, and only the primary message is
    // compared, without the severity and context of the full report.
    if (*c.mensagem) {
      EXPECT_EQ(failure(maria.get(), kGera).primary, c.mensagem);
    } else {
      EXPECT_EQ(value(maria.get(), kGera), "0");
    }
    // Counts the invoices of any freight letter, so it also relies on the demo data holding none
    // before the call.
    EXPECT_EQ(
        value(
            maria.get(),
            "SELECT count(*) FROM zorva_mat.nota_entrada WHERE sequencial_carta_frete IS NOT NULL"),
        "0");
    // Searched by supplier and not through kNota: without an invoice kNota is NULL, the comparison
    // would match nothing, and a stray title would go unnoticed.
    EXPECT_EQ(value(maria.get(),
                    "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE codigo_fornecedor = 9001"),
              "0");
  }
}
