#pragma once

// A TrueType face as a PDF needs it: the metrics of its descriptor, the advance of
// each glyph, and a copy of the font program with only the glyphs a document uses,
// numbered anew in the order the document gives, without hinting (a PDF's text is
// drawn at whatever size the reader zooms to, and readers rasterise it unhinted).

#include <QByteArray>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace reports {

class TrueTypeProgram {
 public:
  // The face's tables, read through the raw font. Nothing when the face has no
  // TrueType outlines (a CFF face, a bitmap font) or its tables are damaged.
  static std::optional<TrueTypeProgram> load(const QRawFont& raw);

  int unitsPerEm() const { return unitsPerEm_; }
  int glyphCount() const { return glyphCount_; }
  // Font units.
  QRectF boundingBox() const { return bbox_; }  // x, y (= yMin), width, height
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative below the baseline
  int capHeight() const { return capHeight_; }
  double italicAngle() const { return italicAngle_; }
  bool fixedPitch() const { return fixedPitch_; }
  // The PostScript name (from the name table, else made from the family).
  const QByteArray& postScriptName() const { return psName_; }
  // Advance width in font units (0 for ids past the font's glyphs).
  int advance(quint32 glyph) const;
  // The same in thousandths of the em, to two decimals.
  double width(quint32 glyph) const { return glyph < widths_.size() ? widths_[glyph] : 0.0; }

  // The font program whose glyph i is this face's glyph `glyphs[i]` (glyph 0 should
  // be the face's glyph 0, the one drawn for a missing character), followed by the
  // components of its composite glyphs. Each glyph keeps its outline and metrics,
  // none its instructions; the hinting tables are left out. The same list always
  // gives the same bytes.
  QByteArray subset(const std::vector<quint32>& glyphs) const;

 private:
  std::map<QByteArray, QByteArray> tables_;  // tag -> contents
  std::vector<quint32> loca_;                // glyphCount_ + 1 offsets into glyf
  std::vector<double> widths_;
  int unitsPerEm_ = 1000;
  int glyphCount_ = 0;
  int metricsCount_ = 0;  // entries of hmtx with their own advance
  QRectF bbox_;
  int ascent_ = 0, descent_ = 0, capHeight_ = 0;
  double italicAngle_ = 0;
  bool fixedPitch_ = false;
  QByteArray psName_;
};

}  // namespace reports
