// Payable titles in the database: the rate of an index on a date, the amount routines,
// the payee text, the receipt texts, cost lines from the invoice, the supplier state,
// the occurrence right, the tax-id formats, and the checks the database itself makes on
// deleting a title and on changing the favoured party of an approved one.
#include <gtest/gtest.h>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Two suppliers (the second inactive, a third whose entity is inactive), a client, an
// index 91 with two rates and a few titles of company 1 with species DUP (1).
const char* kFixture = R"sql(
INSERT INTO zorva_ven.entidade (id_entidade, nome, ativa) VALUES
  (99001, 'Entidade Ativa', 1), (99002, 'Entidade Inativa', 0);
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade, ativo) VALUES
  (990001, 'Fornecedor Ativo Ltda', 99001, 1), (990002, 'Fornecedor Inativo Ltda', 99001, 0),
  (990003, 'Fornecedor Bloqueado Ltda', 99002, 1), (990004, 'Favorecido S.A.', 99001, 1);
INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social) VALUES (990001, 'Cliente Pagador');
INSERT INTO zorva_fin.indice (codigo_indice, descricao, cifra) VALUES (91, 'Moeda do Teste', 'MT$');
INSERT INTO zorva_fin.cotacao_indice (codigo_indice, data_cotacao, valor) VALUES
  (91, DATE '2026-03-01', 5.00), (91, DATE '2026-03-05', 5.10);
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, codigo_empresa, codigo_empresa_local,
   codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor,
   abatimento, multa, mora_diaria, desconto, tipo_desconto, data_desconto, observacao)
VALUES
  -- 1000 less 100 abatement, fine 20, 1,50 a day late, 2 % until 05/01
  (900001, 'T-1', 1, 1, 1, 990001, 'D', 1, DATE '2025-12-20', DATE '2026-01-10', DATE '2026-01-10', 1000,
   100, 20, 1.50, 2, 'P', DATE '2026-01-05', 'primeira'),
  -- 1000 in index 91
  (900002, 'T-2', 1, 1, 1, 990001, 'D', 91, DATE '2026-03-01', DATE '2026-04-01', DATE '2026-04-01', 1000,
   0, 0, 0, 0, 'P', NULL, 'segunda'),
  (900003, 'T-3', 1, 1, 1, 990001, 'D', 1, DATE '2026-01-02', DATE '2026-01-10', DATE '2026-01-10', 500,
   0, 0, 0, 0, 'P', NULL, NULL);
INSERT INTO zorva_fin.pagamento_titulo
  (sequencial_titulo_pagar, data_pagamento, valor_bruto, desconto1, valor_liquido, moeda_pagamento, valor_cotacao)
VALUES
  (900001, DATE '2026-01-03', 300, 10, 290, 1, 1),
  (900002, DATE '2026-03-02', 400, 0, 2000, 1, 5.00),
  (900003, DATE '2026-01-05', 500, 0, 500, 1, 1);
)sql";

}  // namespace

// The rate used is the one with the latest date not after the date asked for. The fixture gives
// index 91 the rates 5.00 on 2026-03-01 and 5.10 on 2026-03-05, so the cases stand before, on,
// between and after those two days.
TEST(TituloPagar, IndexValueIsTheLastRateOnOrBeforeTheDate) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  const struct {
    const char* indice;
    const char* data;
    // Compared as the server prints it, so the number of decimals counts: a stored rate shows
    // eight, while the 1 of the national currency shows none.
    const char* valor;
  } cases[] = {
      {"91", "2026-02-28", "<null>"},  // before the first rate
      {"91", "2026-03-01", "5.00000000"},
      {"91", "2026-03-04", "5.00000000"},  // between rates: the earlier one
      {"91", "2026-03-05", "5.10000000"},
      {"91", "2030-01-01", "5.10000000"},
      {"1", "2026-03-04", "1"},  // national currency without rates
      {"999", "2026-03-04", "<null>"},
      {"91", "NULL", "<null>"},
  };
  Conn s = appSession(db, "joao");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.indice) + " " + c.data);
    // The cast keeps the missing date a date, as in the other cases; a bare NULL has no type by
    // which the server could choose a routine.
    const std::string data =
        std::string(c.data) == "NULL" ? "NULL::date" : "DATE '" + std::string(c.data) + "'";
    EXPECT_EQ(value(s.get(),
                    "SELECT zorva_fin.valor_indice(" + std::string(c.indice) + ", " + data + ")"),
              c.valor);
  }
  // The timestamp form (sysdate()) takes the day.
  EXPECT_EQ(value(s.get(), "SELECT zorva_fin.valor_indice(91, TIMESTAMP '2026-03-05 23:59:59')"),
            "5.10000000");
}

