/*
 * Exports small data sets to .xlsx archives in temporary directories and checks what was written
 * by reading it back with command-line tools. The run helper starts unzip or Python, member
 * extracts one part of the archive as text, and the cell helpers pick values and styles out of
 * that markup with regular expressions. A cell's look is followed from its style index in the
 * sheet to the matching entries of styles.xml, so style checks need both parts from the same
 * export. Several tests share the rows of sampleValues, whose sheet positions the expected
 * references rely on. Others cover column options, failed exports, empty input, many rows,
 * compression and a second reader.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "platform/data/MemDataSet.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/Xlsx.h"

using namespace reports;

namespace {

// The code stays -1 unless the program ran to a normal end, so comparing it with 0 also catches a
// missing program, a timeout and a crash.
struct ProcessResult {
  int code = -1;
  QString out, err;
};

// Blocks until the program ends, for at most 60 seconds. The arguments go to the program as a
// list, with no shell between, so paths and patterns need no shell quoting.
ProcessResult run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  ProcessResult r;
  // This is false for a program that could not start as well as for one that ran out of time. Both
  // return with empty output, and the destructor of QProcess kills a process still running.
  if (!p.waitForFinished(60000)) return r;
  // exitCode means something only after a normal exit, so a crash is mapped to -1.
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Returns one part of the archive, decoded as UTF-8, from what unzip -p prints. The name is a
// pattern to unzip, so square brackets in it must be escaped by the caller. A failed extraction is
// recorded without stopping the test, and the caller goes on with whatever text came out.
QString member(const QString& file, const QString& name) {
  const ProcessResult r = run("unzip", {"-p", file, name});
  EXPECT_EQ(r.code, 0) << name.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  return r.out;
}

// Cell markup by reference: attributes and body.
std::pair<QString, QString> cellXml(const QString& sheet, const QString& ref) {
  // The quote after the reference keeps A1 from matching A10, and the lazy body stops at the first
  // closing tag, so it can't run into the next cell. A cell that isn't there gives "absent" in
  // place of its attributes, which tells it from a cell with no attributes.
  const auto m = QRegularExpression("<c r=\"" + ref + "\"([^>]*)>(.*?)</c>").match(sheet);
  if (!m.hasMatch()) return {"absent", ""};
  return {m.captured(1), m.captured(2)};
}

// The raw text of the cell's v element. It is empty both for an absent cell and for one holding
// inline text, so a comparison with a number fails in either case.
QString cellValue(const QString& sheet, const QString& ref) {
  return QRegularExpression("<v>(.*?)</v>").match(cellXml(sheet, ref).second).captured(1);
}

// The inline text of a cell, with its XML entities still escaped: a "<" in the data is seen here
// as "&lt;". The pattern lets the t element carry attributes, as it does for texts with
// surrounding spaces.
QString cellText(const QString& sheet, const QString& ref) {
  return QRegularExpression("<t[^>]*>(.*?)</t>").match(cellXml(sheet, ref).second).captured(1);
}

// Reads the whole markup and returns the parser's message, or an empty string when it is well
// formed. The loop also ends on an error, since atEnd is true from then on.
QString xmlError(const QString& xml) {
  QXmlStreamReader r(xml);
  while (!r.atEnd()) r.readNext();
  return r.hasError() ? r.errorString() : QString();
}

// The cell style's entry of cellXfs in styles.xml (empty when the cell has none).
QString cellXf(const QString& styles, const QString& sheet, const QString& ref) {
  // The word boundary keeps the pattern from matching an attribute whose name merely ends in s.
  const auto s = QRegularExpression("\\bs=\"(\\d+)\"").match(cellXml(sheet, ref).first);
  if (!s.hasMatch()) return {};
  // The search is limited to cellXfs because the s attribute is a zero-based position in that
  // list, and xf elements may also stand in other lists of styles.xml.
  const QString xfs = QRegularExpression("<cellXfs[^>]*>(.*?)</cellXfs>").match(styles).captured(1);
  QStringList list;
  for (const auto& m : QRegularExpression("<xf [^>]*/>").globalMatch(xfs)) list << m.captured(0);
  const int i = s.captured(1).toInt();
  // An index past the end of the list gives "missing", so a dangling style isn't mistaken for a
  // cell with no style.
  return i < list.size() ? list[i] : QStringLiteral("missing");
}

