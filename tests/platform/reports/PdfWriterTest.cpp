#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>

#include "tests/platform/reports/Fixtures.h"
#include "platform/reports/Barcode.h"
#include "platform/reports/Listing.h"
#include "platform/reports/PdfWriter.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/TextLayout.h"

using namespace reports;

namespace {

// ---- reading the file back ----

QByteArray inflate(const QByteArray& data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  QByteArray out;
  char buf[1 << 16];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = uInt(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, qsizetype(sizeof buf - z.avail_out));
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : QByteArray();
}

// The objects of a file as its cross-reference table places them. Every failure to
// find what the table promises is recorded in `errors`.
struct PdfFileView {
  QByteArray bytes;
  std::map<int, QByteArray> objects;  // number -> text from "obj" to "endobj"
  QByteArray trailer;
  QStringList errors;

  explicit PdfFileView(const QByteArray& b) : bytes(b) {
    if (!bytes.startsWith("%PDF-1.")) errors << "no header";
    const qsizetype sx = bytes.lastIndexOf("startxref");
    if (sx < 0) {
      errors << "no startxref";
      return;
    }
    const qsizetype xref = bytes.mid(sx + 9, 24).trimmed().split('\n').front().toLongLong();
    if (bytes.mid(xref, 5) != "xref\n") {
      errors << "startxref does not point at the table";
      return;
    }
    qsizetype at = xref + 5;
    const qsizetype eol = bytes.indexOf('\n', at);
    const QList<QByteArray> head = bytes.mid(at, eol - at).split(' ');
    const int first = head.value(0).toInt(), count = head.value(1).toInt();
    at = eol + 1;
    for (int i = 0; i < count; ++i, at += 20) {
      const QByteArray entry = bytes.mid(at, 20);
      if (entry.size() != 20 || !entry.endsWith(" \n"))
        errors << QString("entry %1 malformed").arg(i);
      if (entry[17] != 'n') continue;
      const int number = first + i;
      const qsizetype offset = entry.left(10).toLongLong();
      const QByteArray expect = QByteArray::number(number) + " 0 obj";
      if (bytes.mid(offset, expect.size()) != expect) {
        errors << QString("object %1 not at its offset").arg(number);
        continue;
      }
      const qsizetype end = bytes.indexOf("endobj", offset);
      objects[number] = bytes.mid(offset + expect.size(), end - offset - expect.size());
    }
    const qsizetype tr = bytes.indexOf("trailer", at);
    if (tr != at) errors << "no trailer after the table";
    trailer = bytes.mid(tr, sx - tr);
    if (!trailer.contains("/Size " + QByteArray::number(first + count))) errors << "wrong /Size";
  }