// Title 900001 carries all the charges: 1000 less an abatement of 100 leaves 900. The discount is
// 2 % of the face value of 1000, so 20, and not 2 % of the 900. After the payment of 300 the open
// part is 600, and the discount, the fine and the daily charge are applied to that.
TEST(TituloPagar, AmountsFollowPaymentsChargesAndDiscountsByDate) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  const struct {
    const char* titulo;
    const char* data;
    const char* liquidado;  // in the title's index
    // Face value less the abatement and the part settled by the date: 1000 - 100 - 300 = 600.
    // Fine, daily charge and discount are not in it.
    const char* aberto;
    // The open amount with the discount while it runs, or with the fine and the daily charge once
    // the title is late. On 2026-01-05 the discount still counts, so its last day is included: 600
    // - 20 = 580.
    const char* atualizado;
    // The money that was paid, in the currency of the payment: 290 for title 900001, although 300
    // of the face value was settled.
    const char* pago;
  } cases[] = {
      // before the payment: 900 open, 2 % of 1000 off while the discount runs
      {"900001", "2026-01-02", "0", "900", "880.00", "0.00"},
      // after paying 300 of the face value (290 in cash)
      {"900001", "2026-01-05", "300", "600", "580.00", "290.00"},
      {"900001", "2026-01-10", "300", "600", "600.00", "290.00"},  // due day: no fine yet
      {"900001", "2026-01-14", "300", "600", "626.00", "290.00"},  // 20 + 4 days x 1,50
      // index 91: 400 of 1000 settled, paid 2000 in reais
      {"900002", "2026-03-10", "400", "600", "600.00", "2000.00"},
      {"900002", "2026-03-01", "0", "1000", "1000.00", "0.00"},
  };
  Conn s = appSession(db, "joao");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.titulo) + " " + c.data);
    const std::string k = c.titulo, d = "DATE '" + std::string(c.data) + "'";
    // The subquery hands over the title's own index, so nothing is converted and title 900002
    // gives the 400 as recorded. The cast to numeric(15,0) removes the decimals, so the expected
    // values can be written as whole numbers.
    EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.valor_liquidado(" + k + ", " + d +
                                 ", (SELECT codigo_indice FROM zorva_fin.titulo_pagar WHERE "
                                 "sequencial_titulo_pagar = " +
                                 k + "))::numeric(15,0)"),
              c.liquidado);
    // Payments count from their own day on: title 900002 was paid on 2026-03-02, so it still owes
    // the full 1000 on 2026-03-01 and 600 afterwards.
    EXPECT_EQ(
        value(s.get(), "SELECT pkg_titulo_pagar.valor_aberto(" + k + ", " + d + ")::numeric(15,0)"),
        c.aberto);
    EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.valor_atualizado(" + k + ", " + d + ")"),
              c.atualizado);
    // For title 900002 this is 400 at the rate of 5.00, so 2000.
    EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.valor_pago(" + k + ", " + d + ")"), c.pago);
  }
  // The settled part in another index goes through the rates of the payment's day.
  EXPECT_EQ(
      value(s.get(),
            "SELECT round(pkg_titulo_pagar.valor_liquidado(900002, DATE '2026-03-10', 1), 2)"),
      "2000.00");
  // An index without a rate on the payment's day cannot convert it: no partial sum.
  EXPECT_EQ(
      value(s.get(), "SELECT pkg_titulo_pagar.valor_liquidado(900002, DATE '2026-03-10', 999)"),
      "<null>");
  // On 2026-03-01 the payment of the next day does not count yet. There is nothing to convert, so
  // the missing rate of index 999 does no harm and the sum is 0 instead of null.
  EXPECT_EQ(
      value(s.get(), "SELECT pkg_titulo_pagar.valor_liquidado(900002, DATE '2026-03-01', 999)"),
      "0");
  // A settled title owes nothing, whatever its amounts; an unknown title gives null.
  ASSERT_TRUE(
      db.exec("UPDATE zorva_fin.titulo_pagar SET data_baixa = DATE '2026-01-20' "
              "WHERE sequencial_titulo_pagar = 900001"));
  // The settlement date itself already counts as settled: the open value is 0 on 2026-01-20,
  // although payments cover only 300 of the title.
  EXPECT_EQ(value(s.get(),
                  "SELECT pkg_titulo_pagar.valor_aberto(900001, DATE '2026-01-20') || ' ' || "
                  "pkg_titulo_pagar.valor_atualizado(900001, DATE '2026-01-25')"),
            "0 0");
  // The day before the settlement is still calculated as if the title were open: 600 + fine 20 + 9
  // days x 1.50 = 633.50. Asking for a past date therefore gives the state of that date and not
  // today's.
  EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.valor_atualizado(900001, DATE '2026-01-19')"),
            "633.50");
  EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.valor_aberto(123456789)"), "<null>");
  // The receipt's amount adds the bank-slip fee to today's updated value (long overdue,
  // no charges set: the open 600).
  ASSERT_TRUE(
      db.exec("UPDATE zorva_fin.titulo_pagar SET taxa_boleto = 3.50 WHERE sequencial_titulo_pagar "
              "= 900002"));
  // The routine takes no date and works with the server's current day, so the payment of
  // 2026-03-02 is part of the result: 1000 - 400 + 3.50 = 603.50.
  EXPECT_EQ(value(s.get(), "SELECT zorva_fin.valor_liquido_pagar(900002)"), "603.50");
  // Daily discount: 2 a day for each day before the original due date.
  ASSERT_TRUE(
      db.exec("UPDATE zorva_fin.titulo_pagar SET desconto_diario = 2, "
              "data_vencimento = DATE '2099-01-10', data_vencimento_original = DATE '2099-01-10' "
              "WHERE sequencial_titulo_pagar = 900002"));
  // Three days before the due date at 2 a day take 6 off the open 600. The slip fee of 3.50 set
  // above is not in valor_atualizado; only valor_liquido_pagar adds it.
  EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.valor_atualizado(900002, DATE '2099-01-07')"),
            "594.00");
}

