// Receivable titles in the database: the our number (counters, range, two sessions at
// once), the beneficiary code as the banks print it, the updated value, the instalment,
// the amount in words, the typeable line of an invoice and the session-private
// homologation divergences.
#include <gtest/gtest.h>

#include <thread>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Bank 1 numbers per account (account 1: counter 1000, range 1001 to 1999, the 7-digit
// covenant 1234567 as its prefix); bank 237 per bank (counter 50, no account). Titles 990001 to
// 990004 are fresh; 990005 already has its number.
const char* kFixture = R"sql(
UPDATE zorva_fin.banco SET numero_boleto = 50, tipo_numeracao_boleto = 'B' WHERE codigo_banco = 237;
INSERT INTO zorva_fin.titulo_receber
  (sequencial_titulo_receber, codigo_empresa, numero_titulo, valor, codigo_cliente, data_vencimento,
   codigo_banco, sequencial_conta_corrente, numero_titulo_banco, multa, mora_diaria, desconto, data_desconto) VALUES
  (990001, 1, 'R-1', 100, 3, DATE '2026-04-01', 1, 1, NULL, 2, 0.10, 5, DATE '2026-03-20'),
  (990002, 1, 'R-2', 100, 3, DATE '2026-05-01', 1, 1, 0, NULL, NULL, NULL, NULL),
  (990003, 1, 'R-3', 100, 3, DATE '2026-04-01', 237, NULL, NULL, NULL, NULL, NULL, NULL),
  (990004, 1, 'R-4', 100, 3, DATE '2026-04-01', 237, NULL, NULL, NULL, NULL, NULL, NULL),
  (990005, 1, 'R-5', 100, 3, DATE '2026-04-01', 1, 1, 1500, NULL, NULL, NULL, NULL);
)sql";

std::string nosso(PGconn* c, int titulo) {
  return value(c, "SELECT pkg_titulo_receber.geranossonumero(" + std::to_string(titulo) + ")");
}

}  // namespace

TEST(TituloReceber, OurNumberComesFromTheBankOrTheAccountCounterAndIsKept) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  PGconn* c = db.conn();
  // account counter 1000 -> 1001; then 1002, each after the covenant as the bank registers
  // it (covenant + 10 digits); a title that has a number keeps it
  EXPECT_EQ(nosso(c, 990001), "12345670000001001");
  EXPECT_EQ(nosso(c, 990002), "12345670000001002");
  EXPECT_EQ(nosso(c, 990001), "12345670000001001");
  EXPECT_EQ(nosso(c, 990005), "1500");
  EXPECT_EQ(
      value(
          c,
          "SELECT numero_boleto FROM zorva_fin.conta_corrente WHERE sequencial_conta_corrente = 1"),
      "1002");
  // bank counter 50 -> 51, the account's counter untouched
  EXPECT_EQ(nosso(c, 990003), "51");
  EXPECT_EQ(value(c, "SELECT numero_boleto FROM zorva_fin.banco WHERE codigo_banco = 237"), "51");
  EXPECT_EQ(value(c,
                  "SELECT numero_titulo_banco FROM zorva_fin.titulo_receber WHERE "
                  "sequencial_titulo_receber = 990003"),
            "51");
  // a counter below the range starts at its first number
  query(c,
        "UPDATE zorva_fin.conta_corrente SET numero_boleto = 3 WHERE sequencial_conta_corrente = 1;"
        "UPDATE zorva_fin.titulo_receber SET numero_titulo_banco = NULL WHERE "
        "sequencial_titulo_receber = 990002");
  EXPECT_EQ(nosso(c, 990002), "12345670000001001");
}