  QByteArray object(int n) const {
    const auto it = objects.find(n);
    return it == objects.end() ? QByteArray() : it->second;
  }
  // The object an entry of `dict` refers to ("/Key 12 0 R").
  int refOf(const QByteArray& dict, const char* key) const {
    const QRegularExpression re(QString("/%1\\s*(\\d+) 0 R").arg(key));
    const auto m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  // The decoded data of a stream object, its /Length checked.
  QByteArray streamData(int n) const {
    const QByteArray o = object(n);
    const qsizetype s = o.indexOf(">>stream\n");
    const qsizetype e = o.lastIndexOf("\nendstream");
    if (s < 0 || e < 0) return {};
    const QByteArray raw = o.mid(s + 9, e - s - 9);
    const QRegularExpression len("/Length (\\d+)");
    if (len.match(QString::fromLatin1(o.left(s))).captured(1).toLongLong() != raw.size()) return {};
    return o.left(s).contains("/FlateDecode") ? inflate(raw) : raw;
  }
  std::vector<int> pages() const {
    std::vector<int> out;
    const int root = refOf(trailer, "Root");
    const int pagesObj = refOf(object(root), "Pages");
    const QByteArray p = object(pagesObj);
    const QByteArray kids =
        p.mid(p.indexOf("/Kids["), p.indexOf(']', p.indexOf("/Kids[")) - p.indexOf("/Kids["));
    QRegularExpression re("(\\d+) 0 R");
    for (auto it = re.globalMatch(QString::fromLatin1(kids)); it.hasNext();)
      out.push_back(it.next().captured(1).toInt());
    return out;
  }
  // Objects whose dictionary holds `marker`.
  std::vector<int> objectsWith(const QByteArray& marker) const {
    std::vector<int> out;
    for (const auto& [n, o] : objects) {
      const qsizetype s = o.indexOf("stream\n");
      if (o.left(s < 0 ? o.size() : s).contains(marker)) out.push_back(n);
    }
    return out;
  }
};

// The /W array of a CID font: "first [w1 w2 ...]" lists.
std::map<quint32, double> cidWidths(const QByteArray& dict) {
  std::map<quint32, double> out;
  const qsizetype at = dict.indexOf("/W[");
  if (at < 0) return out;
  const QString w = QString::fromLatin1(dict.mid(at + 3));
  QRegularExpression list("\\s*(\\d+)\\s*\\[([^\\]]*)\\]");
  qsizetype pos = 0;
  for (;;) {
    const auto m = list.match(w, pos, QRegularExpression::NormalMatch,
                              QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) break;
    quint32 g = m.captured(1).toUInt();
    for (const QString& v : m.captured(2).split(' ', Qt::SkipEmptyParts)) out[g++] = v.toDouble();
    pos = m.capturedEnd();
  }
  return out;
}

// The character codes of a font's map back to Unicode, by the text each shows.
std::map<QString, quint32> codesByText(const QByteArray& cmap) {
  std::map<QString, quint32> out;
  const QString pairs = QString::fromLatin1(cmap.mid(cmap.indexOf("beginbfchar")));
  QRegularExpression pair("<([0-9A-F]{4})><([0-9A-F]+)>");
  for (auto it = pair.globalMatch(pairs); it.hasNext();) {
    const auto m = it.next();
    QString text;
    for (qsizetype i = 0; i + 4 <= m.captured(2).size(); i += 4)
      text += QChar(m.captured(2).mid(i, 4).toUShort(nullptr, 16));
    out.emplace(text, m.captured(1).toUInt(nullptr, 16));
  }
  return out;
}

QByteArray write(const Document& doc, const PdfInfo& info = {}) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  writePdf(doc, buf, info);
  return buf.data();
}

TextItem text(QRectF box, const QString& s, Font f = {}, HAlign a = HAlign::Left) {
  TextItem t;
  t.box = box;
  t.text = s;
  t.font = f;
  t.halign = a;
  t.valign = VAlign::Center;
  return t;
}

const Font kSans{"DejaVu Sans", 9};
const Font kSansBold{"DejaVu Sans", 9, true};
const Font kSerif{"DejaVu Serif", 11};

// A page with one of each thing the painter draws.
Page samplePage() {
  Page page;
  page.setup.paper = {95.25, 127};  // 360 x 480 pixels at 96 dpi
  page.setup.orientation = Orientation::Landscape;
  auto& items = page.items;
  items.push_back(RectItem{QRectF(5, 5, 110, 80), 0.3, Qt::black, Qt::transparent, 0});
  items.push_back(RectItem{QRectF(8, 8, 50, 10), 0, Qt::black, QColor(230, 230, 250), 0});
  items.push_back(
      RectItem{QRectF(62, 8, 50, 10), 0.4, QColor(0, 90, 160), QColor(255, 240, 200), 2});
  items.push_back(text(QRectF(10, 8, 46, 10), "Notas de Entrada", kSerif));
  items.push_back(text(QRectF(64, 8, 46, 10), "Emissão: 01/01/2024", kSansBold, HAlign::Right));
  items.push_back(LineItem{QPointF(8, 21), QPointF(112, 21), 0.5, QColor(200, 0, 0)});
  // A row of cells: left, right aligned, and one cut at its box's right edge.
  items.push_back(text(QRectF(8, 23, 30, 5), "Fornecedor 123", kSans));
  items.push_back(text(QRectF(40, 23, 20, 5), "1.234,56", kSans, HAlign::Right));
  items.push_back(text(QRectF(62, 23, 18, 5), "Texto comprido demais para a caixa", kSans));
  items.push_back(text(QRectF(82, 23, 30, 5), "Ação côté", kSans));
  TextItem blue = text(QRectF(8, 30, 40, 6), "Azul", {"DejaVu Sans", 10});
  blue.color = QColor(0, 0, 200);
  items.push_back(blue);
  items.push_back(text(QRectF(50, 30, 40, 6), "Nº 7 — efficient", kSerif));
  QImage logo(40, 20, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  {
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 150, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 38, 18));
    p.fillRect(QRect(15, 5, 10, 10), QColor(250, 200, 0));
  }
  items.push_back(ImageItem{QRectF(8, 40, 40, 20), logo, false});
  items.push_back(
      RectItem{QRectF(30, 45, 25, 12), 0, Qt::black, QColor(200, 0, 0, 110), 0});  // see-through
  BarcodeItem qr;
  qr.symbology = Symbology::QrCode;
  qr.data = "https://zorva.example/nfe?chave=35240112345678000190550010000001231000001234";
  // Modules of whole pixels at 96 dpi: rasterisers that place the edges of rectangles
  // differently (snapped or anti-aliased) then agree.
  const double px = kMmPerInch / 96;
  const int modules = qrMatrix(qr.data).size + 2 * kQrQuietZone;
  qr.box = QRectF(304 * px, 150 * px, 3 * modules * px, 3 * modules * px);
  items.push_back(qr);
  items.push_back(BarcodeItem{QRectF(8, 66, 60, 10), Symbology::Interleaved2of5, "12345678", 0.3});
  QImage gray(24, 12, QImage::Format_Grayscale8);  // kept in proportion: centred in its box
  for (int y = 0; y < gray.height(); ++y)
    for (int x = 0; x < gray.width(); ++x) gray.scanLine(y)[x] = uchar(x * 5 + (y % 2) * 20);
  items.push_back(ImageItem{QRectF(72, 64, 30, 20), gray, true});
  return page;
}

