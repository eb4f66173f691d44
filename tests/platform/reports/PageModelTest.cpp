#include <gtest/gtest.h>

#include "tests/platform/reports/Fixtures.h"
#include "platform/reports/Barcode.h"
#include "platform/reports/Report.h"
#include "platform/reports/TextLayout.h"

using namespace reports;

namespace {

// Page header 20, detail 10, page footer 10 on an A4 page with 10 mm margins: 277 mm
// of content, 247 between the header and the footer: 24 details a page.
Report bandedReport(const data::DataSet* ds) {
  Report r;
  r.setDataSet(ds);
  r.options.printedAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
  r.band(BandKind::PageHeader, 20).addText({0, 0, 50, 5}, "Cabeçalho");
  r.band(BandKind::Detail, 10).addField({5, 1, 30, 5}, "CODIGO");
  r.band(BandKind::PageFooter, 10).addSystem({0, 2, 60, 5}, "Página {page} de {pages} {date}");
  r.band(BandKind::Summary, 8).addText({0, 0, 50, 5}, "Total");
  return r;
}

std::vector<const BandPlacement*> bandsOf(const Page& p, BandKind k) {
  std::vector<const BandPlacement*> out;
  for (const auto& b : p.bands)
    if (b.kind == k) out.push_back(&b);
  return out;
}

}  // namespace

TEST(BandReport, PlacesBandsAndBreaksPages) {
  auto ds = sampleRows(30);
  const Document doc = bandedReport(ds.get()).build();
  ASSERT_EQ(doc.pageCount(), 2);
  const Page& p1 = doc.pages[0];
  auto details = bandsOf(p1, BandKind::Detail);
  ASSERT_EQ(details.size(), 24u);
  EXPECT_DOUBLE_EQ(details[0]->top, 30);  // below the 20 mm page header
  EXPECT_DOUBLE_EQ(details[23]->top, 30 + 23 * 10);
  EXPECT_EQ(details[23]->row, 23);
  // An item keeps its position inside its band.
  const TextItem* first = p1.findText("0000");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->box, QRectF(15, 31, 30, 5));
  // The footer sits at the bottom on every page, with the page count resolved.
  auto footer = bandsOf(p1, BandKind::PageFooter);
  ASSERT_EQ(footer.size(), 1u);
  EXPECT_DOUBLE_EQ(footer[0]->top, 287 - 10);
  EXPECT_NE(p1.findText("Página 1 de 2 06/05/2024"), nullptr);
  const Page& p2 = doc.pages[1];
  EXPECT_NE(p2.findText("Página 2 de 2 06/05/2024"), nullptr);
  EXPECT_EQ(bandsOf(p2, BandKind::Detail).size(), 6u);
  EXPECT_EQ(bandsOf(p2, BandKind::Detail)[0]->row, 24);
  ASSERT_EQ(bandsOf(p2, BandKind::Summary).size(), 1u);
  EXPECT_DOUBLE_EQ(bandsOf(p2, BandKind::Summary)[0]->top, 30 + 6 * 10);
}

TEST(BandReport, EmptyDataSetAndFrameOptions) {
  struct Case {
    int rows;
    bool printIfEmpty, firstHeader, lastFooter;
    int pages, headers, footers;
  } cases[] = {
      {0, false, true, true, 0, 0, 0},    // nothing printed without rows
      {0, true, true, true, 1, 1, 1},     // unless the report asks for it
      {30, false, false, true, 2, 1, 2},  // no header on page 1
      {30, false, true, false, 2, 2, 1},  // no footer on the last page
  };
  for (const Case& c : cases) {
    auto ds = sampleRows(c.rows);
    Report r = bandedReport(ds.get());
    r.options.printIfEmpty = c.printIfEmpty;
    r.options.firstPageHeader = c.firstHeader;
    r.options.lastPageFooter = c.lastFooter;
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), c.pages) << c.rows;
    int headers = 0, footers = 0;
    for (const Page& p : doc.pages) {
      headers += int(bandsOf(p, BandKind::PageHeader).size());
      footers += int(bandsOf(p, BandKind::PageFooter).size());
    }
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(footers, c.footers);
  }
  // No data set at all: no pages.
  EXPECT_TRUE(bandedReport(nullptr).build().isEmpty());
}

TEST(BandReport, GroupHeadersAndFootersOnChange) {
  auto ds = sampleRows(7, 3);  // G0 x3, G1 x3, G2 x1
  Report r = bandedReport(ds.get());
  Group& g = r.addGroup("GRUPO");
  g.setHeader(6).addField({0, 0, 30, 5}, "GRUPO");
  g.setFooter(6).addFunction({0, 0, 30, 5}, [](const BandContext& c) {
    return "fim " + c.text("GRUPO") + " linha " + QString::number(c.row);
  });
  const Document doc = r.build();
  ASSERT_EQ(doc.pageCount(), 1);
  QStringList order;
  for (const auto& b : doc.pages[0].bands)
    if (b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter)
      order << (b.kind == BandKind::GroupHeader   ? "H"
                : b.kind == BandKind::GroupFooter ? "F"
                : b.kind == BandKind::Detail      ? "D"
                                                  : "S");
  EXPECT_EQ(order.join(""), "HDDDFHDDDFHDFS");
  const QStringList texts = doc.pages[0].texts();
  EXPECT_TRUE(texts.contains("fim G0 linha 2"));
  EXPECT_TRUE(texts.contains("fim G2 linha 6"));
  EXPECT_EQ(texts.count("G1"), 1);
}