// The format code of a cell (as the markup has it, escaped), empty for none.
QString cellFormat(const QString& styles, const QString& sheet, const QString& ref) {
  // Goes from the cell to its xf entry and from there, by numFmtId, to the format code. A cell
  // without a style has an empty entry, which leaves the id empty too.
  const QString id =
      QRegularExpression("numFmtId=\"(\\d+)\"").match(cellXf(styles, sheet, ref)).captured(1);
  // Id 0 is the built-in General format, which has no numFmt element to look up.
  if (id.isEmpty() || id == "0") return {};
  return QRegularExpression("<numFmt numFmtId=\"" + id + "\" formatCode=\"([^\"]*)\"/>")
      .match(styles)
      .captured(1);
}

// Follows fontId from the cell's xf entry to the font at that position in the fonts list. A cell
// without a style gives no id and counts as not bold.
bool cellBold(const QString& styles, const QString& sheet, const QString& ref) {
  const QString id =
      QRegularExpression("fontId=\"(\\d+)\"").match(cellXf(styles, sheet, ref)).captured(1);
  const QString fonts = QRegularExpression("<fonts[^>]*>(.*?)</fonts>").match(styles).captured(1);
  QStringList list;
  for (const auto& m : QRegularExpression("<font>.*?</font>").globalMatch(fonts))
    list << m.captured(0);
  // The id is tested for empty first because toInt would turn an empty one into 0 and pick the
  // first font.
  return !id.isEmpty() && id.toInt() < list.size() && list[id.toInt()].contains("<b/>");
}

// Eight columns, A to H, one for each field below, and four rows. The captions take sheet row 1,
// so the data stands in rows 2 to 5. The tests name cells by these positions, so a row or field
// added anywhere but at the end shifts their references.
std::unique_ptr<data::MemDataSet> sampleValues() {
  auto ds = std::make_unique<data::MemDataSet>();
  ds->setFieldDefs({{"TEXTO", data::FieldType::String},
                    {"CODIGO", data::FieldType::String},
                    {"VALOR", data::FieldType::Float},
                    {"QTD", data::FieldType::LargeInt},
                    {"DATA", data::FieldType::Date},
                    {"MOMENTO", data::FieldType::DateTime},
                    {"HORA", data::FieldType::Time},
                    {"FOTO", data::FieldType::Blob}});
  ds->open();
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // the "b" would otherwise become part of it. The date is the last one before the false leap day
  // of the 1900 date system.
  ds->appendRow({QString::fromUtf8("<&>\"' a\x01"
                                   "b çã"),
                 "000123", -1234.5678, qlonglong(1) << 40, QDate(1900, 2, 28),
                 QDateTime(QDate(2024, 3, 15), QTime(6, 0)), QTime(18, 0), QByteArray("\x89PNG")});
  // The first date after that false leap day, a number too large for a 64-bit integer, and a text
  // with spaces at both ends.
  ds->appendRow({" espaço ", "0042", 1e20, qlonglong(-7), QDate(1900, 3, 1),
                 QDateTime(QDate(1900, 1, 1), QTime(12, 0)), QTime(0, 0, 30), QVariant()});
  // Becomes sheet row 4, which holds nothing at all.
  ds->appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant()});
  // The row after the empty one shows that later rows keep their numbers. It mixes values and
  // nulls, and its 0 must come out as a cell, unlike a null.
  ds->appendRow(
      {"fim", QVariant(), 0.1, 0, QDate(2024, 1, 31), QVariant(), QVariant(), QVariant()});
  return ds;
}

}  // namespace