// How far two same-size pictures differ where they differ most. Both are halved
// first (each pixel the mean of four), then the mean difference (the largest of the
// channels', 0 to 255) over the worst square of 6 x 6 halved pixels is the answer.
// Two rasterisers spread an edge over neighbouring pixels a little differently, which
// costs little in any square; a missing or moved item costs a whole square.
double worstSquare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  const QSize small = a.size() / 2;
  const QImage x = a.convertToFormat(QImage::Format_RGB32)
                       .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage y = b.convertToFormat(QImage::Format_RGB32)
                       .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  constexpr int kSide = 6;
  const int cols = (x.width() + kSide - 1) / kSide, rows = (x.height() + kSide - 1) / kSide;
  std::vector<double> sums(size_t(cols * rows), 0);
  for (int r = 0; r < x.height(); ++r) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c)
      sums[size_t((r / kSide) * cols + c / kSide)] +=
          std::max({std::abs(qRed(p[c]) - qRed(q[c])), std::abs(qGreen(p[c]) - qGreen(q[c])),
                    std::abs(qBlue(p[c]) - qBlue(q[c]))});
  }
  return *std::max_element(sums.begin(), sums.end()) / (kSide * kSide);
}

QImage renderPdf(const QByteArray& pdf, int page, double dpi, const QSizeF& mm) {
  QBuffer buf;
  buf.setData(pdf);
  buf.open(QIODevice::ReadOnly);
  QPdfDocument doc;
  doc.load(&buf);
  if (doc.status() != QPdfDocument::Status::Ready) return {};
  const QSize px(int(std::lround(mm.width() / kMmPerInch * dpi)),
                 int(std::lround(mm.height() / kMmPerInch * dpi)));
  QImage img = doc.render(page, px);
  QImage out(img.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter(&out).drawImage(0, 0, img);
  return out;
}

QString pdfText(const QByteArray& pdf, int page) {
  QBuffer buf;
  buf.setData(pdf);
  buf.open(QIODevice::ReadOnly);
  QPdfDocument doc;
  doc.load(&buf);
  return doc.getAllText(page).text();
}

}  // namespace

