// The traceability data of a manifest's orders read from PostgreSQL: the enabled
// customer groups, the boxes once per invoice, the slaughter entries of their PCP
// tables, the raw-material look-up of a plant without slaughter records, the entries
// read over a unit's database link (a second database) and the conversion errors.

#include <gtest/gtest.h>

#include <memory>

#include "integrations/rules/safetrace/DadosSafeTrace.h"
#include "platform/data/Session.h"
#include "tests/integrations/CenarioSafeTrace.h"
#include "tests/support/MasterDatabase.h"

namespace {

using namespace safetrace;

using cenario::kAbate;
// Adds nothing to the base scenario; it gives these tests a suite name of their own.
class DadosSafeTraceTest : public cenario::SafeTrace {};

}  // namespace

TEST_F(DadosSafeTraceTest, GathersOrdersBoxesAndEntries) {
  // Order numbers are doubles, which hold whole numbers of this size exactly, so comparing them
  // for equality is sound. The sequence of the list counts too.
  EXPECT_EQ(PedidosSafeTrace(sessao, 81, 0), (QList<double>{8801, 8802}));
  // Order 0 takes in the manifest's two orders, while the later tests pass 8801 and get that one
  // alone.
  const romaneio r = CriaRomaneioSafeTrace(sessao, 0, 81);
  ASSERT_EQ(r.pedidos.size(), 2u);
  const pedido& p = r.pedidos[0];
  EXPECT_EQ(p.numeroPedido, QStringLiteral("8801"));
  EXPECT_EQ(p.emailRetorno, QStringLiteral("rastreio@exemplo.com"));
  EXPECT_EQ(p.sifFrigorifico, QStringLiteral("1234"));
  EXPECT_EQ(p.siglaWebService, QStringLiteral("SAFETRACE"));
  EXPECT_EQ(p.tipoProteina, QStringLiteral("BOVINO"));
  // One box, once per invoice of the order.
  ASSERT_EQ(p.caixas.size(), 2u);
  const caixa& c = p.caixas[0];
  EXPECT_EQ(c.codigoArquivo, 2);
  // Thirteen digits do not fit in 32 bits, so the field must stay a 64-bit number; the same goes
  // for the tax numbers below.
  EXPECT_EQ(c.codigoProduto, 7891234567890);
  EXPECT_EQ(c.nomeProduto, QStringLiteral("Contrafilé resfriado emba"));
  EXPECT_EQ(c.pesoLiquidoProduto, QStringLiteral("12.500"));
  EXPECT_EQ(c.idCaixa, QStringLiteral("123456"));
  EXPECT_EQ(c.dataDesossa, QStringLiteral("2024-05-02 10:00:00 UTC"));
  // Must stop the test here, because the next line reads through the optional.
  ASSERT_TRUE(c.loteDesossa.has_value());
  // The lot carries a date alone, where the boning date above also has its time; both end in
  // "UTC".
  EXPECT_EQ(c.loteDesossa->inter, QStringLiteral("2024-05-01 UTC"));
  EXPECT_EQ(c.sifFrigorifico, QStringLiteral("77"));
  EXPECT_EQ(c.palete, QStringLiteral("PL-1"));
  EXPECT_EQ(c.cnpjDestino, 44555666000177);
  // Compared as a set because the order in which the two invoices come is not fixed.
  EXPECT_EQ(QSet<QString>({p.caixas[0].numeroNota, p.caixas[1].numeroNota}),
            (QSet<QString>{QStringLiteral("9001"), QStringLiteral("9002")}));
  // The two boxes name the same PCP table: the entry is listed once.
  ASSERT_EQ(p.entradas.size(), 1u);
  const entrada& e = p.entradas[0];
  EXPECT_EQ(e.codigoArquivo, 1);
  EXPECT_EQ(e.numeroPedido, QStringLiteral("8801"));
  EXPECT_EQ(e.dataAbate, QStringLiteral("2024-05-01 08:00:00 UTC"));
  EXPECT_EQ(e.loteAbate, QStringLiteral("3"));
  EXPECT_EQ(e.sequencialAbateLote, QStringLiteral("15"));
  EXPECT_EQ(e.idBanda, QStringLiteral("1"));
  EXPECT_EQ(e.qtdeDentes, 4);
  EXPECT_EQ(e.acabamento, QStringLiteral("Mediana"));
  // Weights are text with three decimals, and from a thousand up a comma separates the groups.
  EXPECT_EQ(e.pesoCarcacaQuente, QStringLiteral("1,234.400"));
  EXPECT_EQ(e.loteDesossa, QStringLiteral("8801"));
  EXPECT_EQ(e.nomeQuarto, QStringLiteral("Traseiro"));
  EXPECT_EQ(e.razaosocialFrigorifico, QStringLiteral("Frigorífico Vale & Serra"));
  EXPECT_EQ(e.cnpjFrigorifico, 11222333000181);
  EXPECT_EQ(e.razaoSocialPropriedade, QStringLiteral("José Pecuarista"));
  EXPECT_EQ(e.cnpjPropriedade, 52998224725);
  EXPECT_EQ(e.CAR, QStringLiteral("MT-CAR-1"));
  EXPECT_EQ(e.nfPropriedade, QStringLiteral("555"));
  EXPECT_EQ(e.GTA, QStringLiteral("GTA-77"));
  EXPECT_EQ(e.sifDesossa, QStringLiteral("78"));
  // The branch's order has nothing of its own.
  EXPECT_TRUE(r.pedidos[1].caixas.empty());
  EXPECT_TRUE(r.pedidos[1].entradas.empty());
  EXPECT_EQ(r.pedidos[1].tipoProteina, QString());
}