TEST(TituloReceber, OurNumberIsThePrefixAndTheCounterToTheBanksWidthNeverCut) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  PGconn* c = db.conn();
  // Title 990001 on account 1 (counter 1000 -> 1001), its bank and the account's prefix
  // changed case by case.
  struct Caso {
    const char* banco;
    const char* prefixo;
    const char* contador;
    const char* esperado;  // empty: refused
  } casos[] = {
      {"1", "1234567", "1000", "12345670000001001"},  // covenant of 7: + 10 digits
      {"1", "123456", "1000", "12345601001"},         // covenant of 6: 11 in all
      {"1", "12.345-6", "1000", "12345601001"},       // digits only
      {"104", "14", "1000", "14000000000001001"},     // wallet and emission + 15
      {"341", "1", "1000", "10001001"},
      {"756", "", "1000", "1001"},         // no prefix: the counter alone
      {"756", NULL, "1000", "1001"},       // nor a null one
      {"341", "1234", "99999", ""},        // 4 + 6 digits do not fit 8
      {"1", "123456", "99999", ""},        // 6 + 6 do not fit 11
      {"1", "1234567", "9999999999", ""},  // 7 + 11 do not fit 17
  };
  for (const Caso& k : casos) {
    query(c, std::string("UPDATE zorva_fin.banco SET tipo_numeracao_boleto = 'C' WHERE "
                         "codigo_banco = ") +
                 k.banco +
                 ";"
                 "UPDATE zorva_fin.titulo_receber SET numero_titulo_banco = NULL, codigo_banco = " +
                 k.banco +
                 " WHERE sequencial_titulo_receber = 990001;"
                 "UPDATE zorva_fin.conta_corrente SET nosso_numero_ini = NULL, "
                 "nosso_numero_fim = NULL, numero_boleto = " +
                 k.contador + ", prefixo_boleto = " +
                 (k.prefixo ? std::string("'") + k.prefixo + "'" : std::string("NULL")) +
                 " WHERE sequencial_conta_corrente = 1");
    if (*k.esperado) {
      EXPECT_EQ(nosso(c, 990001), k.esperado) << k.banco << " " << (k.prefixo ? k.prefixo : "");
      continue;
    }
    const Failure f = failure(c, "SELECT pkg_titulo_receber.geranossonumero(990001)");
    EXPECT_EQ(f.sqlState, "P0001") << k.banco << " " << k.prefixo;
    EXPECT_NE(f.primary.find("não cabe"), std::string::npos) << f.primary;
    // nothing written: neither the counter nor the title
    EXPECT_EQ(value(c,
                    "SELECT numero_boleto FROM zorva_fin.conta_corrente WHERE "
                    "sequencial_conta_corrente = 1"),
              k.contador);
    EXPECT_EQ(value(c,
                    "SELECT numero_titulo_banco FROM zorva_fin.titulo_receber WHERE "
                    "sequencial_titulo_receber = 990001"),
              "<null>");
  }
}

TEST(TituloReceber, AnExhaustedRangeRaisesTheWarningTextAndWritesNothing) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  PGconn* c = db.conn();
  query(c,
        "UPDATE zorva_fin.conta_corrente SET numero_boleto = 1999 WHERE sequencial_conta_corrente "
        "= 1");
  const Failure f = failure(c, "SELECT pkg_titulo_receber.geranossonumero(990001)");
  EXPECT_EQ(f.primary,
            "A faixa de nosso-número da conta corrente 10245-9-(Conta cobrança BB) acabou!\r"
            "Nosso-Número:  Atual  -> 2000 Limite -> 1999\r"
            "Entre em contato com o Banco Banco do Brasil S.A., para obter uma nova faixa.");
  EXPECT_EQ(
      value(
          c,
          "SELECT numero_boleto FROM zorva_fin.conta_corrente WHERE sequencial_conta_corrente = 1"),
      "1999");
  EXPECT_EQ(value(c,
                  "SELECT numero_titulo_banco FROM zorva_fin.titulo_receber WHERE "
                  "sequencial_titulo_receber = 990001"),
            "<null>");
  // a title without bank is refused by name
  query(c,
        "UPDATE zorva_fin.titulo_receber SET codigo_banco = NULL WHERE sequencial_titulo_receber = "
        "990003");
  EXPECT_NE(failure(c, "SELECT pkg_titulo_receber.geranossonumero(990003)").primary.find("990003"),
            std::string::npos);
}