// The file parses back by its own table: every object where the table says, pages in
// order with their sizes, the information the caller gave.
TEST(PdfWriter, ObjectsPagesAndInformation) {
  static auto ds = sampleRows(80);
  Document doc = listingReport({{"Código", "CODIGO", 30, 0, std::nullopt}}, ds.get()).build();
  ASSERT_EQ(doc.pageCount(), 2);
  PageSetup land;
  land.orientation = Orientation::Landscape;
  doc.addPage(land).items.push_back(text(QRectF(10, 10, 50, 5), "paisagem"));
  PageSetup slip;
  slip.paper = {100, 150};
  doc.addPage(slip).items.push_back(
      BarcodeItem{QRectF(5, 5, 90, 13), Symbology::Interleaved2of5, "1234"});
  PageSetup letter;
  letter.paper = PaperSize::letter();
  letter.orientation = Orientation::Landscape;
  doc.addPage(letter);  // an empty page is still a page

  const QByteArray bytes =
      write(doc, {"Relatório de notas (março)", "ZORVA - Sistemas Corporativos"});
  const PdfFileView pdf(bytes);
  EXPECT_TRUE(pdf.errors.isEmpty()) << pdf.errors.join("; ").toStdString();
  const std::vector<int> pages = pdf.pages();
  struct Case {
    double widthMm, heightMm;
  } sizes[] = {{210, 297}, {210, 297}, {297, 210}, {100, 150}, {279.4, 215.9}};
  ASSERT_EQ(pages.size(), std::size(sizes));
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    const QByteArray page = pdf.object(pages[i]);
    EXPECT_TRUE(page.contains("/Type/Page/")) << page.toStdString();
    const auto m = QRegularExpression("/MediaBox\\[0 0 ([\\d.]+) ([\\d.]+)\\]")
                       .match(QString::fromLatin1(page));
    ASSERT_TRUE(m.hasMatch()) << page.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), mmToPoints(sizes[i].widthMm), 0.01);
    EXPECT_NEAR(m.captured(2).toDouble(), mmToPoints(sizes[i].heightMm), 0.01);
    // Its contents: compressed, and decoding to operators.
    const int contents = pdf.refOf(page, "Contents");
    EXPECT_TRUE(pdf.object(contents).contains("/FlateDecode"));
    EXPECT_TRUE(pdf.streamData(contents).startsWith("0.06 0 0 -0.06 0 ")) << i;
  }
  EXPECT_TRUE(pdf.object(pdf.refOf(pdf.object(pdf.refOf(pdf.trailer, "Root")), "Pages"))
                  .contains("/Count 5"));
  const QString info = QString::fromLatin1(pdf.object(pdf.refOf(pdf.trailer, "Info")));
  QString title = "<FEFF";
  for (QChar c : QString("Relatório de notas (março)"))
    title += QString("%1").arg(c.unicode(), 4, 16, QChar('0')).toUpper();
  EXPECT_TRUE(QRegularExpression("/Title\\s*" + title + ">").match(info).hasMatch())
      << info.toStdString();
  EXPECT_TRUE(
      QRegularExpression("/Creator\\s*\\(ZORVA - Sistemas Corporativos\\)").match(info).hasMatch())
      << info.toStdString();
  EXPECT_TRUE(QRegularExpression("/Producer\\s*\\(").match(info).hasMatch()) << info.toStdString();

  // A viewer agrees on the page count and titles.
  QBuffer buf;
  buf.setData(bytes);
  buf.open(QIODevice::ReadOnly);
  QPdfDocument viewer;
  viewer.load(&buf);
  EXPECT_EQ(viewer.pageCount(), 5);
  EXPECT_EQ(viewer.metaData(QPdfDocument::MetaDataField::Title).toString(),
            "Relatório de notas (março)");
  EXPECT_NEAR(viewer.pagePointSize(2).width(), mmToPoints(297), 0.1);
}

