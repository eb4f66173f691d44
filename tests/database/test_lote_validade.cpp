// The lots a stock item gets from the traceability groups of its NF-e item, over the
// demo invoice 3: item 31 (material 114, kept and bought in 'UN', 8 units) and item 33
// (material 122, 400 in stock from 8 boxes of 50).
#include <gtest/gtest.h>

#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

// The item's lots as product|quantity|expiry|batch, in the order they were created.
std::string lotes(PGconn* c, int item) {
  return value(c,
               "SELECT coalesce(string_agg(concat_ws('|', sequencial_produto, quantidade,"
               " data_validade, numero_lote_fabrica), ';' ORDER BY id_lote_validade), '')"
               " FROM zorva_mat.lote_validade WHERE sequencial_item_entrada = " +
                   std::to_string(item));
}

}  // namespace

TEST(LoteValidade, GeraOsLotesDoRastroDaNFeUmaVez) {
  REQUIRE_DATABASE();
  const std::string rastro31 =
      "INSERT INTO zorva_nfe.item_nota_rastro (id_item_nota, numero_lote, quantidade,"
      " data_fabricacao, data_validade) SELECT id_item_nota, v.n, v.q, DATE '2026-01-10', v.d"
      " FROM zorva_mat.item_entrada, (VALUES ('RL-01', 5, DATE '2027-06-30'),"
      " ('RL-02', 3, DATE '2027-09-30')) v (n, q, d) WHERE sequencial_item_entrada = 31;";
  const std::string rastro33 =
      "INSERT INTO zorva_nfe.item_nota_rastro (id_item_nota, numero_lote, quantidade,"
      " data_validade) SELECT id_item_nota, 'CX-7', 8, DATE '2027-01-31'"
      " FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = 33;"
      "DELETE FROM zorva_mat.lote_validade WHERE sequencial_item_entrada = 33;"
      "INSERT INTO zorva_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
      " fator_conversao) VALUES (122, 'CX', 50) ON CONFLICT DO NOTHING;";
  const struct {
    const char* nome;
    std::string preparo;
    int item, material;
    const char* criados;
    std::string esperado;
  } casos[] = {
      {"dois grupos", rastro31, 31, 114, "2",
       "114|5.0000|2027-06-30|RL-01;114|3.0000|2027-09-30|RL-02"},
      {"sem rastro na NF-e", "", 31, 114, "0", ""},
      {"o item já tem lotes",
       rastro31 + "INSERT INTO zorva_mat.lote_validade (sequencial_item_entrada,"
                  " sequencial_produto, quantidade, numero_lote_fabrica) VALUES (31, 114, 8, 'X')",
       31, 114, "0", "114|8.0000|X"},
      {"o item só tem um lote transferido",
       rastro31 + "INSERT INTO zorva_mat.lote_validade (id_lote_validade, sequencial_item_entrada,"
                  " sequencial_produto, quantidade) VALUES (990001, 32, 115, 26);"
                  "INSERT INTO zorva_mat.lote_validade_transferencia (id_lote_validade,"
                  " sequencial_item_entrada, quantidade) VALUES (990001, 31, 8)",
       31, 114, "0", ""},
      {"outro material", rastro31, 31, 115, "0", ""},
      // the group counts boxes: in the product's unit, the stock one unless one is sold in boxes
      {"caixas em unidade de estoque", rastro33, 33, 122, "1", "122|400.0000|2027-01-31|CX-7"},
      {"caixas em produto de caixa",
       rastro33 + "INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao,"
                  " codigo_material, codigo_unidade_medida) VALUES (9122, 'P122CX', 'Caixa', 122,"
                  " 'CX')",
       33, 122, "1", "9122|8.0000|2027-01-31|CX-7"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    testing_support::TestDatabase db;
    if (!c.preparo.empty()) {
      ASSERT_TRUE(db.exec(QString::fromStdString(c.preparo)));
    }
    Conn app = appSession(db, "maria");
    const std::string chamada = "SELECT pkg_lote_validade.gera_lote_validade(" +
                                std::to_string(c.item) + ", " + std::to_string(c.material) + ")";
    EXPECT_EQ(value(app.get(), chamada), c.criados);
    EXPECT_EQ(lotes(app.get(), c.item), c.esperado);
    // A second call finds the lots (or the same lack of data) and creates nothing.
    EXPECT_EQ(value(app.get(), chamada), "0");
    EXPECT_EQ(lotes(app.get(), c.item), c.esperado);
  }
}

// The routine leaves the transaction to its caller: rolled back, nothing stays.
TEST(LoteValidade, GeraNaoConfirmaATransacao) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(QStringLiteral(
      "INSERT INTO zorva_nfe.item_nota_rastro (id_item_nota, numero_lote, quantidade)"
      " SELECT id_item_nota, 'RL-01', 8 FROM zorva_mat.item_entrada"
      " WHERE sequencial_item_entrada = 31")));
  Conn app = appSession(db, "maria");
  query(app.get(), "BEGIN");
  EXPECT_EQ(value(app.get(), "SELECT pkg_lote_validade.gera_lote_validade(31, 114)"), "1");
  query(app.get(), "ROLLBACK");
  EXPECT_EQ(lotes(app.get(), 31), "");
}

// A lot's quantity in the stock unit of its product's material: through the factor of
// the product's unit, rounded to four decimals; the stock unit, a product without a unit
// or one the material does not convert, and an unknown product count as given.
TEST(LoteValidade, QuantidadeConvertidaParaAUnidadeDeEstoque) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(db.exec(
      "INSERT INTO zorva_mat.unidade_medida VALUES ('CX', 'Caixa'), ('DZ', 'Dúzia'),"
      " ('PC', 'Pacote') ON CONFLICT DO NOTHING;"
      "INSERT INTO zorva_mat.conversao_unidade (codigo_material, unidade_medida_conversao,"
      " fator_conversao) VALUES (122, 'CX', 50), (122, 'DZ', 0.08333) ON CONFLICT DO NOTHING;"
      "INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao,"
      " codigo_material, codigo_unidade_medida) VALUES"
      " (9122, 'P122CX', 'Caixa', 122, 'CX'), (9123, 'P122DZ', 'Dúzia', 122, 'DZ'),"
      " (9124, 'P122', 'Avulso', 122, NULL), (9125, 'P122PC', 'Pacote', 122, 'PC');"));
  const struct {
    const char* produto;
    const char* quantidade;
    const char* esperado;
  } casos[] = {
      {"9122", "8", "400.0000"},  {"9122", "0.5", "25.0000"}, {"9123", "3", "0.2500"},
      {"9124", "7.5", "7.5000"},  {"9125", "2", "2.0000"},    {"990000", "3", "3.0000"},
      {"9122", "NULL", "(null)"},
  };
  Conn app = appSession(db, "maria");
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.produto) + " x " + c.quantidade);
    EXPECT_EQ(value(app.get(), std::string("SELECT coalesce(pkg_conta_corrente_produto."
                                           "quantidade_convertida(") +
                                   c.produto + ", " + c.quantidade + ")::text, '(null)')"),
              c.esperado);
  }
}