// The payee is the most specific name the title has: the typed name, then the favoured party, then
// the client, and last the supplier. The steps climb that ladder from the bottom, on one and the
// same title.
TEST(TituloPagar, PayeeAndReceiptTexts) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  Conn s = appSession(db, "joao");
  const struct {
    const char* set;
    const char* payee;
  } cases[] = {
      {"codigo_cliente = NULL", "Fornecedor Ativo Ltda"},
      {"codigo_cliente = 990001", "Cliente Pagador"},
      {"codigo_favorecido = 990004", "Favorecido S.A."},
      {"razao_social_favorecido = '  '", "Favorecido S.A."},  // blank typed name: not a name
      {"razao_social_favorecido = 'Nome Digitado'", "Nome Digitado"},
  };
  // The order of the cases matters. The blank typed name, for instance, is expected to show the
  // favoured party because the step before it has set one.
  for (const auto& c : cases) {  // each step adds to the previous ones
    SCOPED_TRACE(c.set);
    // Written through the test's own connection and read back through joao's session, so each
    // change must be committed before the next line asks for it.
    ASSERT_TRUE(db.exec(
        QString("UPDATE zorva_fin.titulo_pagar SET %1 WHERE sequencial_titulo_pagar = 900001")
            .arg(c.set)));
    EXPECT_EQ(value(s.get(), "SELECT zorva_fin.descricao_titulo(900001)"), c.payee);
  }
  EXPECT_EQ(value(s.get(), "SELECT zorva_fin.descricao_titulo(123456789)"), "<null>");

  // Titles 900001 and 900003 have payments; on 05/01 only 900003 was paid.
  EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.concatena_numero_titulo(990001, NULL)"),
            "T-1, T-2, T-3");
  // A date keeps only the titles with a payment on that very day. Title 900001 was paid two days
  // earlier and drops out; NULL, as above, sets no such limit.
  EXPECT_EQ(
      value(s.get(), "SELECT pkg_titulo_pagar.concatena_numero_titulo(990001, DATE '2026-01-05')"),
      "T-3");
  // T-1 and T-3 fall due on the same day, which is listed once. The order is that of the dates and
  // not of their text: as text, 01/04/2026 would stand before 10/01/2026.
  EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.concatena_data_vencimento(990001, NULL)"),
            "10/01/2026, 01/04/2026");  // one date once
  // The date given is that of the payment, while the result holds the issue date: the payment of
  // 2026-03-02 leads to T-2, issued on 2026-03-01.
  EXPECT_EQ(
      value(s.get(), "SELECT pkg_titulo_pagar.concatena_data_emissao(990001, DATE '2026-03-02')"),
      "01/03/2026");
  // T-3 has no remark and leaves no empty place or extra comma in the list.
  EXPECT_EQ(value(s.get(), "SELECT pkg_titulo_pagar.concatena_obs_titulo_recibo(990001, NULL)"),
            "primeira, segunda");
  // No payment on that day gives null, not an empty text.
  EXPECT_EQ(
      value(s.get(), "SELECT pkg_titulo_pagar.concatena_numero_titulo(990001, DATE '2020-01-01')"),
      "<null>");
}

