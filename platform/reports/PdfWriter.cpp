#include "platform/reports/PdfWriter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/reports/Barcode.h"
#include "platform/reports/FontSubset.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/TextLayout.h"

namespace reports {

namespace {

// Page contents are drawn in reference units (1/1200 inch) from the page's top-left
// corner, y growing downwards, as paintPage draws: one transformation at the start of
// each page maps them onto PDF points.
constexpr double kPointsPerRef = kPointsPerInch / kRefDpi;

// Compression of page contents, fonts and images: the fastest level; page contents
// are mostly repeated operators, which even this level packs well.
constexpr int kDeflateLevel = Z_BEST_SPEED;

// A glyph pen that strays from the layout's position by more than this (reference
// units, 1/2400 inch) is moved back; less is invisible on any device.
constexpr double kPenSlack = 0.5;

[[noreturn]] void failWrite(const QIODevice& device) {
  throw ReportError(QStringLiteral("Não foi possível gravar o PDF: %1").arg(device.errorString()));
}

// ---- numbers and strings as PDF writes them ----

void putInt(std::string& s, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}

// A real with at most `decimals` decimals, trailing zeros dropped.
void putNum(std::string& s, double v, int decimals = 2) {
  static constexpr long long kScale[] = {1, 10, 100, 1000, 10000};
  const long long scale = kScale[decimals];
  long long n = std::llround(v * double(scale));
  if (n < 0) {
    s += '-';
    n = -n;
  }
  putInt(s, n / scale);
  long long frac = n % scale;
  if (frac == 0) return;
  char digits[8];
  int len = decimals;
  for (int i = decimals - 1; i >= 0; --i) {
    digits[i] = char('0' + frac % 10);
    frac /= 10;
  }
  while (len > 0 && digits[len - 1] == '0') --len;
  s += '.';
  s.append(digits, size_t(len));
}

void putHex4(std::string& s, quint32 v) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char out[4] = {kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15],
                       kHex[v & 15]};
  s.append(out, 4);
}

// A text string: literal when plain ASCII, else UTF-16 with its byte-order mark.
void putTextString(std::string& s, const QString& text) {
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) ascii = false;
  if (ascii) {
    s += '(';
    for (QChar c : text) {
      const char ch = char(c.unicode());
      if (ch == '(' || ch == ')' || ch == '\\') s += '\\';
      s += ch;
    }
    s += ')';
    return;
  }
  s += "<FEFF";
  for (QChar c : text) putHex4(s, c.unicode());
  s += '>';
}

void putRef(std::string& s, int object) {
  putInt(s, object);
  s += " 0 R";
}

// ---- compression ----

class Deflater {
 public:
  Deflater() {
    if (deflateInit(&z_, kDeflateLevel) != Z_OK)
      throw ReportError(QStringLiteral("Não foi possível iniciar a compressão do PDF."));
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string_view run(const char* data, size_t size) {
    deflateReset(&z_);
    out_.resize(deflateBound(&z_, uLong(size)));
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z_.avail_in = uInt(size);
    z_.next_out = reinterpret_cast<Bytef*>(out_.data());
    z_.avail_out = uInt(out_.size());
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END)
      throw ReportError(QStringLiteral("Não foi possível comprimir o conteúdo do PDF."));
    return std::string_view(out_.data(), z_.total_out);
  }

 private:
  z_stream z_{};
  std::string out_;
};

// ---- the file: objects, their offsets, the cross-reference table ----

class PdfFile {
 public:
  explicit PdfFile(QIODevice& device) : device_(device) { buf_.reserve(kChunk + (64 << 10)); }

  int reserve() {
    offsets_.push_back(-1);
    return int(offsets_.size()) - 1;
  }
  std::string& buffer() { return buf_; }
  qint64 position() const { return written_ + qint64(buf_.size()); }

  void begin(int object) {
    offsets_[size_t(object)] = position();
    putInt(buf_, object);
    buf_ += " 0 obj\n";
  }
  void end() {
    buf_ += "\nendobj\n";
    if (buf_.size() >= kChunk) flush();
  }
  // An object of a dictionary (without its brackets) and nothing else.
  void dictionary(int object, std::string_view entries) {
    begin(object);
    buf_ += "<<";
    buf_ += entries;
    buf_ += ">>";
    end();
  }
  // A stream object; `entries` are extra entries of its dictionary.
  void stream(int object, std::string_view data, std::string_view entries, bool deflated) {
    begin(object);
    buf_ += "<</Length ";
    putInt(buf_, qint64(data.size()));
    if (deflated) buf_ += "/Filter/FlateDecode";
    buf_ += entries;
    buf_ += ">>stream\n";
    if (data.size() > kChunk) {
      flush();
      put(data.data(), data.size());
    } else {
      buf_ += data;
    }
    buf_ += "\nendstream";
    end();
  }
  void compressedStream(int object, std::string_view data, std::string_view entries) {
    stream(object, deflater_.run(data.data(), data.size()), entries, true);
  }
  // The data deflated, valid until the next compression of this file.
  std::string_view deflate(std::string_view data) {
    return deflater_.run(data.data(), data.size());
  }

  // The cross-reference table and the trailer.
  void finish(int root, int info, const QByteArray& id) {
    const qint64 xref = position();
    buf_ += "xref\n0 ";
    putInt(buf_, qint64(offsets_.size()));
    buf_ += "\n0000000000 65535 f \n";
    char entry[] = "0000000000 00000 n \n";
    for (size_t i = 1; i < offsets_.size(); ++i) {
      if (offsets_[i] < 0)
        throw ReportError(QStringLiteral("O PDF ficou incompleto (objeto %1).").arg(i));
      qint64 v = offsets_[i];
      for (int d = 9; d >= 0; --d, v /= 10) entry[d] = char('0' + v % 10);
      buf_.append(entry, 20);
    }
    buf_ += "trailer\n<</Size ";
    putInt(buf_, qint64(offsets_.size()));
    buf_ += "/Root ";
    putRef(buf_, root);
    buf_ += "/Info ";
    putRef(buf_, info);
    const std::string hex = id.toHex().toUpper().toStdString();
    buf_ += "/ID[<" + hex + "><" + hex + ">]>>\nstartxref\n";
    putInt(buf_, xref);
    buf_ += "\n%%EOF\n";
    flush();
  }