TEST(BandReport, GroupStartsNewPageAndRepeatsHeader) {
  auto ds = sampleRows(40, 30);
  Report r = bandedReport(ds.get());
  Group& g = r.addGroup("GRUPO");
  g.setHeader(6).addField({0, 0, 30, 5}, "GRUPO");
  g.repeatHeader = true;
  g.startNewPage = true;
  const Document doc = r.build();
  // G0: 30 rows over pages 1-2 (header repeated on 2), G1 on page 3.
  ASSERT_EQ(doc.pageCount(), 3);
  EXPECT_EQ(bandsOf(doc.pages[1], BandKind::GroupHeader).size(), 1u);
  EXPECT_NE(doc.pages[1].findText("G0"), nullptr);
  EXPECT_NE(doc.pages[2].findText("G1"), nullptr);
  EXPECT_EQ(bandsOf(doc.pages[2], BandKind::Detail)[0]->row, 30);
}

TEST(BandReport, BeforePrintLeavesBandOutAndAnchorsFollowWidth) {
  auto ds = sampleRows(4);
  Report r = bandedReport(ds.get());
  r.findBand(BandKind::Detail)->beforePrint = [](const BandContext& c) { return c.row % 2 == 0; };
  Element& e = r.findBand(BandKind::PageHeader)->addText({-20, 0, 20, 5}, "direita");
  e.anchor = Anchor::Right;
  r.page.orientation = Orientation::Landscape;
  const Document doc = r.build();
  const Page& p = doc.pages[0];
  auto details = bandsOf(p, BandKind::Detail);
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[1]->row, 2);
  EXPECT_DOUBLE_EQ(details[1]->top, 40);  // the left-out row takes no room
  EXPECT_DOUBLE_EQ(p.findText("direita")->box.right(), 297 - 10);
}

TEST(TextLayout, LongTextStaysInsideItsBox) {
  const QString longText = "Razão social de um fornecedor com um nome muito comprido demais";
  struct Case {
    TextMode mode;
    HAlign align;
    double height;
    bool clipped;
    size_t minLines, maxLines;
  } cases[] = {
      {TextMode::Clip, HAlign::Left, 5, true, 1, 1},
      {TextMode::Wrap, HAlign::Left, 40, false, 3, 10},
      {TextMode::Wrap, HAlign::Right, 40, false, 3, 10},
      {TextMode::Wrap, HAlign::Left, 8, true, 2, 2},  // lines below the box left out
  };
  for (const Case& c : cases) {
    TextItem t;
    t.box = QRectF(10, 10, 30, c.height);
    t.text = longText;
    t.mode = c.mode;
    t.halign = c.align;
    const TextLayout l = layoutText(t);
    EXPECT_EQ(l.clipped, c.clipped);
    EXPECT_GE(l.lines.size(), c.minLines);
    EXPECT_LE(l.lines.size(), c.maxLines);
    if (c.mode == TextMode::Wrap) {
      for (const TextLine& line : l.lines) {
        EXPECT_GE(line.rect.left(), t.box.left() - 1e-6) << line.text.toStdString();
        EXPECT_LE(line.rect.right(), t.box.right() + 1e-6) << line.text.toStdString();
        EXPECT_LE(line.rect.bottom(), t.box.bottom() + 1e-6);
      }
      if (!c.clipped) {
        EXPECT_EQ(l.lines.back().text.split(' ').last(), "demais");
      }
    }
  }
  // A word wider than the box is broken anywhere instead of passing the edge.
  TextItem w;
  w.box = QRectF(0, 0, 10, 30);
  w.text = "00000000000000000000000000000000";
  w.mode = TextMode::Wrap;
  for (const TextLine& line : layoutText(w).lines) EXPECT_LE(line.rect.right(), 10 + 1e-6);
}

TEST(Barcode, Interleaved2of5) {
  // "12": 1 = wnnnw (bars), 2 = nwnnw (spaces).
  EXPECT_EQ(interleaved2of5("12"),
            (std::vector<double>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1, 1}));
  for (const QString bad : {"", "123", "12a4"}) EXPECT_TRUE(interleaved2of5(bad).empty());
  // A bank-slip bar code: 44 digits, narrow 0.254 mm, ratio 3: 103 mm, 114 bars.
  BarcodeItem b;
  b.box = QRectF(10, 200, 110, 13);
  b.data = QString(44, '7');
  const auto bars = barcodeBars(b);
  ASSERT_EQ(bars.size(), 114u);
  EXPECT_NEAR(bars.back().right() - bars.front().left(), 405 * 0.254, 1e-9);
  EXPECT_DOUBLE_EQ(bars.front().height(), 13);
  b.moduleMm = 0;  // spread over the box
  EXPECT_NEAR(barcodeBars(b).back().right(), 120, 1e-9);
  // The same digits as a QR code: a square of modules inside the box.
  b.symbology = Symbology::QrCode;
  const auto qr = barcodeBars(b);
  ASSERT_FALSE(qr.empty());
  for (const QRectF& m : qr) EXPECT_TRUE(b.box.contains(m));
}
