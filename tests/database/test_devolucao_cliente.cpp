// The totals of a customer-return invoice rebuilt from its return items
// (pkg_devolucao_cliente.atualizar_nota), and the returns it refuses. Each test works on
// the first demo return, whose items it rewrites.
#include <gtest/gtest.h>

#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Both fields hold database values as text, so they can be concatenated straight into the SQL of
// the helpers. They are read once, before a test alters the return, and so still name the original
// pair afterwards.
struct Devolucao {
  std::string id, nota;
};

// The first demo return with its invoice; its first two items become a product sold by
// the KG (5 kg at 3.335 with 2 units: 16.675 → 16.68) and 3 units at 10.00, with IPI,
// ICMS ST, freight, insurance and an exempt-ICMS relief; its other items go.
Devolucao prepara(testing_support::TestDatabase& db) {
  Devolucao d;
  d.id = value(db.conn(), "SELECT min(id_devolucao_cliente) FROM zorva_ven.devolucao_cliente");
  d.nota = value(db.conn(),
                 "SELECT sequencial_nota_entrada FROM zorva_ven.devolucao_cliente"
                 " WHERE id_devolucao_cliente = " +
                     d.id);
  // Used twice: run as a query to find the item that is kept, and embedded as the IN list of the
  // DELETE below. ORDER BY 1 makes the first row the lowest item id, sorted by the database before
  // the ids become text.
  const std::string itens =
      "SELECT i.id_devolucao_cliente_item FROM zorva_ven.devolucao_cliente_item i"
      " JOIN zorva_ven.devolucao_cliente_nota dn"
      "   ON dn.id_devolucao_cliente_nota = i.id_devolucao_cliente_nota"
      " WHERE dn.id_devolucao_cliente = " +
      d.id + " ORDER BY 1";
  const Rows ids = query(db.conn(), itens);
  // A function that returns a value cannot use ASSERT_*, so a return without items is reported
  // here and the at(0) below then throws instead of reading past the end.
  EXPECT_GE(ids.size(), 1u);
  const std::string primeiro = ids.at(0).at(0);
  // The order of the statements matters. The units precede the products that name them, and the
  // DELETE precedes the last INSERT, whose row the same IN list would otherwise catch. Only the
  // first item is kept and rewritten; the second is a new row that takes its
  // id_devolucao_cliente_nota from the first. Its weight of 7 is a decoy: sold by UN it must give
  // 3 × 10 = 30.00, not 7 × 10 = 70.00.
  EXPECT_TRUE(db.exec(QString::fromStdString(
      "INSERT INTO zorva_mat.unidade_medida (codigo_unidade_medida, descricao)"
      " VALUES ('KG', 'Quilograma'), ('UN', 'Unidade') ON CONFLICT DO NOTHING;"
      "INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao,"
      " codigo_unidade_medida) VALUES (990001, '990001', 'Queijo', 'KG'),"
      " (990002, '990002', 'Caixa', 'UN');"
      "DELETE FROM zorva_ven.devolucao_cliente_item WHERE id_devolucao_cliente_item IN (" +
      itens + ") AND id_devolucao_cliente_item <> " + primeiro +
      ";"
      "UPDATE zorva_ven.devolucao_cliente_item SET sequencial_produto = 990001, quantidade = 2,"
      " peso = 5, valor_unitario = 3.335, valor_ipi_nfe = 1.10, valor_icms_st = 2.20,"
      " valor_frete = 3.00, valor_seguro = 0.50, valor_desconto_icms_isento = 0.404"
      " WHERE id_devolucao_cliente_item = " +
      primeiro +
      ";"
      "INSERT INTO zorva_ven.devolucao_cliente_item (id_devolucao_cliente_nota,"
      " sequencial_produto, quantidade, peso, valor_unitario, valor_ipi_nfe, valor_frete)"
      " SELECT id_devolucao_cliente_nota, 990002, 3, 7, 10, 3, 1"
      "   FROM zorva_ven.devolucao_cliente_item WHERE id_devolucao_cliente_item = " +
      primeiro)));
  return d;
}

std::string chamada(const Devolucao& d) {
  return "SELECT pkg_devolucao_cliente.atualizar_nota(" + d.id + ", " + d.nota + ")";
}

// Joins the six totals with single spaces in the order of the SELECT, so one string comparison
// checks them all. The comparison is on text, so the scale counts too: 4.10 would not equal 4.1.
// An invoice that does not exist makes at(0) throw.
std::string totaisNota(PGconn* c, const std::string& nota) {
  const Rows r = query(c,
                       "SELECT total_produtos, valor_ipi, substituicao_icms, frete, descontos,"
                       " valor_total FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                           nota);
  std::string s;
  for (const std::string& v : r.at(0)) s += (s.empty() ? "" : " ") + v;
  return s;
}

}  // namespace

