// Layouts of pre-printed invoices: the refusals of documents that are not layouts (each
// with what and where), a layout written and read back unchanged, the demo layouts
// against the queries' columns, and an invoice of the demo rendered: the PDF read back
// has each text inside its box, the items in the band's rows, a second form when the
// items overflow a band that continues, and the refusal when it does not.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

#include "tests/edocs/Impressao.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/documents/LayoutNotaFiscal.h"
#include "platform/reports/Renderer.h"

using testing_support::TestDatabase;

namespace {

// A hand-made list of columns that stands in for the one FontesDadosLayout takes from its queries,
// so the parsing tests need no database. It holds just the four columns layoutTeste uses; the
// refusal cases rely on NUMERO_NOTA and PRECO being absent, so adding either here would turn a
// refusal into an acceptance.
edocs::CatalogoCamposLayout catalogoTeste() {
  edocs::CatalogoCamposLayout c;
  c.notaFiscal = {QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("NOME_DEST")};
  c.itemNota = {QStringLiteral("DESCRICAO"), QStringLiteral("VALOR_TOTAL")};
  return c;
}

// Turns the outcome of a parse into one string, so a refusal and a wrong acceptance are checked by
// the same comparison. An exception of another type is not caught here and fails the calling test.
QString recusa(const QByteArray& json) {
  try {
    edocs::lerLayout(json, catalogoTeste());
  } catch (const edocs::ErroLayout& e) {
    return e.mensagem();
  }
  // A marker no expected message equals: a document accepted by mistake shows up as a mismatch,
  // not as an empty text.
  return QStringLiteral("(aceito)");
}

// A header field, a fixed text, and an items band of two rows.
QByteArray layoutTeste(bool continua) {
  // The flag is spliced in as a bare JSON literal, not a string. The band covers 60 to 76 mm (2
  // rows of 8 mm), and the y of its fields counts from the top of their row: 1 + 6 = 7 mm fits in
  // the 8. Changing these numbers means changing the boxes expected by the rendering test too.
  return QByteArray(R"({"versao": 1, "pagina": {"largura": 180, "altura": 180},
    "campos": [
      {"campo": "RBpp_NotaFiscal.NUMERO_DOCUMENTO", "x": 140, "y": 10, "largura": 30,
       "altura": 6, "alinhamento": "direita", "formato": "000000"},
      {"campo": "RBpp_NotaFiscal.NOME_DEST", "x": 10, "y": 30, "largura": 100, "altura": 6},
      {"texto": "FORMULÁRIO", "x": 60, "y": 10, "largura": 40, "altura": 6}],
    "itens": {"topo": 60, "alturaLinha": 8, "linhas": 2, "continua": )") +
         (continua ? "true" : "false") +
         R"(, "campos": [
      {"campo": "RBpp_ItemNota.DESCRICAO", "x": 10, "y": 1, "largura": 80, "altura": 6},
      {"campo": "RBpp_ItemNota.VALOR_TOTAL", "x": 130, "y": 1, "largura": 40, "altura": 6,
       "alinhamento": "direita", "formato": "#,0.00"}]}})";
}