// unzip acts as an independent judge of the container: -t unpacks every entry and checks its CRC,
// and -l gives the names of the parts.
TEST(XlsxWriter, ArchiveListsAndTestsCleanly) {
  QTemporaryDir dir;
  auto ds = sampleValues();
  const QString path = dir.filePath("valores.xlsx");
  exportXlsx(*ds, path);

  const ProcessResult test = run("unzip", {"-t", path});
  EXPECT_EQ(test.code, 0) << test.out.toStdString() << test.err.toStdString();
  EXPECT_TRUE(test.out.contains("No errors detected")) << test.out.toStdString();
  EXPECT_TRUE(test.err.isEmpty()) << test.err.toStdString();
  EXPECT_FALSE(test.out.contains("warning", Qt::CaseInsensitive)) << test.out.toStdString();

  const ProcessResult list = run("unzip", {"-l", path});
  EXPECT_EQ(list.code, 0);
  EXPECT_TRUE(list.err.isEmpty()) << list.err.toStdString();
  for (const char* part :
       {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
        "xl/styles.xml", "xl/worksheets/sheet1.xml"})
    EXPECT_TRUE(list.out.contains(part)) << part;

  // unzip reads [ as a pattern
  const QString types = member(path, "\\[Content_Types].xml");
  EXPECT_TRUE(types.contains("/xl/worksheets/sheet1.xml"));
  // The target in this part is relative to the xl folder, while the content types name the same
  // sheet by its absolute path.
  EXPECT_TRUE(member(path, "xl/_rels/workbook.xml.rels").contains("worksheets/sheet1.xml"));
  const QString sheet = member(path, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(sheet.startsWith("<?xml"));
  // The closing tag at the very end shows that the sheet was written out in full.
  EXPECT_TRUE(sheet.endsWith("</worksheet>")) << sheet.right(80).toStdString();
  // No temporary file is left beside the spreadsheet.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"valores.xlsx"});
}

TEST(XlsxWriter, CellMarkupForEachKindOfValue) {
  QTemporaryDir dir;
  auto ds = sampleValues();
  const QString path = dir.filePath("valores.xlsx");
  exportXlsx(*ds, path);
  const QString sheet = member(path, "xl/worksheets/sheet1.xml");
  const QString styles = member(path, "xl/styles.xml");

  // Captions.
  EXPECT_EQ(cellText(sheet, "A1"), "TEXTO");
  EXPECT_EQ(cellText(sheet, "H1"), "FOTO");
  EXPECT_FALSE(cellXml(sheet, "A1").first.contains("s=")) << "captions are plain unless asked";
  // Text escaped, the control character dropped; surrounding spaces kept.
  EXPECT_TRUE(cellXml(sheet, "A2").first.contains("t=\"inlineStr\""));
  // The quotes stay as they are, since element text needs them escaped only inside attributes.
  EXPECT_EQ(cellText(sheet, "A2"), QString::fromUtf8("&lt;&amp;&gt;\"' ab çã"));
  EXPECT_TRUE(cellXml(sheet, "A3").second.contains("<t xml:space=\"preserve\"> espaço </t>"))
      << cellXml(sheet, "A3").second.toStdString();
  // Codes keep their leading zeros.
  EXPECT_EQ(cellText(sheet, "B2"), "000123");
  EXPECT_EQ(cellText(sheet, "B3"), "0042");
  // Numbers: shortest text that reads back as the same double.
  EXPECT_EQ(cellValue(sheet, "C2"), "-1234.5678");
  // Compared as a double, because 1e20 can be written with an exponent or with all its digits.
  EXPECT_EQ(cellValue(sheet, "C3").toDouble(), 1e20);
  EXPECT_EQ(cellValue(sheet, "C5"), "0.1");
  // This is 2 to the power of 40, past the range of a 32-bit integer, and it must come out digit
  // by digit without an exponent.
  EXPECT_EQ(cellValue(sheet, "D2"), "1099511627776");
  EXPECT_EQ(cellValue(sheet, "D3"), "-7");
  EXPECT_EQ(cellValue(sheet, "D5"), "0");
  EXPECT_FALSE(cellXml(sheet, "C2").first.contains("t=")) << "numbers carry no type";
  // Dates: the 1900 system counts a 29/02/1900, so days from 01/03/1900 on are one more.
  EXPECT_EQ(cellValue(sheet, "E2"), "59");
  // Counting 01/01/1900 as day 1, 28/02 is 31 + 28 = 59, the false 29/02 takes 60, and 01/03 is
  // 61.
  EXPECT_EQ(cellValue(sheet, "E3"), "61");
  EXPECT_EQ(cellValue(sheet, "E5"), "45322");
  // 31/01/2024 is day 45322; 29 days of February and 15 of March make 45366, and 6 of 24 hours add
  // 0.25.
  EXPECT_EQ(cellValue(sheet, "F2"), "45366.25");
  EXPECT_EQ(cellValue(sheet, "F3"), "1.5");
  // A time alone is a fraction of a day with no day number: 18 of 24 hours is 0.75.
  EXPECT_EQ(cellValue(sheet, "G2"), "0.75");
  // 30 seconds of a day have no finite decimal form, so the text is read back and compared as a
  // double.
  EXPECT_EQ(cellValue(sheet, "G3").toDouble(), 30.0 / 86400);
  // Each date kind has its own style with its format.
  const QString dateStyle =
      QRegularExpression("s=\"(\\d+)\"").match(cellXml(sheet, "E2").first).captured(1);
  const QString dateTimeStyle =
      QRegularExpression("s=\"(\\d+)\"").match(cellXml(sheet, "F2").first).captured(1);
  const QString timeStyle =
      QRegularExpression("s=\"(\\d+)\"").match(cellXml(sheet, "G2").first).captured(1);
  EXPECT_FALSE(dateStyle.isEmpty());
  EXPECT_NE(dateStyle, dateTimeStyle);
  EXPECT_NE(dateTimeStyle, timeStyle);
  EXPECT_TRUE(styles.contains("formatCode=\"dd/mm/yyyy\""));
  EXPECT_TRUE(styles.contains("formatCode=\"dd/mm/yyyy hh:mm:ss\""));
  EXPECT_TRUE(styles.contains("formatCode=\"hh:mm:ss\""));
  // Nulls and blobs give no cell; a row of nothing but nulls gives no row.
  EXPECT_EQ(cellXml(sheet, "H2").first, "absent");
  EXPECT_EQ(cellXml(sheet, "B5").first, "absent");
  // The row is left out but its number isn't reused: the last data row is still row 5.
  EXPECT_FALSE(sheet.contains("<row r=\"4\""));
  EXPECT_TRUE(sheet.contains("<row r=\"5\""));
  // The range covers the captions as well, so it reaches column H by its caption although no blob
  // cell is written.
  EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:H5\"/>")) << sheet.left(400).toStdString();
}