// The title's value is spread over cost lines in proportion to the invoice's own lines. Three
// things must hold after each run: the lines add up to the title's value to the cent, earlier
// lines are replaced, and the routine returns how many lines it wrote.
TEST(TituloPagar, CostLinesFollowTheInvoiceAndAddUpToTheValue) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  // The fixture creates no invoice, so one that is already in the database is borrowed. The number
  // is pasted into the statements below; the assertion stops the test before an empty one could
  // break their syntax.
  const std::string nota =
      db.scalar("SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada").toStdString();
  ASSERT_FALSE(nota.empty());
  const std::string empenho =
      db.scalar("SELECT min(codigo_empenho) FROM zorva_ger.empenho").toStdString();
  // Invoice lines of 100, 200 and 100 give the proportions, and the one without codigo_empenho
  // must get its share too. The cost line of 7 on title 900003 has to disappear when the lines are
  // generated; the 9 on title 900001, which has no invoice, has to stay.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "DELETE FROM zorva_mat.nota_entrada_custo WHERE sequencial_nota_entrada = " + nota +
      "; INSERT INTO zorva_mat.nota_entrada_custo (sequencial_nota_entrada, codigo_empenho, valor) "
      "VALUES (" +
      nota + ", " + empenho + ", 100), (" + nota + ", " + empenho + ", 200), (" + nota +
      ", NULL, 100);"
      "UPDATE zorva_fin.titulo_pagar SET sequencial_nota_entrada = " +
      nota +
      ", valor = 100 WHERE sequencial_titulo_pagar = 900003;"
      "INSERT INTO zorva_fin.custo_titulo_pagar (sequencial_titulo_pagar, valor) VALUES (900003, "
      "7), (900001, 9);")));
  Conn s = appSession(db, "joao");
  // Each invoice line gives one cost line, 3 in all. The invoice adds up to 400 and the title to
  // 100, so the line of 200 gives 100 x 200 / 400 = 50.
  EXPECT_EQ(value(s.get(), "SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(900003)"), "3");
  // 25 / 50 / 25 of 100; the old line is gone.
  EXPECT_EQ(value(s.get(),
                  "SELECT string_agg(valor::text, ' ' ORDER BY valor) || ' = ' || sum(valor) "
                  "FROM zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 900003"),
            "25.00 25.00 50.00 = 100.00");
  // Thirds: the cent left over goes to the largest share.
  query(s.get(),
        "UPDATE zorva_fin.titulo_pagar SET valor = 100.01 WHERE sequencial_titulo_pagar = 900003");
  // the invoice's lines changed by a user who may change invoices (not JOAO)
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "UPDATE zorva_mat.nota_entrada_custo SET valor = 100 WHERE sequencial_nota_entrada = " +
      nota)));
  // The lines of the first run are still there and must be replaced, otherwise the sum below would
  // contain them as well.
  query(s.get(), "SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(900003)");
  // A third of 100.01 is 33.3366..., which rounds to 33.34; three of those make 100.02, one cent
  // too much. One line therefore ends at 33.33, and the sum is exact again.
  EXPECT_EQ(value(s.get(),
                  "SELECT string_agg(valor::text, ' ' ORDER BY valor) || ' = ' || sum(valor) "
                  "FROM zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 900003"),
            "33.33 33.34 33.34 = 100.01");
  // A share that rounds to nothing is no line: 15.273,05 over 30.546,10 + 0,01 + 0,02.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "DELETE FROM zorva_mat.nota_entrada_custo WHERE sequencial_nota_entrada = " + nota +
      "; INSERT INTO zorva_mat.nota_entrada_custo (sequencial_nota_entrada, codigo_empenho, valor) "
      "VALUES (" +
      nota + ", " + empenho + ", 30546.10), (" + nota + ", " + empenho + ", 0.01), (" + nota +
      ", NULL, 0.02);")));
  query(
      s.get(),
      "UPDATE zorva_fin.titulo_pagar SET valor = 15273.05 WHERE sequencial_titulo_pagar = 900003");
  // The title is slightly less than half of the invoice's 30546.13. The line of 0.01 gets just
  // under half a cent, rounds to 0.00 and is dropped; the line of 0.02 gets just under one cent
  // and rounds to 0.01. Hence 2 lines and not 3.
  EXPECT_EQ(value(s.get(), "SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(900003)"), "2");
  // The large share is 15273.035 and a little more, rounded to 15273.04. With the 0.01 it makes
  // exactly 15273.05, so dropping the empty line has not disturbed the sum.
  EXPECT_EQ(value(s.get(),
                  "SELECT string_agg(valor::text, ' ' ORDER BY valor) || ' = ' || sum(valor) "
                  "FROM zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 900003"),
            "0.01 15273.04 = 15273.05");
  // A title without an invoice keeps its lines.
  EXPECT_EQ(value(s.get(), "SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(900001)"), "0");
  // The 9 inserted at the start is untouched: returning 0 means that nothing was deleted either.
  EXPECT_EQ(value(s.get(),
                  "SELECT string_agg(valor::text, ' ') FROM zorva_fin.custo_titulo_pagar "
                  "WHERE sequencial_titulo_pagar = 900001"),
            "9.00");
}