// Used in failure messages, where the place a text was really drawn tells more than a false; a
// text not found prints as a box of zeros.
std::string caixa(const QRectF& r) {
  return QStringLiteral("(%1, %2) %3 x %4 mm")
      .arg(r.left())
      .arg(r.top())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

// The PDF of a document, and the text found inside a box (mm) of one of its pages.
class PdfLido {
 public:
  // The order matters: the buffer has to be open before the PDF is written into it, and writing
  // leaves the position at the end, so it goes back to 0 before the document is loaded from the
  // same buffer.
  explicit PdfLido(const reports::Document& doc) {
    buffer_.open(QIODevice::ReadWrite);
    reports::writePdf(doc, buffer_);
    buffer_.seek(0);
    pdf_.load(&buffer_);
  }
  int paginas() const { return pdf_.pageCount(); }
  // PDF page sizes are in points (1/72 inch), while layouts are in millimetres; 180 mm is about
  // 510.2 points.
  QSizeF tamanhoMm(int pagina) const {
    const QSizeF p = pdf_.pagePointSize(pagina);
    return {reports::pointsToMm(p.width()), reports::pointsToMm(p.height())};
  }
  // Where a text is on a page (mm), found by its characters; empty when it is not there.
  QRectF caixaDe(int pagina, const QString& texto) {
    // The index counts characters of the page's whole text, which is what getSelectionAtIndex
    // expects. The first occurrence wins, so a text that is also part of an earlier one on the
    // page is reported at the earlier place.
    const int inicio = int(pdf_.getAllText(pagina).text().indexOf(texto));
    // An empty text has to be ruled out by itself, because indexOf finds it at 0 and not at -1.
    if (texto.isEmpty() || inicio < 0) return {};
    // Starts as a null rectangle, which united() ignores; the result therefore encloses just the
    // pieces of the selection, without stretching to the page's origin.
    QRectF pontos;
    for (const QPolygonF& p : pdf_.getSelectionAtIndex(pagina, inicio, int(texto.size())).bounds())
      pontos = pontos.united(p.boundingRect());
    return {reports::pointsToMm(pontos.left()), reports::pointsToMm(pontos.top()),
            reports::pointsToMm(pontos.width()), reports::pointsToMm(pontos.height())};
  }
  // The text is drawn inside the box (a hair's tolerance for the glyphs' edges).
  bool dentro(int pagina, const QString& texto, const QRectF& caixa) {
    // A text that is not on the page counts as outside. With the tolerance, a box at (10, 61) of
    // 80 x 6 mm accepts glyphs from 9.7 to 90.3 mm across and from 60.7 to 67.3 mm down.
    const QRectF r = caixaDe(pagina, texto);
    return !r.isEmpty() && caixa.adjusted(-0.3, -0.3, 0.3, 0.3).contains(r);
  }
  QString tudo(int pagina) { return pdf_.getAllText(pagina).text(); }

 private:
  // Declared before pdf_ and so destroyed after it: the document must not outlive the device it
  // was loaded from.
  QBuffer buffer_;
  QPdfDocument pdf_;
};

}  // namespace

