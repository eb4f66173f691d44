// The view-only right of the invoice list over the rows of an invoice besides its header:
// a user who may only view invoices (the demo's JOAO) writes none of them by direct SQL,
// a user with the right (MARIA) writes them all, and the routines that rebuild such rows
// from others run for both.
#include <gtest/gtest.h>

#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// Compared in full with the primary message, so the text must match to the letter. The name is in
// capitals although the session is opened as "joao".
const char* const kRecusa = "Usuário JOAO sem permissão para alterar notas de entrada!";

// The first row of a table, by its key.
std::string primeira(const std::string& tabela, const std::string& chave) {
  // On an empty table min() gives NULL and the condition matches no row. The case does not then
  // pass unnoticed, since MARIA's write would change nothing and her EXPECT_NE would fail. Where
  // the column is not unique, every row with the lowest value is touched.
  return chave + " = (SELECT min(" + chave + ") FROM " + tabela + ")";
}

}  // namespace

TEST(DireitosNotaEntrada, ViewOnlyUserWritesNoRowOfTheInvoice) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Bracketed subqueries, so they can stand as plain values inside the INSERT and WHERE texts
  // below.
  const std::string lote = "(SELECT min(id_lote_validade) FROM zorva_mat.lote_validade)";
  const std::string item = "(SELECT min(sequencial_item_entrada) FROM zorva_mat.item_entrada)";
  // tabela is the table whose content is compared, and must be the one escrita writes. Each write
  // has to alter stored data, hence the + 1 and the changed texts: setting a column to its present
  // value would leave the content equal and fail MARIA's check.
  const struct {
    const char* tabela;
    std::string escrita;
  } casos[] = {
      {"zorva_mat.item_entrada",
       "UPDATE zorva_mat.item_entrada SET valor_mercadoria = valor_mercadoria + 1 WHERE " +
           primeira("zorva_mat.item_entrada", "sequencial_item_entrada")},
      {"zorva_pec.item_descricao_nota",
       "UPDATE zorva_pec.item_descricao_nota SET descricao = 'x' WHERE " +
           primeira("zorva_pec.item_descricao_nota", "id_item_descricao_nota")},
      {"zorva_pec.item_especie_nota",
       "UPDATE zorva_pec.item_especie_nota SET quantidade = quantidade + 1 WHERE " +
           primeira("zorva_pec.item_especie_nota", "id_item_especie_nota")},
      {"zorva_ven.devolucao_cliente_item",
       "UPDATE zorva_ven.devolucao_cliente_item SET valor_frete = 1 WHERE " +
           primeira("zorva_ven.devolucao_cliente_item", "id_devolucao_cliente_item")},
      {"zorva_mat.tributacao_entrada",
       "UPDATE zorva_mat.tributacao_entrada SET imposto_creditado = imposto_creditado + 1 WHERE " +
           primeira("zorva_mat.tributacao_entrada", "sequencial_tributacao_entrada")},
      {"zorva_mat.tributacao_entrada",
       "DELETE FROM zorva_mat.tributacao_entrada WHERE " +
           primeira("zorva_mat.tributacao_entrada", "sequencial_tributacao_entrada")},
      {"zorva_mat.nota_entrada_custo",
       "DELETE FROM zorva_mat.nota_entrada_custo WHERE " +
           primeira("zorva_mat.nota_entrada_custo", "id_nota_entrada_custo")},
      {"zorva_mat.nota_entrada_custo",
       "INSERT INTO zorva_mat.nota_entrada_custo (sequencial_nota_entrada, valor, origem)"
       " SELECT min(sequencial_nota_entrada), 10, 'M' FROM zorva_mat.nota_entrada"},
      {"zorva_mat.lote_validade",
       "UPDATE zorva_mat.lote_validade SET quantidade = quantidade + 1 WHERE " +
           primeira("zorva_mat.lote_validade", "id_lote_validade")},
      {"zorva_mat.lote_validade_transferencia",
       "INSERT INTO zorva_mat.lote_validade_transferencia (id_lote_validade,"
       " sequencial_item_entrada, quantidade) VALUES (" +
           lote + ", " + item + ", 1)"},
      {"zorva_mat.objeto_custo_item_entrada",
       "INSERT INTO zorva_mat.objeto_custo_item_entrada (sequencial_item_entrada,"
       " sequencial_nota_entrada, valor) SELECT sequencial_item_entrada, sequencial_nota_entrada,"
       " 10 FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = " +
           item},
      {"zorva_mat.frete_nota_entrada",
       "DELETE FROM zorva_mat.frete_nota_entrada WHERE " +
           primeira("zorva_mat.frete_nota_entrada", "sequencial_frete_nota_entrada")},
      {"zorva_mat.ordem_compra_entregue",
       "DELETE FROM zorva_mat.ordem_compra_entregue WHERE " +
           primeira("zorva_mat.ordem_compra_entregue", "sequencial_nota_entrada")},
      {"zorva_mat.nota_entrada_divergencia",
       "UPDATE zorva_mat.nota_entrada_divergencia SET descricao = 'x' WHERE " +
           primeira("zorva_mat.nota_entrada_divergencia", "id_nota_entrada_divergencia")},
  };
  // Both sessions serve all cases. That works because JOAO's statements are refused and MARIA's
  // are rolled back, so each case starts from the same rows.
  Conn joao = appSession(db, "joao");
  Conn maria = appSession(db, "maria");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escrita);
    // A fingerprint of the whole table: the row count and a hash of all rows as text. The count
    // alone would miss an UPDATE. Sorting by the text makes the result independent of the order in
    // which rows are read, and coalesce is needed because string_agg over no rows is NULL, which
    // would turn the whole value into NULL.
    const std::string conteudo =
        std::string(
            "SELECT count(*) || '|' || md5(coalesce(string_agg(t::text, ',' ORDER BY "
            "t::text), '')) FROM ") +
        c.tabela + " t";
    const std::string antes = value(db.conn(), conteudo);
    const Failure f = failure(joao.get(), c.escrita);
    EXPECT_EQ(f.sqlState, "P0001");
    EXPECT_EQ(f.primary, kRecusa);
    // The message alone would not prove that nothing was written, so the content is compared as
    // well, read through the database's own connection.
    EXPECT_EQ(value(db.conn(), conteudo), antes);
    query(maria.get(), "BEGIN");
    query(maria.get(), c.escrita);
    // Has to be read on MARIA's connection: her change is not committed, so db.conn() would still
    // see the old content.
    EXPECT_NE(value(maria.get(), conteudo), antes);
    // Restores the row and releases its lock. Two cases in a row use the same tributacao_entrada
    // row, first to update and then to delete it, and JOAO's attempt in the second would wait on a
    // transaction left open.
    query(maria.get(), "ROLLBACK");
  }
}

