// The trip of a manifest read from PostgreSQL: the header, one delivery per place (a
// customer's own address where the order names none), the invoices of each place and
// their lines, the sums and estimates, transshipment, and the line numbering.

#include <gtest/gtest.h>

#include "integrations/rules/ravex/MontaViagemRavex.h"
#include "integrations/rules/ravex/WSIntegracaoRavex.h"
#include "tests/integrations/CenarioViagemSoap.h"

namespace {

using namespace ravex;

// Expected instants are built in UTC because QDateTime equality compares points in time; the same
// figures in local time would match or fail by the zone of the machine running the tests.
QDateTime utc(int a, int m, int d, int h, int mi) {
  return QDateTime(QDate(a, m, d), QTime(h, mi), Qt::UTC);
}

// Adds nothing to the shared scenario but a suite name of its own; sessao and db used below are
// inherited.
class MontaViagemRavexTest : public cenario::ViagemSoap {};

}  // namespace

TEST_F(MontaViagemRavexTest, FillsHeaderDeliveriesInvoicesAndLines) {
  Viagem v;
  // MontaViagemRavex fills the trip it is handed, so each call in these tests gets a fresh Viagem
  // and the result is read out of it.
  MontaViagemRavex(sessao, v, 15);
  EXPECT_EQ(v.Identificador, QStringLiteral("15"));
  EXPECT_EQ(v.CNPJUnidade, QStringLiteral("11222333000181"));
  EXPECT_EQ(v.CodigoOrigem, QStringLiteral("5103403"));
  EXPECT_EQ(v.Origem, QStringLiteral(" "));
  EXPECT_EQ(v.CodigoDestino, QStringLiteral("31"));
  EXPECT_EQ(v.Destino, QStringLiteral("Norte & Oeste"));
  EXPECT_EQ(v.TemperaturaMaxima, 7);
  EXPECT_EQ(v.Motorista, QStringLiteral("João Motorista"));
  EXPECT_EQ(v.FoneMotorista, QStringLiteral("65 99999-0000"));
  EXPECT_EQ(v.Placa, QStringLiteral("ABC1D23"));
  EXPECT_EQ(v.Tipo, QStringLiteral("REFRIGERADO"));
  EXPECT_EQ(v.Peso, Decimal{QStringLiteral("12000.5")});
  EXPECT_EQ(v.IdTransportadora, 0);
  // Only the issued invoices with a representative count: 800 + 434.
  EXPECT_EQ(v.Valor, Decimal{QStringLiteral("1234.0")});
  EXPECT_FALSE(v.QtdCaixas.has_value());

  ASSERT_TRUE(v.Entregas.has_value());
  // ASSERT, not EXPECT, since the lines below index the deliveries by position: A, then B at place
  // 501, then B's own address.
  ASSERT_EQ(v.Entregas->size(), 3u);
  const Entrega& a = (*v.Entregas)[0];
  EXPECT_EQ(a.Sequencia, 1);
  EXPECT_EQ(a.Codigo, QStringLiteral("33444555000166"));
  EXPECT_EQ(a.Referencia, QStringLiteral("Cliente A"));
  EXPECT_EQ(a.Endereco, QStringLiteral("Rua A 10"));
  EXPECT_EQ(a.Cidade, QStringLiteral("Cuiabá"));
  EXPECT_EQ(a.Latitude, Decimal{QStringLiteral("-15.6")});
  // A's 800 and the 434 of place 501 make up the trip's 1234; the third delivery adds 0.
  EXPECT_EQ(a.Valor, Decimal{QStringLiteral("800.0")});
  EXPECT_EQ(a.Peso, Decimal{QStringLiteral("500.0")});
  // Every delivery's estimate is the latest over the whole load.
  EXPECT_EQ(a.EstimativaInicio, utc(2024, 5, 7, 9, 0));
  ASSERT_EQ(a.NotasFiscais->size(), 1u);
  const NotaFiscal& n = (*a.NotasFiscais)[0];
  EXPECT_EQ(n.Numero, QStringLiteral("4711"));
  EXPECT_EQ(n.Serie, 1);
  EXPECT_EQ(n.Observacoes, QStringLiteral("Frágil "));
  EXPECT_EQ(n.CodigoVendedor, QStringLiteral("77"));
  EXPECT_EQ(n.NomeVendedor, QStringLiteral("Vendedor Um"));
  EXPECT_EQ(n.EmailVendedor, QStringLiteral("vendedor@exemplo.com"));
  // The invoice keeps its own estimate, 6 May 14:30, although the delivery around it shows 7 May
  // 09:00, the latest of the load.
  EXPECT_EQ(n.EstimativaInicio, utc(2024, 5, 6, 14, 30));
  EXPECT_EQ(n.TipoOperacao, QStringLiteral("E"));
  ASSERT_EQ(n.Itens->size(), 1u);
  const Item& i = (*n.Itens)[0];
  EXPECT_EQ(i.Sequencia, 1);
  EXPECT_EQ(i.Codigo, QStringLiteral("P-1"));
  EXPECT_EQ(i.Unidade, QStringLiteral("KG"));
  EXPECT_EQ(i.ValorUnitario, Decimal{QStringLiteral("12.5")});
  // No batch: the dates stay empty (nil on the wire), the gross weight 0.
  EXPECT_FALSE(i.ValidoAte.has_value());
  EXPECT_FALSE(i.FabricadoEm.has_value());
  EXPECT_EQ(i.PesoTotalBruto, Decimal{QStringLiteral("0")});

  const Entrega& b = (*v.Entregas)[1];  // customer B at place 501
  EXPECT_EQ(b.Codigo, QStringLiteral("L501"));
  EXPECT_EQ(b.Endereco, QStringLiteral("Av. Depósito 5"));
  EXPECT_EQ(b.Peso, Decimal{QStringLiteral("250.0")});  // 250.04 rounds to one place
  const Entrega& c = (*v.Entregas)[2];  // B's own address, the order without representative
  EXPECT_EQ(c.Latitude, Decimal{QStringLiteral("0")});
  // The delivery stays in the trip although its order's invoices are left out: the list is present
  // but empty, and the value comes to 0.0.
  EXPECT_TRUE(c.NotasFiscais->empty());
  EXPECT_EQ(c.Valor, Decimal{QStringLiteral("0.0")});
  EXPECT_EQ(v.EstimativaInicio, utc(2024, 5, 7, 9, 0));
  EXPECT_EQ(v.EstimativaFim, utc(2024, 5, 7, 9, 0));
}