// Each face is embedded once, as a subset of the glyphs shown, numbered anew and
// without hinting: each character's code draws as its glyph in the installed font,
// with its width; the other glyphs are gone; the same glyphs give the same bytes.
TEST(PdfWriter, FacesEmbeddedAsReproducibleSubsets) {
  Document doc;
  Page& p = doc.addPage({});
  p.items.push_back(text(QRectF(10, 10, 80, 6), "Fornecedor ÇÃO 123", kSans));
  p.items.push_back(text(QRectF(10, 20, 80, 6), "Total geral", kSansBold));
  p.items.push_back(text(QRectF(10, 30, 80, 6), "Serifa", kSerif));
  p.items.push_back(
      text(QRectF(10, 40, 80, 6), "Nada", {"DejaVu Sans", 14}));  // same face, other size
  const QByteArray bytes = write(doc);
  const PdfFileView pdf(bytes);
  ASSERT_TRUE(pdf.errors.isEmpty()) << pdf.errors.join("; ").toStdString();

  const std::vector<int> type0 = pdf.objectsWith("/Subtype/Type0");
  ASSERT_EQ(type0.size(), 3u);  // sans, sans bold, serif
  struct Face {
    Font font;
    QString shown;
  } faces[] = {{kSans, "Fornecedor ÇÃO 123Nada"}, {kSansBold, "Total geral"}, {kSerif, "Serifa"}};
  std::map<QString, QByteArray> programs;
  for (const Face& face : faces) {
    const QRawFont& installed = rawFont(face.font);
    ASSERT_TRUE(installed.isValid());
    SCOPED_TRACE(installed.familyName().toStdString() + " " + installed.styleName().toStdString());
    // The face's font objects, found through its PostScript name.
    int font = -1;
    for (int n : type0) {
      const QByteArray o = pdf.object(n);
      const auto m =
          QRegularExpression("/BaseFont/([A-Z]{6})\\+([^/\\[]+)").match(QString::fromLatin1(o));
      ASSERT_TRUE(m.hasMatch()) << o.toStdString();
      if (m.captured(2).remove('-').startsWith(QString(installed.familyName()).remove(' ')) &&
          m.captured(2).contains("Bold") == face.font.bold)
        font = n;
    }
    ASSERT_GT(font, 0);
    const QByteArray type0Dict = pdf.object(font);
    EXPECT_TRUE(type0Dict.contains("/Encoding/Identity-H"));
    const int cid = QRegularExpression("/DescendantFonts\\[(\\d+) 0 R\\]")
                        .match(QString::fromLatin1(type0Dict))
                        .captured(1)
                        .toInt();
    const QByteArray cidDict = pdf.object(cid);
    EXPECT_TRUE(cidDict.contains("/Subtype/CIDFontType2"));
    EXPECT_TRUE(cidDict.contains("/CIDToGIDMap/Identity"));
    const QByteArray program =
        pdf.streamData(pdf.refOf(pdf.object(pdf.refOf(cidDict, "FontDescriptor")), "FontFile2"));
    ASSERT_FALSE(program.isEmpty());
    programs[face.shown] = program;

    // The whole file sums to the magic number once the head's adjustment is in.
    quint32 sum = 0;
    for (qsizetype i = 0; i + 3 < program.size(); i += 4)
      sum += (quint32(uchar(program[i])) << 24) | (quint32(uchar(program[i + 1])) << 16) |
             (quint32(uchar(program[i + 2])) << 8) | quint32(uchar(program[i + 3]));
    EXPECT_EQ(program.size() % 4, 0);
    EXPECT_EQ(sum, 0xB1B0AFBAu);

    std::map<quint32, double> widths = cidWidths(cidDict);
    const std::map<QString, quint32> codes =
        codesByText(pdf.streamData(pdf.refOf(type0Dict, "ToUnicode")));
    QRawFont subset(program, installed.pixelSize());
    ASSERT_TRUE(subset.isValid());
    for (QChar c : face.shown) {
      SCOPED_TRACE(QString(c).toStdString());
      quint32 g = 0;
      int one = 1;
      ASSERT_TRUE(installed.glyphIndexesForChars(&c, 1, &g, &one));
      ASSERT_TRUE(codes.count(QString(c))) << "no code for it in the map";
      const quint32 code = codes.at(QString(c));
      EXPECT_GT(code, 0u);  // 0 stays the glyph of missing characters
      EXPECT_EQ(subset.pathForGlyph(code), installed.pathForGlyph(g));
      // Widths as the font gives them, per thousand of the em.
      const QPointF adv = installed.advancesForGlyphIndexes(QList<quint32>{g}).value(0);
      ASSERT_TRUE(widths.count(code)) << "no width in " << cidDict.toStdString();
      EXPECT_NEAR(widths[code], adv.x() * 1000 / installed.pixelSize(), 1.0);
    }
    // Letters no text of this face shows have no outline left.
    const QByteArray maxp = subset.fontTable("maxp");
    ASSERT_GE(maxp.size(), 6);
    const int count = (uchar(maxp[4]) << 8) | uchar(maxp[5]);
    EXPECT_LT(count, 2 * int(face.shown.size()));
    std::vector<QPainterPath> kept;
    for (int n = 0; n < count; ++n) kept.push_back(subset.pathForGlyph(quint32(n)));
    for (QChar c : QString("XYZqwk")) {
      if (face.shown.contains(c)) continue;
      quint32 g = 0;
      int one = 1;
      installed.glyphIndexesForChars(&c, 1, &g, &one);
      const QPainterPath letter = installed.pathForGlyph(g);
      EXPECT_FALSE(letter.isEmpty());
      EXPECT_EQ(std::count(kept.begin(), kept.end(), letter), 0) << QString(c).toStdString();
    }
    for (const char* hinting : {"fpgm", "prep", "cvt "})
      EXPECT_TRUE(subset.fontTable(hinting).isEmpty()) << hinting;
    EXPECT_LT(program.size(), installed.fontTable("glyf").size() / 40);
  }

  // The same document again: the same subsets, tags included.
  const PdfFileView again(write(doc));
  for (int n : again.objectsWith("/Subtype/Type0"))
    EXPECT_TRUE(
        pdf.objectsWith(again.object(n).mid(again.object(n).indexOf("/BaseFont"), 40)).size() == 1)
        << again.object(n).toStdString();
  int same = 0;
  for (int n : again.objectsWith("/Length1"))
    for (const auto& [k, prog] : programs) same += again.streamData(n) == prog;
  EXPECT_EQ(same, 3);
  // Other glyphs, another tag.
  doc.pages[0].items.push_back(text(QRectF(10, 50, 80, 6), "Xylofone", kSerif));
  const PdfFileView other(write(doc));
  const std::vector<int> serif = other.objectsWith("DejaVuSerif/Encoding");
  ASSERT_EQ(serif.size(), 1u);
  EXPECT_TRUE(
      pdf.objectsWith(other.object(serif[0]).mid(other.object(serif[0]).indexOf("/BaseFont"), 16))
          .empty());
}