// Compares the whole message, so the wording, the member's name and the path with its index
// (campos[1], itens.campos[0]) are all fixed by the table. A reworded message in lerLayout has to
// be changed here as well.
TEST(LayoutNotaFiscal, DocumentosRecusadosDizemOQueEOnde) {
  // Apart from the fault it is about, a case should stay valid, or another refusal may be reported
  // first. The numbers are chosen to just miss: the truncated text is 39 bytes long and is refused
  // at its end; x 175 + 9 = 184 passes the 180 mm page; the band's 100 + 9 x 10 = 190 does too;
  // and a field at y 1 with height 5 needs 6 mm of a 5 mm row. The "10" in quotes shows that a
  // string is not converted to a number.
  const struct {
    const char* json;
    const char* mensagem;
  } casos[] = {
      {"", "Layout inválido: o documento está vazio."},
      {R"({"versao": 1, "pagina": {"largura": 180)",
       "Layout inválido: o documento JSON está malformado (posição 39)."},
      {"[1, 2]", "Layout inválido: o documento deve ser um objeto JSON."},
      {R"({"pagina": {"largura": 180, "altura": 180}})",
       "Layout inválido: versão ausente não suportada (esperada 1)."},
      {R"({"versao": 2, "pagina": {"largura": 180, "altura": 180}})",
       "Layout inválido: versão 2 não suportada (esperada 1)."},
      {R"({"versao": 1})", "Layout inválido: pagina deve ser um objeto."},
      {R"({"versao": 1, "pagina": {"largura": 0, "altura": 180}})",
       "Layout inválido: \"largura\" deve ser um número maior que zero em pagina."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "margens": 5})",
       "Layout inválido: membro desconhecido \"margens\" em o documento."},
      // an unknown column, an unknown pipeline, a reference without pipeline
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"campo": "RBpp_NotaFiscal.NUMERO_DOCUMENTO", "x": 1, "y": 1, "largura": 9, "altura": 5},
          {"campo": "RBpp_NotaFiscal.NUMERO_NOTA", "x": 1, "y": 1, "largura": 9, "altura": 5}]})",
       "Layout inválido: campo desconhecido \"RBpp_NotaFiscal.NUMERO_NOTA\" em campos[1]."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"campo": "RBpp_Cliente.NOME_DEST", "x": 1, "y": 1, "largura": 9, "altura": 5}]})",
       "Layout inválido: campo desconhecido \"RBpp_Cliente.NOME_DEST\" em campos[0]."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"campo": "NOME_DEST", "x": 1, "y": 1, "largura": 9, "altura": 5}]})",
       "Layout inválido: campo desconhecido \"NOME_DEST\" em campos[0]."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"campo": "RBpp_NotaFiscal.NOME_DEST", "texto": "X", "x": 1, "y": 1, "largura": 9,
           "altura": 5}]})",
       "Layout inválido: informe \"campo\" ou \"texto\" (um dos dois) em campos[0]."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"texto": "X", "x": 1, "y": 1, "lagura": 9, "altura": 5}]})",
       "Layout inválido: membro desconhecido \"lagura\" em campos[0]."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"texto": "X", "x": -1, "y": 1, "largura": 9, "altura": 5}]})",
       "Layout inválido: \"x\" deve ser um número não negativo em campos[0]."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"texto": "X", "x": "10", "y": 1, "largura": 9, "altura": 5}]})",
       "Layout inválido: \"x\" deve ser um número não negativo em campos[0]."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"texto": "X", "x": 175, "y": 1, "largura": 9, "altura": 5}]})",
       "Layout inválido: campos[0] (\"X\") fica fora da página."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"texto": "X", "x": 1, "y": 1, "largura": 9, "altura": 5, "alinhamento": "justificado"}]})",
       "Layout inválido: alinhamento \"justificado\" desconhecido em campos[0] (use esquerda, "
       "centro ou direita)."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"texto": "X", "x": 1, "y": 1, "largura": 9, "altura": 5, "fonte": {"tamanho": 0}}]})",
       "Layout inválido: \"tamanho\" deve ser um número maior que zero em campos[0].fonte."},
      // the band: off the page, a field taller than its row, a fractional row count
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180},
          "itens": {"topo": 100, "alturaLinha": 10, "linhas": 9}})",
       "Layout inválido: a faixa de itens (9 linhas de 10 mm a partir de 100 mm) fica fora da "
       "página."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180},
          "itens": {"topo": 60, "alturaLinha": 5, "linhas": 4, "campos": [
            {"campo": "RBpp_ItemNota.DESCRICAO", "x": 1, "y": 1, "largura": 9, "altura": 5}]}})",
       "Layout inválido: itens.campos[0] (RBpp_ItemNota.DESCRICAO) fica fora da linha de itens."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180},
          "itens": {"topo": 60, "alturaLinha": 5, "linhas": 2.5}})",
       "Layout inválido: \"linhas\" deve ser um número inteiro de 1 a 1000 em itens."},
      {R"({"versao": 1, "pagina": {"largura": 180, "altura": 180},
          "itens": {"topo": 60, "alturaLinha": 5, "linhas": 2, "campos": [
            {"campo": "RBpp_ItemNota.PRECO", "x": 1, "y": 0, "largura": 9, "altura": 5}]}})",
       "Layout inválido: campo desconhecido \"RBpp_ItemNota.PRECO\" em itens.campos[0]."},
  };
  // The trace prints the JSON with a failure, as the comparison alone would not tell which
  // document was being read.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(recusa(QByteArray(c.json)), QString::fromUtf8(c.mensagem));
  }
  // Names of pipelines and columns are not case sensitive; the column is kept in upper case.
  const edocs::LayoutNotaFiscal l = edocs::lerLayout(
      R"({"versao": 1, "pagina": {"largura": 180, "altura": 180}, "campos": [
          {"campo": "rbpp_notafiscal.nome_dest", "x": 1, "y": 1, "largura": 9, "altura": 5}]})",
      catalogoTeste());
  // The pipeline comes back in its declared spelling, not as typed in the document, so a reference
  // can be compared as plain text.
  EXPECT_EQ(l.campos.at(0).referencia(), QStringLiteral("RBpp_NotaFiscal.NOME_DEST"));
}