TEST_F(MontaViagemRavexTest, TransshipmentTakesTheLoadOfTheCarryingManifests) {
  // Orders and their invoices move together to two manifests that both name 15 as their master.
  // Only 17 has transbordo_carga = 1, so order 9902 there must be picked up and order 9901 on 18
  // ignored.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET possui_romaneio_transbordo = 1 WHERE sequencial_romaneio = 15;"
      "INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa, "
      "sequencial_romaneio_mestre,"
      "  transbordo_carga) VALUES (17, 90, 15, 1), (18, 90, 15, 0);"
      "UPDATE zorva_ven.pedido SET sequencial_romaneio = 17 WHERE sequencial_pedido = 9902;"
      "UPDATE zorva_mat.nota_saida SET sequencial_romaneio = 17 WHERE sequencial_pedido = 9902;"
      "UPDATE zorva_ven.pedido SET sequencial_romaneio = 18 WHERE sequencial_pedido = 9901;"
      "UPDATE zorva_mat.nota_saida SET sequencial_romaneio = 18 WHERE sequencial_pedido = 9901;")));
  Viagem v;
  MontaViagemRavex(sessao, v, 15);
  ASSERT_EQ(v.Entregas->size(), 1u);
  EXPECT_EQ((*v.Entregas)[0].Codigo, QStringLiteral("L501"));
  // A's 800 went with manifest 18: 1234 - 800 = 434.
  EXPECT_EQ(v.Valor, Decimal{QStringLiteral("434.0")});
}