TEST(TituloPagar, SupplierStateOccurrenceRightOrdersAndFormats) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  // Occurrence 9901 has a list of users holding only JOAO, and 9902 has no list. The last
  // statement ties one existing invoice to all three orders: min() picks the same invoice for each
  // pair of year and number. The blanks around OC-10 are there on purpose.
  ASSERT_TRUE(db.exec(R"sql(
INSERT INTO zorva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao) VALUES (9901, 'Restrita'), (9902, 'Livre');
INSERT INTO zorva_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario) VALUES (9901, 'JOAO');
INSERT INTO zorva_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, numero_ordem, codigo_empresa,
  codigo_fornecedor, data_emissao) VALUES
  (2099, 10, ' OC-10 ', 1, 990001, DATE '2026-01-01'), (2099, 2, 'OC-2', 1, 990001, DATE '2026-01-01'),
  (2098, 99, 'OC-99', 1, 990001, DATE '2025-01-01');
INSERT INTO zorva_mat.ordem_compra_entregue (sequencial_nota_entrada, ano_ordem_compra, numero_ordem_compra)
  SELECT min(sequencial_nota_entrada), a, n FROM zorva_mat.nota_entrada, (VALUES (2099, 10), (2099, 2), (2098, 99)) v(a, n)
   GROUP BY a, n;
)sql"));
  Conn joao = appSession(db, "joao");
  Conn maria = appSession(db, "maria");
  EXPECT_EQ(
      value(joao.get(),
            "SELECT zorva_mat.situacao_fornecedor(990001) || zorva_mat.situacao_fornecedor(990002)"
            " || zorva_mat.situacao_fornecedor(990003)"),
      "AIB");
  EXPECT_EQ(value(joao.get(), "SELECT zorva_mat.situacao_fornecedor(123456789)"), "<null>");
  // An occurrence with a list of users is open only to those on it, and one without a list is open
  // to everybody. An unknown occurrence gives 0, not null, so the three answers read "110".
  EXPECT_EQ(value(joao.get(),
                  "SELECT pkg_ocorrencia_pagar.permissao_usuario(9901)::text || "
                  "pkg_ocorrencia_pagar.permissao_usuario(9902)::text || "
                  "pkg_ocorrencia_pagar.permissao_usuario(123456)"),
            "110");
  // Maria is not on the list of 9901, so her first digit is 0, while 9902 stays open to her.
  EXPECT_EQ(value(maria.get(),
                  "SELECT pkg_ocorrencia_pagar.permissao_usuario(9901)::text || "
                  "pkg_ocorrencia_pagar.permissao_usuario(9902)"),
            "01");
  // Sorted by year and then by the order number as a number: 2098/99, 2099/2, 2099/10. Sorted by
  // text, OC-10 would come before OC-2. The blanks around OC-10 are trimmed.
  EXPECT_EQ(value(joao.get(),
                  "SELECT pkg_ordem_compra_entregue.concatena_ordem_compra("
                  "(SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada))"),
            "OC-99, OC-2, OC-10");
  EXPECT_EQ(value(joao.get(), "SELECT pkg_ordem_compra_entregue.concatena_ordem_compra(-1)"),
            "<null>");

  // A number is formatted only if it fits the pattern; one that does not fit comes back as given
  // instead of being cut or padded. Input that already has its punctuation gives the same result
  // as the bare characters. For formata_rg_inscricao the pattern depends on the state, whose
  // letters may be small ('go').
  const struct {
    const char* expr;
    const char* text;
  } formats[] = {
      {"zorva.formata_cnpj('23456789000195')", "23.456.789/0001-95"},
      {"zorva.formata_cnpj('23.456.789/0001-95')", "23.456.789/0001-95"},
      {"zorva.formata_cnpj('2345678900019')", "2345678900019"},        // 13 digits: as given
      {"zorva.formata_cnpj('12ABC34501DE35')", "12.ABC.345/01DE-35"},  // alphanumeric
      {"zorva.formata_cnpj('12.ABC.345/01DE-35')", "12.ABC.345/01DE-35"},
      {"zorva.formata_cnpj('12ABC34501DEXY')", "12ABC34501DEXY"},  // letters as check digits
      {"coalesce(zorva.formata_cnpj(NULL), 'nulo')", "nulo"},
      {"zorva.formata_cpf('52998224725')", "529.982.247-25"},
      {"zorva.formata_cpf('5299822472')", "5299822472"},
      {"coalesce(zorva.formata_cpf(NULL), 'nulo')", "nulo"},
      {"zorva.formata_rg_inscricao('587123456111', 'J', 'SP')", "587.123.456.111"},
      {"zorva.formata_rg_inscricao('103456789', 'J', 'go')", "10.345.678-9"},
      {"zorva.formata_rg_inscricao('9012345678', 'J', 'PR')", "90123456-78"},
      {"zorva.formata_rg_inscricao(' ISENTO ', 'J', 'SP')", "ISENTO"},
      {"zorva.formata_rg_inscricao('12.345.678-9', 'F', 'SP')", "12.345.678-9"},
      {"zorva.formata_rg_inscricao('1234', 'J', 'MG')", "1234"},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.expr);
    EXPECT_EQ(value(joao.get(), std::string("SELECT ") + f.expr), f.text);
  }
}

