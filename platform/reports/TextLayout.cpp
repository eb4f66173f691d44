#include "TextLayout.h"

#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <memory>

namespace reports {

namespace {

struct CachedFont {
  Font key;
  QFont font;
  std::unique_ptr<QFontMetricsF> metrics;
};

CachedFont& cached(const Font& f) {
  // A handful of fonts per report: a short list beats hashing.
  thread_local std::vector<std::unique_ptr<CachedFont>> cache;
  thread_local CachedFont* last = nullptr;
  if (last && last->key == f) return *last;
  for (auto& c : cache)
    if (c->key == f) return *(last = c.get());
  auto c = std::make_unique<CachedFont>();
  c->key = f;
  c->font = QFont(f.family);
  c->font.setPixelSize(std::max(1, int(std::lround(f.pointSize * kRefDpi / kPointsPerInch))));
  c->font.setBold(f.bold);
  c->font.setItalic(f.italic);
  c->font.setUnderline(f.underline);
  c->font.setHintingPreference(QFont::PreferNoHinting);
  c->font.setKerning(false);
  c->metrics = std::make_unique<QFontMetricsF>(c->font);
  if (cache.size() > 64) cache.erase(cache.begin());
  cache.push_back(std::move(c));
  return *(last = cache.back().get());
}

double alignedX(const QRectF& box, double width, HAlign a) {
  switch (a) {
    case HAlign::Center: return box.left() + (box.width() - width) / 2;
    case HAlign::Right: return box.right() - width;
    default: return box.left();
  }
}

constexpr double kEps = 1e-6;

}  // namespace

const QFont& qtFont(const Font& f) { return cached(f).font; }
const QFontMetricsF& fontMetrics(const Font& f) { return *cached(f).metrics; }
double textWidthMm(const Font& f, const QString& text) {
  return refToMm(fontMetrics(f).horizontalAdvance(text));
}
double lineHeightMm(const Font& f) { return refToMm(fontMetrics(f).lineSpacing()); }
double averageCharWidthMm(const Font& f) { return refToMm(fontMetrics(f).averageCharWidth()); }

TextLayout layoutText(const TextItem& item) {
  TextLayout out;
  if (item.text.isEmpty()) return out;
  const QFontMetricsF& fm = fontMetrics(item.font);
  const double ascent = refToMm(fm.ascent());
  const double height = refToMm(fm.height());
  const double spacing = refToMm(fm.lineSpacing());
  const QRectF& box = item.box;

  // Lines and their widths (mm), before vertical placement.
  std::vector<std::pair<QString, double>> lines;
  if (item.mode == TextMode::Clip) {
    if (!item.text.contains(QLatin1Char('\n'))) {
      lines.emplace_back(item.text, refToMm(fm.horizontalAdvance(item.text)));
    } else {
      for (const QString& l : item.text.split(QLatin1Char('\n')))
        lines.emplace_back(l, refToMm(fm.horizontalAdvance(l)));
    }
    for (const auto& l : lines)
      if (l.second > box.width() + kEps) out.clipped = true;
  } else {
    QString text = item.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, qtFont(item.font));
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    const double widthRef = std::max(1.0, mmToRef(box.width()));
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(widthRef);
      QString s = text.mid(line.textStart(), line.textLength());
      while (!s.isEmpty() && (s.back().isSpace() || s.back() == QChar::LineSeparator)) s.chop(1);
      lines.emplace_back(s, refToMm(fm.horizontalAdvance(s)));
    }
    layout.endLayout();
    // Lines that would end below the box are left out (the first always stays).
    const size_t fit = size_t(std::max(1.0, std::floor((box.height() - height) / spacing + kEps) + 1));
    if (lines.size() > fit) {
      lines.resize(fit);
      out.clipped = true;
    }
    for (const auto& l : lines)
      if (l.second > box.width() + kEps) out.clipped = true;
  }
  if (lines.size() == 1 && height > box.height() + kEps) out.clipped = true;

  const double block = height + spacing * double(lines.size() - 1);
  double top = box.top();
  if (item.valign == VAlign::Center) top += (box.height() - block) / 2;
  else if (item.valign == VAlign::Bottom) top += box.height() - block;
  if (item.mode == TextMode::Wrap) top = std::max(top, box.top());

  out.lines.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const double y = top + spacing * double(i);
    const double x = alignedX(box, lines[i].second, item.halign);
    out.lines.push_back({std::move(lines[i].first), QRectF(x, y, lines[i].second, height), y + ascent});
  }
  return out;
}

}  // namespace reports