// Texts come back out of the file as they went in: plain, accented, aligned, cut at
// their box (what shows of it), shaped (ligatures, characters past Latin-1).
TEST(PdfWriter, TextsCanBeExtracted) {
  Document doc;
  doc.pages.push_back(samplePage());
  // Underlined texts go through the shaper.
  doc.pages[0].items.push_back(
      text(QRectF(8, 78, 40, 6), "Sublinhado", {"DejaVu Sans", 10, false, false, true}));
  const QString all = pdfText(write(doc), 0);
  for (const char* s : {"Notas de Entrada", "Emissão: 01/01/2024", "Fornecedor 123", "1.234,56",
                        "Ação côté", "Sublinhado", "Azul", "Nº 7 — efficient", "Texto"}) {
    EXPECT_TRUE(all.contains(QString::fromUtf8(s))) << s << " in: " << all.toStdString();
  }
  // The cut text shows only its beginning.
  EXPECT_FALSE(all.contains("para a caixa")) << all.toStdString();
}

// The file shows what the painter draws: the page rendered from the PDF and the
// preview's picture differ only in anti-aliasing, and the tolerance for that is well
// below what a missing, misplaced or uncut item costs.
TEST(PdfWriter, PageLooksAsPainted) {
  Document doc;
  doc.pages.push_back(samplePage());
  const Page& page = doc.pages[0];
  const QByteArray bytes = write(doc);
  constexpr double kDpi = 96;
  const QImage fromPdf = renderPdf(bytes, 0, kDpi, page.sizeMm());
  ASSERT_FALSE(fromPdf.isNull());
  const QImage painted = renderPage(page, kDpi);
  constexpr double kTolerance = 24;  // of 255, in the worst square
  EXPECT_LT(worstSquare(fromPdf, painted), kTolerance);

  // Faults this comparison must see.
  struct Fault {
    const char* name;
    std::function<void(Page&)> apply;
  } faults[] = {
      {"a text left out", [](Page& p) { std::get<TextItem>(p.items[6]).text.clear(); }},
      {"a cell one millimetre off",
       [](Page& p) { std::get<TextItem>(p.items[7]).box.translate(1, 0); }},
      {"the image left out", [](Page& p) { std::get<ImageItem>(p.items[12]).image = QImage(); }},
      {"the QR code left out", [](Page& p) { std::get<BarcodeItem>(p.items[14]).data.clear(); }},
      {"the see-through box opaque",
       [](Page& p) { std::get<RectItem>(p.items[13]).fill.setAlpha(255); }},
      {"the clipped cell not cut",
       [](Page& p) { std::get<TextItem>(p.items[8]).box.setWidth(60); }},
      {"the grey image stretched",
       [](Page& p) { std::get<ImageItem>(p.items[16]).keepAspect = false; }},
  };
  for (const Fault& f : faults) {
    Page wrong = page;
    f.apply(wrong);
    EXPECT_GT(worstSquare(fromPdf, renderPage(wrong, kDpi)), 1.4 * kTolerance) << f.name;
  }
}

// A large document: the viewer reads every page and finds the last row.
TEST(PdfWriter, ListingReadsBack) {
  auto ds = sampleRows(400);
  const Document doc = listingReport({{"Código", "CODIGO", 30, 0, std::nullopt},
                                      {"Valor", "VALOR", 30, 0, std::nullopt}},
                                     ds.get())
                           .build();
  const QByteArray bytes = write(doc);
  const PdfFileView pdf(bytes);
  EXPECT_TRUE(pdf.errors.isEmpty()) << pdf.errors.join("; ").toStdString();
  EXPECT_EQ(pdf.pages().size(), size_t(doc.pageCount()));
  EXPECT_TRUE(pdfText(bytes, doc.pageCount() - 1).contains("000399"));
  EXPECT_TRUE(pdfText(bytes, 0).contains("Código"));
}