  void flush() {
    if (buf_.empty()) return;
    put(buf_.data(), buf_.size());
    buf_.clear();
  }

 private:
  static constexpr size_t kChunk = 1 << 20;

  void put(const char* data, size_t size) {
    if (device_.write(data, qint64(size)) != qint64(size)) failWrite(device_);
    written_ += qint64(size);
  }

  QIODevice& device_;
  std::string buf_;
  qint64 written_ = 0;
  std::vector<qint64> offsets_{0};  // by object number; entry 0 is the free head
  Deflater deflater_;
};

// ---- fonts ----

// The glyphs of a face a file shows (or, with a PdfRun, the files of the run): the
// embedded subset numbers them anew in the order the pages first show them, glyph 0
// (drawn for a missing character) staying 0: the pages' character codes are those numbers.
struct FaceGlyphs {
  QRawFont raw;
  std::shared_ptr<const TrueTypeProgram> program;  // null: drawn as outlines
  std::vector<quint16> code;                       // by glyph: its number, 0 until shown
  std::vector<quint32> glyphOf;                    // by number: the face's glyph
  bool notdefShown = false;
  std::vector<QString> text;  // by glyph: the characters it shows, empty when unknown
  quint64 version = 0;        // counts the changes of the above

  // The written parts of the subset, as they were at `writtenVersion`.
  quint64 writtenVersion = ~quint64(0);
  std::string name;          // tag + PostScript name
  std::string fontFile;      // the subset's program, deflated
  qint64 programLength = 0;  // its length before
  std::string widths;        // the /W array's contents
  std::string toUnicode;     // the map back to Unicode, deflated

  bool take(quint32 g) {
    if (g >= code.size()) return false;
    if (g == 0) {
      if (!notdefShown) ++version;
      notdefShown = true;
    } else if (code[g] == 0) {
      code[g] = quint16(glyphOf.size());
      glyphOf.push_back(g);
      ++version;
    }
    return true;
  }
};

// One face of the document: a Type 0 font over its TrueType program, or, for a face
// without one, outlines drawn as paths.
struct PdfFont {
  QRawFont raw;
  std::shared_ptr<const TrueTypeProgram> program;  // null: drawn as outlines
  int number = 0;                                  // resource name /F<number>
  int object = 0;                                  // the Type 0 font
  FaceGlyphs* glyphs = nullptr;                    // the file's own or the run's

  // In thousandths of the em, as written in /W.
  double width(quint32 g) const { return program->width(g); }
  bool known(quint32 g) const { return g < glyphs->text.size() && !glyphs->text[g].isEmpty(); }
  quint32 codeOf(quint32 g) const { return g < glyphs->code.size() ? glyphs->code[g] : 0; }
  void use(quint32 g, QChar c) {
    if (!glyphs->take(g)) return;
    if (glyphs->text[g].isEmpty()) {
      glyphs->text[g] = c;
      ++glyphs->version;
    }
  }
  void use(quint32 g, const QString& chars) {
    if (!glyphs->take(g)) return;
    if (glyphs->text[g].isEmpty() && !chars.isEmpty()) {
      glyphs->text[g] = chars;
      ++glyphs->version;
    }
  }
};

QString faceKey(const QRawFont& raw) {
  return raw.familyName() + QLatin1Char('\n') + raw.styleName() + QLatin1Char('\n') +
         QString::number(raw.weight()) + QLatin1Char('\n') + QString::number(int(raw.style()));
}

// A face's tables are read once per process: reading them costs more than writing a
// small document.
std::shared_ptr<const TrueTypeProgram> programOf(const QRawFont& raw, const QString& key) {
  static std::mutex lock;
  static QHash<QString, std::shared_ptr<const TrueTypeProgram>> programs;
  {
    const std::lock_guard<std::mutex> guard(lock);
    const auto it = programs.constFind(key);
    if (it != programs.constEnd()) return *it;
  }
  std::optional<TrueTypeProgram> loaded = TrueTypeProgram::load(raw);
  std::shared_ptr<const TrueTypeProgram> program =
      loaded ? std::make_shared<const TrueTypeProgram>(std::move(*loaded)) : nullptr;
  const std::lock_guard<std::mutex> guard(lock);
  programs.insert(key, program);
  return program;
}

// The faces' glyphs by face, for the files of one run.
using SharedFaces = QHash<QString, std::shared_ptr<FaceGlyphs>>;

class Fonts {
 public:
  Fonts(PdfFile& file, SharedFaces* shared) : file_(file), shared_(shared) {}

  // The face of a model font (the raw font of the plain-glyph path).
  PdfFont& forFont(const Font& f) {
    if (lastModel_ && lastModelKey_ == f) return *lastModel_;
    for (auto& [key, font] : byModel_)
      if (key == f) {
        lastModelKey_ = f;
        return *(lastModel_ = font);
      }
    PdfFont& font = forRaw(rawFont(f));
    byModel_.emplace_back(f, &font);
    lastModelKey_ = f;
    return *(lastModel_ = &font);
  }

  PdfFont& forRaw(const QRawFont& raw) {
    const QString key = faceKey(raw);
    auto it = byFace_.find(key);
    if (it != byFace_.end()) return **it;
    auto font = std::make_unique<PdfFont>();
    font->raw = raw;
    font->program = programOf(raw, key);
    font->number = int(fonts_.size()) + 1;
    std::shared_ptr<FaceGlyphs> glyphs = shared_ ? shared_->value(key) : nullptr;
    if (!glyphs) {
      glyphs = std::make_shared<FaceGlyphs>();
      glyphs->raw = raw;
      glyphs->program = font->program;
      if (font->program) {
        const TrueTypeProgram& p = *font->program;
        glyphs->code.assign(size_t(p.glyphCount()), 0);
        glyphs->glyphOf.assign(1, 0);
        glyphs->text.assign(size_t(p.glyphCount()), QString());
      }
      if (shared_) shared_->insert(key, glyphs);
    }
    font->glyphs = glyphs.get();
    if (font->program) font->object = file_.reserve();
    PdfFont& ref = *font;
    fonts_.push_back(std::move(font));
    glyphs_.push_back(std::move(glyphs));
    byFace_.insert(key, &ref);
    return ref;
  }