TEST(DevolucaoCliente, RebuildsTheInvoiceAndTheReturnTotals) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const Devolucao d = prepara(db);
  query(db.conn(), chamada(d));
  // goods 16.68 + 30.00, IPI 4.10, ST 2.20, freight 4.00 + insurance 0.50, relief 0.40
  EXPECT_EQ(totaisNota(db.conn(), d.nota), "46.68 4.10 2.20 4.50 0.40 57.08");
  // The return keeps freight and insurance apart, 4.00 and 0.50, where the invoice holds their
  // sum, 4.50, in frete. The total is the same on both sides: 46.68 + 4.10 + 2.20 + 4.50 - 0.40 =
  // 57.08.
  EXPECT_EQ(query(db.conn(),
                  "SELECT valor_produtos, valor_ipi, valor_icms_st, valor_desconto, valor_total,"
                  " valor_frete, valor_seguro FROM zorva_ven.devolucao_cliente"
                  " WHERE id_devolucao_cliente = " +
                      d.id),
            (Rows{{"46.68", "4.10", "2.20", "0.40", "57.08", "4.00", "0.50"}}));
  // Run again: the same figures.
  query(db.conn(), chamada(d));
  // The routine must replace the totals, not add to them; adding would show goods of 93.36 after
  // the second call.
  EXPECT_EQ(totaisNota(db.conn(), d.nota), "46.68 4.10 2.20 4.50 0.40 57.08");
}

TEST(DevolucaoCliente, ItemsWithoutFreightKeepTheReturnsOwnFreight) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const Devolucao d = prepara(db);
  // Runs after prepara, which sets freight and insurance on the items. One is cleared with NULL
  // and the other with 0, so both forms of "no amount" are covered.
  ASSERT_TRUE(db.exec(QString::fromStdString(
      "UPDATE zorva_ven.devolucao_cliente_item SET valor_frete = NULL, valor_seguro = 0;"
      "UPDATE zorva_ven.devolucao_cliente SET valor_frete = 9.99, valor_seguro = 1.11"
      " WHERE id_devolucao_cliente = " +
      d.id)));
  query(db.conn(), chamada(d));
  // The return's own 9.99 and 1.11 do not reach the invoice: its freight is 0.00 and its total
  // 46.68 + 4.10 + 2.20 - 0.40 = 52.58.
  EXPECT_EQ(totaisNota(db.conn(), d.nota), "46.68 4.10 2.20 0.00 0.40 52.58");
  EXPECT_EQ(query(db.conn(),
                  "SELECT valor_frete, valor_seguro FROM zorva_ven.devolucao_cliente"
                  " WHERE id_devolucao_cliente = " +
                      d.id),
            (Rows{{"9.99", "1.11"}}));
}

TEST(DevolucaoCliente, RefusesAReturnOfAnotherInvoiceCompanyOrCustomer) {
  REQUIRE_DATABASE();
  // Each case breaks one link between return and invoice and names the exact text expected. In the
  // third the link is set to NULL, so a return with no invoice at all must be refused like one
  // that belongs to another.
  const struct {
    const char* nome;
    std::string altera;  // run before the call; %D the return, %N the invoice
    std::string mensagem;
  } casos[] = {
      {"another company",
       "UPDATE zorva_ven.devolucao_cliente SET codigo_empresa ="
       " (SELECT min(codigo_empresa) FROM zorva_fis.empresa e WHERE"
       "  e.codigo_empresa <> (SELECT codigo_empresa FROM zorva_mat.nota_entrada"
       "  WHERE sequencial_nota_entrada = %N)) WHERE id_devolucao_cliente = %D",
       "A devolução de cliente %D é de outra empresa!"},
      {"another customer",
       "UPDATE zorva_ven.devolucao_cliente SET codigo_cliente ="
       " (SELECT min(codigo_cliente) FROM zorva_fin.cliente c WHERE"
       "  c.codigo_cliente <> (SELECT codigo_cliente FROM zorva_mat.nota_entrada"
       "  WHERE sequencial_nota_entrada = %N)) WHERE id_devolucao_cliente = %D",
       "A devolução de cliente %D é de outro cliente!"},
      {"received through another invoice",
       "UPDATE zorva_ven.devolucao_cliente SET sequencial_nota_entrada = NULL"
       " WHERE id_devolucao_cliente = %D",
       "A devolução de cliente %D não foi recebida por esta nota de entrada!"},
      {"unknown return", "DELETE FROM zorva_ven.devolucao_cliente WHERE id_devolucao_cliente = %D",
       "Devolução de cliente %D não encontrada!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A database object per case, because each alteration is committed and would otherwise still
    // be in force when the next case expects its own message.
    testing_support::TestDatabase db;
    const Devolucao d = prepara(db);
    // Takes its argument by value, so the templates in casos stay intact. Each loop searches again
    // from the start and ends because the ids put in contain no marker.
    auto troca = [&](std::string s) {
      for (std::size_t p; (p = s.find("%D")) != std::string::npos;) s.replace(p, 2, d.id);
      for (std::size_t p; (p = s.find("%N")) != std::string::npos;) s.replace(p, 2, d.nota);
      return s;
    };
    const std::string mensagem = troca(c.mensagem);
    ASSERT_TRUE(db.exec(QString::fromStdString(troca(c.altera))));
    // Read after the alteration and before the call, so the last comparison shows only what the
    // refused call itself did to the invoice.
    const std::string antes = totaisNota(db.conn(), d.nota);
    const Failure f = failure(db.conn(), chamada(d));
    // P0001 is PostgreSQL's code for a plain RAISE EXCEPTION; a constraint or syntax error would
    // carry another code and fail here.
    EXPECT_EQ(f.sqlState, "P0001");
    EXPECT_EQ(f.primary, mensagem);
    EXPECT_EQ(totaisNota(db.conn(), d.nota), antes);
  }
}