TEST(XlsxWriter, WidthsSheetNameAndColumnLimit) {
  QTemporaryDir dir;
  auto ds = sampleValues();
  const QString path = dir.filePath("larguras.xlsx");
  XlsxOptions o;
  o.sheetName = "Notas & <Entradas>";
  // Keeps columns A to C of the eight, so even the caption in D1 must be gone.
  o.maxColumns = 3;
  exportXlsx(*ds, path, o);
  const QString sheet = member(path, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(member(path, "xl/workbook.xml").contains("name=\"Notas &amp; &lt;Entradas&gt;\""));
  EXPECT_EQ(cellXml(sheet, "D1").first, "absent");
  EXPECT_EQ(cellValue(sheet, "C2"), "-1234.5678");
  // By content: 12 characters of text (the dropped control character counted) make
  // 12 + 5; "-1234.5678" makes 10 + 5; an untouched column keeps the default.
  EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\" width=\"17.7109375\""))
      << sheet.left(600).toStdString();
  EXPECT_TRUE(sheet.contains("<col min=\"3\" max=\"3\" width=\"15.7109375\""))
      << sheet.left(600).toStdString();

  // The options are reused, with the sheet name and column limit still set, and the second export
  // replaces the file at the same path.
  o.widths = ColumnWidthRule::Fixed;
  exportXlsx(*ds, path, o);
  const QString fixed = member(path, "xl/worksheets/sheet1.xml");
  // The 12-character text no longer counts under the fixed rule, and the caption "TEXTO" is short
  // enough for the default width.
  EXPECT_TRUE(fixed.contains("<col min=\"1\" max=\"1\" width=\"9.140625\""))
      << fixed.left(600).toStdString();

  o.sheetName = "a/b";
  EXPECT_THROW(exportXlsx(*ds, path, o), ReportError);
  // Spreadsheet programs allow 31 characters in a sheet name, so 32 is the shortest length that
  // must be refused.
  o.sheetName = QString(32, 'x');
  EXPECT_THROW(exportXlsx(*ds, path, o), ReportError);
}

