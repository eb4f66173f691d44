// Bands that grow to fit their wrapped texts: heights per row, page breaks, and texts
// taller than a page.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/data/MemDataSet.h"
#include "platform/reports/Report.h"
#include "platform/reports/TextLayout.h"

using namespace reports;

namespace {

constexpr double kEps = 1e-6;

// Page header 20, page footer 10 on an A4 page with 10 mm margins: the body runs from
// 30 to 277 mm.
constexpr double kBodyTop = 30, kFooterTop = 277;

// A detail band of 6 mm: the code at the left, the text wrapped from 1 mm below the
// band's top in a 40 mm wide box that leaves 1 mm under it.
Report stretchReport(const data::DataSet* ds, const Font& font = {}) {
  Report r;
  r.setDataSet(ds);
  r.band(BandKind::PageHeader, 20).addText({0, 0, 50, 5}, "Cabeçalho");
  Band& d = r.band(BandKind::Detail, 6);
  d.stretch = true;
  d.addField({0, 1, 15, 4}, "CODIGO");
  d.addField({20, 1, 40, 4}, "TEXTO", font, HAlign::Left, TextMode::Wrap);
  r.band(BandKind::PageFooter, 10).addSystem({0, 2, 60, 5}, "Página {page}");
  return r;
}

std::unique_ptr<data::MemDataSet> rows(const QStringList& texts) {
  auto ds = std::make_unique<data::MemDataSet>();
  ds->setFieldDefs({{"CODIGO", data::FieldType::String, 10}, {"TEXTO", data::FieldType::Memo}});
  ds->open();
  for (int i = 0; i < texts.size(); ++i) ds->appendRow({QString("C%1").arg(i), texts[i]});
  return ds;
}

QString words(int n) {
  QStringList w;
  for (int i = 0; i < n; ++i) w << QString("palavra%1").arg(i);
  return w.join(' ');
}

// The lines a text takes in the band's 40 mm box, laid out in full.
QStringList linesOf(const QString& text, const Font& font = {}) {
  TextItem t;
  t.box = QRectF(0, 0, 40, 1e6);
  t.text = text;
  t.font = font;
  t.mode = TextMode::Wrap;
  QStringList out;
  for (const TextLine& l : layoutText(t).lines) out << l.text;
  return out;
}

struct Part {
  int page;
  const BandPlacement* band;
  const TextItem* text;  // the wrapped text printed in this part (nullptr: none)
  int codes;             // CODIGO texts printed in this part
};

// The detail parts of the document, in order, with what each printed.
std::vector<Part> partsOf(const Document& doc) {
  std::vector<Part> out;
  for (int p = 0; p < doc.pageCount(); ++p) {
    const Page& page = doc.pages[size_t(p)];
    for (const BandPlacement& b : page.bands) {
      if (b.kind != BandKind::Detail) continue;
      Part part{p, &b, nullptr, 0};
      for (const TextItem* t : page.itemsOf<TextItem>()) {
        if (t->box.top() < b.top - kEps || t->box.top() >= b.top + b.height - kEps) continue;
        if (t->mode == TextMode::Wrap)
          part.text = t;
        else if (t->text.startsWith('C'))
          ++part.codes;
      }
      out.push_back(part);
    }
  }
  return out;
}

}  // namespace

TEST(StretchBand, EachRowIsAsTallAsItsWrappedText) {
  const Font font;
  const double line = refToMm(fontMetrics(font).height());
  const double spacing = lineHeightMm(font);
  const QStringList texts = {"", "curto", words(12), "uma linha\n\ne outra depois de uma em branco",
                             QString(120, 'x')};
  auto ds = rows(texts);
  const Document doc = stretchReport(ds.get(), font).build();
  ASSERT_EQ(doc.pageCount(), 1);
  const auto parts = partsOf(doc);
  ASSERT_EQ(parts.size(), size_t(texts.size()));
  double top = kBodyTop;
  for (int i = 0; i < texts.size(); ++i) {
    const Part& p = parts[size_t(i)];
    SCOPED_TRACE(i);
    const qsizetype n = linesOf(texts[i]).size();
    // 1 mm above the text, 1 mm below, and never less than the band's own 6 mm.
    const double expected = std::max(6.0, n == 0 ? 0 : 2 + line + spacing * double(n - 1));
    EXPECT_NEAR(p.band->top, top, kEps);
    EXPECT_NEAR(p.band->height, expected, kEps);
    EXPECT_EQ(p.band->row, i);
    EXPECT_EQ(p.codes, 1);
    top += p.band->height;
    if (texts[i].isEmpty()) continue;
    ASSERT_NE(p.text, nullptr);
    EXPECT_EQ(p.text->text.split('\n'), linesOf(texts[i]));
    const TextLayout shown = layoutText(*p.text);
    EXPECT_FALSE(shown.clipped);
    EXPECT_EQ(qsizetype(shown.lines.size()), n);
  }
  EXPECT_GT(parts[2].band->height, 6.0);
  EXPECT_GT(parts[4].band->height, parts[2].band->height / 2);
}