  const std::vector<std::unique_ptr<PdfFont>>& all() const { return fonts_; }
  const std::shared_ptr<FaceGlyphs>& glyphsOf(const PdfFont& f) const {
    return glyphs_[size_t(f.number - 1)];
  }
  // The resource number the face has or would take in this file (a run's faces only).
  int numberFor(const FaceGlyphs& g, int next) const {
    for (const auto& f : fonts_)
      if (f->glyphs == &g) return f->number;
    return next;
  }
  int count() const { return int(fonts_.size()); }
  // A face of the run that a page written elsewhere names.
  void take(const std::shared_ptr<FaceGlyphs>& g) {
    if (numberFor(*g, 0) != 0) return;
    forRaw(g->raw);
  }

  // Writes the embedded fonts (after the last page, when their glyphs are known).
  void write() {
    for (const auto& f : fonts_)
      if (f->program) writeFont(*f);
  }

 private:
  // The subset's program, name, widths and map back to Unicode, made again only when
  // its glyphs changed since they were last made (a run's later files).
  void makeParts(FaceGlyphs& g) {
    if (g.writtenVersion == g.version) return;
    const TrueTypeProgram& p = *g.program;
    const std::vector<quint32>& glyphs = g.glyphOf;
    const QByteArray program = p.subset(glyphs);

    // The subset's tag: six capitals that depend on the face and its glyphs only.
    quint64 h = 1469598103934665603ull;
    auto mix = [&h](quint64 v) {
      h ^= v;
      h *= 1099511628211ull;
    };
    for (char c : p.postScriptName()) mix(quint64(uchar(c)));
    for (quint32 k : glyphs) mix(k);
    std::string name;
    for (int i = 0; i < 6; ++i) {
      name += char('A' + h % 26);
      h /= 26;
    }
    name += '+';
    name += p.postScriptName().toStdString();
    g.name = std::move(name);

    g.programLength = program.size();
    g.fontFile = file_.deflate(std::string_view(program.constData(), size_t(program.size())));

    // Widths of the shown glyphs by their numbers: one list.
    std::string& w = g.widths;
    w.clear();
    const size_t first = g.notdefShown ? 0 : 1;
    if (first < glyphs.size()) {
      putInt(w, qint64(first));
      w += '[';
      for (size_t k = first; k < glyphs.size(); ++k) {
        if (k > first) w += ' ';
        putNum(w, p.width(glyphs[k]));
      }
      w += ']';
    }
    g.toUnicode = file_.deflate(toUnicodeCMap(g));
    g.writtenVersion = g.version;
  }

  void writeFont(const PdfFont& f) {
    const TrueTypeProgram& p = *f.program;
    FaceGlyphs& g = *f.glyphs;
    makeParts(g);
    const std::string& name = g.name;

    const double scale = 1000.0 / p.unitsPerEm();
    const int descendant = file_.reserve(), descriptor = file_.reserve(),
              fontFile = file_.reserve(), toUnicode = file_.reserve();
    std::string s;

    s = "/Length1 ";
    putInt(s, g.programLength);
    file_.stream(fontFile, g.fontFile, s, true);

    const QRectF box = p.boundingBox();
    int flags = 4;  // symbolic: glyphs are chosen by id, not by a standard encoding
    if (p.fixedPitch()) flags |= 1;
    if (p.italicAngle() != 0) flags |= 64;
    s = "/Type/FontDescriptor/FontName/" + name + "/Flags ";
    putInt(s, flags);
    s += "/FontBBox[";
    putNum(s, box.left() * scale, 0);
    s += ' ';
    putNum(s, box.top() * scale, 0);
    s += ' ';
    putNum(s, box.right() * scale, 0);
    s += ' ';
    putNum(s, box.bottom() * scale, 0);
    s += "]/ItalicAngle ";
    putNum(s, p.italicAngle());
    s += "/Ascent ";
    putNum(s, p.ascent() * scale, 0);
    s += "/Descent ";
    putNum(s, p.descent() * scale, 0);
    s += "/CapHeight ";
    putNum(s, p.capHeight() * scale, 0);
    s += "/StemV 80/FontFile2 ";
    putRef(s, fontFile);
    file_.dictionary(descriptor, s);

    s = "/Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
    putRef(s, descriptor);
    s += "/CIDToGIDMap/Identity/W[";
    s += g.widths;
    s += "]";
    file_.dictionary(descendant, s);

    file_.stream(toUnicode, g.toUnicode, {}, true);

    s = "/Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[";
    putRef(s, descendant);
    s += "]/ToUnicode ";
    putRef(s, toUnicode);
    file_.dictionary(f.object, s);
  }

  static std::string toUnicodeCMap(const FaceGlyphs& f) {
    std::vector<quint32> map;  // the numbers of glyphs with characters
    for (size_t n = 0; n < f.glyphOf.size(); ++n)
      if (!f.text[f.glyphOf[n]].isEmpty()) map.push_back(quint32(n));
    std::string s =
        "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
        "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    for (size_t i = 0; i < map.size(); i += 100) {
      const size_t n = std::min<size_t>(100, map.size() - i);
      putInt(s, qint64(n));
      s += " beginbfchar\n";
      for (size_t k = i; k < i + n; ++k) {
        s += '<';
        putHex4(s, map[k]);
        s += "><";
        for (QChar c : f.text[f.glyphOf[map[k]]]) putHex4(s, c.unicode());
        s += ">\n";
      }
      s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return s;
  }

  PdfFile& file_;
  SharedFaces* shared_;
  std::vector<std::unique_ptr<PdfFont>> fonts_;
  std::vector<std::shared_ptr<FaceGlyphs>> glyphs_;  // keeps the file's faces' glyphs
  QHash<QString, PdfFont*> byFace_;
  std::vector<std::pair<Font, PdfFont*>> byModel_;
  Font lastModelKey_;
  PdfFont* lastModel_ = nullptr;
};

// ---- images and transparency ----

// An image as written: its dictionaries' entries and its deflated samples (and alpha).
struct ImageParts {
  std::string entries, pixels;     // the mask's reference goes after the entries
  std::string maskEntries, alpha;  // empty: opaque
};

// The images written for the files of one run, by cache key.
using SharedImages = std::map<qint64, std::shared_ptr<const ImageParts>>;