// Writes a layout and parses the result with the same catalogue, then compares the two structures.
// The reading validates again, so the changed layout must itself be valid: on the 210 x 148.5 page
// the widest field still ends at 170 mm and the band at 76 mm.
TEST(LayoutNotaFiscal, GravadoELidoDeVoltaIgual) {
  edocs::LayoutNotaFiscal l = edocs::lerLayout(layoutTeste(true), catalogoTeste());
  // The lines below index up to campos[2] and dereference itens, so these two checks must stop the
  // test, not just record a failure.
  ASSERT_EQ(l.campos.size(), 3);
  ASSERT_TRUE(l.itens.has_value());
  l.largura = 210;
  l.altura = 148.5;  // wider than high: a landscape form
  // A family for the whole layout here and a complete font on one field below, so that both places
  // where a font can be stored go through the round trip.
  l.fonte.familia = QStringLiteral("DejaVu Sans Mono");
  l.campos[1].fonte = edocs::FonteLayout{QStringLiteral("DejaVu Serif"), 11.5, true, true};
  l.campos[1].quebraLinha = true;
  l.campos[2].alinhamento = edocs::AlinhamentoCampo::Centro;
  // The document was read with true; switching it shows that false is written and read too.
  l.itens->continua = false;
  EXPECT_EQ(edocs::lerLayout(edocs::gravarLayout(l), catalogoTeste()), l);
}

namespace {

// Gives the tests a database, a session on its connection and the id of an invoice with exactly
// three items, one more than the two rows of layoutTeste. The expected page counts, rows and
// refusal text all depend on that three.
class LayoutNotaDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // The session works on the connection db hands out, so rows a test inserts through db are seen
    // by the queries of FontesDadosLayout.
    sessao.adopt(db->conn());
    // A customer return of the pre-printing company with three items.
    id = db->scalar(
               QStringLiteral("SELECT min(n.id_nota_fiscal) FROM zorva_nfe.nota_fiscal n"
                              " WHERE n.codigo_empresa = 12 AND n.emitente = 0 AND n.situacao = 'D'"
                              "   AND (SELECT count(*) FROM zorva_nfe.item_nota i"
                              "         WHERE i.id_nota_fiscal = n.id_nota_fiscal) = 3"))
             .toDouble();
    ASSERT_GT(id, 0);
  }
  // Releases the connection while db still exists. GoogleTest calls this even when SetUp ended
  // early.
  void TearDown() override { sessao.drop(); }

  // The statement must carry %1 for the invoice id. The id is formatted with 'f' and no decimals
  // because the default format of a double keeps six digits: 1234567 would become 1.23457e+06.
  QString coluna(const QString& sql) { return db->scalar(sql.arg(QString::number(id, 'f', 0))); }

  // Declared before the session, so it is destroyed after it.
  std::unique_ptr<TestDatabase> db;
  data::Session sessao;
  double id = 0;
};

}  // namespace