TEST_F(MontaViagemRavexTest, NoHeaderLeavesTheTripEmptyAndNoDeliveriesGiveZeroDates) {
  // A company without cep is enough to lose the header, and then nothing is filled: Entregas stays
  // unset rather than becoming an empty list.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_fis.empresa SET cep = NULL WHERE codigo_empresa = 90")));
  Viagem vazia;
  MontaViagemRavex(sessao, vazia, 15);
  EXPECT_FALSE(vazia.Identificador.has_value());
  EXPECT_FALSE(vazia.Entregas.has_value());

  // The cep goes back so that the header is found again; with the invoices at 'C' the trip has a
  // header but no delivery.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_fis.empresa SET cep = '78000900' WHERE codigo_empresa = 90;"
                     "UPDATE zorva_mat.nota_saida SET situacao = 'C' WHERE codigo_empresa = 90")));
  Viagem v;
  MontaViagemRavex(sessao, v, 15);
  EXPECT_TRUE(v.Entregas->empty());
  EXPECT_EQ(v.Valor, Decimal{QStringLiteral("0.0")});
  // With no invoice to take an estimate from, the date is day zero of the OLE Automation calendar,
  // not an unset value.
  EXPECT_EQ(v.EstimativaInicio, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
}

TEST_F(MontaViagemRavexTest, LinesAreNumberedAsBytesAndCarryTheirBatches) {
  // generate_series adds 255 lines to the one invoice 99001 already has, making 256, one more than
  // a byte can number. The two boxes hang on one order line for the same product, each with its
  // own batch.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_ven.item_saida_produto (sequencial_item_saida, sequencial_nota_saida,"
      "  sequencial_produto, quantidade, valor_unitario, peso)"
      " SELECT 99001 + k, 99001, 99001, 1, 1, 1 FROM generate_series(1, 255) k;"
      "INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
      "sequencial_produto,"
      "  quantidade) VALUES (99001, 9901, 99001, 2);"
      "INSERT INTO zorva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, "
      "codigo_caixa, peso)"
      "  VALUES (99001, 99001, 'CX1', 20.5), (99002, 99001, 'CX2', 19.5);"
      "INSERT INTO zorva_pcp.lote_entrada (id_lote_entrada, numero_caixa, id_item_pedido_lote,"
      "  data_producao, data_validade, tara_total) VALUES"
      "  (99001, 99001, 99001, '2024-05-01 08:00', '2024-06-01 00:00', 0.5),"
      "  (99002, 99002, 99002, '2024-05-02 08:00', '2024-05-30 00:00', 0.7);")));
  Viagem v;
  MontaViagemRavex(sessao, v, 15);
  const std::vector<Item>& itens = *(*(*v.Entregas)[0].NotasFiscais)[0].Itens;
  ASSERT_EQ(itens.size(), 256u);
  EXPECT_EQ(itens[254].Sequencia, 255);
  // The 256th line wraps round: 256 mod 256 = 0.
  EXPECT_EQ(itens[255].Sequencia, 0);
  // The earliest dates of the batches; tare 1 + the boxes' weight.
  EXPECT_EQ(itens[0].FabricadoEm, utc(2024, 5, 1, 8, 0));
  // The two dates are minimums taken separately: production comes from the first batch, expiry
  // from the second.
  EXPECT_EQ(itens[0].ValidoAte, utc(2024, 5, 30, 0, 0));
  // The boxes' 20.5 + 19.5 = 40 and the batches' tare of 0.5 + 0.7 = 1.2 give 41.2.
  EXPECT_EQ(itens[0].PesoTotalBruto, Decimal{QStringLiteral("41.2")});
}
