#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/reports/Renderer.h"
#include "platform/reports/TextLayout.h"

using namespace reports;

namespace {

const Font kFonts[] = {
    {"DejaVu Sans", 8}, {"DejaVu Sans", 8, true}, {"DejaVu Sans", 14, false, true}};

}  // namespace

// Texts measured without the shaper must measure exactly as the shaper measures them;
// texts it would change (ligatures, characters past Latin-1, soft hyphens, tabs) must
// go through it.
TEST(TextGlyphs, PlainTextsMeasureAsTheShaperDoes) {
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"Fornecedor 123", true},
      {"Emissão: 01/01/2024 00:00:00", true},
      {"AÇÃO ção ÕÉ ü ß ½ « »", true},
      {"00000079190000", true},
      {"office", false},  // the font joins "ffi"
      {"Ficha fl", false},
      {"Łódź", false},
      {"Nº 1 — 2", false},
      {"soft\u00ADhyphen", false},
      {"a\tb", false},
  };
  for (const Font& f : kFonts)
    for (const Case& c : cases) {
      const QString s = QString::fromUtf8(c.text);
      QList<quint32> glyphs;
      QList<double> xs;
      QList<QRectF> inks;
      const bool plain = plainGlyphs(f, s, glyphs, xs, inks);
      if (!f.bold && !f.italic) {
        EXPECT_EQ(plain, c.plain) << c.text;
      }
      EXPECT_NEAR(textWidthMm(f, s), refToMm(fontMetrics(f).horizontalAdvance(s)), 1e-9) << c.text;
      if (plain) {
        ASSERT_EQ(glyphs.size(), s.size());
        ASSERT_EQ(xs.size(), s.size());
        EXPECT_EQ(xs.front(), 0);
      }
    }
}

// The painter draws plain texts as glyph runs: the picture must be the one the shaper
// draws, clipped texts included.
TEST(TextGlyphs, PaintedAsTheShaperPaints) {
  Page page;
  page.setup.paper = {100, 100};
  auto add = [&](QRectF box, const char* text, Font font, HAlign a) {
    TextItem t;
    t.box = box;
    t.text = QString::fromUtf8(text);
    t.font = font;
    t.halign = a;
    page.items.push_back(t);
  };
  add({5, 5, 40, 4}, "Fornecedor 123", kFonts[0], HAlign::Left);
  add({50, 5, 20, 4}, "00000079190000", kFonts[0], HAlign::Left);  // cut at the right edge
  add({5, 12, 40, 4}, "Emissão", kFonts[1], HAlign::Center);
  add({50, 12, 40, 4}, "office", kFonts[0], HAlign::Right);  // through the shaper
  add({5, 20, 90, 8}, "Relatório de Notas", kFonts[2], HAlign::Left);
  const double dpi = 300;
  const QImage ours = renderPage(page, dpi);

  QImage ref(ours.size(), QImage::Format_ARGB32_Premultiplied);
  ref.fill(Qt::white);
  {
    QPainter p(&ref);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(dpi / kRefDpi, dpi / kRefDpi);
    for (const Item& i : page.items) {
      const TextItem& t = std::get<TextItem>(i);
      const TextLayout l = layoutText(t);
      p.save();
      if (l.clipped)
        p.setClipRect(QRectF(mmToRef(t.box.left()), mmToRef(t.box.top()), mmToRef(t.box.width()),
                             mmToRef(t.box.height())));
      p.setFont(qtFont(t.font));
      p.setPen(Qt::black);
      for (const TextLine& line : l.lines)
        p.drawText(QPointF(mmToRef(line.rect.left()), mmToRef(line.baseline)), line.text);
      p.restore();
    }
  }
  // Glyph origins may move by up to half a reference unit (a tenth of a pixel here):
  // edges shade a little differently, nothing more.
  int ink = 0, different = 0;
  for (int y = 0; y < ref.height(); ++y)
    for (int x = 0; x < ref.width(); ++x) {
      const int a = qGray(ours.pixel(x, y)), b = qGray(ref.pixel(x, y));
      if (b < 128) ++ink;
      if (std::abs(a - b) > 96) ++different;
    }
  ASSERT_GT(ink, 1000);
  EXPECT_LT(different, ink / 50) << different << " of " << ink;
  // The cut text ends at its box: nothing past 70 mm on its line.
  const int right = int(70 / kMmPerInch * dpi) + 1;
  for (int y = int(5 / kMmPerInch * dpi); y < int(9 / kMmPerInch * dpi); ++y)
    for (int x = right; x < int(80 / kMmPerInch * dpi); ++x)
      ASSERT_GT(qGray(ours.pixel(x, y)), 250) << x << "," << y;
}