// Takes the catalogue from the real queries and parses the stored layouts against it, then follows
// one invoice to its category and layout twice: first as the return it is in the demo, then turned
// into an exit invoice billed from an order.
TEST_F(LayoutNotaDemo, LayoutsDaDemonstracaoLidosComAsColunasDasConsultas) {
  edocs::FontesDadosLayout fontes(sessao);
  const edocs::CatalogoCamposLayout catalogo = fontes.catalogo();
  EXPECT_TRUE(catalogo.contem(edocs::kPipelineNotaFiscal, QStringLiteral("ID_LAYOUT_NOTA_FISCAL")));
  EXPECT_TRUE(catalogo.contem(edocs::kPipelineItemNota, QStringLiteral("TOTAL_QUANTIDADE")));
  // A column belongs to its own pipeline: one of the header is not offered to the items.
  EXPECT_FALSE(catalogo.contem(edocs::kPipelineItemNota, QStringLiteral("NOME_DEST")));
  const data::Result r = sessao.exec(
      QStringLiteral("SELECT descricao, layout FROM zorva_fis.layout_nota_fiscal ORDER BY 1"));
  // Without this the loop below would pass on an empty table.
  ASSERT_GE(r.rowCount(), 2);
  for (int i = 0; i < r.rowCount(); ++i) {
    SCOPED_TRACE(r.text(i, 0).toStdString());
    EXPECT_NO_THROW(edocs::lerLayout(r.text(i, 1).toUtf8(), catalogo));
  }

  // The invoice's category names its layout; the header carries the entry marker.
  fontes.abrir(id);
  EXPECT_EQ(fontes.Q_NotaFiscal->recordCount(), 1);
  EXPECT_EQ(fontes.Q_ItemNota->recordCount(), 3);
  EXPECT_EQ(fontes.descricaoCategoria(), QStringLiteral("DEVOLUÇÃO DE VENDA"));
  EXPECT_EQ(fontes.idLayout(), 2);
  // The markers are a pair of columns, X in one and empty in the other, so a form can have a box
  // for each direction; they swap once the invoice is an exit.
  EXPECT_EQ(fontes.Q_NotaFiscal->fieldByName(QStringLiteral("ENTRADA")).asString(), "X");
  EXPECT_EQ(fontes.Q_NotaFiscal->fieldByName(QStringLiteral("SAIDA")).asString(), "");
  // An exit invoice's category comes from the order it billed.
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_ven.categoria_pedido (codigo_categoria_pedido, descricao,"
                     " id_layout_nota_fiscal) VALUES (900, 'VENDA BALCÃO', 1)")));
  const QString nfe = QString::number(id, 'f', 0);
  // Links the invoice to category 900 step by step: order 90001 has the category, and the
  // nota_saida row joins that order to the invoice. The tipo_documento changed to 1 makes it an
  // exit. The single arg() fills both places of %1.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
          " codigo_categoria_pedido) VALUES (90001, 90001, 12, 900);"
          "UPDATE zorva_nfe.nota_fiscal SET tipo_documento = 1 WHERE id_nota_fiscal = %1;"
          "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa,"
          " nota_saida, id_nota_fiscal, sequencial_pedido) VALUES (90001, 12, 1, %1, 90001)")
          .arg(nfe)));
  // Opened again because the datasets still hold what was read before the rows changed.
  fontes.abrir(id);
  EXPECT_EQ(fontes.descricaoCategoria(), QStringLiteral("VENDA BALCÃO"));
  EXPECT_EQ(fontes.idLayout(), 1);
  EXPECT_EQ(fontes.Q_NotaFiscal->fieldByName(QStringLiteral("SAIDA")).asString(), "X");
}

