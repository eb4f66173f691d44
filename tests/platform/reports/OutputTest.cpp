/*
 * Checks what leaves the report code: PDF files, printer output, preview images and spreadsheets.
 * Documents are built from sample rows, written into a temporary folder and read back, the PDFs as
 * page sizes and the spreadsheets as the XML inside their zip container. Failed writes must throw
 * a ReportError whose text names the reason, and must leave no file behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <sys/stat.h>

#include "tests/support/FileFaults.h"
#include "tests/platform/reports/Fixtures.h"
#include "platform/reports/Listing.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/Xlsx.h"
#include "platform/system/Pdf.h"

using namespace reports;

namespace {

// The static pointer keeps the rows alive after the return; the next call destroys them and puts
// its own in their place.
Document sampleListing(int rows, std::vector<ListingColumn> cols = {{"Código", "CODIGO", 30}}) {
  static std::unique_ptr<data::MemDataSet> ds;
  ds = sampleRows(rows);
  Document doc = listingReport(cols, ds.get()).build();
  return doc;
}

// Needs the unzip program, whose -p option sends the member to standard output. A member that is
// not there, or a program that does not start, gives an empty string, so callers assert on a
// member they rely on.
QString unzip(const QString& file, const QString& member) {
  QProcess p;
  p.start("unzip", {"-p", file, member});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(Output, PdfPagesAndSizes) {
  QTemporaryDir dir;
  // Mixed pages: a portrait page, a landscape page, a custom size.
  Document doc = sampleListing(80);
  // The listing must take exactly two pages, because the sizes below are read by index: 2 is the
  // landscape page and 3 the slip.
  ASSERT_EQ(doc.pageCount(), 2);
  PageSetup land;
  land.orientation = Orientation::Landscape;
  Page& p = doc.addPage(land);
  TextItem t;
  t.box = QRectF(10, 10, 50, 5);
  t.text = "paisagem";
  p.items.push_back(t);
  p.items.push_back(ImageItem{QRectF(10, 20, 30, 30), QImage()});  // null image: nothing drawn
  PageSetup slip;
  slip.paper = {100, 150};
  doc.addPage(slip).items.push_back(
      BarcodeItem{QRectF(5, 5, 90, 13), Symbology::Interleaved2of5, "1234"});
  const QString path = dir.filePath("listagem.pdf");
  writePdf(doc, path);
  const QList<QSizeF> sizes = sys::pdfPageSizes(path);
  ASSERT_EQ(sizes.size(), 4);
  // PDF sizes are in points of 1/72 inch: 210 mm is about 595.3 and 297 mm about 841.9. The
  // tolerance of one point allows for rounding.
  EXPECT_NEAR(sizes[0].width(), mmToPoints(210), 1);
  EXPECT_NEAR(sizes[0].height(), mmToPoints(297), 1);
  EXPECT_NEAR(sizes[2].width(), mmToPoints(297), 1);
  EXPECT_NEAR(sizes[2].height(), mmToPoints(210), 1);
  EXPECT_NEAR(sizes[3].width(), mmToPoints(100), 1);

  // Through a printer writing a file (the print system path).
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("impresso.pdf"));
  printDocument(doc, printer);
  EXPECT_EQ(sys::pdfPageSizes(dir.filePath("impresso.pdf")).size(), 4);
}

TEST(Output, UnwritablePathsGiveClearErrors) {
  const Document doc = sampleListing(3);
  auto ds = sampleRows(3);
  for (const QString& path :
       {QString("/nao/existe/arquivo"), QString("/proc/arquivo"), QString()}) {
    SCOPED_TRACE(path.toStdString());
    try {
      // The empty path goes in without an extension, since ".pdf" alone would be a valid file name
      // in the current folder.
      writePdf(doc, path.isEmpty() ? path : path + ".pdf");
      ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.text().startsWith("Não foi")) << e.what();
    }
    try {
      exportXlsx(*ds, path.isEmpty() ? path : path + ".xlsx");
      ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.text().startsWith("Não foi")) << e.what();
    }
  }
  // The folder exists here, so the refusal comes from the document having no pages.
  EXPECT_THROW(writePdf(Document{}, QDir::temp().filePath("vazio.pdf")), ReportError);
}

// A full device, a folder, a name without its file part and a disk that fills up: the
// PDF and the spreadsheet writers say so with the file's name and leave nothing.
TEST(Output, WritesThatFailNameTheFileAndLeaveNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
  const QString pasta = dir.filePath("pasta");
  const Document doc = sampleListing(3);
  auto ds = sampleRows(3);
  const struct {
    const char* what;
    QString path, reason;
    bool diskFills;
  } cases[] = {
      {"a full device", "/dev/full",
       "não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)", false},
      {"a folder", pasta, "é uma pasta", false},
      {"no file name", pasta + "/", "falta o nome do arquivo", false},
      {"the disk fills up", dir.filePath("saida"), "o arquivo passa do tamanho máximo permitido",
       true},
  };
  for (const auto& c : cases) {
    for (const bool pdf : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (pdf ? " (pdf)" : " (xlsx)"));
      try {
        std::optional<testing_files::DiskFullAfter> full;
        // Declared inside the try block, the limit is gone before the catch body and the folder
        // checks run. Only the last case sets it; the others fail because of the path itself.
        if (c.diskFills) full.emplace(512);
        if (pdf)
          writePdf(doc, c.path);
        else
          exportXlsx(*ds, c.path);
        ADD_FAILURE() << "written";
      } catch (const ReportError& e) {
        // The whole message is compared, so the path must appear as it was given, with no
        // extension added. The two-argument arg() fills both places at once and leaves any "%2"
        // within the path alone.
        EXPECT_EQ(e.text().toStdString(),
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                      .arg(c.path, c.reason)
                      .toStdString());
      }
      // Neither a partial output nor a temporary file may remain beside the existing folder.
      EXPECT_EQ(testing_files::everything(dir.path()), QStringList{"pasta"});
      EXPECT_EQ(testing_files::everything(pasta), QStringList());
      struct stat st {};
      // A writer that renames a finished file over its target could replace the device with a
      // regular file, so it must still be a character device.
      ASSERT_EQ(::stat("/dev/full", &st), 0);
      EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
  }
}

TEST(Output, PreviewImagePerPage) {
  const Document doc = sampleListing(3);
  const QImage img = renderPage(doc.pages[0], 50);
  // At 50 dots per inch A4 gives 413 x 585 pixels: 210 / 25.4 * 50 = 413.4 and 297 / 25.4 * 50 =
  // 584.6.
  EXPECT_EQ(img.size(), QSize(qRound(210 / 25.4 * 50), qRound(297 / 25.4 * 50)));
}

TEST(Output, XlsxCellsTypedByField) {
  QTemporaryDir dir;
  data::MemDataSet ds;
  ds.setFieldDefs({{"CNPJ", data::FieldType::String, 14},
                   {"QTD", data::FieldType::Integer},
                   {"VALOR", data::FieldType::Float},
                   {"EMISSAO", data::FieldType::Date},
                   {"ALTERADO", data::FieldType::DateTime},
                   {"OBS", data::FieldType::Memo}});
  ds.open();
  // The display format must not reach the cell value: C2 is expected as 1234.5, not as formatted
  // text.
  ds.field(2).setDisplayFormat("###,###,##0.00");
  ds.appendRow({"00123456000190", 7, 1234.5, QDate(2024, 3, 15),
                QDateTime(QDate(2024, 3, 15), QTime(12, 0)), "a < b & \"c\" çã"});
  ds.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
  const QString path = dir.filePath("planilha.xlsx");
  exportXlsx(ds, path);
  const QString sheet = unzip(path, "xl/worksheets/sheet1.xml");
  ASSERT_FALSE(sheet.isEmpty());
  const QString workbook = unzip(path, "xl/workbook.xml");
  EXPECT_TRUE(workbook.contains("name=\"Relatório\"")) << workbook.toStdString();
  // Inline strings (constant memory) or shared ones: find each cell's text.
  const QString shared = unzip(path, "xl/sharedStrings.xml");
  // Accepts either way of storing strings and reports both as "str". The text stays XML-escaped,
  // which is why F2 is expected with &lt; and &amp;.
  auto cell = [&](const QString& ref) -> std::pair<QString, QString> {  // type, text
    QRegularExpression re("<c r=\"" + ref + "\"([^>]*)>(.*?)</c>");
    const auto m = re.match(sheet);
    if (!m.hasMatch()) return {"absent", ""};
    const QString attrs = m.captured(1), body = m.captured(2);
    const QString type = QRegularExpression("t=\"(\\w+)\"").match(attrs).captured(1);
    QString text = QRegularExpression("<(?:t|v)[^>]*>(.*?)</(?:t|v)>").match(body).captured(1);
    // The cell holds a zero-based index into the shared strings, so an index of 2 walks to the
    // third entry.
    if (type == "s") {
      QRegularExpression si("<si><t[^>]*>(.*?)</t></si>");
      auto it = si.globalMatch(shared);
      for (int i = 0; it.hasNext(); ++i) {
        const auto s = it.next();
        if (i == text.toInt()) return {"str", s.captured(1)};
      }
    }
    // A cell without a type attribute is a number in this format.
    return {type == "inlineStr" ? "str" : type.isEmpty() ? "n" : type, text};
  };
  struct Case {
    const char* ref;
    const char* type;
    QString text;
  } cases[] = {
      {"A1", "str", "CNPJ"},  {"A2", "str", "00123456000190"},  // leading zeros kept
      {"B2", "n", "7"},       {"C2", "n", "1234.5"},
      {"D2", "n", "45366"},  // 15/03/2024 as a date serial
      {"E2", "n", "45366.5"}, {"F2", "str", "a &lt; b &amp; \"c\" çã"},
      {"A3", "absent", ""},  // nulls are left blank
  };
  // Sheet row 1 holds the captions, so the first record is row 2 and the record of nulls row 3.
  // Noon is half a day, hence 45366.5 in E2.
  for (const Case& c : cases) {
    const auto [type, text] = cell(c.ref);
    EXPECT_EQ(type, c.type) << c.ref;
    if (QString(c.type) != "absent") {
      EXPECT_EQ(text, c.text) << c.ref;
    }
  }
  // Dates carry a date format; the column of the long text is widened.
  const QString styles = unzip(path, "xl/styles.xml");
  EXPECT_TRUE(styles.contains("dd/mm/yyyy")) << styles.toStdString();
  EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\" width=\"19.")) << sheet.toStdString();

  // A column list over the data set, with its captions.
  exportXlsx(ds, {{"Valor total", "VALOR"}, {"", "CNPJ"}}, path);
  const QString again = unzip(path, "xl/worksheets/sheet1.xml");
  // The first export had no such caption, so finding it also shows that the existing file was
  // replaced. Only the sheet's own XML is searched, which works for strings stored inline.
  EXPECT_TRUE(again.contains("Valor total"));
  EXPECT_TRUE(again.contains("00123456000190"));
}