// Nothing written, or written half: a clear error, and no file left behind.
TEST(PdfWriter, FailedWritesThrowAndLeaveNoFile) {
  Document doc;
  doc.pages.push_back(samplePage());

  // A device that takes the first bytes, then refuses.
  class FullDevice : public QIODevice {
   public:
    explicit FullDevice(qint64 room) : room_(room) { open(WriteOnly); }

   protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override {
      if (n > room_) {
        setErrorString("disco cheio");
        return -1;
      }
      room_ -= n;
      return n;
    }

   private:
    qint64 room_;
  };
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"device full at once",
       [&] {
         FullDevice d(0);
         writePdf(doc, d);
       }},
      {"device full midway",
       [&] {
         FullDevice d(2000);
         writePdf(doc, d);
       }},
      {"device not open",
       [&] {
         QBuffer b;
         writePdf(doc, b);
       }},
      {"device read only",
       [&] {
         QBuffer b;
         b.open(QIODevice::ReadOnly);
         writePdf(doc, b);
       }},
      {"no pages",
       [&] {
         QBuffer b;
         b.open(QIODevice::WriteOnly);
         writePdf(Document{}, b);
       }},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.text().startsWith("Não foi") || e.text().startsWith("O relatório"))
          << c.name << ": " << e.what();
    }
  }

  QTemporaryDir dir;
  const QString missing = dir.filePath("nao/existe/notas.pdf");
  EXPECT_THROW(writePdf(doc, missing), ReportError);
  EXPECT_FALSE(QFile::exists(missing));
  // A file already there stays as it was when the new one cannot be written.
  const QString kept = dir.filePath("notas.pdf");
  writePdf(doc, kept);
  QFile f(kept);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  EXPECT_THROW(writePdf(Document{}, kept), ReportError);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
            QStringList{"notas.pdf"});  // no temporary left
}

// Pages added one at a time make the file the whole document makes (only its date and
// identifier differ), the faces of every page embedded once at the end.
TEST(PdfWriter, APageAtATimeIsTheWholeFile) {
  Document doc;
  doc.pages.push_back(samplePage());
  Page outra;
  outra.items.push_back(text(QRectF(10, 10, 80, 8), "Segunda página Ç"));
  doc.pages.push_back(outra);
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  PdfPages pages(buf, PdfInfo{});
  for (const Page& p : doc.pages) pages.add(p);
  EXPECT_EQ(pages.pageCount(), 2);
  pages.finish();
  const auto semData = [](QByteArray b) {
    static const QRegularExpression data(
        QStringLiteral("/CreationDate\\(D:[0-9]+Z\\)|/ID\\[<[0-9A-F]+><[0-9A-F]+>\\]"));
    return QString::fromLatin1(b).replace(data, QString());
  };
  const QByteArray inteiro = write(doc);
  EXPECT_TRUE(semData(buf.data()) == semData(inteiro)) << "the files differ beyond their date";
  EXPECT_TRUE(pdfText(buf.data(), 1).contains(QString::fromUtf8("Segunda página Ç")));
}