TEST(TituloReceber, TwoSessionsAtOnceNeverGetTheSameNumber) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  Conn a = appSession(db, "joao");
  Conn b = appSession(db, "maria");
  // a holds the bank's counter inside its transaction; b asks meanwhile and must wait
  query(a.get(), "BEGIN");
  const std::string na = nosso(a.get(), 990003);
  ASSERT_EQ(PQsendQuery(b.get(), "SELECT pkg_titulo_receber.geranossonumero(990004)"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(PQconsumeInput(b.get()), 1);
  EXPECT_EQ(PQisBusy(b.get()), 1) << "the second session did not wait for the counter";
  query(a.get(), "COMMIT");
  std::string nb;
  while (PGresult* r = PQgetResult(b.get())) {
    if (PQresultStatus(r) == PGRES_TUPLES_OK) nb = PQgetvalue(r, 0, 0);
    PQclear(r);
  }
  EXPECT_EQ(na, "51");
  EXPECT_EQ(nb, "52");
}

TEST(TituloReceber, BeneficiaryCodeIsPaddedToTheBanksWidthAndNeverCut) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  struct Caso {
    const char* banco;
    const char* codigo;
    const char* esperado;
  } casos[] = {
      {"341", "1234-5", "012345"},
      {"653", "98765", "098765"},
      {"104", "123456-7", "0000000001234567"},
      {"1", "00.45678-9", "00456789"},
      {"237", "", ""},
  };
  for (const Caso& k : casos)
    EXPECT_EQ(value(c, std::string("SELECT pkg_remessa.formata_codigo_cedente(") + k.banco + ", '" +
                           k.codigo + "')"),
              k.esperado)
        << k.banco << " " << k.codigo;
  EXPECT_EQ(value(c, "SELECT pkg_remessa.formata_codigo_cedente(341, NULL)"), "<null>");
  EXPECT_EQ(failure(c, "SELECT pkg_remessa.formata_codigo_cedente(341, '1234567')").sqlState,
            "P0001");
}

TEST(TituloReceber, UpdatedValueInstalmentAndTypeableLine) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(kFixture));
  PGconn* c = db.conn();
  // 100, 5 % discount until 20/03; after 01/04: 2 % fine and 0,10 a day
  EXPECT_EQ(value(c, "SELECT pkg_titulo_receber.valor_atualizado(990001, DATE '2026-03-15')"),
            "95.00");
  EXPECT_EQ(value(c, "SELECT pkg_titulo_receber.valor_atualizado(990001, DATE '2026-03-25')"),
            "100.00");
  EXPECT_EQ(value(c, "SELECT pkg_titulo_receber.valor_atualizado(990001, DATE '2026-04-11')"),
            "103.00");
  query(c,
        "UPDATE zorva_fin.titulo_receber SET valor_recebido = 100, data_recebimento = DATE "
        "'2026-03-01'"
        " WHERE sequencial_titulo_receber = 990001");
  EXPECT_EQ(value(c, "SELECT pkg_titulo_receber.valor_atualizado(990001, DATE '2026-04-11')"), "0");

  // the demo invoice 8103 has three titles; the second by due date is 2/3
  EXPECT_EQ(value(c, "SELECT zorva_fin.parcela(39002)"), "2/3");
  EXPECT_EQ(value(c, "SELECT zorva_fin.parcela(990003)"), "1/1");
  EXPECT_EQ(value(c, "SELECT zorva_fin.parcela(-1)"), "<null>");

  // the invoice's line: its first title that has a stored slip
  EXPECT_EQ(value(c, "SELECT pkg_nota_fiscal.linha_digitavel_nota(95103)"), "<null>");
  query(
      c,
      "UPDATE zorva_fin.titulo_receber SET linha_digitavel_boleto = 'L' || "
      "sequencial_titulo_receber"
      " WHERE sequencial_titulo_receber IN (39001, 39002, 39003);"
      "INSERT INTO zorva_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo) VALUES"
      " (39003, 'a.pdf'), (39002, 'b.pdf')");
  EXPECT_EQ(value(c, "SELECT pkg_nota_fiscal.linha_digitavel_nota(95103)"), "L39002");
}

TEST(TituloReceber, HomologationDivergencesArePrivateToTheirSession) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn a = appSession(db, "joao");
  Conn b = appSession(db, "maria");
  query(
      a.get(),
      "INSERT INTO zorva_fin.divergencia_homologacao_boleto"
      " (sequencial_conta_corrente, id_especie_cobranca, sequencial_titulo_receber, campo_alterado)"
      " VALUES (1, 1, 39011, 'Carteira')");
  query(b.get(), "DELETE FROM zorva_fin.divergencia_homologacao_boleto");
  EXPECT_EQ(value(b.get(), "SELECT count(*) FROM zorva_fin.divergencia_homologacao_boleto"), "0");
  EXPECT_EQ(value(a.get(), "SELECT campo_alterado FROM zorva_fin.divergencia_homologacao_boleto"),
            "Carteira");
}