// The rules are checked by the database itself when the row is deleted, so they hold for any
// statement sent by these users. Each title breaks one rule at most, so the message shows which
// check refused it.
TEST(TituloPagar, DatabaseRefusesDeletesTheWindowsRefuse) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  // Approval must be switched on for the approval history to count. Titles 900014 and 900015
  // differ from the rest only in company 12, once as the company and once as the place of
  // collection, and 900016 only in its species. The histories of 900011 and 900012 hold several
  // entries in mixed order.
  ASSERT_TRUE(db.exec(R"sql(
UPDATE zorva.config_zorva SET aprovacao_pagamento = 1;
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, sequencial_especie_titulo, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
   origem, codigo_indice, data_emissao, data_vencimento, valor)
VALUES (900010, 1, 1, 1, 990001, 'D', 1, DATE '2026-01-01', DATE '2026-02-01', 10),
       (900011, 1, 1, 1, 990001, 'D', 1, DATE '2026-01-01', DATE '2026-02-01', 10),
       (900012, 1, 1, 1, 990001, 'D', 1, DATE '2026-01-01', DATE '2026-02-01', 10),
       (900013, 1, 1, 1, 990001, 'D', 1, DATE '2026-01-01', DATE '2026-02-01', 10),
       (900014, 1, 12, 1, 990001, 'D', 1, DATE '2026-01-01', DATE '2026-02-01', 10),
       (900015, 1, 1, 12, 990001, 'D', 1, DATE '2026-01-01', DATE '2026-02-01', 10),
       (900016, 3, 1, 1, 990001, 'D', 1, DATE '2026-01-01', DATE '2026-02-01', 10);
INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo) VALUES
  (900011, 'R'), (900011, 'V'), (900011, 'A'), (900012, 'V'), (900012, 'R'), (900013, 'R');
)sql"));
  // The history's order of insertion does not decide the message. Title 900011 has R, V and A and
  // is reported as approved; 900012 has V and then R and is still reported as endorsed
  // ("vistado"); only 900013, with nothing but R, is reported as rejected.
  const struct {
    const char* user;
    const char* titulo;
    const char* message;  // empty: deleted
  } cases[] = {
      {"maria", "900010", ""},
      {"joao", "900011", "Atenção! Não é permitido excluir um título já aprovado!"},
      {"joao", "900012", "Atenção! Não é permitido excluir um título já vistado!"},
      {"joao", "900013", "Atenção! Não é permitido excluir um título reprovado!"},
      {"maria", "900014", "Empresa não permitida para este usuário! "},
      {"maria", "900015", "Local de Cobrança não permitido para este usuário! "},
      {"maria", "900016", "Espécie de título não permitida para o usuário! Por favor, verifique!"},
      {"joao", "900016", ""},  // JOAO may use species NF
  };
  // The order counts for title 900016: maria is refused first, so the row is still there for joao
  // to delete.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.titulo);
    Conn s = appSession(db, c.user);
    const std::string del =
        std::string("DELETE FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = ") +
        c.titulo;
    if (*c.message) {
      // P0001 shows that the refusal was raised by a routine; a missing grant would give 42501.
      // The text is compared in full, including the blank at the end of the two company messages.
      const Failure f = failure(s.get(), del);
      EXPECT_EQ(f.sqlState, "P0001");
      EXPECT_EQ(f.primary, c.message);
    } else {
      query(s.get(), del);
    }
    // Counted over the test's own connection, so the result does not depend on what the user of
    // the case may see.
    EXPECT_EQ(
        db.scalar(
              QString(
                  "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                  .arg(c.titulo))
            .toStdString(),
        *c.message ? "1" : "0");
  }
  // With payment approval off the history no longer blocks.
  ASSERT_TRUE(db.exec("UPDATE zorva.config_zorva SET aprovacao_pagamento = 0"));
  Conn s = appSession(db, "joao");
  // The same title that was refused above as approved, with its history still in place; only the
  // setting has changed.
  query(s.get(), "DELETE FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 900011");
  EXPECT_EQ(
      db.scalar(
          "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 900011"),
      "0");
}