// The files of one run share their faces and images: each is still a whole file that
// reads back and looks as painted, the first as if written alone, a later one keeping
// the codes the run gave before (its subset holds the run's earlier glyphs too) and
// adding those it shows first.
TEST(PdfWriter, FilesOfARunAreEachWhole) {
  Page segunda;
  segunda.items.push_back(text(QRectF(10, 10, 80, 8), "Outro sacado 987", kSans));
  Page terceira;
  terceira.items.push_back(text(QRectF(10, 10, 80, 8), "Xylofone Ñandu", kSerif));
  terceira.items.push_back(text(QRectF(10, 20, 80, 8), "Wk qj", kSansBold));
  struct Arquivo {
    std::vector<Page> paginas;
    std::vector<const char*> textos;
  } arquivos[] = {
      {{samplePage()}, {"Notas de Entrada", "Fornecedor 123", "Ação côté", "Azul"}},
      {{segunda}, {"Outro sacado 987"}},
      {{terceira, samplePage()}, {"Xylofone Ñandu", "Wk qj", "Notas de Entrada"}},
  };
  const auto semData = [](QByteArray b) {
    static const QRegularExpression data(
        QStringLiteral("/CreationDate\\(D:[0-9]+Z\\)|/ID\\[<[0-9A-F]+><[0-9A-F]+>\\]"));
    return QString::fromLatin1(b).replace(data, QString());
  };
  PdfRun run;
  PdfInfo info;
  info.run = &run;
  std::vector<QByteArray> escritos;
  // Two merged files of the run take each file's pages as written where they name the
  // faces alike, and draw them again where not: one from its start, one that named a
  // face of its own first.
  QBuffer junto, outro;
  junto.open(QIODevice::WriteOnly);
  outro.open(QIODevice::WriteOnly);
  PdfPages juntas(junto, info), outras(outro, info);
  Page propria;
  propria.items.push_back(text(QRectF(10, 10, 80, 8), "Página própria", kSerif));
  outras.add(propria);
  std::vector<Page> todas;
  int tomadas = 0, desenhadas = 0;
  for (const Arquivo& a : arquivos) {
    Document doc;
    doc.pages = a.paginas;
    const QByteArray bytes = write(doc, info);
    escritos.push_back(bytes);
    ASSERT_EQ(juntas.lastFilePages(), int(a.paginas.size()));
    for (int i = 0; i < int(a.paginas.size()); ++i) {
      todas.push_back(a.paginas[size_t(i)]);
      if (juntas.addWritten(i))
        ++tomadas;
      else
        juntas.add(a.paginas[size_t(i)]);
      if (!outras.addWritten(i)) {
        ++desenhadas;
        outras.add(a.paginas[size_t(i)]);
      }
    }
    SCOPED_TRACE(a.textos.front());
    const PdfFileView pdf(bytes);
    ASSERT_TRUE(pdf.errors.isEmpty()) << pdf.errors.join("; ").toStdString();
    QString todo;
    for (int i = 0; i < int(a.paginas.size()); ++i) {
      todo += pdfText(bytes, i);
      const QImage lido = renderPdf(bytes, i, 96, a.paginas[size_t(i)].sizeMm());
      ASSERT_FALSE(lido.isNull());
      EXPECT_LT(worstSquare(lido, renderPage(a.paginas[size_t(i)], 96)), 24) << "page " << i;
    }
    for (const char* t : a.textos)
      EXPECT_TRUE(todo.contains(QString::fromUtf8(t))) << t << " in: " << todo.toStdString();
  }
  juntas.finish();
  outras.finish();
  EXPECT_EQ(tomadas, 2);  // the first two files; the third names its faces in another order
  EXPECT_GT(desenhadas, 0);
  for (const int primeira : {0, 1}) {
    const QByteArray bytes = primeira == 0 ? junto.data() : outro.data();
    const PdfFileView pdf(bytes);
    ASSERT_TRUE(pdf.errors.isEmpty()) << pdf.errors.join("; ").toStdString();
    for (size_t i = 0; i < todas.size(); ++i) {
      SCOPED_TRACE("merged page " + std::to_string(i) + " of " + std::to_string(primeira));
      const QImage lido = renderPdf(bytes, int(i) + primeira, 96, todas[i].sizeMm());
      ASSERT_FALSE(lido.isNull());
      EXPECT_LT(worstSquare(lido, renderPage(todas[i], 96)), 24);
    }
    EXPECT_TRUE(pdfText(bytes, int(todas.size()) - 2 + primeira).contains("Xylofone Ñandu"));
  }
  {
    // the first file of a run is the file written alone
    PdfRun novo;
    PdfInfo comNovo;
    comNovo.run = &novo;
    Document so;
    so.pages = arquivos[0].paginas;
    EXPECT_TRUE(semData(write(so, comNovo)) == semData(write(so)))
        << "the first file is not as alone";
  }
  // The sans face of each file: its map back to Unicode and its subset.
  const auto sans = [](const QByteArray& bytes) {
    const PdfFileView pdf(bytes);
    for (int n : pdf.objectsWith("/Subtype/Type0")) {
      const QByteArray o = pdf.object(n);
      if (!o.contains("+DejaVuSans/")) continue;
      const QByteArray cid = pdf.object(
          QRegularExpression("/DescendantFonts\\[(\\d+) 0 R\\]").match(o).captured(1).toInt());
      return std::make_pair(
          codesByText(pdf.streamData(pdf.refOf(o, "ToUnicode"))),
          pdf.streamData(pdf.refOf(pdf.object(pdf.refOf(cid, "FontDescriptor")), "FontFile2")));
    }
    return std::make_pair(std::map<QString, quint32>{}, QByteArray());
  };
  const auto [primeiro, programa1] = sans(escritos[0]);
  const auto [segundo, programa2] = sans(escritos[1]);
  ASSERT_FALSE(primeiro.empty());
  ASSERT_FALSE(segundo.empty());
  for (const auto& [c, code] : primeiro) {
    ASSERT_TRUE(segundo.count(c)) << c.toStdString() << " left the run's subset";
    EXPECT_EQ(segundo.at(c), code) << c.toStdString();
  }
  for (QChar c : QStringLiteral("Outro sacado 987"))
    EXPECT_TRUE(segundo.count(QString(c))) << QString(c).toStdString();
  const QRawFont sub1(programa1, 12), sub2(programa2, 12);
  ASSERT_TRUE(sub1.isValid());
  ASSERT_TRUE(sub2.isValid());
  for (const auto& [c, code] : primeiro)
    EXPECT_EQ(sub2.pathForGlyph(code), sub1.pathForGlyph(code)) << c.toStdString();
}
