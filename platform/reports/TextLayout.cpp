#include "platform/reports/TextLayout.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>
#include <array>
#include <cmath>
#include <memory>

namespace reports {

namespace {

// What a Latin-1 character is to the plain-glyph path.
enum class CharClass : unsigned char {
  Unknown,  // not probed yet
  Plain,    // its glyph and advance are the shaper's whatever its neighbours
  Joining,  // the shaper changes it next to some neighbour (a ligature, for one)
  Shaped,   // always through the shaper (no glyph in the font, control characters)
};

struct CachedFont {
  Font key;
  QFont font;
  std::unique_ptr<QFontMetricsF> metrics;
  QRawFont raw;  // valid when the plain-glyph path serves this font
  std::array<CharClass, 256> classes{};
  std::array<quint32, 256> glyphs{};
  std::array<double, 256> advances{};
  std::array<QRectF, 256> inks{};
};

// Characters a plain text may hold: printable Latin-1 but the soft hyphen (shown
// only where a line breaks).
bool plainCandidate(char16_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF && c != 0xAD);
}

void setUpRawFont(CachedFont& c) {
  QRawFont raw = QRawFont::fromFont(c.font);
  // A face that does not match the request is emboldened or slanted by the font engine
  // on the fly, which the raw font does not reproduce.
  if (!raw.isValid() || (raw.weight() >= QFont::DemiBold) != c.key.bold ||
      (raw.style() != QFont::StyleNormal) != c.key.italic) {
    c.classes.fill(CharClass::Shaped);
    return;
  }
  QChar chars[256];
  int n = 0;
  for (int u = 0; u < 256; ++u) chars[n++] = QChar(char16_t(u));
  int count = 256;
  if (!raw.glyphIndexesForChars(chars, 256, c.glyphs.data(), &count) || count != 256) {
    c.classes.fill(CharClass::Shaped);
    return;
  }
  QPointF adv[256];
  raw.advancesForGlyphIndexes(c.glyphs.data(), adv, 256);
  for (int u = 0; u < 256; ++u) {
    c.advances[size_t(u)] = adv[u].x();
    c.inks[size_t(u)] = raw.boundingRect(c.glyphs[size_t(u)]);
    if (!plainCandidate(char16_t(u)) || c.glyphs[size_t(u)] == 0)
      c.classes[size_t(u)] = CharClass::Shaped;
  }
  c.raw = std::move(raw);
}

// Shapes `a` next to every other candidate character (a x a y ...) and compares the
// result with the glyphs and advances of the characters taken one by one. A pair that
// the shaper changes marks both of its characters as joining.
void probe(CachedFont& c, char16_t a) {
  QString text;
  text.reserve(2 * 256);
  for (int u = 0; u < 256; ++u)
    if (c.classes[size_t(u)] != CharClass::Shaped) {
      text += QChar(a);
      text += QChar(char16_t(u));
    }
  QTextLayout layout(text, c.font);
  QTextOption opt;
  opt.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(opt);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setLineWidth(1e6);
  layout.endLayout();
  bool same = true;
  qsizetype i = 0;
  double x = 0;
  double baseline = std::nan("");
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> g = run.glyphIndexes();
    const QList<QPointF> pos = run.positions();
    for (qsizetype k = 0; k < g.size() && same; ++k, ++i) {
      if (i >= text.size()) {
        same = false;
        break;
      }
      const char16_t u = text[i].unicode();
      if (std::isnan(baseline)) baseline = pos[k].y();
      same = g[k] == c.glyphs[u] && std::abs(pos[k].x() - x) < 1e-3 &&
             std::abs(pos[k].y() - baseline) < 1e-3;
      x += c.advances[u];
    }
    if (!same) break;
  }
  if (i != text.size()) same = false;
  c.classes[a] = same ? CharClass::Plain : CharClass::Joining;
}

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
  setUpRawFont(*c);
  if (cache.size() > 64) {
    if (last == cache.front().get()) last = nullptr;
    cache.erase(cache.begin());
  }
  cache.push_back(std::move(c));
  return *(last = cache.back().get());
}

