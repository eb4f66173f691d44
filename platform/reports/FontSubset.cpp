/*
 * Reads a TrueType font's tables and writes a smaller font file that holds just the requested
 * glyphs, for embedding in a PDF. load copies the tables, checks the sizes and glyph offsets that
 * later code indexes by, and derives the metrics and the name. subset then renumbers the glyphs,
 * copies their outlines without hinting, rebuilds the tables that depend on glyph numbers and
 * assembles the file with its checksums. Numbers in these tables are big-endian, so they pass
 * through the small read and write helpers.
 */
#include "platform/reports/FontSubset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace reports {

namespace {

// A read outside the table yields 0 instead of touching foreign memory, so callers can test the
// value rather than each offset.
quint16 u16(const QByteArray& t, qsizetype at) {
  if (at < 0 || at + 2 > t.size()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(t.constData() + at);
  return quint16((p[0] << 8) | p[1]);
}
qint16 s16(const QByteArray& t, qsizetype at) { return qint16(u16(t, at)); }
quint32 u32(const QByteArray& t, qsizetype at) {
  return (quint32(u16(t, at)) << 16) | u16(t, at + 2);
}

// Overwrites in place: the table must already reach at + 2 bytes, unlike append16, which extends
// it.
void put16(QByteArray& t, qsizetype at, quint16 v) {
  t[at] = char(v >> 8);
  t[at + 1] = char(v & 0xFF);
}
void put32(QByteArray& t, qsizetype at, quint32 v) {
  put16(t, at, quint16(v >> 16));
  put16(t, at + 2, quint16(v & 0xFFFF));
}
void append16(QByteArray& t, quint16 v) {
  t.append(char(v >> 8));
  t.append(char(v & 0xFF));
}
void append32(QByteArray& t, quint32 v) {
  append16(t, quint16(v >> 16));
  append16(t, quint16(v & 0xFFFF));
}

// Sum of the table as big-endian 32-bit words, the last one padded with zeros.
quint32 checksum(const QByteArray& t) {
  // The sum wraps modulo 2^32, as the font format defines it.
  quint32 sum = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(t.constData());
  const qsizetype whole = t.size() & ~qsizetype(3);
  for (qsizetype i = 0; i < whole; i += 4)
    sum += (quint32(p[i]) << 24) | (quint32(p[i + 1]) << 16) | (quint32(p[i + 2]) << 8) | p[i + 3];
  if (whole < t.size()) {
    unsigned char last[4] = {0, 0, 0, 0};
    std::memcpy(last, p + whole, size_t(t.size() - whole));
    sum += (quint32(last[0]) << 24) | (quint32(last[1]) << 16) | (quint32(last[2]) << 8) | last[3];
  }
  return sum;
}

// Tables kept in the subset; the first six are required. The names (long texts of
// licence and copyright) are read for the PostScript name only; the hinting tables
// (cvt, fpgm, prep) are left out with the glyphs' instructions.
constexpr const char* kRequired[] = {"head", "hhea", "maxp", "hmtx", "loca", "glyf"};
constexpr const char* kOptional[] = {"OS/2", "post"};

// Composite glyph flags.
constexpr quint16 kArgsAreWords = 0x0001;
// The three scale flags tell how many 16-bit values follow a component's arguments: one, two or
// four. subset needs this to find the next component.
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHaveXYScale = 0x0040;
constexpr quint16 kHaveTwoByTwo = 0x0080;
constexpr quint16 kHaveInstructions = 0x0100;

// Looks for name id 6, the PostScript name, in 12-byte records after a 6-byte header. A Unicode or
// Windows record wins at once, its UTF-16 reduced to ASCII; a Macintosh one is kept as a fallback.
// The result is empty when neither exists.
QByteArray nameFromTable(const QByteArray& name) {
  const quint16 count = u16(name, 2);
  const quint16 strings = u16(name, 4);
  QByteArray mac;
  for (quint16 i = 0; i < count; ++i) {
    const qsizetype rec = 6 + qsizetype(i) * 12;
    if (rec + 12 > name.size()) break;
    const quint16 platform = u16(name, rec), nameId = u16(name, rec + 6);
    const quint16 length = u16(name, rec + 8), offset = u16(name, rec + 10);
    if (nameId != 6) continue;
    const qsizetype at = qsizetype(strings) + offset;
    if (at + length > name.size()) continue;
    if (platform == 3 || platform == 0) {
      QByteArray out;
      for (qsizetype k = 0; k + 1 < length; k += 2) {
        const quint16 c = u16(name, at + k);
        if (c < 0x80) out.append(char(c));
      }
      if (!out.isEmpty()) return out;
    } else if (platform == 1 && mac.isEmpty()) {
      mac = name.mid(at, length);
    }
  }
  return mac;
}

// A name a PDF takes as is: printable ASCII without blanks and delimiters.
QByteArray cleanName(const QByteArray& n) {
  // The characters left out would end or split a PDF name; if nothing remains, "Font" stands in,
  // so the result is not empty.
  QByteArray out;
  for (char c : n)
    if (c > 0x20 && c < 0x7F && !std::strchr("()<>[]{}/%#", c)) out.append(c);
  return out.isEmpty() ? QByteArray("Font") : out;
}

}  // namespace

// Returns nothing when a required table is missing, too short or inconsistent, so that subset and
// advance can rely on the counts and offsets stored here.
std::optional<TrueTypeProgram> TrueTypeProgram::load(const QRawFont& raw) {
  if (!raw.isValid()) return std::nullopt;
  TrueTypeProgram p;
  for (const char* tag : kRequired) {
    QByteArray t = raw.fontTable(tag);
    if (t.isEmpty()) return std::nullopt;
    p.tables_.emplace(QByteArray(tag), std::move(t));
  }
  for (const char* tag : kOptional) {
    QByteArray t = raw.fontTable(tag);
    if (!t.isEmpty()) p.tables_.emplace(QByteArray(tag), std::move(t));
  }
  const QByteArray& head = p.tables_["head"];
  const QByteArray& hhea = p.tables_["hhea"];
  const QByteArray& maxp = p.tables_["maxp"];
  const QByteArray& loca = p.tables_["loca"];
  if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6) return std::nullopt;
  p.unitsPerEm_ = u16(head, 18);
  if (p.unitsPerEm_ < 16) return std::nullopt;
  p.glyphCount_ = u16(maxp, 4);
  p.metricsCount_ = u16(hhea, 34);
  if (p.glyphCount_ == 0 || p.metricsCount_ == 0) return std::nullopt;
  // The short format stores half of each offset in 16 bits, the long one the full offset in 32;
  // the required table size differs accordingly.
  const bool longLoca = s16(head, 50) == 1;
  if (loca.size() < (qsizetype(p.glyphCount_) + 1) * (longLoca ? 4 : 2)) return std::nullopt;
  p.loca_.resize(size_t(p.glyphCount_) + 1);
  const qsizetype glyfSize = p.tables_["glyf"].size();
  // One entry more than there are glyphs, as a glyph ends where the next begins. Offsets must not
  // decrease or pass the end of glyf, which lets subset copy the ranges directly.
  for (int i = 0; i <= p.glyphCount_; ++i) {
    p.loca_[size_t(i)] =
        longLoca ? u32(loca, qsizetype(i) * 4) : quint32(u16(loca, qsizetype(i) * 2)) * 2;
    if (p.loca_[size_t(i)] > glyfSize || (i > 0 && p.loca_[size_t(i)] < p.loca_[size_t(i) - 1]))
      return std::nullopt;
  }
  if (p.tables_["hmtx"].size() < qsizetype(p.metricsCount_) * 4) return std::nullopt;
  const int xMin = s16(head, 36), yMin = s16(head, 38), xMax = s16(head, 40), yMax = s16(head, 42);
  p.bbox_ = QRectF(xMin, yMin, xMax - xMin, yMax - yMin);
  p.ascent_ = s16(hhea, 4);
  p.descent_ = s16(hhea, 6);
  // The ascent serves as cap height unless the OS/2 table is of version 2 or later, the first to
  // carry the field at offset 88.
  p.capHeight_ = p.ascent_;
  if (auto os2 = p.tables_.find("OS/2");
      os2 != p.tables_.end() && u16(os2->second, 0) >= 2 && os2->second.size() >= 90)
    p.capHeight_ = s16(os2->second, 88);
  if (auto post = p.tables_.find("post"); post != p.tables_.end() && post->second.size() >= 32) {
    // A signed 16.16 fixed-point number: 0xFFF40000 is -12 degrees.
    p.italicAngle_ = double(qint32(u32(post->second, 4))) / 65536.0;
    p.fixedPitch_ = u32(post->second, 12) != 0;
    // Glyph names are of no use to a PDF: version 3 keeps the header only.
    QByteArray header = post->second.left(32);
    put32(header, 0, 0x00030000);
    post->second = header;
  }
  // The name table is read from the font directly and not put in tables_, so it does not reach the
  // subset.
  p.psName_ = nameFromTable(raw.fontTable("name"));
  if (p.psName_.isEmpty()) {
    p.psName_ = raw.familyName().toLatin1();
    if (!raw.styleName().isEmpty()) p.psName_ += "-" + raw.styleName().toLatin1();
  }
  p.psName_ = cleanName(p.psName_);
  p.widths_.resize(size_t(p.glyphCount_));
  // Widths are in thousandths of the em, kept to two decimals: an advance of 1229 at 2048 units
  // per em gives 600.1.
  for (int g = 0; g < p.glyphCount_; ++g)
    p.widths_[size_t(g)] = std::round(p.advance(quint32(g)) * 100000.0 / p.unitsPerEm_) / 100.0;
  return p;
}