class Images {
 public:
  Images(PdfFile& file, SharedImages* shared) : file_(file), shared_(shared) {}

  // The resource number of the image (/Im<number>), written on first use.
  int number(const QImage& image) {
    const auto it = byKey_.find(image.cacheKey());
    if (it != byKey_.end()) return it->second.first;
    std::shared_ptr<const ImageParts> parts;
    if (shared_) {
      const auto known = shared_->find(image.cacheKey());
      if (known != shared_->end()) parts = known->second;
    }
    if (!parts) {
      parts = std::make_shared<const ImageParts>(partsOf(image));
      // a run keeps the few images its files repeat (a bank's logo), not every one
      if (shared_ && shared_->size() < 32) shared_->emplace(image.cacheKey(), parts);
    }
    return add(image.cacheKey(), parts);
  }

  // The image's number in this file, or the one it would take.
  int numberFor(qint64 key, int next) const {
    const auto it = byKey_.find(key);
    return it != byKey_.end() ? it->second.first : next;
  }
  int count() const { return int(byKey_.size()); }
  const std::shared_ptr<const ImageParts>& partsOf(qint64 key) const { return parts_.at(key); }
  // An image that a page written elsewhere shows.
  void take(qint64 key, const std::shared_ptr<const ImageParts>& parts) {
    if (byKey_.find(key) == byKey_.end()) add(key, parts);
  }

  void putResources(std::string& s) const {
    if (byKey_.empty()) return;
    s += "/XObject<<";
    for (const auto& [key, v] : byKey_) {
      s += "/Im";
      putInt(s, v.first);
      s += ' ';
      putRef(s, v.second);
    }
    s += ">>";
  }

 private:
  ImageParts partsOf(const QImage& source) {
    const bool gray = source.isGrayscale() && !source.hasAlphaChannel();
    const QImage img =
        source.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    std::string pixels(size_t(w) * size_t(h) * (gray ? 1 : 3), '\0'), alpha;
    bool translucent = false;
    if (!gray) alpha.resize(size_t(w) * size_t(h));
    char* rgb = pixels.data();
    char* a = alpha.data();
    for (int y = 0; y < h; ++y) {
      if (gray) {
        std::memcpy(rgb + size_t(y) * size_t(w), img.constScanLine(y), size_t(w));
        continue;
      }
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const QRgb c = line[x];
        *rgb++ = char(qRed(c));
        *rgb++ = char(qGreen(c));
        *rgb++ = char(qBlue(c));
        *a++ = char(qAlpha(c));
        translucent |= qAlpha(c) != 255;
      }
    }
    ImageParts parts;
    std::string& s = parts.maskEntries;
    if (translucent) {
      s = "/Type/XObject/Subtype/Image/Width ";
      putInt(s, w);
      s += "/Height ";
      putInt(s, h);
      s += "/ColorSpace/DeviceGray/BitsPerComponent 8/Interpolate true";
      parts.alpha = file_.deflate(alpha);
    }
    std::string& e = parts.entries;
    e = "/Type/XObject/Subtype/Image/Width ";
    putInt(e, w);
    e += "/Height ";
    putInt(e, h);
    e += gray ? "/ColorSpace/DeviceGray" : "/ColorSpace/DeviceRGB";
    e += "/BitsPerComponent 8/Interpolate true";
    parts.pixels = file_.deflate(pixels);
    return parts;
  }

  int add(qint64 key, const std::shared_ptr<const ImageParts>& parts) {
    const int object = writeImage(*parts);
    const int n = int(byKey_.size()) + 1;
    byKey_.emplace(key, std::make_pair(n, object));
    parts_.emplace(key, parts);
    return n;
  }

  int writeImage(const ImageParts& parts) {
    int mask = 0;
    if (!parts.maskEntries.empty()) {
      mask = file_.reserve();
      file_.stream(mask, parts.alpha, parts.maskEntries, true);
    }
    const int object = file_.reserve();
    std::string s = parts.entries;
    if (mask) {
      s += "/SMask ";
      putRef(s, mask);
    }
    file_.stream(object, parts.pixels, s, true);
    return object;
  }

  PdfFile& file_;
  SharedImages* shared_;
  std::map<qint64, std::pair<int, int>> byKey_;  // cache key -> (number, object)
  std::map<qint64, std::shared_ptr<const ImageParts>> parts_;
};

// Graphics states for translucent colours, by (fill alpha, stroke alpha).
class Alphas {
 public:
  int number(int fill, int stroke) {
    const int key = fill * 256 + stroke;
    const auto it = byKey_.find(key);
    if (it != byKey_.end()) return it->second;
    const int n = int(byKey_.size()) + 1;
    byKey_.emplace(key, n);
    return n;
  }
  int numberFor(int key, int next) const {
    const auto it = byKey_.find(key);
    return it != byKey_.end() ? it->second : next;
  }
  int count() const { return int(byKey_.size()); }

  void putResources(std::string& s) const {
    if (byKey_.empty()) return;
    s += "/ExtGState<<";
    for (const auto& [key, n] : byKey_) {
      s += "/GS";
      putInt(s, n);
      s += "<</ca ";
      putNum(s, (key / 256) / 255.0, 3);
      s += "/CA ";
      putNum(s, (key % 256) / 255.0, 3);
      s += ">>";
    }
    s += ">>";
  }

 private:
  std::map<int, int> byKey_;
};

// ---- one page ----

inline bool overlaps(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
         b.top() < a.bottom();
}

QRectF ref(const QRectF& mm) {
  return QRectF(mmToRef(mm.left()), mmToRef(mm.top()), mmToRef(mm.width()), mmToRef(mm.height()));
}
QPointF ref(const QPointF& mm) { return QPointF(mmToRef(mm.x()), mmToRef(mm.y())); }

struct Glyph {
  quint32 id;
  double x, y;  // origin on the baseline, reference units
};

class PageContent {
 public:
  PageContent(std::string& out, Fonts& fonts, Images& images, Alphas& alphas)
      : s_(out), fonts_(fonts), images_(images), alphas_(alphas) {}

