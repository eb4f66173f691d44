// The traceability texts byte for byte: an empty manifest, an empty order, the boxes'
// child record against the entries' plain text, zero integers and escaping.

#include <gtest/gtest.h>

#include "integrations/rules/safetrace/RegistrosSafeTrace.h"

using namespace safetrace;

// A manifest without orders collapses to one self-closed tag, whereas an order always writes its
// fields, as empty tags when unset. Line ends are CRLF, including the last.
TEST(RegistrosSafeTrace, EmptyManifestAndEmptyOrder) {
  EXPECT_EQ(GeraXMLSafeTrace(romaneio{}),
            QStringLiteral("<?xml version=\"1.0\"?>\r\n<pedidos/>\r\n"));
  pedido p;
  p.numeroPedido = QStringLiteral("123");
  p.siglaWebService = QStringLiteral("SAFETRACE");
  const QString esperado = QStringLiteral(
      "<?xml version=\"1.0\"?>\r\n<pedido><tipoProteina/><numeroPedido>123</numeroPedido>"
      "<emailRetorno/><sifFrigorifico/><siglaWebService>SAFETRACE</siglaWebService>"
      "<entradas/><caixas/></pedido>\r\n");
  EXPECT_EQ(GeraXMLSafeTrace(p), esperado);
  romaneio r;
  r.pedidos.push_back(p);
  // An order inside a manifest is its standalone text without the frame. The declaration takes 21
  // characters and its CRLF 2, hence the start at 23; the length drops 25 to leave out the closing
  // CRLF too.
  EXPECT_EQ(GeraXMLSafeTrace(r), QStringLiteral("<?xml version=\"1.0\"?>\r\n<pedidos>") +
                                     esperado.mid(23, esperado.size() - 25) +
                                     QStringLiteral("</pedidos>\r\n"));
}

// Pins field order as well as content, so moving or adding a tag in the output breaks this
// comparison.
TEST(RegistrosSafeTrace, BoxesEntriesZerosAndEscaping) {
  caixa c;
  c.codigoArquivo = 2;
  c.numeroPedido = QStringLiteral("123");
  // Thirteen digits do not fit in 32 bits, so a narrower field would corrupt the code.
  c.codigoProduto = 7891234567890;
  c.nomeProduto = QStringLiteral("Picanha <Premium> & Cia");
  // Weight is text and passes through untouched, with its comma and point.
  c.pesoLiquidoProduto = QStringLiteral("1,234.500");
  // In a box the lot is a child record and gains an inner tag; without one the tag is self-closed.
  // The entry's lot of the same name is plain text.
  c.loteDesossa = loteDesossa{QStringLiteral("2024-05-01 UTC")};
  caixa semLote;  // no child record, destination tax id 0
  entrada e;
  e.codigoArquivo = 1;
  e.loteDesossa = QStringLiteral("88");
  e.CAR = QStringLiteral("MT-1");
  pedido p;
  p.entradas = {e};
  p.caixas = {c, semLote};
  const QString t = GeraXMLSafeTrace(p);
  // Unset integers print 0 while unset texts print an empty tag, so an absent tax id and a zero
  // one look the same in the output.
  EXPECT_EQ(
      t,
      QStringLiteral(
          "<?xml version=\"1.0\"?>\r\n<pedido><tipoProteina/><numeroPedido/><emailRetorno/>"
          "<sifFrigorifico/><siglaWebService/><entradas><entrada><codigoArquivo>1</codigoArquivo>"
          "<numeroPedido/><dataAbate/><loteAbate/><sequencialAbateLote/><sexo/><idBanda/>"
          "<qtdeDentes>0</qtdeDentes><acabamento/><pesoCarcacaQuente/><dataDesossa/>"
          "<loteDesossa>88</loteDesossa><nomeQuarto/><sifFrigorifico/><razaosocialFrigorifico/>"
          "<cnpjFrigorifico>0</cnpjFrigorifico><ufFrigorifico/><municipioFrigorifico/>"
          "<nomePropriedade/><razaoSocialPropriedade/><cnpjPropriedade>0</cnpjPropriedade>"
          "<ufPropriedade/><nirfPropriedade/><municipioPropriedade/><latitudePropriedade/>"
          "<longitudePropriedade/><CAR>MT-1</CAR><codPropriedade/><nfPropriedade/><GTA/>"
          "<sifDesossa/></entrada></entradas><caixas><caixa><codigoArquivo>2</codigoArquivo>"
          "<numeroPedido>123</numeroPedido><codigoProduto>7891234567890</codigoProduto>"
          "<nomeProduto>Picanha &lt;Premium&gt; &amp; Cia</nomeProduto>"
          "<pesoLiquidoProduto>1,234.500</pesoLiquidoProduto><idCaixa/><dataDesossa/>"
          "<loteDesossa><inter>2024-05-01 UTC</inter></loteDesossa><sifFrigorifico/>"
          "<numeroNota/><palete/><cnpjDestino>0</cnpjDestino></caixa><caixa>"
          "<codigoArquivo>0</codigoArquivo><numeroPedido/><codigoProduto>0</codigoProduto>"
          "<nomeProduto/><pesoLiquidoProduto/><idCaixa/><dataDesossa/><loteDesossa/>"
          "<sifFrigorifico/><numeroNota/><palete/><cnpjDestino>0</cnpjDestino></caixa></caixas>"
          "</pedido>\r\n"));
}

// Only the start and the end are compared, which is enough to show that the escaped words survive
// and the closing tag stays in place.
TEST(RegistrosSafeTrace, WrapperTextsInsideTheDataAreKept) {
  // An order text holding the wrapper's own words, escaped, is not cut.
  pedido p;
  // The angle brackets must become entities; left raw, they would open two elements that are never
  // closed.
  p.tipoProteina = QStringLiteral("<Envelope><Body>");
  const QString t = GeraXMLSafeTrace(p);
  EXPECT_TRUE(t.startsWith(QStringLiteral(
      "<?xml "
      "version=\"1.0\"?>\r\n<pedido><tipoProteina>&lt;Envelope&gt;&lt;Body&gt;</tipoProteina>")));
  EXPECT_TRUE(t.endsWith(QStringLiteral("</pedido>\r\n")));
}