// What a column asks for itself: its width, its format code, booleans as such.
TEST(XlsxWriter, ColumnsGiveWidthFormatAndKind) {
  QTemporaryDir dir;
  data::MemDataSet ds;
  ds.setFieldDefs({{"VALOR", data::FieldType::Float},
                   {"TOTAL", data::FieldType::Float},
                   {"EMISSAO", data::FieldType::DateTime},
                   {"ATIVO", data::FieldType::Boolean},
                   {"NOME", data::FieldType::String},
                   {"QTD", data::FieldType::Integer}});
  ds.open();
  ds.appendRow({1234.5, -0.25, QDateTime(QDate(2024, 3, 15), QTime(6, 0)), true, "0042", 7});
  ds.appendRow({QVariant(), 1e6, QVariant(), false, QString(32, 'n'), 123456789});
  const QString money = QString::fromUtf8("\"R$ \"#,##0.00");
  // Each entry gives caption, field, width, format and kind. A width of 0 leaves the column to the
  // width rule. ATIVO is listed twice, once as a boolean and once without a kind, to compare the
  // two outputs from the same field.
  std::vector<XlsxColumn> cols = {
      {"Valor", "VALOR", 20, money},
      {QString::fromUtf8("Total de um título bem longo"), "TOTAL", 6, money},
      {QString::fromUtf8("Emissão"), "EMISSAO", 0, "dd/mm/yyyy hh:mm"},
      {"Ativo", "ATIVO", 0, {}, CellKind::Boolean},
      {"Ativo texto", "ATIVO"},
      {"Nome", "NOME", 0, "#,##0.00"},  // a text takes no format
      {"Qtd", "QTD"},
  };
  XlsxOptions o;
  o.widths = ColumnWidthRule::Fixed;
  o.boldCaptions = true;
  const QString path = dir.filePath("colunas.xlsx");
  exportXlsx(ds, cols, path, o);
  EXPECT_EQ(run("unzip", {"-t", path}).code, 0);
  const QString sheet = member(path, "xl/worksheets/sheet1.xml");
  const QString styles = member(path, "xl/styles.xml");
  EXPECT_EQ(xmlError(sheet), "");
  EXPECT_EQ(xmlError(styles), "");

  // Widths: a given one is kept exactly (6 characters against a long caption), the
  // others by the rule (the default, widened to a caption of 11 characters + 3).
  for (const char* w : {"<col min=\"1\" max=\"1\" width=\"20.7109375\" customWidth=\"1\"/>",
                        "<col min=\"2\" max=\"2\" width=\"6.7109375\" customWidth=\"1\"/>",
                        "<col min=\"3\" max=\"3\" width=\"9.140625\" customWidth=\"1\"/>",
                        "<col min=\"5\" max=\"5\" width=\"14.7109375\" customWidth=\"1\"/>"})
    EXPECT_TRUE(sheet.contains(w)) << w << "\n" << sheet.left(800).toStdString();

  // Numbers stay numbers, with the column's format; one format is one style.
  EXPECT_EQ(cellValue(sheet, "A2"), "1234.5");
  EXPECT_FALSE(cellXml(sheet, "A2").first.contains("t="));
  EXPECT_EQ(cellFormat(styles, sheet, "A2"), "&quot;R$ &quot;#,##0.00");
  // Equal xf entries for two columns with the same format; the count of the format code further
  // down shows that it is also defined just once.
  EXPECT_EQ(cellXf(styles, sheet, "B2"), cellXf(styles, sheet, "A2"));
  EXPECT_EQ(cellValue(sheet, "B2"), "-0.25");
  EXPECT_EQ(cellValue(sheet, "B3").toDouble(), 1e6);
  EXPECT_EQ(styles.count("formatCode=\"&quot;R$ &quot;#,##0.00\""), 1);
  EXPECT_TRUE(cellXf(styles, sheet, "A2").contains("applyNumberFormat=\"1\""));
  // A date-time with its own format.
  EXPECT_EQ(cellValue(sheet, "C2"), "45366.25");
  // The column's format takes the place of the default one for date-times, which includes seconds.
  EXPECT_EQ(cellFormat(styles, sheet, "C2"), "dd/mm/yyyy hh:mm");
  EXPECT_EQ(cellXml(sheet, "C3").first, "absent");
  // Booleans as booleans when asked, as text otherwise.
  EXPECT_EQ(cellXml(sheet, "D2"), std::make_pair(QString(" t=\"b\""), QString("<v>1</v>")));
  EXPECT_EQ(cellXml(sheet, "D3"), std::make_pair(QString(" t=\"b\""), QString("<v>0</v>")));
  EXPECT_EQ(cellText(sheet, "E2"), "True");
  // Texts and plain integers carry no style.
  EXPECT_EQ(cellText(sheet, "F2"), "0042");
  // Empty means the cell has no s attribute, even though its column was given a number format.
  EXPECT_EQ(cellXf(styles, sheet, "F2"), "");
  EXPECT_EQ(cellXml(sheet, "G3"), std::make_pair(QString(), QString("<v>123456789</v>")));
  // Bold captions, and only the captions.
  for (const char* ref : {"A1", "D1", "G1"}) EXPECT_TRUE(cellBold(styles, sheet, ref)) << ref;
  // A2 has a style of its own because of its number format, so this checks that the bold font
  // didn't spread to it; F2 has no style at all.
  EXPECT_FALSE(cellBold(styles, sheet, "A2"));
  EXPECT_FALSE(cellBold(styles, sheet, "F2"));
  EXPECT_EQ(cellText(sheet, "B1"), QString::fromUtf8("Total de um título bem longo"));
}