  void draw(const Item& item) {
    if (const TextItem* t = std::get_if<TextItem>(&item)) {
      text(*t);
      return;
    }
    flush();
    std::visit(
        [this](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, LineItem>)
            line(it);
          else if constexpr (std::is_same_v<T, RectItem>)
            rect(it);
          else if constexpr (std::is_same_v<T, ImageItem>)
            image(it);
          else if constexpr (std::is_same_v<T, BarcodeItem>)
            barcode(it);
        },
        item);
  }

  // The resources the page's operators name (with repeats).
  struct Uses {
    std::vector<PdfFont*> fonts;
    std::vector<qint64> images;
    std::vector<int> alphas;
  } uses;

  // Draws the texts gathered so far.
  void flush() {
    if (!run_.empty())
      glyphs(*batchFont_, batchSize_, batchColor_, run_.data(), run_.size(), false, false);
    run_.clear();
    flushParts();
  }

 private:
  // ---- graphics state ----
  struct State {
    QRgb fill = qRgb(0, 0, 0), stroke = qRgb(0, 0, 0);
    int fillAlpha = 255, strokeAlpha = 255;
    double lineWidth = 1;
  };

  void putColor(QRgb c, bool stroke) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r == g && g == b) {
      putNum(s_, r / 255.0, 3);
      s_ += stroke ? " G\n" : " g\n";
      return;
    }
    putNum(s_, r / 255.0, 3);
    s_ += ' ';
    putNum(s_, g / 255.0, 3);
    s_ += ' ';
    putNum(s_, b / 255.0, 3);
    s_ += stroke ? " RG\n" : " rg\n";
  }
  void setAlphas(int fill, int stroke) {
    if (fill == state_.fillAlpha && stroke == state_.strokeAlpha) return;
    state_.fillAlpha = fill;
    state_.strokeAlpha = stroke;
    s_ += "/GS";
    putInt(s_, alphas_.number(fill, stroke));
    uses.alphas.push_back(fill * 256 + stroke);
    s_ += " gs\n";
  }
  void setFill(const QColor& c) {
    const QRgb rgb = c.rgb() | 0xFF000000u;
    setAlphas(c.alpha(), state_.strokeAlpha);
    if (rgb == state_.fill) return;
    state_.fill = rgb;
    putColor(rgb, false);
  }
  void setStroke(const QColor& c, double width) {
    const QRgb rgb = c.rgb() | 0xFF000000u;
    setAlphas(state_.fillAlpha, c.alpha());
    if (rgb != state_.stroke) {
      state_.stroke = rgb;
      putColor(rgb, true);
    }
    if (width != state_.lineWidth) {
      state_.lineWidth = width;
      putNum(s_, width);
      s_ += " w\n";
    }
  }
  void save() {
    s_ += "q\n";
    saved_.push_back(state_);
  }
  void restore() {
    s_ += "Q\n";
    state_ = saved_.back();
    saved_.pop_back();
  }

  void point(double x, double y) {
    putNum(s_, x);
    s_ += ' ';
    putNum(s_, y);
  }
  void rectPath(const QRectF& r) {
    point(r.x(), r.y());
    s_ += ' ';
    point(r.width(), r.height());
    s_ += " re\n";
  }
  void path(const QPainterPath& p) {
    int start = -1;
    for (int i = 0; i < p.elementCount(); ++i) {
      const QPainterPath::Element& e = p.elementAt(i);
      if (e.isMoveTo()) {
        if (start >= 0) closeIfClosed(p, start, i - 1);
        start = i;
        point(e.x, e.y);
        s_ += " m\n";
      } else if (e.isLineTo()) {
        point(e.x, e.y);
        s_ += " l\n";
      } else if (e.isCurveTo() && i + 2 < p.elementCount()) {
        point(e.x, e.y);
        s_ += ' ';
        point(p.elementAt(i + 1).x, p.elementAt(i + 1).y);
        s_ += ' ';
        point(p.elementAt(i + 2).x, p.elementAt(i + 2).y);
        s_ += " c\n";
        i += 2;
      }
    }
    if (start >= 0) closeIfClosed(p, start, p.elementCount() - 1);
  }
  void closeIfClosed(const QPainterPath& p, int first, int last) {
    if (last > first && QPointF(p.elementAt(first)) == QPointF(p.elementAt(last))) s_ += "h\n";
  }

  // ---- texts ----

  // A line with glyphs across its box's edge: its glyphs partGlyphs_[first, first +
  // count), the inks of those that cross partInks_[firstInk, firstInk + inkCount).
  struct Part {
    QRectF clip;
    size_t first, count;
    size_t firstInk, inkCount;
  };

  void text(const TextItem& t) {
    const TextLayout layout = layoutText(t);
    if (layout.lines.empty()) return;
    if (t.font.underline) {  // underlines come with the shaper's drawing
      shaped(t, layout, layout.lines.size());
      return;
    }
    const QRectF clip = ref(t.box);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const TextLine& l = layout.lines[i];
      if (!plainGlyphs(t.font, l.text, glyphs_, xs_, inks_)) {
        shaped(t, layout, i);
        continue;
      }
      PdfFont& font = fonts_.forFont(t.font);
      if (batchFont_ != &font || batchColor_ != t.color || batchModel_ != t.font) {
        flush();
        batchFont_ = &font;
        batchModel_ = t.font;
        batchColor_ = t.color;
        batchSize_ = rawFont(t.font).pixelSize();
      }
      const double ox = mmToRef(l.rect.left()), oy = std::round(mmToRef(l.baseline));
      line_.clear();
      const size_t inkStart = partInks_.size();
      for (qsizetype k = 0; k < glyphs_.size(); ++k) {
        // Glyph origins on the reference grid, as the painter places them.
        const Glyph g{glyphs_[k], std::round(ox + xs_[k]), oy};
        const QRectF& inkAt = inks_[k];
        if (inkAt.isEmpty()) {  // a blank: kept for the text's sake where it is inside
          if (!layout.clipped || (g.x >= clip.left() && g.x < clip.right())) {
            font.use(g.id, l.text[k]);
            line_.push_back(g);
          }
          continue;
        }
        if (layout.clipped) {
          const QRectF ink = inkAt.translated(g.x, g.y);
          if (!overlaps(ink, clip)) continue;  // nothing of it shows
          if (!clip.contains(ink)) partInks_.push_back(ink);
        }
        font.use(g.id, l.text[k]);
        line_.push_back(g);
      }
      // A line with glyphs across its box's edge goes under the clip whole, so that its
      // text stays in one piece for a reader; the glyphs inside look the same either way.
      if (partInks_.size() > inkStart) {
        parts_.push_back(
            {clip, partGlyphs_.size(), line_.size(), inkStart, partInks_.size() - inkStart});
        partGlyphs_.insert(partGlyphs_.end(), line_.begin(), line_.end());
      } else {
        run_.insert(run_.end(), line_.begin(), line_.end());
      }
    }
  }

  // The glyphs that cross their box's edge, under one clip made of all their boxes,
  // but for those that reach into another one's box: these get their own clip.
  void flushParts() {
    if (parts_.empty()) return;
    std::vector<const Part*> shared, alone;
    for (const Part& a : parts_) {
      bool apart = false;
      for (size_t k = a.firstInk; k < a.firstInk + a.inkCount && !apart; ++k)
        for (const Part& b : parts_)
          if (&b != &a && overlaps(partInks_[k], b.clip)) {
            apart = true;
            break;
          }
      (apart ? alone : shared).push_back(&a);
    }
    if (!shared.empty()) {
      save();
      std::vector<Glyph> run;
      for (const Part* a : shared) {
        rectPath(a->clip);
        run.insert(run.end(), partGlyphs_.begin() + qsizetype(a->first),
                   partGlyphs_.begin() + qsizetype(a->first + a->count));
      }
      s_ += "W n\n";
      glyphs(*batchFont_, batchSize_, batchColor_, run.data(), run.size(), false, false);
      restore();
    }
    for (const Part* a : alone) {
      save();
      rectPath(a->clip);
      s_ += "W n\n";
      glyphs(*batchFont_, batchSize_, batchColor_, partGlyphs_.data() + a->first, a->count, false,
             false);
      restore();
    }
    parts_.clear();
    partGlyphs_.clear();
    partInks_.clear();
  }

  // Line `only` of the layout through the shaper (all lines when `only` is past the
  // end): its glyph runs, each in the face the shaper chose.
  void shaped(const TextItem& t, const TextLayout& layout, size_t only) {
    flush();
    if (layout.clipped) {
      save();
      rectPath(ref(t.box));
      s_ += "W n\n";
    }
    const QFont& qf = qtFont(t.font);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      if (only < layout.lines.size() && i != only) continue;
      const TextLine& l = layout.lines[i];
      QTextLayout tl(l.text, qf);
      QTextOption opt;
      opt.setWrapMode(QTextOption::NoWrap);
      tl.setTextOption(opt);
      tl.beginLayout();
      QTextLine line = tl.createLine();
      if (!line.isValid()) {
        tl.endLayout();
        continue;
      }
      line.setLineWidth(1e9);
      tl.endLayout();
      const double ox = mmToRef(l.rect.left()), base = mmToRef(l.baseline);
      // The characters behind each glyph, for the text's map: a glyph that is some
      // character's own; otherwise (a ligature, say) the characters it is drawn for.
      using Occurrence = std::tuple<QString, quint32, long long>;
      auto where = [](double x) { return std::llround(x * 16); };
      std::map<Occurrence, QString> chars;
      bool charsFound = false;
      auto findChars = [&] {
        charsFound = true;
        for (qsizetype k = 0; k < l.text.size(); ++k)
          for (const QGlyphRun& run : tl.glyphRuns(int(k), 1)) {
            const QString face = faceKey(run.rawFont());
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> pos = run.positions();
            for (qsizetype j = 0; j < ids.size() && j < pos.size(); ++j)
              chars[{face, ids[j], where(pos[j].x())}] += l.text[k];
          }
      };
      for (const QGlyphRun& run : tl.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        PdfFont& font = fonts_.forRaw(raw);
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        // The characters of the line that map to a glyph of this face one to one.
        std::vector<Glyph> gl;
        gl.reserve(size_t(ids.size()));
        for (qsizetype k = 0; k < ids.size() && k < pos.size(); ++k)
          gl.push_back({ids[k], ox + pos[k].x(), base + pos[k].y() - line.ascent()});
        if (font.program) {
          // Each character's own glyph, where characters and glyphs pair one to one.
          std::vector<quint32> nominal(size_t(l.text.size()));
          int count = int(l.text.size());
          if (!raw.glyphIndexesForChars(l.text.constData(), count, nominal.data(), &count) ||
              count != l.text.size())
            count = 0;
          for (qsizetype k = 0; k < ids.size() && k < pos.size(); ++k) {
            if (!font.known(ids[k])) {
              const auto own = std::find(nominal.begin(), nominal.begin() + count, ids[k]);
              if (own != nominal.begin() + count) {
                font.use(ids[k], l.text[own - nominal.begin()]);
                continue;
              }
              if (!charsFound) findChars();
              const auto c = chars.find({faceKey(raw), ids[k], where(pos[k].x())});
              if (c != chars.end()) {
                font.use(ids[k], c->second);
                continue;
              }
            }
            font.use(ids[k], QString());
          }
        }
        const bool bold = t.font.bold && raw.weight() < QFont::DemiBold;
        const bool italic = t.font.italic && raw.style() == QFont::StyleNormal;
        glyphs(font, raw.pixelSize(), t.color, gl.data(), gl.size(), bold, italic);
      }
      if (t.font.underline) {
        const QFontMetricsF& fm = fontMetrics(t.font);
        const double thickness = fm.lineWidth();
        const double y = base + std::ceil(fm.underlinePos()) + 0.5;
        const double x0 = std::floor(ox), x1 = std::floor(ox + line.naturalTextWidth());
        setFill(t.color);
        rectPath(QRectF(x0, y - thickness / 2, x1 - x0, thickness));
        s_ += "f\n";
      }
    }
    if (layout.clipped) restore();
  }

  // One text object: the glyphs in the face at `size` (reference units), each at its
  // own position; consecutive glyphs of a baseline share one show operator.
  void glyphs(PdfFont& font, double size, const QColor& color, const Glyph* gl, size_t n, bool bold,
              bool italic) {
    if (n == 0) return;
    if (!font.program) {
      outlines(font, size, color, gl, n);
      return;
    }
    setFill(color);
    if (bold) {
      save();
      setStroke(color, size / 24);
      s_ += "2 Tr\n";
    }
    s_ += "BT\n/F";
    putInt(s_, font.number);
    uses.fonts.push_back(&font);
    s_ += ' ';
    putNum(s_, size);
    s_ += " Tf\n";
    const double perUnit = size / 1000.0;
    double lineX = 0, lineY = 0, pen = 0;
    bool open = false;
    for (size_t i = 0; i < n; ++i) {
      const Glyph& g = gl[i];
      if (!open || g.y != lineY) {
        if (open) s_ += ">]TJ\n";
        if (!open || italic) {
          s_ += italic ? "1 0 0.2126 -1 " : "1 0 0 -1 ";
          point(g.x, g.y);
          s_ += " Tm\n[<";
        } else {
          point(g.x - lineX, lineY - g.y);
          s_ += " Td\n[<";
        }
        open = true;
        lineX = pen = g.x;
        lineY = g.y;
      } else if (std::abs(g.x - pen) > kPenSlack) {
        const long long adjust = std::llround((pen - g.x) / perUnit);
        s_ += '>';
        putInt(s_, adjust);
        s_ += '<';
        pen -= double(adjust) * perUnit;
      }
      putHex4(s_, font.codeOf(g.id));
      pen += font.width(g.id) * perUnit;
    }
    s_ += ">]TJ\nET\n";
    if (bold) restore();
  }

  // Glyphs of a face whose program cannot be embedded, as filled outlines.
  void outlines(PdfFont& font, double size, const QColor& color, const Glyph* gl, size_t n) {
    QRawFont raw = font.raw;
    raw.setPixelSize(size);
    QPainterPath all;
    for (size_t i = 0; i < n; ++i)
      all.addPath(raw.pathForGlyph(gl[i].id).translated(gl[i].x, gl[i].y));
    if (all.isEmpty()) return;
    setFill(color);
    path(all);
    s_ += "f\n";
  }

  // ---- the other items ----

  void line(const LineItem& l) {
    setStroke(l.color, mmToRef(l.widthMm));
    const QPointF a = ref(l.from), b = ref(l.to);
    point(a.x(), a.y());
    s_ += " m ";
    point(b.x(), b.y());
    s_ += " l S\n";
  }

  void rect(const RectItem& r) {
    const bool stroke = r.penWidthMm > 0, fill = r.fill.alpha() != 0;
    if (!stroke && !fill) return;
    if (fill) setFill(r.fill);
    if (stroke) setStroke(r.penColor, mmToRef(r.penWidthMm));
    const QRectF box = ref(r.box);
    if (r.radiusMm > 0) {
      QPainterPath p;
      p.addRoundedRect(box, mmToRef(r.radiusMm), mmToRef(r.radiusMm));
      path(p);
    } else {
      rectPath(box);
    }
    s_ += stroke && fill ? "B\n" : fill ? "f\n" : "S\n";
  }

  void image(const ImageItem& i) {
    if (i.image.isNull() || i.box.isEmpty()) return;
    QRectF target = ref(i.box);
    if (i.keepAspect) {
      const QSizeF sz = QSizeF(i.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
      target = QRectF(target.left() + (target.width() - sz.width()) / 2,
                      target.top() + (target.height() - sz.height()) / 2, sz.width(), sz.height());
    }
    const int n = images_.number(i.image);
    uses.images.push_back(i.image.cacheKey());
    s_ += "q ";
    putNum(s_, target.width());
    s_ += " 0 0 ";
    putNum(s_, -target.height());
    s_ += ' ';
    point(target.left(), target.bottom());
    s_ += " cm /Im";
    putInt(s_, n);
    s_ += " Do Q\n";
  }

  void barcode(const BarcodeItem& b) {
    const std::vector<QRectF> bars = barcodeBars(b);
    if (bars.empty()) return;
    setFill(b.color);
    for (const QRectF& bar : bars) rectPath(ref(bar));
    s_ += "f\n";
  }

  std::string& s_;
  Fonts& fonts_;
  Images& images_;
  Alphas& alphas_;
  State state_;
  std::vector<State> saved_;

  PdfFont* batchFont_ = nullptr;
  Font batchModel_;
  QColor batchColor_;
  double batchSize_ = 0;
  std::vector<Glyph> run_, partGlyphs_, line_;
  std::vector<QRectF> partInks_;
  std::vector<Part> parts_;
  QList<quint32> glyphs_;
  QList<double> xs_;
  QList<QRectF> inks_;
};

}  // namespace

