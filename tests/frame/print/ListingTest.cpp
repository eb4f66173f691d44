/*
 * Checks how the listings turn a grid over a query into a report: which columns reach the page,
 * when it turns landscape, how labels and texts are aligned, and what the printer, the PDF file
 * and the preview receive. A small table fills the grid, a CriaRelatorio method lays out its
 * columns, and Prepare then makes the pages, so the build has to come before Prepare. Checks made
 * between the two read the report and its layout; later ones read the page items. Previews go to a
 * callback that counts or keeps documents, except for one modal run of the real viewer.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QImage>
#include <memory>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/bases/U_Listagem.h"
#include "frame/bases/U_Listagem5.h"
#include "frame/dialogs/U_Preview.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/reports/Frame.h"
#include "platform/reports/ReportError.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"

namespace {

using reports::BandKind;
using reports::HAlign;
using reports::Orientation;

// A grid over a query of the test database.
struct GridOver {
  // The query is open before a listing is built, so its fields are known by then. With an empty
  // column list the listings place one column per query field.
  GridOver(data::Session& s, const QString& sql, const QVector<widgets::DbColumn>& cols) {
    query = std::make_unique<data::Query>(s);
    query->setSql(sql);
    query->open();
    source = std::make_unique<widgets::DataSource>(query.get());
    grid = std::make_unique<widgets::DbGrid>();
    grid->setDataSource(source.get());
    grid->setColumns(cols);
  }
  // Source and grid are given raw pointers to the member before them. Destruction runs in reverse
  // order of declaration, so the grid goes first and the query last; keep this order.
  std::unique_ptr<data::Query> query;
  std::unique_ptr<widgets::DataSource> source;
  std::unique_ptr<widgets::DbGrid> grid;
};

widgets::DbColumn col(const char* field, int width, bool visible = true) {
  widgets::DbColumn c;
  c.fieldName = field;
  c.width = width;
  c.visible = visible;
  return c;
}

// Gives the fields in the order the detail band holds them, which shows both the columns taken and
// their sequence. Without a detail band the list is empty.
QStringList fieldsOf(const reports::Report& r) {
  QStringList out;
  if (const reports::Band* d = r.findBand(BandKind::Detail))
    for (const reports::Element& e : d->elements) out << e.field;
  return out;
}

// Numbers count the placed columns from 0, not the grid's columns: with d left out, label 3
// belongs to e. Band and element must exist, as neither pointer is checked here.
const reports::TextItem& label(const reports::Report& r, int n) {
  const reports::Element* e =
      r.findBand(BandKind::ColumnHeader)->find(QStringLiteral("label") + QString::number(n));
  return std::get<reports::TextItem>(e->item);
}

// Uses the same numbering as label, so both calls with one number give the heading and the cell of
// one column.
const reports::TextItem& text(const reports::Report& r, int n) {
  const reports::Element* e =
      r.findBand(BandKind::Detail)->find(QStringLiteral("text") + QString::number(n));
  return std::get<reports::TextItem>(e->item);
}

// PNG keeps colours exactly, so comparing one pixel is enough to tell which stored logo was drawn.
QByteArray png(const QColor& c) {
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(c);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return bytes;
}

// Each cell holds its column letter and row number, so a text found on a page names the column and
// row it came from.
class ListingTest : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // A skip in the base SetUp returns from that function alone, so it is checked again before the
    // database is used.
    if (IsSkipped()) return;
    ASSERT_TRUE(
        db->exec("CREATE TABLE lt_larga (a text, b text, c text, d text, e text, f text, g text)"));
    ASSERT_TRUE(
        db->exec("INSERT INTO lt_larga VALUES ('a1','b1','c1','d1','e1','f1','g1'),"
                 " ('a2','b2','c2','d2','e2','f2','g2')"));
  }
  // The bytes travel as hex inside the SQL text. Call company() first: an UPDATE that matches no
  // row is not an error, and the logo would silently be missing.
  void setLogo(const QByteArray& bytes) {
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva_fis.empresa SET logotipo = decode('%1', 'hex') "
                                "WHERE codigo_empresa = 1")
                     .arg(QString::fromLatin1(bytes.toHex()))));
  }
  void company() {
    ASSERT_TRUE(
        db->exec("INSERT INTO zorva_fis.empresa (codigo_empresa, razao_social) "
                 "VALUES (1, 'Empresa Um') ON CONFLICT DO NOTHING"));
    ASSERT_TRUE(db->exec("SELECT pkg_zorva.set_empresa(1)"));
  }
};

// Widths in screen pixels: the portrait band is 190 mm (718 px), the landscape one
// 277 mm (1047 px); columns start at 1 px and keep 10 px between them.
TEST_F(ListingTest, WideGridTurnsLandscapeAndLeavesOutWhatDoesNotFit) {
  // Hidden g stands between b and c, so the field order shows at once whether a listing takes
  // hidden columns.
  GridOver g(session(), "SELECT * FROM lt_larga",
             {col("a", 300), col("b", 300), col("g", 200, false), col("c", 300), col("d", 300),
              col("e", 50), col("f", 300)});
  // a: 1-301, b: 311-611, c: 621-921 (past portrait: the page turns), d: 931-1231
  // (past landscape: left out), e: 931-981 (fits after all), f: left out.
  TF_Listagem l;
  l.CriaRelatorio(g.grid.get());
  EXPECT_EQ(l.layout().orientation, Orientation::Landscape);
  EXPECT_EQ(fieldsOf(l.report()), (QStringList{"a", "b", "c", "e"}));
  // These indexes count visible columns alone: a 0, b 1, c 2, d 3, e 4, f 5. So 3 and 5 are d and
  // f; over the whole grid, 3 would be c.
  EXPECT_EQ(l.layout().omitted, (std::vector<int>{3, 5}));
  // An omitted column uses up no width, so e starts at 931, exactly where d would have started.
  EXPECT_NEAR(text(l.report(), 3).box.left(), reports::pixelsToMm(931), 1e-6);
  EXPECT_NEAR(text(l.report(), 3).box.width(), reports::pixelsToMm(50), 1e-6);
  EXPECT_NEAR(label(l.report(), 1).box.left(), reports::pixelsToMm(311), 1e-6);

  // The data grid variant of the second base takes the hidden column too: g
  // (621-821) turns the page, c and d (831-1131) do not fit, e (831-881) does.
  TF_Listagem5 l5;
  l5.CriaRelatorio(g.grid.get());
  EXPECT_EQ(l5.layout().orientation, Orientation::Landscape);
  // f is left out here too: e ends at 881, so f would run from 891 to 1191, past the 1047 px band.
  EXPECT_EQ(fieldsOf(l5.report()), (QStringList{"a", "b", "g", "e"}));
  // The banded view takes visible columns only, the table view all.
  TF_Listagem5 bd;
  bd.CriaRelatorioBDTV(g.grid.get());
  EXPECT_EQ(fieldsOf(bd.report()), (QStringList{"a", "b", "c", "e"}));
  TF_Listagem5 tv;
  tv.CriaRelatorioTV(g.grid.get());
  EXPECT_EQ(fieldsOf(tv.report()), (QStringList{"a", "b", "g", "e"}));

  // On the page: landscape, the footer's right-hand texts follow the wider page.
  l.QRLabel1.setCaption("Listagem Larga");
  const reports::Document doc = l.Prepare();
  ASSERT_EQ(doc.pageCount(), 1);
  const reports::Page& p = doc.pages[0];
  EXPECT_GT(p.sizeMm().width(), p.sizeMm().height());
  ASSERT_TRUE(p.findText("Página:"));
  // An upright A4 page is 210 mm wide, so a text starting beyond that has moved out with the right
  // edge of the turned page.
  EXPECT_GT(p.findText("Página:")->box.left(), 210.0);
  ASSERT_TRUE(p.findText("Listagem Larga"));
  EXPECT_TRUE(p.findText("e2"));
  EXPECT_FALSE(p.findText("d1"));
  EXPECT_FALSE(p.findText("f1"));
}

TEST_F(ListingTest, NarrowGridStaysPortraitWithCaptionsAndRows) {
  widgets::DbColumn a = col("a", 100);
  a.caption = "Coluna A";
  // The columns take 1-101 and 111-211 px, well inside the 718 px of the portrait band.
  GridOver g(session(), "SELECT a, b FROM lt_larga ORDER BY a", {a, col("b", 100)});
  TF_Listagem l;
  l.CriaRelatorio(g.grid.get());
  EXPECT_EQ(l.layout().orientation, Orientation::Portrait);
  EXPECT_TRUE(l.layout().omitted.empty());
  EXPECT_EQ(l.QRLabel1.caption(), "Título do Relatório");
  const reports::Document doc = l.Prepare();
  ASSERT_EQ(doc.pageCount(), 1);
  const reports::Page& p = doc.pages[0];
  EXPECT_LT(p.sizeMm().width(), p.sizeMm().height());
  // Column b was given no caption, so its field name serves as the heading.
  for (const char* t : {"Coluna A", "b", "a1", "b2", "Título do Relatório",
                        "ZORVA - Sistemas Corporativos", "Emissão:", "Página:"})
    EXPECT_TRUE(p.findText(t)) << t;
  ASSERT_TRUE(p.findText("b"));
  EXPECT_TRUE(p.findText("b")->font.bold);
}

// The printer and the PDF file get the pages of the preview.
TEST_F(ListingTest, PrintAndPdfOfTheListing) {
  GridOver g(session(), "SELECT a, b FROM lt_larga", {col("a", 80), col("b", 80)});
  TF_Listagem5 l;
  l.CriaRelatorio(g.grid.get());
  l.QRLabel1.setCaption("Listagem Impressa");
  QTemporaryDir dir;
  // With the PDF output format the printer object writes to a file, so the printing path runs
  // without a real device.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("impressora.pdf"));
  l.Print(printer);
  QFile printed(dir.filePath("impressora.pdf"));
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(printed.readAll().startsWith("%PDF"));
  l.SavePdf(dir.filePath("listagem.pdf"));
  QFile pdf(dir.filePath("listagem.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

  // Without rows there is nothing to print, and no PDF to write.
  GridOver none(session(), "SELECT a FROM lt_larga WHERE false", {});
  TF_Listagem empty;
  empty.CriaRelatorio(none.grid.get());
  // Starting a print job would create this file, so its absence shows that Print returned before
  // beginning one. SavePdf throws instead of returning quietly.
  printer.setOutputFileName(dir.filePath("nada.pdf"));
  empty.Print(printer);
  EXPECT_FALSE(QFile::exists(dir.filePath("nada.pdf")));
  EXPECT_THROW(empty.SavePdf(dir.filePath("nada.pdf")), reports::ReportError);
  EXPECT_FALSE(QFile::exists(dir.filePath("nada.pdf")));
}

TEST_F(ListingTest, NoDataSetBuildsNothingAndEmptyResultPrintsNoPages) {
  // A grid whose data source has no data set.
  widgets::DataSource empty;
  widgets::DbGrid grid;
  grid.setDataSource(&empty);
  grid.setColumns({col("a", 100)});
  TF_Listagem l;
  // Without a data set no detail band is made, the layout stays empty and Prepare gives a document
  // without pages.
  l.CriaRelatorio(&grid);
  EXPECT_TRUE(l.layout().placed.empty());
  EXPECT_FALSE(l.report().findBand(BandKind::Detail));
  EXPECT_TRUE(l.Prepare().isEmpty());
  TF_Listagem5 l5;
  l5.CriaRelatorioTV(&grid);
  EXPECT_TRUE(l5.layout().placed.empty());
  l5.CriaRelatorio(nullptr);
  EXPECT_TRUE(l5.Prepare().isEmpty());

  // A query without rows: columns, but no pages, and the preview shows nothing.
  GridOver g(session(), "SELECT a, b FROM lt_larga WHERE false", {});
  int previews = 0;
  frame::ScopedPreview hook([&](const reports::Document&) { ++previews; });
  TF_Listagem5 none;
  none.CriaRelatorio(g.grid.get());
  // The layout comes from the fields and not from the rows, so both columns are placed although
  // the result is empty.
  EXPECT_EQ(none.layout().placed.size(), 2u);
  EXPECT_TRUE(none.Prepare().isEmpty());
  frame::ImprimeListagemGrid(g.grid.get(), "Listagem X", frame::ListingKind::DataGrid, nullptr);
  frame::ImprimeListagemGrid(g.grid.get(), "Listagem X", frame::ListingKind::DataGrid5, nullptr);
  EXPECT_EQ(previews, 0);
}

// Alignment of labels and texts by listing, over the server's own field types.
TEST_F(ListingTest, AlignmentByListingAndFieldType) {
  const QString sql =
      "SELECT 'x'::text AS t, 1::int4 AS i, 2::int8 AS l, 1.5::numeric AS n, "
      "current_date AS d, now()::timestamp AS ts, true AS bo";
  GridOver g(session(), sql, {});
  const HAlign L = HAlign::Left, R = HAlign::Right;
  struct Case {
    const char* listing;
    std::vector<HAlign> aligns;  // t, i, l, n, d, ts, bo
  };
  // Text and timestamp make the difference: the data grid variant puts them left, the two view
  // variants right. In all three, numbers go right, and date and boolean left.
  const Case cases[] = {
      {"grid5", {L, R, R, R, L, L, L}},
      {"tv", {R, R, R, R, L, R, L}},
      {"bdtv", {R, R, R, R, L, R, L}},
  };
  for (const Case& c : cases) {
    TF_Listagem5 l;
    const std::string name = c.listing;
    if (name == "grid5")
      l.CriaRelatorio(g.grid.get());
    else if (name == "tv")
      l.CriaRelatorioTV(g.grid.get());
    else
      l.CriaRelatorioBDTV(g.grid.get());
    // Fatal on purpose: label and text do not check for a missing element, so the loop must not
    // ask for a column that was not placed.
    ASSERT_EQ(l.layout().placed.size(), c.aligns.size()) << name;
    for (int n = 0; n < int(c.aligns.size()); ++n) {
      EXPECT_EQ(label(l.report(), n).halign, c.aligns[size_t(n)]) << name << " " << n;
      EXPECT_EQ(text(l.report(), n).halign, c.aligns[size_t(n)]) << name << " " << n;
    }
  }

  // The first listing: labels as the column titles, texts as the columns (unset:
  // numbers right).
  widgets::DbColumn t = col("t", 60), i = col("i", 60), n = col("n", 60);
  t.titleAlignment = Qt::AlignRight;
  t.alignment = Qt::AlignHCenter;
  i.titleAlignment = Qt::AlignLeft;
  g.grid->setColumns({t, i, n});
  TF_Listagem l;
  l.CriaRelatorio(g.grid.get());
  ASSERT_EQ(l.layout().placed.size(), 3u);
  EXPECT_EQ(label(l.report(), 0).halign, R);
  EXPECT_EQ(text(l.report(), 0).halign, HAlign::Center);
  EXPECT_EQ(label(l.report(), 1).halign, L);
  EXPECT_EQ(text(l.report(), 1).halign, R);
  // Column n sets neither alignment: its label falls back to the centre and its number to the
  // right.
  EXPECT_EQ(label(l.report(), 2).halign, HAlign::Center);
  EXPECT_EQ(text(l.report(), 2).halign, R);
}

TEST_F(ListingTest, LogoLoadedOncePerReportAndBadPictureIgnored) {
  company();
  setLogo(png(Qt::red));
  GridOver g(session(), "SELECT a FROM lt_larga", {});
  TF_Listagem l;
  l.CriaRelatorio(g.grid.get());
  // Building the report does not read the logo; that waits until Prepare.
  EXPECT_TRUE(l.QRImage1.picture().isNull());
  auto logoOn = [](const reports::Document& d) {
    const auto images = d.pages.at(0).itemsOf<reports::ImageItem>();
    return images.empty() ? QImage() : images.front()->image;
  };
  QImage first = logoOn(l.Prepare());
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
  // Tag goes from 0 to 1 once the logo is loaded and stays so in this report object, which is why
  // red comes back after the stored logo turns blue.
  EXPECT_EQ(l.QRImage1.Tag, 1);
  // Printing the same report again does not read the logo again.
  setLogo(png(Qt::blue));
  EXPECT_EQ(logoOn(l.Prepare()).pixelColor(0, 0), QColor(Qt::red));
  // A new report does; the second base loads it as well, with its own product line.
  TF_Listagem5 l5;
  l5.CriaRelatorio(g.grid.get());
  const reports::Document d5 = l5.Prepare();
  EXPECT_EQ(logoOn(d5).pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_TRUE(d5.pages[0].findText(" ZORVA - Sistemas Corporativos"));

  // A disabled picture is left alone.
  TF_Listagem off;
  off.CriaRelatorio(g.grid.get());
  // Cleared after the build but before Prepare, the step that would load the picture; Tag staying
  // 0 shows that no load took place.
  off.QRImage1.Enabled = false;
  EXPECT_TRUE(logoOn(off.Prepare()).isNull());
  EXPECT_EQ(off.QRImage1.Tag, 0);

  // Bytes that are not a picture, and a company without logo: an empty logo area.
  for (const QByteArray& bytes : {QByteArray("not a picture"), QByteArray()}) {
    // The missing logo needs its own statement, because setLogo with no bytes would store an empty
    // value and not NULL.
    if (bytes.isEmpty())
      ASSERT_TRUE(db->exec("UPDATE zorva_fis.empresa SET logotipo = NULL"));
    else
      setLogo(bytes);
    TF_Listagem bad;
    bad.CriaRelatorio(g.grid.get());
    const reports::Document d = bad.Prepare();
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_TRUE(logoOn(d).isNull());
  }
}

TEST_F(ListingTest, ListWindowPrintSetsTitleAndPreviewsOnce) {
  GridOver g(session(), "SELECT a, b FROM lt_larga", {col("a", 80), col("b", 80, false)});
  struct Case {
    frame::ListingKind kind;
    const char* product;
    bool hiddenTaken;
  };
  const Case cases[] = {
      {frame::ListingKind::DataGrid, "ZORVA - Sistemas Corporativos", false},
      {frame::ListingKind::DataGrid5, " ZORVA - Sistemas Corporativos", true},
      {frame::ListingKind::TableView, " ZORVA - Sistemas Corporativos", true},
      {frame::ListingKind::BandedTableView, " ZORVA - Sistemas Corporativos", false},
  };
  for (const Case& c : cases) {
    // List and hook are new in each round, so the size check counts the previews of one listing
    // kind alone.
    std::vector<reports::Document> shown;
    frame::ScopedPreview hook([&](const reports::Document& d) { shown.push_back(d); });
    frame::ImprimeListagemGrid(g.grid.get(), "Listagem Notas Entrada", c.kind, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    const reports::Page& p = shown[0].pages.at(0);
    EXPECT_TRUE(p.findText("Listagem Notas Entrada"));
    EXPECT_TRUE(p.findText(c.product));
    EXPECT_EQ(bool(p.findText("b1")), c.hiddenTaken);
  }
  int previews = 0;
  {
    // The hook ends with this block, which the modal run below depends on: while a callback is in
    // place the viewer does not open.
    frame::ScopedPreview hook([&](const reports::Document&) { ++previews; });
    frame::ImprimeListagemGrid(nullptr, "Listagem", frame::ListingKind::DataGrid, nullptr);
  }
  EXPECT_EQ(previews, 0);

  // Without a stand-in the listing opens in the report viewer, modally.
  int pages = -1;
  const bool opened = widgets::ModalRunner::withNextModal(
      [&] {
        frame::ImprimeListagemGrid(g.grid.get(), "Listagem", frame::ListingKind::DataGrid, nullptr);
      },
      [&](QDialog& dlg) {
        auto* v = qobject_cast<TF_Preview*>(&dlg);
        ASSERT_TRUE(v);
        pages = v->ppViewer1->pageCount();
      });
  EXPECT_TRUE(opened);
  EXPECT_EQ(pages, 1);
}

}  // namespace