// Glyphs past the last full metric share its advance, the way a fixed-pitch font stores a common
// width once. An unknown glyph has advance 0.
int TrueTypeProgram::advance(quint32 glyph) const {
  if (glyph >= quint32(glyphCount_)) return 0;
  const QByteArray& hmtx = tables_.at("hmtx");
  const quint32 entry = std::min(glyph, quint32(metricsCount_ - 1));
  return u16(hmtx, qsizetype(entry) * 4);
}

// A glyph's new id is its place in the order list: {5, 9} become 0 and 1. Repeated and
// out-of-range ids are skipped, which moves later ones down, and an empty request yields glyph 0
// alone.
QByteArray TrueTypeProgram::subset(const std::vector<quint32>& glyphs) const {
  const QByteArray& glyf = tables_.at("glyf");
  const QByteArray& hmtx = tables_.at("hmtx");
  // The glyphs of the subset, by new id: those asked for, then the components of the
  // composite ones as they are met.
  std::vector<quint32> order;
  order.reserve(glyphs.size() + 1);
  // Maps old id to new; -1 marks a glyph not yet taken.
  std::vector<int> newId(size_t(glyphCount_), -1);
  auto add = [&](quint32 g) {
    if (g >= quint32(glyphCount_) || newId[g] >= 0) return;
    newId[g] = int(order.size());
    order.push_back(g);
  };
  for (quint32 g : glyphs) add(g);
  if (order.empty()) add(0);

  // Each outline without its instructions, composites pointing at the new ids.
  QByteArray newGlyf, newLoca;
  std::vector<quint32> offsets;
  offsets.reserve(order.size() + 1);
  for (size_t i = 0; i < order.size(); ++i) {  // grows with the components
    // Copied by value, because add may reallocate order while a composite is being read.
    const quint32 g = order[i];
    // Recorded before the checks below, so a glyph skipped as blank gets the same offset as its
    // successor, which means an empty outline.
    offsets.push_back(quint32(newGlyf.size()));
    const qsizetype start = loca_[g], end = loca_[g + 1];
    if (end - start < 10) continue;  // no outline (a blank)
    const qint16 contours = s16(glyf, start);
    if (contours >= 0) {
      // After the 10-byte header come two bytes per contour, then the instruction length: two
      // contours put it at start + 14.
      const qsizetype lengthAt = start + 10 + 2 * qsizetype(contours);
      const qsizetype rest = lengthAt + 2 + u16(glyf, lengthAt);
      if (rest > end) continue;  // damaged: drawn as a blank
      newGlyf.append(glyf.constData() + start, lengthAt - start);
      // The length field must remain, so zero is written and the copy resumes after the old
      // instructions.
      append16(newGlyf, 0);
      newGlyf.append(glyf.constData() + rest, end - rest);
    } else {
      const qsizetype first = newGlyf.size();
      newGlyf.append(glyf.constData() + start, 10);
      qsizetype at = start + 10;
      for (;;) {
        if (at + 4 > end) break;
        const quint16 flags = u16(glyf, at);
        // Flags and glyph index take 4 bytes, the two arguments 4 as words or 2 as bytes.
        qsizetype size = 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
          size += 2;
        else if (flags & kHaveXYScale)
          size += 4;
        else if (flags & kHaveTwoByTwo)
          size += 8;
        if (at + size > end) break;
        const quint16 c = u16(glyf, at + 2);
        // The component is queued for a later round of the outer loop, which also resolves nested
        // composites. A glyph enters the list once, so even a cyclic reference comes to an end.
        add(c);
        const qsizetype here = newGlyf.size();
        newGlyf.append(glyf.constData() + at, size);
        // The instructions after the last component are not copied, so the flag announcing them
        // has to go as well.
        put16(newGlyf, here, quint16(flags & ~kHaveInstructions));
        put16(newGlyf, here + 2, c < glyphCount_ ? quint16(newId[c]) : 0);
        at += size;
        if (!(flags & kMoreComponents)) break;
      }
      if (newGlyf.size() == first + 10) newGlyf.truncate(first);  // nothing readable
    }
    while (newGlyf.size() % 4) newGlyf.append('\0');
  }
  // The closing entry marks the end of the last glyph.
  offsets.push_back(quint32(newGlyf.size()));
  const auto glyphCount = quint16(order.size());
  // Half offsets fit 16 bits only below 0x20000; the padding to four bytes keeps them even, so
  // halving loses nothing.
  const bool shortLoca = newGlyf.size() < 0x20000;
  for (quint32 o : offsets) shortLoca ? append16(newLoca, quint16(o / 2)) : append32(newLoca, o);

  // Advance and left side bearing of each glyph.
  QByteArray newHmtx;
  newHmtx.reserve(qsizetype(glyphCount) * 4);
  for (quint32 g : order) {
    append16(newHmtx, quint16(advance(g)));
    // Full metrics take 4 bytes with the bearing in the last two; bare 2-byte bearings follow.
    // With 10 full metrics, glyph 12 has its bearing at 40 + 4 = 44.
    const qsizetype lsbAt = g < quint32(metricsCount_)
                                ? qsizetype(g) * 4 + 2
                                : qsizetype(metricsCount_) * 4 + qsizetype(g - metricsCount_) * 2;
    append16(newHmtx, u16(hmtx, lsbAt));
  }

  // Works on a copy, so the loaded tables stay intact and subset can be called again with other
  // glyphs.
  std::map<QByteArray, QByteArray> out(tables_);
  out["glyf"] = newGlyf;
  out["loca"] = newLoca;
  out["hmtx"] = newHmtx;
  QByteArray& head = out["head"];
  put16(head, 50, shortLoca ? 0 : 1);
  // The file checksum is defined with this field at zero; an old value here would spoil both that
  // sum and head's own.
  put32(head, 8, 0);  // checksum adjustment, set below
  // The new hmtx has a full metric for every glyph, so both counts are the same number.
  put16(out["hhea"], 34, glyphCount);
  QByteArray& maxp = out["maxp"];
  put16(maxp, 4, glyphCount);
  // Only the longer form of maxp has these fields; the short one ends after the glyph count.
  if (maxp.size() >= 32) {  // no instructions left: no functions, stack or twilight zone
    put16(maxp, 14, 1);     // maxZones
    for (qsizetype at : {16, 18, 20, 22, 24, 26}) put16(maxp, at, 0);
  }

  // The file: offset table, table records (sorted by tag, as the map is), tables.
  const auto count = quint16(out.size());
  // The header's search fields need the largest power of two within the count: seven tables give 4
  // and log 2, written as 64, 2 and 48.
  quint16 power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  QByteArray file;
  append32(file, 0x00010000);
  append16(file, count);
  append16(file, quint16(power * 16));
  append16(file, log2);
  append16(file, quint16(count * 16 - power * 16));
  // Data starts after the 12-byte header and 16 bytes per record. The step below rounds up to four
  // as the later padding does, while the record keeps the true length; the two loops must agree or
  // the offsets point wrong.
  quint32 offset = 12 + 16 * quint32(count);
  for (const auto& [tag, data] : out) {
    file.append(tag.constData(), 4);
    append32(file, checksum(data));
    append32(file, offset);
    append32(file, quint32(data.size()));
    offset += (quint32(data.size()) + 3) & ~3u;
  }
  qsizetype headAt = 0;
  for (const auto& [tag, data] : out) {
    if (tag == "head") headAt = file.size();
    file.append(data);
    while (file.size() % 4) file.append('\0');
  }
  // Done last, once the whole file is in place: the adjustment brings the sum of the finished file
  // to the constant 0xB1B0AFBA.
  put32(file, headAt + 8, 0xB1B0AFBAu - checksum(file));
  return file;
}

}  // namespace reports