// The parts of a file written a page at a time.
// A page as written: its deflated contents, its size and the resources it names by
// number, for another file of the run to take whole.
struct WrittenPage {
  std::string content;
  double width = 0, height = 0;
  std::vector<std::pair<std::shared_ptr<FaceGlyphs>, int>> fonts;
  std::vector<std::tuple<qint64, int, std::shared_ptr<const ImageParts>>> images;
  std::vector<std::pair<int, int>> alphas;  // (key, number)
};

struct PdfRun::Impl {
  SharedFaces faces;
  SharedImages images;
  std::vector<WrittenPage> lastFile;  // the pages of the file last finished
};

PdfRun::PdfRun() : d_(std::make_unique<Impl>()) {}
PdfRun::~PdfRun() = default;

struct PdfPages::Impl {
  Impl(QIODevice& device, const PdfInfo& info, SharedFaces* faces, SharedImages* shared,
       std::vector<WrittenPage>* lastFile)
      : lastFile(lastFile),
        file(device),
        fonts(file, faces),
        images(file, shared),
        info(info),
        catalog(file.reserve()),
        pagesObject(file.reserve()),
        resources(file.reserve()),
        infoObject(file.reserve()) {
    file.buffer() += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  }
  std::vector<WrittenPage>* lastFile;  // the run's, when given
  std::vector<WrittenPage> written;    // this file's pages, for the run
  PdfFile file;
  Fonts fonts;
  Images images;
  Alphas alphas;
  PdfInfo info;
  const int catalog, pagesObject, resources, infoObject;
  std::vector<int> pageObjects;
  std::string content, s;
};