// Moving from no favoured party to none is no change and is accepted, whether none is written as
// null or as 0. A real change is refused once the title is approved.
TEST(TituloPagar, FavouredPartyOfAnApprovedTitleStays) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  // Sets the approval state directly on the title; this test adds no approval history.
  ASSERT_TRUE(db.exec(
      "UPDATE zorva_fin.titulo_pagar SET situacao_aprovacao = 'A', codigo_favorecido = NULL "
      "WHERE sequencial_titulo_pagar = 900001"));
  Conn s = appSession(db, "joao");
  const std::string upd = "UPDATE zorva_fin.titulo_pagar SET codigo_favorecido = ";
  // The field goes from null to 0. A plain comparison of the two values would take this for a
  // change and refuse it.
  query(s.get(), upd + "0 WHERE sequencial_titulo_pagar = 900001");  // none stays none
  // From none (0) to a real party: this is the change the approval forbids.
  const Failure f = failure(s.get(), upd + "990004 WHERE sequencial_titulo_pagar = 900001");
  EXPECT_EQ(f.primary,
            "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário "
            "desfaça o "
            "processo de aprovação!");
  query(s.get(), upd + "990004 WHERE sequencial_titulo_pagar = 900002");  // pending: accepted
  // The coalesce to -1 tells a stored 0 from a null. "0 990004" shows that the harmless update was
  // written, the refused one left title 900001 as it was, and the pending title 900002 took the
  // new party.
  EXPECT_EQ(
      db.scalar(
          "SELECT coalesce(codigo_favorecido, -1) || ' ' || codigo_favorecido_2 FROM ("
          "SELECT codigo_favorecido, (SELECT codigo_favorecido FROM zorva_fin.titulo_pagar WHERE "
          "sequencial_titulo_pagar = 900002) AS codigo_favorecido_2 FROM zorva_fin.titulo_pagar "
          "WHERE sequencial_titulo_pagar = 900001) x"),
      "0 990004");
}

