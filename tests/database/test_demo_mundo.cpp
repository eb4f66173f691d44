// The demo data as a possible world on its load date (the template's 2026-03-10): nothing
// happened after that day, titles follow their invoices, and the bank slips' bar codes
// carry the check digit and the due factor a bank would print.
#include <gtest/gtest.h>

#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

const char* const kDataCarga = "2026-03-10";

// The bar code's general check digit (position 5): modulo 11 over the other 43 digits,
// weights 2 to 9 from the right; 0, 10 and 11 give 1.
char dvCodigoBarras(const std::string& codigo) {
  const std::string base = codigo.substr(0, 4) + codigo.substr(5);
  int soma = 0, peso = 2;
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int dv = 11 - soma % 11;
  return dv == 0 || dv > 9 ? '1' : char('0' + dv);
}

}  // namespace

// Every date and time of the demo lies on or before the load date, but for the dates that
// are deadlines by nature (due dates, validities, discount limits).
TEST(DemoMundo, NoDateAfterTheLoadDate) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  const Rows colunas = query(c, R"sql(
SELECT c.table_schema, c.table_name, c.column_name
  FROM information_schema.columns c
  JOIN information_schema.tables t USING (table_schema, table_name)
 WHERE t.table_type = 'BASE TABLE' AND c.table_schema LIKE 'zorva%'
   AND c.data_type IN ('date', 'timestamp without time zone', 'timestamp with time zone')
   AND c.column_name !~ '(vencimento|validade|desconto)'
 ORDER BY 1, 2, 3)sql");
  ASSERT_GT(colunas.size(), 50u);
  for (const auto& col : colunas) {
    const std::string nome = col[0] + "." + col[1] + "." + col[2];
    EXPECT_EQ(value(c, "SELECT count(*) FROM \"" + col[0] + "\".\"" + col[1] + "\" WHERE \"" +
                           col[2] + "\"::date > date '" + kDataCarga + "'"),
              "0")
        << nome;
  }
}

TEST(DemoMundo, TitlesFollowTheirInvoices) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  const struct {
    const char* regra;
    const char* violacao;
  } regras[] = {
      {"issued on or after the invoice, created after its entry",
       "SELECT count(*) FROM zorva_fin.titulo_pagar t JOIN zorva_mat.nota_entrada n USING "
       "(sequencial_nota_entrada)"
       " WHERE t.data_emissao < n.data_emissao OR t.data_criacao::date < n.data_entrada"},
      {"in the invoice's currency",
       "SELECT count(*) FROM zorva_fin.titulo_pagar t JOIN zorva_mat.nota_entrada n USING "
       "(sequencial_nota_entrada)"
       " WHERE t.codigo_indice IS DISTINCT FROM n.codigo_indice"},
      {"paid, settled and approved after being created",
       "SELECT count(*) FROM zorva_fin.titulo_pagar t WHERE t.data_pagamento < t.data_emissao"
       " OR t.data_baixa < t.data_emissao OR EXISTS (SELECT 1 FROM zorva_fin.pagamento_titulo p"
       "   WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND p.data_pagamento < "
       "t.data_emissao)"
       " OR EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar_aprovacao a"
       "   WHERE a.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND a.data < "
       "t.data_criacao)"},
      {"credits to an account of the title's own supplier",
       "SELECT count(*) FROM zorva_fin.titulo_pagar_modalidade m"
       " JOIN zorva_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
       " JOIN zorva_mat.fornecedor o ON o.codigo_fornecedor <> t.codigo_fornecedor"
       "  AND o.codigo_banco = m.codigo_banco_fornecedor AND o.codigo_agencia = "
       "m.codigo_agencia_fornecedor"
       "  AND o.conta_corrente_fornecedor = m.conta_corrente_fornecedor"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(value(c, r.violacao), "0");
  }
}

// The slips' bar codes: 44 digits, the check digit, the due factor of the slip's due date in
// the cycle that began at 1000 on 2025-02-22, and the amount in cents.
TEST(DemoMundo, SlipBarCodesAsABankPrintsThem) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const Rows boletos = query(db.conn(), R"sql(
SELECT codigo_barra_boleto, lpad((data_vencimento_boleto - date '2025-02-22' + 1000)::text, 4, '0'),
       lpad(round(valor_documento * 100)::text, 10, '0')
  FROM zorva_fin.titulo_pagar_modalidade WHERE codigo_barra_boleto IS NOT NULL)sql");
  ASSERT_FALSE(boletos.empty());
  for (const auto& b : boletos) {
    const std::string& codigo = b[0];
    ASSERT_EQ(codigo.size(), 44u) << codigo;
    EXPECT_EQ(codigo[4], dvCodigoBarras(codigo)) << codigo;
    EXPECT_EQ(codigo.substr(5, 4), b[1]) << codigo;
    EXPECT_EQ(codigo.substr(9, 10), b[2]) << codigo;
  }
}