TEST(XlsxWriter, FailureLeavesTheOldFileAndNoTemporary) {
  QTemporaryDir dir;
  auto ds = sampleValues();
  const QString path = dir.filePath("antiga.xlsx");
  {
    // The enclosing scope closes the file, which flushes the old content to disk before the export
    // runs.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  XlsxOptions o;
  // Square brackets aren't allowed in a sheet name, so the export fails although the path itself
  // is writable.
  o.sheetName = "[inválido]";
  EXPECT_THROW(exportXlsx(*ds, path, o), ReportError);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "antigo");
  // Hidden files are listed too, so a leftover temporary with a leading dot would show up.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"antiga.xlsx"});

  // A try block instead of EXPECT_THROW, because the message is checked as well: it must name the
  // full path that could not be written, here one in a folder that doesn't exist.
  try {
    exportXlsx(*ds, dir.filePath("falta/pasta/x.xlsx"));
    ADD_FAILURE() << "no error";
  } catch (const ReportError& e) {
    EXPECT_TRUE(e.text().startsWith("Não foi possível gravar o arquivo \"")) << e.what();
    EXPECT_TRUE(e.text().contains(dir.filePath("falta/pasta/x.xlsx"))) << e.what();
  }
}

TEST(XlsxWriter, EmptyDataSetAndNoColumnsStillMakeAValidArchive) {
  QTemporaryDir dir;
  data::MemDataSet empty;
  empty.setFieldDefs({{"A", data::FieldType::String}});
  empty.open();
  const QString one = dir.filePath("vazia.xlsx");
  exportXlsx(empty, one);
  EXPECT_EQ(run("unzip", {"-t", one}).code, 0);
  EXPECT_EQ(cellText(member(one, "xl/worksheets/sheet1.xml"), "A1"), "A");

  const QString none = dir.filePath("nada.xlsx");
  // With no columns there are no captions either, so the sheet has no row at all, unlike the data
  // set without records above, which still gets its caption row.
  exportXlsx(empty, std::vector<XlsxColumn>{}, none);
  EXPECT_EQ(run("unzip", {"-t", none}).code, 0);
  const QString sheet = member(none, "xl/worksheets/sheet1.xml");
  // The format requires at least one col inside cols, so the element must be left out rather than
  // written empty.
  EXPECT_FALSE(sheet.contains("<cols>"));
  EXPECT_FALSE(sheet.contains("<row"));
}

