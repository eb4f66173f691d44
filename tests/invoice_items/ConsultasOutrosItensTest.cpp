// What the other-item editors read of the database, without a window: the default
// PIS/COFINS rates of a situation by the company's regime, and which tax observations
// of a CFOP apply to a customer return.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <vector>

#include "frame/U_Datamodule_Library.h"
#include "invoice_items/rules/ConsultasOutrosItens.h"
#include "platform/data/Session.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// Checks two outros_itens queries by changing rows in a database and comparing what the functions
// return. SetUp opens a TestDatabase and loads the module with its connection, and the functions
// reach the data through sessao(). Each test first creates the rows shared by its cases, then a
// loop rewrites the company, customer or observation rows that vary. The functions are always
// asked about company 1, except for one call with an unknown company.
class ConsultasOutrosItens : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    // db is still null if SetUp stopped before creating it, and then no module was loaded.
    if (!db) return;
    DescarregaModulo();
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }

  std::unique_ptr<TestDatabase> db;
  QStringList erros;
};

TEST_F(ConsultasOutrosItens, AliquotasPadraoPisCofinsPeloRegimeDaEmpresa) {
  // The two pairs of rates share no value, so the result shows which pair was chosen.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_fis.situacao_tributaria_pis_cofins"
                     "   SET aliq_pis_nao_cumulativo = 1.65, aliq_cofins_nao_cumulativo = 7.6,"
                     "       aliq_pis_cumulativo = 0.65, aliq_cofins_cumulativo = 3"
                     " WHERE codigo_situacao_pis_cofins = '50'")));
  const struct {
    // Kept as text because it goes straight into the SQL, where NULL becomes a real null. A
    // company with no regime set must get the same rates as regime 1: 1.65 and 7.6.
    const char* regime;  // the company's incidencia_trib_pis_cofins
    double pis, cofins;
  } casos[] = {{"1", 1.65, 7.6}, {"NULL", 1.65, 7.6}, {"2", 0.65, 3}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.regime);
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva_fis.empresa SET incidencia_trib_pis_cofins = %1"
                                " WHERE codigo_empresa = 1")
                     .arg(QLatin1String(c.regime))));
    const auto a =
        outros_itens::AliquotasPadraoPisCofins(sessao(), QStringLiteral("50"), QStringLiteral("1"));
    ASSERT_TRUE(a.has_value());
    EXPECT_DOUBLE_EQ(a->pis.toDouble(), c.pis);
    EXPECT_DOUBLE_EQ(a->cofins.toDouble(), c.cofins);
  }
  // An unknown situation or company gives nothing to write.
  EXPECT_FALSE(
      outros_itens::AliquotasPadraoPisCofins(sessao(), QStringLiteral("ZZ"), QStringLiteral("1")));
  // A company that does not exist differs from one whose regime is null: the first gives no rates,
  // the second the non-cumulative ones.
  EXPECT_FALSE(outros_itens::AliquotasPadraoPisCofins(sessao(), QStringLiteral("50"),
                                                      QStringLiteral("9999")));
}

// Observations of kinds 3 (PIS) and 4 (COFINS) of one CFOP: a company's own replace the
// general ones of their kind; none apply to a customer who is not a final consumer
// buying an item exempt from PIS/COFINS.
TEST_F(ConsultasOutrosItens, ObservacoesPisCofinsDaEmpresaOuGerais) {
  const QString cfop = db->scalar(
      QStringLiteral("SELECT min(codigo_natureza_operacao) FROM zorva_mat.natureza_operacao"));
  const QString cliente =
      db->scalar(QStringLiteral("SELECT min(codigo_cliente) FROM zorva_fin.cliente"));
  ASSERT_FALSE(cfop.isEmpty());
  ASSERT_FALSE(cliente.isEmpty());
  // The two classifications differ in their exemption flag, which lets a case switch exemption by
  // choosing an id.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fis.classificacao_fiscal (codigo_ncm, descricao, isencao_pis_cofins)"
      " VALUES ('9999.99.01', 'Isenta', 1), ('9999.99.02', 'Tributada', 0)")));
  // The ids are looked up by NCM because the insert above creates two rows at once.
  const QString isenta =
      db->scalar(QStringLiteral("SELECT id_classificacao_fiscal FROM "
                                "zorva_fis.classificacao_fiscal WHERE codigo_ncm = '9999.99.01'"));
  const QString tributada =
      db->scalar(QStringLiteral("SELECT id_classificacao_fiscal FROM "
                                "zorva_fis.classificacao_fiscal WHERE codigo_ncm = '9999.99.02'"));

  const struct {
    const char* caso;
    // These are the rows of a SQL VALUES list. With (3, NULL), (3, 1), (4, NULL) and company 1,
    // the company's own row replaces the general one of kind 3, while kind 4 keeps its general
    // row, so the answer is 3 and 4 with no second 3.
    const char* observacoes;  // (kind, company or NULL) rows of the CFOP
    int consumidorFinal;
    bool isenta;
    std::vector<int> esperado;
  } casos[] = {
      {"general ones only", "(3, NULL), (4, NULL)", 0, false, {3, 4}},
      {"the company's own replace the general of their kind",
       "(3, NULL), (3, 1), (4, NULL)",
       0,
       false,
       {3, 4}},
      {"another company's are not the company's", "(3, 2)", 0, false, {}},
      {"an exempt item of a final consumer", "(3, NULL)", 1, true, {3}},
      {"an exempt item of another customer", "(3, NULL), (4, 1)", 0, true, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The cast of e is needed for cases whose rows all have a null company: PostgreSQL would treat
    // that column as text and refuse to store it in a numeric one. Deleting the CFOP's
    // observations first keeps the rows of the previous case out of the result.
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "DELETE FROM zorva_mat.observacao_imposto WHERE sequencial_natureza_operacao = %1;"
            "INSERT INTO zorva_mat.observacao_imposto (sequencial_natureza_operacao,"
            " codigo_tipo_imposto, codigo_empresa)"
            " SELECT %1, t, e::numeric FROM (VALUES %2) v (t, e);"
            "UPDATE zorva_fin.cliente SET consumidor_final = %3 WHERE codigo_cliente = %4;")
            .arg(cfop, QLatin1String(c.observacoes))
            .arg(c.consumidorFinal)
            .arg(cliente)));
    const std::vector<int> tipos =
        outros_itens::ObservacoesPisCofins(sessao(), 1, cfop.toDouble(), cliente.toDouble(),
                                           (c.isenta ? isenta : tributada).toDouble());
    // Comparing whole vectors checks the order of the kinds and catches duplicates as well as
    // missing ones.
    EXPECT_EQ(tipos, c.esperado);
  }
}

}  // namespace