// True when every character of `text` is plain, or joining with no joining neighbour.
bool isPlain(CachedFont& c, QStringView text) {
  bool prevJoining = false;
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u > 0xFF) return false;
    CharClass k = c.classes[u];
    if (k == CharClass::Unknown) {
      probe(c, u);
      k = c.classes[u];
    }
    if (k == CharClass::Shaped) return false;
    const bool joining = k == CharClass::Joining;
    if (joining && prevJoining) return false;
    prevJoining = joining;
  }
  return true;
}

// The text's advance at the reference resolution.
double advanceRef(CachedFont& c, QStringView text) {
  if (text.isEmpty()) return 0;
  if (isPlain(c, text)) {
    double w = 0;
    for (QChar ch : text) w += c.advances[ch.unicode()];
    return w;
  }
  return c.metrics->horizontalAdvance(text.toString());
}

double alignedX(const QRectF& box, double width, HAlign a) {
  switch (a) {
    case HAlign::Center:
      return box.left() + (box.width() - width) / 2;
    case HAlign::Right:
      return box.right() - width;
    default:
      return box.left();
  }
}

constexpr double kEps = 1e-6;

}  // namespace

const QFont& qtFont(const Font& f) { return cached(f).font; }
const QFontMetricsF& fontMetrics(const Font& f) { return *cached(f).metrics; }
double textWidthMm(const Font& f, const QString& text) {
  return refToMm(advanceRef(cached(f), text));
}
double lineHeightMm(const Font& f) { return refToMm(fontMetrics(f).lineSpacing()); }
double averageCharWidthMm(const Font& f) { return refToMm(fontMetrics(f).averageCharWidth()); }

const QRawFont& rawFont(const Font& f) { return cached(f).raw; }

bool plainGlyphs(const Font& f, QStringView text, QList<quint32>& glyphs, QList<double>& xs,
                 QList<QRectF>& inks) {
  CachedFont& c = cached(f);
  glyphs.clear();
  xs.clear();
  inks.clear();
  if (!isPlain(c, text)) return false;
  glyphs.reserve(text.size());
  xs.reserve(text.size());
  inks.reserve(text.size());
  double x = 0;
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    glyphs.push_back(c.glyphs[u]);
    xs.push_back(x);
    inks.push_back(c.inks[u]);
    x += c.advances[u];
  }
  return true;
}

TextLayout layoutText(const TextItem& item) {
  TextLayout out;
  if (item.text.isEmpty()) return out;
  CachedFont& cf = cached(item.font);
  const QFontMetricsF& fm = *cf.metrics;
  const double ascent = refToMm(fm.ascent());
  const double height = refToMm(fm.height());
  const double spacing = refToMm(fm.lineSpacing());
  const QRectF& box = item.box;

  // Lines and their widths (mm), before vertical placement.
  std::vector<std::pair<QString, double>> lines;
  if (item.mode == TextMode::Clip) {
    if (!item.text.contains(QLatin1Char('\n'))) {
      lines.emplace_back(item.text, refToMm(advanceRef(cf, item.text)));
    } else {
      for (const QString& l : item.text.split(QLatin1Char('\n')))
        lines.emplace_back(l, refToMm(advanceRef(cf, l)));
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
      lines.emplace_back(s, refToMm(advanceRef(cf, s)));
    }
    layout.endLayout();
    // Lines that would end below the box are left out (the first always stays).
    const size_t fit =
        size_t(std::max(1.0, std::floor((box.height() - height) / spacing + kEps) + 1));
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
  if (item.valign == VAlign::Center)
    top += (box.height() - block) / 2;
  else if (item.valign == VAlign::Bottom)
    top += box.height() - block;
  if (item.mode == TextMode::Wrap) top = std::max(top, box.top());

  out.lines.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const double y = top + spacing * double(i);
    const double x = alignedX(box, lines[i].second, item.halign);
    out.lines.push_back(
        {std::move(lines[i].first), QRectF(x, y, lines[i].second, height), y + ascent});
  }
  return out;
}

}  // namespace reports