PdfPages::PdfPages(QIODevice& device, const PdfInfo& info)
    : d_(std::make_unique<Impl>(device, info, info.run ? &info.run->d_->faces : nullptr,
                                info.run ? &info.run->d_->images : nullptr,
                                info.run ? &info.run->d_->lastFile : nullptr)) {}
PdfPages::~PdfPages() = default;

int PdfPages::pageCount() const { return int(d_->pageObjects.size()); }

namespace {

// The page object over contents already written.
void putPage(PdfPages::Impl& d, std::string_view deflated, double width, double height);

}  // namespace

void PdfPages::add(const Page& page) {
  Impl& d = *d_;
  std::string& content = d.content;
  const QSizeF mm = page.sizeMm();
  const double width = mmToPoints(mm.width()), height = mmToPoints(mm.height());
  content.clear();
  content += "0.06 0 0 -0.06 0 ";
  putNum(content, height, 3);
  content += " cm\n";
  PageContent::Uses uses;
  {
    PageContent painter(content, d.fonts, d.images, d.alphas);
    for (const Item& item : page.items) painter.draw(item);
    painter.flush();
    uses = std::move(painter.uses);
  }
  const std::string_view deflated = d.file.deflate(content);
  if (d.lastFile) {
    // what another file of the run needs to take the page as written
    WrittenPage w;
    w.content = deflated;
    w.width = width;
    w.height = height;
    for (PdfFont* f : uses.fonts)
      if (std::none_of(w.fonts.begin(), w.fonts.end(),
                       [f](const auto& u) { return u.second == f->number; }))
        w.fonts.emplace_back(d.fonts.glyphsOf(*f), f->number);
    for (qint64 key : uses.images)
      if (std::none_of(w.images.begin(), w.images.end(),
                       [key](const auto& u) { return std::get<0>(u) == key; }))
        w.images.emplace_back(key, d.images.numberFor(key, 0), d.images.partsOf(key));
    for (int key : uses.alphas)
      if (std::none_of(w.alphas.begin(), w.alphas.end(),
                       [key](const auto& u) { return u.first == key; }))
        w.alphas.emplace_back(key, d.alphas.numberFor(key, 0));
    d.written.push_back(std::move(w));
  }
  putPage(d, deflated, width, height);
  static_assert(kPointsPerRef == 0.06, "the page transformation above");
}