TEST(StretchBand, ARowThatDoesNotFitGoesWholeToTheNextPage) {
  // Rows of between 1/7 and 1/6 of the 247 mm body: six fit on a page, the seventh
  // moves on.
  const double line = refToMm(fontMetrics(Font{}).height());
  const double spacing = lineHeightMm(Font{});
  int n = 1;
  for (; n < 400; ++n) {
    const double h = 2 + line + spacing * double(linesOf(words(n)).size() - 1);
    if (h > 247.0 / 7 + 0.5 && h < 247.0 / 6 - 0.5) break;
  }
  QStringList texts;
  for (int i = 0; i < 10; ++i) texts << words(n);
  auto ds = rows(texts);
  const Document doc = stretchReport(ds.get()).build();
  ASSERT_EQ(doc.pageCount(), 2);
  const auto parts = partsOf(doc);
  ASSERT_EQ(parts.size(), 10u);
  const double h = parts[0].band->height;
  ASSERT_GT(h, 247.0 / 7);
  ASSERT_LT(h, 247.0 / 6);
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parts[i].page, i < 6 ? 0 : 1);
    EXPECT_NEAR(parts[i].band->top, kBodyTop + double(i % 6) * h, 1e-4);
    EXPECT_LE(parts[i].band->top + parts[i].band->height, kFooterTop + kEps);
    ASSERT_NE(parts[i].text, nullptr);
    EXPECT_EQ(parts[i].text->text.split('\n'), linesOf(texts[int(i)]));
  }
  for (const Page& p : doc.pages) EXPECT_EQ(p.texts().count("Cabeçalho"), 1);
}

TEST(StretchBand, ATextTallerThanAPageIsSplitBetweenPages) {
  const QString longo = words(1500);
  auto ds = rows({"antes", longo, "depois"});
  const Document doc = stretchReport(ds.get()).build();
  const auto parts = partsOf(doc);
  ASSERT_GE(doc.pageCount(), 3);
  // The first row alone on the first page (the long one does not fit below it), the
  // long one from the top of the second page on, the last row right after it.
  ASSERT_EQ(parts.size(), size_t(doc.pageCount()) + 1);
  EXPECT_EQ(parts.front().page, 0);
  EXPECT_EQ(parts.front().band->row, 0);
  EXPECT_EQ(parts.back().band->row, 2);
  QStringList printed;
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    const Part& p = parts[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.band->row, 1);
    EXPECT_EQ(p.page, int(i));
    EXPECT_NEAR(p.band->top, kBodyTop, kEps);
    EXPECT_LE(p.band->top + p.band->height, kFooterTop + kEps);
    EXPECT_EQ(p.codes, i == 1 ? 1 : 0);  // the row's other elements print once
    ASSERT_NE(p.text, nullptr);
    EXPECT_FALSE(layoutText(*p.text).clipped);
    printed << p.text->text.split('\n');
  }
  EXPECT_EQ(printed, linesOf(longo));
  EXPECT_EQ(parts.back().page, doc.pageCount() - 1);
  EXPECT_NEAR(parts.back().band->top,
              parts[parts.size() - 2].band->top + parts[parts.size() - 2].band->height, kEps);
  for (int i = 0; i < doc.pageCount(); ++i)
    EXPECT_NE(doc.pages[size_t(i)].findText(QString("Página %1").arg(i + 1)), nullptr);
}

TEST(StretchBand, ALineTallerThanAPageIsCutAndTheReportEnds) {
  // Each line of this font is taller than the whole body: one line a page, cut.
  Font huge;
  huge.pointSize = 900;
  const QString text = "M M M";
  auto ds = rows({text});
  const Document doc = stretchReport(ds.get(), huge).build();
  const qsizetype n = linesOf(text, huge).size();
  ASSERT_GE(n, 2);
  ASSERT_EQ(doc.pageCount(), n);
  const auto parts = partsOf(doc);
  ASSERT_EQ(qsizetype(parts.size()), n);
  for (const Part& p : parts) {
    ASSERT_NE(p.text, nullptr);
    EXPECT_EQ(p.text->text.count('\n'), 0);
    EXPECT_LE(p.band->top + p.band->height, kFooterTop + kEps);
  }
}