// Renders the invoice to a PDF and looks up the texts by their position in it, with the expected
// values read straight from the tables. This covers the whole path from the layout through
// montarDocumento and writePdf to the printed page.
TEST_F(LayoutNotaDemo, TextosNosSeusLugaresItensNasLinhasESegundoFormulario) {
  edocs::FontesDadosLayout fontes(sessao);
  const edocs::LayoutNotaFiscal l = edocs::lerLayout(layoutTeste(true), fontes.catalogo());
  fontes.abrir(id);
  const reports::Document doc = edocs::montarDocumento(l, *fontes.Q_NotaFiscal, *fontes.Q_ItemNota);
  PdfLido pdf(doc);
  ASSERT_EQ(pdf.paginas(), 2);  // three items, two rows a form
  EXPECT_NEAR(pdf.tamanhoMm(0).width(), 180, 0.1);
  EXPECT_NEAR(pdf.tamanhoMm(0).height(), 180, 0.1);

  // Builds in SQL what the field's format 000000 should give: 123 becomes 000123.
  const QString numero =
      coluna(QStringLiteral("SELECT lpad(numero_documento::text, 6, '0') FROM"
                            " zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %1"));
  const QString nome = coluna(
      QStringLiteral("SELECT nome_dest FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %1"));
  // Item n, counted from 0 in numero_item order. The inner arg() puts the number in %2 and writes
  // %1 back as itself, so the placeholder survives for coluna, which fills in the invoice id.
  auto item = [&](int n, const char* expressao) {
    return coluna(QStringLiteral("SELECT ") + QLatin1String(expressao) +
                  QStringLiteral(" FROM zorva_nfe.item_nota WHERE id_nota_fiscal = %1"
                                 " ORDER BY numero_item OFFSET %2 LIMIT 1")
                      .arg(QStringLiteral("%1"), QString::number(n)));
  };
  // What the format #,0.00 should print: a point between thousands and a decimal comma, as in
  // 1.234,50 for 1234.5.
  auto valor = [&](int n) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .toString(item(n, "valor_total").toDouble(), 'f', 2);
  };
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    // The page fields on every form, each inside its own box.
    EXPECT_TRUE(pdf.dentro(p, numero, QRectF(140, 10, 30, 6))) << caixa(pdf.caixaDe(p, numero));
    EXPECT_TRUE(pdf.dentro(p, nome, QRectF(10, 30, 100, 6))) << caixa(pdf.caixaDe(p, nome));
    EXPECT_TRUE(pdf.dentro(p, QStringLiteral("FORMULÁRIO"), QRectF(60, 10, 40, 6)));
  }
  EXPECT_EQ(numero.size(), 6);  // padded to the format's zeros
  // Rows of 8 mm from 60 mm (fields 1 mm into their row); the second form starts its
  // rows at the top of the band again.
  const struct {
    // Both count from 0: the form, and the item within the invoice.
    int pagina, item;
    // Band top + row x 8 + the field's 1 mm: item 1 is in row 1, 60 + 8 + 1 = 69; item 2 is in row
    // 0 of the second form, 60 + 0 + 1 = 61.
    double topo;
  } linhas[] = {{0, 0, 61}, {0, 1, 69}, {1, 2, 61}};
  // Inside the loop l is a line of this table and hides the layout of the same name; l.item is an
  // index, while item() is the query above.
  for (const auto& l : linhas) {
    SCOPED_TRACE(l.item);
    const QString descricao = item(l.item, "descricao");
    EXPECT_TRUE(pdf.dentro(l.pagina, descricao, QRectF(10, l.topo, 80, 6)))
        << caixa(pdf.caixaDe(l.pagina, descricao));
    EXPECT_TRUE(pdf.dentro(l.pagina, valor(l.item), QRectF(130, l.topo, 40, 6)))
        << caixa(pdf.caixaDe(l.pagina, valor(l.item)));
    // 1 - pagina is the other form: an item is printed once, not repeated there like the page
    // fields. The search is for a part of the text, so this needs descriptions that are not
    // contained in one another.
    EXPECT_TRUE(pdf.caixaDe(1 - l.pagina, descricao).isEmpty());
  }
  ASSERT_EQ(doc.pages[1].bands.size(), 1u);
  // The row is the item's index in the invoice, not in the form: the third item is 2 although it
  // sits in the first row of its page.
  EXPECT_EQ(doc.pages[1].bands[0].row, 2);

  // A band that does not continue refuses the invoice instead of losing an item.
  const edocs::LayoutNotaFiscal um = edocs::lerLayout(layoutTeste(false), fontes.catalogo());
  // Caught by hand because the text matters as well as the type; ADD_FAILURE covers the case where
  // nothing is thrown.
  try {
    edocs::montarDocumento(um, *fontes.Q_NotaFiscal, *fontes.Q_ItemNota);
    ADD_FAILURE() << "accepted";
  } catch (const edocs::ErroLayout& e) {
    // The 3 comes from the invoice's items and the 2 from the band's linhas.
    EXPECT_EQ(e.mensagem(), QStringLiteral("A nota fiscal tem 3 itens e o layout comporta 2 por "
                                           "formulário. Por favor, verifique!"));
  }
}