int PdfPages::lastFilePages() const { return d_->lastFile ? int(d_->lastFile->size()) : 0; }

bool PdfPages::addWritten(int index) {
  Impl& d = *d_;
  if (!d.lastFile || index < 0 || index >= int(d.lastFile->size())) return false;
  const WrittenPage& w = (*d.lastFile)[size_t(index)];
  // Every resource the page names must have, or take, the same number here.
  int next = d.fonts.count();
  for (const auto& [g, n] : w.fonts)
    if (d.fonts.numberFor(*g, next + 1) != n || (n == next + 1 && ++next != n)) return false;
  next = d.images.count();
  for (const auto& [key, n, parts] : w.images)
    if (d.images.numberFor(key, next + 1) != n || (n == next + 1 && ++next != n)) return false;
  next = d.alphas.count();
  for (const auto& [key, n] : w.alphas)
    if (d.alphas.numberFor(key, next + 1) != n || (n == next + 1 && ++next != n)) return false;
  for (const auto& [g, n] : w.fonts) d.fonts.take(g);
  for (const auto& [key, n, parts] : w.images) d.images.take(key, parts);
  for (const auto& [key, n] : w.alphas) d.alphas.number(key / 256, key % 256);
  putPage(d, w.content, w.width, w.height);
  return true;
}

namespace {

void putPage(PdfPages::Impl& d, std::string_view deflated, double width, double height) {
  std::string& s = d.s;
  const int contents = d.file.reserve(), pageObject = d.file.reserve();
  d.file.stream(contents, deflated, {}, true);
  s = "/Type/Page/Parent ";
  putRef(s, d.pagesObject);
  s += "/MediaBox[0 0 ";
  putNum(s, width);
  s += ' ';
  putNum(s, height);
  s += "]/Resources ";
  putRef(s, d.resources);
  s += "/Contents ";
  putRef(s, contents);
  d.file.dictionary(pageObject, s);
  d.pageObjects.push_back(pageObject);
}

}  // namespace

void PdfPages::finish() {
  Impl& d = *d_;
  if (d.lastFile) *d.lastFile = std::move(d.written);
  std::string& s = d.s;
  d.fonts.write();

  s = "/ProcSet[/PDF/Text/ImageB/ImageC]";
  bool anyFont = false;
  for (const auto& f : d.fonts.all())
    if (f->program) {
      if (!anyFont) s += "/Font<<";
      anyFont = true;
      s += "/F";
      putInt(s, f->number);
      s += ' ';
      putRef(s, f->object);
    }
  if (anyFont) s += ">>";
  d.images.putResources(s);
  d.alphas.putResources(s);
  d.file.dictionary(d.resources, s);

  s = "/Type/Pages/Count ";
  putInt(s, qint64(d.pageObjects.size()));
  s += "/Kids[";
  for (size_t i = 0; i < d.pageObjects.size(); ++i) {
    if (i) s += ' ';
    putRef(s, d.pageObjects[i]);
  }
  s += ']';
  d.file.dictionary(d.pagesObject, s);

  s = "/Type/Catalog/Pages ";
  putRef(s, d.pagesObject);
  d.file.dictionary(d.catalog, s);

  const QDateTime now = QDateTime::currentDateTimeUtc();
  s = "/Title ";
  putTextString(s, d.info.title);
  s += "/Creator ";
  putTextString(s, d.info.creator);
  s += "/Producer ";
  putTextString(s, d.info.creator);
  s += "/CreationDate(D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z)";
  d.file.dictionary(d.infoObject, s);

  QCryptographicHash id(QCryptographicHash::Md5);
  id.addData(QByteArray::number(now.toMSecsSinceEpoch()));
  id.addData(d.info.title.toUtf8());
  id.addData(QByteArray::number(d.file.position()));
  d.file.finish(d.catalog, d.infoObject, id.result());
}

void writePdfFile(const Document& doc, QIODevice& device, const PdfInfo& info) {
  PdfPages pages(device, info);
  for (const Page& page : doc.pages) pages.add(page);
  pages.finish();
}

}  // namespace reports