// The checks on deleting and on occurrences rest on these tables. A user who could write to them
// could grant herself a species or remove an approval, and so get past the refusals tested above.
TEST(TituloPagar, RightsBehindTheChecksAreReadOnly) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  ASSERT_TRUE(
      db.exec("INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo) "
              "VALUES (900001, 'A')"));
  Conn s = appSession(db, "maria");
  // Species 3 is the one maria was refused for in the delete test; with this row she would gain
  // it. 42501 means that the grants stop her before any routine runs.
  EXPECT_EQ(
      failure(s.get(), "INSERT INTO zorva_fin.especie_titulo_usuario VALUES (3, 'MARIA')").sqlState,
      "42501");
  EXPECT_EQ(failure(s.get(), "DELETE FROM zorva_fin.titulo_pagar_aprovacao").sqlState, "42501");
  EXPECT_EQ(failure(s.get(), "DELETE FROM zorva_fin.ocorrencia_pagar_usuario").sqlState, "42501");
  // Reading is allowed, and the count of 2 shows that the refused insert left no row behind.
  EXPECT_EQ(value(s.get(),
                  "SELECT count(*) FROM zorva_fin.especie_titulo_usuario WHERE usuario = 'MARIA'"),
            "2");
}

// No fixture is loaded here: the titles examined are those a new test database already holds.
TEST(TituloPagar, DemoTitlesCoverEveryStateAndSeveralCurrencies) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // In the query below the cancellation is asked about before the settlement date, because a
  // cancelled title counts as settled too and would otherwise be listed as paid. The LEFT JOIN
  // keeps the titles that have no settlement type, and the date in 2100 lets every payment up to
  // then count.
  Conn s = appSession(db, "joao");
  // open: no payment and not settled; partly paid: a payment and something still open;
  // paid: settled by payment; cancelled: settled by a cancellation.
  EXPECT_EQ(value(s.get(), R"sql(
SELECT string_agg(estado, ',' ORDER BY estado) FROM (
  SELECT DISTINCT CASE
           WHEN b.cancelamento = 1 THEN 'cancelado'
           WHEN t.data_baixa IS NOT NULL THEN 'pago'
           WHEN pkg_titulo_pagar.valor_pago(t.sequencial_titulo_pagar, DATE '2100-01-01') > 0 THEN 'parcial'
           ELSE 'aberto' END AS estado
    FROM zorva_fin.titulo_pagar t LEFT JOIN zorva_fin.tipo_baixa b ON b.codigo_tipo_baixa = t.codigo_tipo_baixa
   WHERE t.sequencial_nota_entrada IS NOT NULL) x)sql"),
            "aberto,cancelado,pago,parcial");
  // The server compares and answers with a boolean, whose text form for true is "t".
  EXPECT_EQ(value(s.get(), "SELECT count(DISTINCT codigo_indice) >= 3 FROM zorva_fin.titulo_pagar"),
            "t");
  // every demo title has a species and a rate on its issue date, and its key is behind the sequence
  EXPECT_EQ(
      value(s.get(),
            "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE sequencial_especie_titulo IS NULL "
            "OR zorva_fin.valor_indice(codigo_indice, data_emissao) IS NULL"),
      "0");
  // If the sequence lagged behind the keys already present, the next title inserted through it
  // would meet an existing key. The check itself uses up one number of the sequence.
  EXPECT_EQ(value(s.get(),
                  "SELECT nextval('zorva_fin.sq_titulo_pagar') > max(sequencial_titulo_pagar) "
                  "FROM zorva_fin.titulo_pagar"),
            "t");
}