// The voucher's columns are a third source, given to montarDocumento as an optional dataset. The
// same layout is rendered with no voucher stored, with two stored, and with the dataset left out.
TEST_F(LayoutNotaDemo, ComprovanteDeRetencaoDoIvaOferecidoAosLayouts) {
  edocs::FontesDadosLayout fontes(sessao);
  const edocs::CatalogoCamposLayout catalogo = fontes.catalogo();
  EXPECT_TRUE(catalogo.contem(edocs::kPipelineComprovanteRetencao, QStringLiteral("VALOR_RETIDO")));
  EXPECT_FALSE(catalogo.contem(edocs::kPipelineComprovanteRetencao, QStringLiteral("NOME_DEST")));
  const QByteArray documento = R"({"versao": 1, "pagina": {"largura": 180, "altura": 180},
    "campos": [
      {"campo": "RBpp_Imprime_Comprovante_Retencao.NUMERO_COMPROVANTE", "x": 5, "y": 5,
       "largura": 40, "altura": 5},
      {"campo": "rbpp_imprime_comprovante_retencao.valor_retido", "x": 5, "y": 12,
       "largura": 30, "altura": 5, "formato": "#,0.00"}]})";
  const edocs::LayoutNotaFiscal l = edocs::lerLayout(documento, catalogo);
  ASSERT_EQ(l.campos.size(), 2);
  // Written in lower case in the document above; like the other pipelines, it comes back in the
  // declared spelling.
  EXPECT_EQ(l.campos[1].referencia(), "RBpp_Imprime_Comprovante_Retencao.VALOR_RETIDO");

  // Opens the sources again on each call, so vouchers inserted between calls are seen. The texts
  // are those of the first page, in the order of the layout's fields.
  auto textos = [&](bool comRetencao) {
    fontes.abrir(id);
    const reports::Document d =
        edocs::montarDocumento(l, *fontes.Q_NotaFiscal, *fontes.Q_ItemNota,
                               comRetencao ? fontes.Q_Imprime_Comprovante_Retencao : nullptr);
    QStringList t;
    for (const auto* i : d.pages[0].itemsOf<reports::TextItem>()) t << i->text;
    return t;
  };
  // Two empty texts, not an empty list: a field without data still leaves its item on the page.
  EXPECT_EQ(textos(true), (QStringList{QString(), QString()}));  // no voucher yet
  // two vouchers: the first by number is the one the page shows
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_fis.comprovante_retencao_iva (id_nota_fiscal,"
                     " numero_comprovante, data_emissao, base_calculo, aliquota_iva, valor_iva,"
                     " percentual_retencao, valor_retido) VALUES"
                     " (%1, '001-002-0000457', DATE '2026-12-10', 10000, 10, 1000, 30, 300),"
                     " (%1, '001-002-0000456', DATE '2026-12-09', 24000, 10, 2400, 70, 1680)")
          .arg(QString::number(id, 'f', 0))));
  // Number 457 is inserted before 456, so taking the first row stored would give the wrong
  // voucher. The value 1680 also shows the format applied: 1.680,00.
  EXPECT_EQ(textos(true),
            (QStringList{QStringLiteral("001-002-0000456"), QStringLiteral("1.680,00")}));
  // The vouchers exist by now, yet without the dataset the fields come out blank and nothing is
  // thrown.
  EXPECT_EQ(textos(false), (QStringList{QString(), QString()}));
}
