#pragma once

// Where the lines of a text item go inside its box. The painter draws exactly these
// lines, clipped to the box, so a long text never reaches its neighbours.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRawFont>
#include <QString>
#include <vector>

#include "platform/reports/PageModel.h"

namespace reports {

// Texts are measured and drawn at this resolution whatever the device, so that line
// breaks are the same on the preview, in a PDF and on paper.
constexpr double kRefDpi = 1200.0;
inline double mmToRef(double mm) { return mm * kRefDpi / kMmPerInch; }
inline double refToMm(double ref) { return ref * kMmPerInch / kRefDpi; }

struct TextLine {
  QString text;
  QRectF rect;      // mm, the line's full extent (may pass the box when clipped)
  double baseline;  // mm from the page's top
};

struct TextLayout {
  std::vector<TextLine> lines;
  bool clipped = false;  // part of the text lies outside the box (cut or lines left out)
};

TextLayout layoutText(const TextItem& item);

// The font at the reference resolution, and its metrics (both cached).
const QFont& qtFont(const Font& f);
const QFontMetricsF& fontMetrics(const Font& f);
double textWidthMm(const Font& f, const QString& text);
double lineHeightMm(const Font& f);
double averageCharWidthMm(const Font& f);

// The glyphs of one line of text, for texts that need no shaping (Latin-1 characters
// the font has, without a ligature or other substitution between neighbours): glyph
// indexes, each glyph's x from the line's start and its ink (the box its outline takes
// around its origin, empty for blanks), at the reference resolution. They are exactly
// what the shaper gives for such texts, so drawing them is drawing the text. False
// when the text must go through the shaper.
bool plainGlyphs(const Font& f, QStringView text, QList<quint32>& glyphs, QList<double>& xs,
                 QList<QRectF>& inks);
// The font as a raw font at the reference resolution (invalid when plainGlyphs never
// answers for it).
const QRawFont& rawFont(const Font& f);

}  // namespace reports