// The routines that rebuild an invoice's tax lines from its items, and the lots from its
// NF-e, are not a change of the user's: they run in a view-only session too.
TEST(DireitosNotaEntrada, RebuildingRoutinesRunForTheViewOnlyUser) {
  REQUIRE_DATABASE();
  // The preparation runs on db.conn() and not as JOAO, whose own DELETE on tributacao_entrada is
  // refused, as the test above shows.
  testing_support::TestDatabase db;
  // Lines to rebuild: each kind of invoice loses its ICMS lines first.
  ASSERT_TRUE(
      db.exec("DELETE FROM zorva_mat.tributacao_entrada WHERE codigo_tipo_imposto = 1;"
              "DELETE FROM zorva_mat.lote_validade WHERE sequencial_item_entrada = 31;"
              "INSERT INTO zorva_nfe.item_nota_rastro (id_item_nota, numero_lote,"
              " quantidade, data_validade) SELECT id_item_nota, 'RL-01', 8,"
              " DATE '2027-06-30' FROM zorva_mat.item_entrada"
              " WHERE sequencial_item_entrada = 31;"));
  Conn joao = appSession(db, "joao");
  // Ends in an open "= " so that a case's invoice subquery can be appended to it.
  const std::string icms =
      "SELECT count(*) FROM zorva_mat.tributacao_entrada t WHERE t.codigo_tipo_imposto = 1"
      " AND t.sequencial_nota_entrada = ";
  // nota is a subquery that serves twice, appended to the count and put in place of % in rotina.
  // For description items the % stands in the WHERE, because that routine also needs the company,
  // which is taken from the invoice row.
  const struct {
    const char* caso;
    const char* nota;  // an invoice of the kind
    const char* rotina;
  } casos[] = {
      {"stock items", "(SELECT min(sequencial_nota_entrada) FROM zorva_mat.item_entrada)",
       "SELECT pkg_tributacao_entrada.gera_tributacao_item(%)"},
      {"description items",
       "(SELECT min(sequencial_nota_entrada) FROM zorva_pec.item_descricao_nota)",
       "SELECT pkg_tributacao_entrada.gera_trib_gado_avulsa(n.sequencial_nota_entrada,"
       " n.codigo_empresa) FROM zorva_mat.nota_entrada n WHERE n.sequencial_nota_entrada = %"},
      {"livestock items", "(SELECT min(sequencial_nota_entrada) FROM zorva_pec.item_especie_nota)",
       "SELECT pkg_tributacao_entrada.gera_tributacao_resumida(%)"},
      {"customer return", "(SELECT min(sequencial_nota_entrada) FROM zorva_ven.devolucao_cliente)",
       "SELECT pkg_tributacao_entrada.gera_tributacao_resumida(%)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::string rotina = c.rotina;
    // Replaces only the first %, so a routine text must hold exactly one; with none, find gives
    // npos and replace throws.
    rotina.replace(rotina.find('%'), 1, c.nota);
    // Proves that the lines are gone before the routine runs, so those counted afterwards are its
    // work. Nothing is rolled back here, so this also needs the four cases to pick different
    // invoices: a shared one would already have lines from the earlier case.
    EXPECT_EQ(value(joao.get(), icms + c.nota), "0");
    query(joao.get(), rotina);
    EXPECT_NE(value(joao.get(), icms + c.nota), "0");
  }
  // The preparation removed the lots of item 31 and gave it one tracing row, RL-01 with quantity
  // 8, from which one lot is expected.
  EXPECT_EQ(value(joao.get(), "SELECT pkg_lote_validade.gera_lote_validade(31, 114)"), "1");
  // What the routines run on behalf of the user stays the user's to change: not JOAO.
  EXPECT_EQ(failure(joao.get(),
                    "SELECT pkg_tributacao_entrada.grava_linhas_resumidas("
                    "(SELECT min(sequencial_nota_entrada) FROM zorva_ven.devolucao_cliente), true)")
                .primary,
            kRecusa);
}