TEST_F(DadosSafeTraceTest, PlantWithoutSlaughterRecordsReadsTheRawMaterial) {
  // With the slaughter rows gone and the lot's own date null, the production order's date is left
  // as the source. It is set to 30 April, a day before the date seen in the first test, so the
  // result shows where it was read.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "DELETE FROM zorva_pec.registro_abate;"
      "UPDATE zorva_pcp.ordem_producao SET data_abate = '2024-04-30' WHERE id_ordem_producao = "
      "8801;"
      "UPDATE zorva_pcp.lote_entrada SET data_abate = NULL WHERE id_lote_entrada = 8801")));
  const romaneio r = CriaRomaneioSafeTrace(sessao, 8801, 81);
  ASSERT_EQ(r.pedidos.size(), 1u);
  ASSERT_FALSE(r.pedidos[0].caixas.empty());
  // The day comes from the production order changed above.
  EXPECT_EQ(r.pedidos[0].caixas[0].loteDesossa->inter, QStringLiteral("2024-04-30 UTC"));
  // The first test reads 77 here for the same box; without slaughter rows the number comes from
  // the raw material's side.
  EXPECT_EQ(r.pedidos[0].caixas[0].sifFrigorifico, QStringLiteral("4321"));
  EXPECT_TRUE(r.pedidos[0].entradas.empty());
}

TEST_F(DadosSafeTraceTest, AnEmptyTaxIdStopsTheGathering) {
  // An empty text cannot be turned into a tax number, and the failure must stop the gathering
  // instead of yielding a zero.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_fin.cliente SET cgc = '' WHERE codigo_cliente = 8801;"
                              "UPDATE zorva_fin.cliente SET cgc_matriz = NULL, ativo_safe_trace = 1"
                              " WHERE codigo_cliente = 8802")));
  try {
    CriaRomaneioSafeTrace(sessao, 8801, 81);
    ADD_FAILURE() << "no error";
  } catch (const ErroSafeTrace& e) {
    // Only the prefix is fixed, as the conversion error's own text follows it.
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
        QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ")))
        << e.what();
  }
}

TEST_F(DadosSafeTraceTest, EntriesOfAnotherUnitComeOverItsLink) {
  // A second database plays the other unit, so a row found there cannot have come from the local
  // tables.
  testing_support::MasterDatabase remota(*db);
  // The slaughter lives in the other unit; here only the reception of its halves.
  ASSERT_TRUE(remota.exec(QString::fromUtf8(kAbate)));
  // Marks the remote row: the local one has sequence 15, so a 99 in the result proves that the
  // link was used.
  ASSERT_TRUE(remota.exec(QStringLiteral(
      "UPDATE zorva_pec.registro_abate SET sequencia_abate = 99 WHERE id_registro_abate = 8801")));
  // Builds the trail to the other unit: the local slaughter row goes, unit 80 is registered with
  // the link MASTER, the lot points to reception item 8801, and a box record names company 80 as
  // the origin of that item.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "DELETE FROM zorva_pec.registro_abate WHERE id_registro_abate = 8801;"
      "INSERT INTO zorva.unidade VALUES (1, 80, 'MASTER');"
      "UPDATE zorva_pcp.lote_entrada SET id_item_recepcao_produto = 8801 WHERE id_lote_entrada = "
      "8802;"
      "INSERT INTO zorva_ven.consistencia_item_recepcao (sequencial_pedido, numero_caixa,"
      "  codigo_empresa_origem, id_item_recepcao_produto) VALUES (8801, 654321, 80, 8801)")));
  const romaneio r = CriaRomaneioSafeTrace(sessao, 8801, 81);
  ASSERT_EQ(r.pedidos.size(), 1u);
  ASSERT_EQ(r.pedidos[0].entradas.size(), 1u);
  EXPECT_EQ(r.pedidos[0].entradas[0].sequencialAbateLote, QStringLiteral("99"));
  EXPECT_EQ(r.pedidos[0].tipoProteina, QStringLiteral("BOVINO"));

  // A link the database does not know is refused.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.unidade SET dblink = 'OUTRO'")));
  // The order's data is unchanged and only the link's name differs, so the error comes from the
  // link; it surfaces as the module's own exception type.
  EXPECT_THROW(CriaRomaneioSafeTrace(sessao, 8801, 81), ErroSafeTrace);
}