TEST(XlsxWriter, ManyRowsRoundTrip) {
  QTemporaryDir dir;
  data::MemDataSet ds;
  ds.setFieldDefs({{"N", data::FieldType::Integer}, {"T", data::FieldType::String}});
  ds.open();
  // The text is the number padded with zeros to six digits, so 19999 becomes "019999" and each row
  // can be told by its content.
  for (int i = 0; i < 20000; ++i) ds.appendRow({i, QString("%1").arg(i, 6, 10, QChar('0'))});
  const QString path = dir.filePath("muitas.xlsx");
  exportXlsx(ds, path);
  EXPECT_EQ(run("unzip", {"-t", path}).code, 0);
  const QString sheet = member(path, "xl/worksheets/sheet1.xml");
  // 20000 records and the caption row. Record i stands in sheet row i + 2, which puts the last
  // one, 19999, in row 20001.
  EXPECT_EQ(sheet.count("<row "), 20001);
  EXPECT_EQ(cellValue(sheet, "A20001"), "19999");
  EXPECT_EQ(cellText(sheet, "B20001"), "019999");
}

// zlib's level changes the archive's size only: every part reads back the same.
TEST(XlsxWriter, CompressionLevelKeepsTheParts) {
  QTemporaryDir dir;
  data::MemDataSet ds;
  ds.setFieldDefs({{"N", data::FieldType::Integer}, {"T", data::FieldType::String}});
  ds.open();
  // The 700 names repeat through the rows, which gives the compressor enough redundancy for the
  // levels to differ in size.
  for (int i = 0; i < 20000; ++i) ds.appendRow({i, QString("Fornecedor %1").arg(i % 700)});
  const QString rapido = dir.filePath("rapido.xlsx"), menor = dir.filePath("menor.xlsx");
  exportXlsx(ds, rapido);
  XlsxOptions o;
  // 9 is zlib's strongest level; the other file is written with the default options.
  o.compressionLevel = 9;
  exportXlsx(ds, menor, o);
  EXPECT_EQ(run("unzip", {"-t", menor}).code, 0);
  for (const char* parte :
       {"\\[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
    EXPECT_EQ(member(menor, parte), member(rapido, parte)) << parte;
  EXPECT_LT(QFileInfo(menor).size(), QFileInfo(rapido).size());
}

// A reader other than ours, when the machine has one.
TEST(XlsxWriter, ReadsBackWithOpenpyxl) {
  const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  // A missing Python also gives a code other than 0, so the test is skipped in that case too.
  if (run(python, {"-c", "import openpyxl"}).code != 0) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  auto ds = sampleValues();
  const QString path = dir.filePath("valores.xlsx");
  exportXlsx(*ds, path);
  // With -c, Python puts the first argument after the script in sys.argv[1], which is the path.
  // The script prints the sheet's title on the first line, then one tuple for each of the rows 1
  // to 5.
  const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(ws.title)
for row in ws.iter_rows(min_row=1, max_row=5, values_only=True):
    print(repr(row))
)";
  const ProcessResult r = run(python, {"-c", script, path});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n');
  // The title and five rows; the lines are indexed below, so a shorter output must stop the test
  // here.
  ASSERT_GE(lines.size(), 6) << r.out.toStdString();
  // No sheet name was given, so this is the default one.
  EXPECT_EQ(lines[0], QString::fromUtf8("Relatório"));
  EXPECT_EQ(lines[1], "('TEXTO', 'CODIGO', 'VALOR', 'QTD', 'DATA', 'MOMENTO', 'HORA', 'FOTO')");
  // openpyxl returns a date-only cell as a datetime at midnight. The text holds both kinds of
  // quotes, so repr escapes the single one.
  EXPECT_EQ(lines[2],
            QString::fromUtf8(
                "('<&>\"\\' ab çã', '000123', -1234.5678, 1099511627776, "
                "datetime.datetime(1900, 2, 28, 0, 0), datetime.datetime(2024, 3, 15, 6, 0), "
                "datetime.time(18, 0), None)"))
      << lines[2].toStdString();
  EXPECT_TRUE(
      lines[3].startsWith("(' espaço ', '0042', 1e+20, -7, datetime.datetime(1900, 3, 1, 0, 0), "
                          "datetime.datetime(1900, 1, 1, 12, 0), datetime.time(0, 0, 30), None)"))
      << lines[3].toStdString();
  // The row left out of the markup reads back as eight empty values, so the later rows aren't
  // moved up.
  EXPECT_EQ(lines[4], "(None, None, None, None, None, None, None, None)");
}
