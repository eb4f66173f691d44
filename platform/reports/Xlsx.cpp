/*
 * Turns a data set into a one-sheet .xlsx package: XML parts deflated with zlib and stored in a
 * ZIP archive. exportXlsx checks its arguments, then has writeSheet build the whole worksheet in
 * memory as deflated bytes, and writePackage adds the small fixed parts around it. The sheet is
 * made first because the styles part needs the formats it registered in Styles, and because each
 * local ZIP header carries sizes and checksum ahead of the data. Rows pass through one reused text
 * buffer, so memory holds their compressed form rather than their full markup. Failures leave as
 * ReportError.
 */
#include "platform/reports/Xlsx.h"

#include <zlib.h>

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/reports/ReportError.h"
#include "platform/data/DataSet.h"
#include "platform/system/SafeFile.h"

namespace reports {

CellKind cellKindFor(data::FieldType type) {
  using data::FieldType;
  switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
      return CellKind::Number;
    case FieldType::Date:
      return CellKind::Date;
    case FieldType::DateTime:
      return CellKind::DateTime;
    case FieldType::Time:
      return CellKind::Time;
    // Blank makes writeSheet skip the cells, but the column keeps its place and its caption.
    case FieldType::Blob:
      return CellKind::Blank;
    default:
      return CellKind::Text;
  }
}

namespace {

constexpr int kMaxCellChars = 32767;  // the format's limit for one cell
constexpr int kMaxRows = 1048576;     // rows of a sheet, the header included
constexpr int kMaxColumns = 16384;
constexpr double kDefaultWidth = 8.43;  // a column the user never widened
// 256 KiB; writeSheet tests it after a whole row, so the buffer may run past it by one row.
constexpr size_t kFlushAt = 1 << 18;    // bytes of sheet markup handed to zlib at a time

QString writeError(const QString& path, const QString& why) {
  return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
      .arg(QFileInfo(path).absoluteFilePath(), why);
}

// ---------------------------------------------------------------------------------
// Markup

void appendNumber(std::string& out, double d) {
  // to_chars ignores the locale, so the decimal mark is a point as XML needs, and it gives the
  // shortest digits that read back as the same double. 100000 comes out as 1e+05, which is still a
  // valid cell number.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, r.ptr);
}

void appendInt(std::string& out, long long n) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

// Characters appendNumber would write, used for the column width: 1234.5 counts 6. A display
// format with grouping or fixed decimals is not taken into account.
int numberLength(double d) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return int(r.ptr - buf);
}

// UTF-16 to escaped UTF-8 markup: & < > always, " too in attributes; characters
// XML 1.0 does not allow are dropped, unpaired surrogates become U+FFFD, and a
// carriage return is kept as a reference (a reader would turn it into a line feed).
void appendEscaped(std::string& out, QStringView s, bool attribute = false) {
  // The limit counts UTF-16 units of the source text, before escaping, so an & uses one unit
  // though it becomes five bytes. Longer text is cut here without an error.
  const qsizetype n = std::min<qsizetype>(s.size(), kMaxCellChars);
  const char16_t* p = s.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = p[i];
    if (c < 0x80) {
      if (c >= 0x20) {
        switch (c) {
          case '&':
            out.append("&amp;", 5);
            break;
          case '<':
            out.append("&lt;", 4);
            break;
          case '>':
            out.append("&gt;", 4);
            break;
          case '"':
            if (attribute)
              out.append("&quot;", 6);
            else
              out.push_back('"');
            break;
          default:
            out.push_back(char(c));
        }
      } else if (c == '\t' || c == '\n') {
        out.push_back(char(c));
      } else if (c == '\r') {
        out.append("&#13;", 5);
      }
      continue;
    }
    // The bound is n, not the text's full size: a pair split by the cell limit loses its second
    // half and falls to the next branch as U+FFFD. A whole pair is joined, e.g. D83D DE00 gives
    // 0xF400 + 0x200 + 0x10000 = U+1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    } else if (c == 0xFFFE || c == 0xFFFF) {
      continue;
    }
    // The branches write the lead byte and the middle ones; the last byte is the same for every
    // length and is pushed after them. U+00E3 gives C3 here, then A3.
    if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

std::string columnName(int c) {  // 0 -> A, 25 -> Z, 26 -> AA
  std::string s;
  // Base 26 without a zero digit, hence the c - 1 in both places. For 26: c is 27, 26 % 26 gives
  // A, 26 / 26 leaves 1, which gives the second A. Column 701 is ZZ and 702 is AAA.
  for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
  return s;
}

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A text cell written inline, so rows stream out without a table of strings.
void appendTextCell(std::string& out, const std::string& ref, QStringView s, int style = 0) {
  out.append("<c r=\"", 6);
  out.append(ref);
  if (style) {
    out.append("\" s=\"", 5);
    appendInt(out, style);
  }
  // Looks at the last character that will be written, not the last of the text, because
  // appendEscaped cuts at the limit. Without xml:space a reader may drop blanks at the ends.
  if (isSpace(s.front()) || isSpace(s.at(std::min<qsizetype>(s.size(), kMaxCellChars) - 1)))
    out.append("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
  else
    out.append("\" t=\"inlineStr\"><is><t>");
  appendEscaped(out, s);
  out.append("</t></is></c>", 13);
}

// Days of the 1900 date system: 1900-01-01 is 1, and the calendar counts a 29th of
// February 1900 (serial 60), so days from 1900-03-01 on are one more.
long long dateSerial(const QDate& d) {
  static const qint64 jd1900 = QDate(1899, 12, 31).toJulianDay();
  static const qint64 jdMarch = QDate(1900, 3, 1).toJulianDay();
  const qint64 jd = d.toJulianDay();
  // 1900-02-28 gives 59 and 1900-03-01 gives 60 + 1 = 61; serial 60 is left unused.
  return jd - jd1900 + (jd >= jdMarch ? 1 : 0);
}

// The part of a day gone by, from 0 up to but not including 1: 18:00 gives 64800 / 86400 = 0.75.
// Added to dateSerial it makes a date-time.
double dayFraction(const QTime& t) {
  return (t.hour() * 3600 + t.minute() * 60 + (t.second() + t.msec() / 1000.0)) / 86400.0;
}

// A column width as the file keeps it: whole pixels of a 7-pixel digit, plus padding.
double storedWidth(double chars) {
  // The default 8.43 gives trunc(59.51) + 5 = 64 pixels, and 64 / 7 cut to a 256th is stored as
  // 9.140625. Below one character the scale is 12 pixels per unit with no separate padding, so
  // both formulas meet at 12 pixels for a width of 1.
  const double px = chars < 1 ? std::trunc(chars * 12 + 0.5) : std::trunc(chars * 7 + 0.5) + 5;
  return std::trunc(px / 7 * 256) / 256;
}

// An Excel number format from a display format, when it is plainly numeric.
QString numberFormat(const QString& displayFormat) {
  if (displayFormat.isEmpty()) return {};
  for (QChar c : displayFormat)
    if (!QStringLiteral("#0,.%").contains(c)) return {};
  return displayFormat;
}

void validateSheetName(const QString& name) {
  static const QString forbidden = QStringLiteral("[]:*?/\\");
  // The length is counted in code points, so a character outside the basic plane counts as one,
  // not two. An apostrophe is refused only at the ends; the characters of the list are refused
  // anywhere.
  bool ok = !name.isEmpty() && name.toUcs4().size() <= 31 && !name.startsWith(u'\'') &&
            !name.endsWith(u'\'');
  for (QChar c : name)
    if (forbidden.contains(c)) ok = false;
  if (!ok) throw ReportError(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(name));
}

// ---------------------------------------------------------------------------------
// Deflate and the archive

class Deflater {
 public:
  explicit Deflater(int level) {
    // Zeroed allocator fields tell zlib to use its own allocation functions.
    std::memset(&z_, 0, sizeof z_);
    // Negative window bits mean no zlib header or trailer. ZIP stores deflate data this way, and
    // writeSheet relies on it to join two streams.
    if (deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw ReportError(QStringLiteral("Não foi possível iniciar a compressão da planilha."));
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses data onto out; flush is Z_NO_FLUSH, Z_SYNC_FLUSH (ends on a byte, the
  // stream open) or Z_FINISH.
  void add(std::string_view data, int flush, std::string& out) {
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(data.data()), data.size());
    size_ += data.size();
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = uInt(data.size());
    for (;;) {
      const size_t at = out.size();
      // Room for the expected output, at least 64 KiB. The string is grown first and trimmed after
      // the call; the pointer is taken again on each pass because resize may move the bytes.
      const size_t room = std::max<size_t>(deflateBound(&z_, z_.avail_in) + 64, 1 << 16);
      out.resize(at + room);
      z_.next_out = reinterpret_cast<Bytef*>(out.data() + at);
      z_.avail_out = uInt(room);
      const int rc = deflate(&z_, flush);
      out.resize(at + room - z_.avail_out);
      if (rc == Z_STREAM_ERROR) throw ReportError(QStringLiteral("Falha ao comprimir a planilha."));
      // A full output buffer may mean zlib still holds data, so another pass is made even with no
      // input left. With Z_FINISH only Z_STREAM_END proves that the last block is out. Z_BUF_ERROR
      // is not a failure here: it can come from a pass that had nothing left to do.
      if (z_.avail_in == 0 && z_.avail_out != 0 && (flush != Z_FINISH || rc == Z_STREAM_END)) break;
    }
  }
  uLong crc() const { return crc_; }
  quint64 size() const { return size_; }

 private:
  z_stream z_;
  uLong crc_ = crc32(0, nullptr, 0);
  quint64 size_ = 0;
};

// What finish() must repeat in the central directory; offset is where the entry's local header
// starts.
struct ZipEntry {
  std::string name;
  uLong crc = 0;
  quint64 compressed = 0;
  quint64 size = 0;
  quint64 offset = 0;
};

void put16(std::string& o, unsigned v) {
  o.push_back(char(v & 0xFF));
  o.push_back(char((v >> 8) & 0xFF));
}
// Low byte first, as ZIP wants: 0x04034b50 goes out as 50 4b 03 04. Bits above 32 are dropped, so
// callers compare sizes with the limit beforehand.
void put32(std::string& o, quint64 v) {
  put16(o, unsigned(v & 0xFFFF));
  put16(o, unsigned((v >> 16) & 0xFFFF));
}

// A ZIP archive of deflated entries, each written whole with its sizes in the local
// header; no ZIP64, so an archive that would need it is refused.
class ZipWriter {
 public:
  // One timestamp serves all entries. The DOS fields hold years from 1980 and seconds in steps of
  // two: 13:45:31 packs as 13, 45 and 15. An earlier year is raised to 1980 so the field cannot go
  // negative.
  ZipWriter(QIODevice& file, const QString& path, int level)
      : file_(file), path_(path), level_(level) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    dosDate_ = unsigned(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
    dosTime_ = unsigned((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
  }

  void add(const std::string& name, std::string_view data) {
    Deflater z(level_);
    std::string packed;
    z.add(data, Z_FINISH, packed);
    addDeflated(name, packed, z.crc(), z.size());
  }

  // An entry already deflated into pieces that together form one stream.
  void addDeflated(const std::string& name, std::string_view packed, uLong crc, quint64 size) {
    // Tested before any byte of the entry is written. crc and size describe the data before
    // deflation, packed.size() the data after it.
    if (size > 0xFFFFFFFFu || packed.size() > 0xFFFFFFFFu || offset_ > 0xFFFFFFFFu) tooLarge();
    ZipEntry e{name, crc, packed.size(), size, offset_};
    std::string h;
    put32(h, 0x04034b50);
    put16(h, 20);  // version needed: deflate
    put16(h, 0);   // flags
    put16(h, 8);   // deflate
    put16(h, dosTime_);
    put16(h, dosDate_);
    put32(h, e.crc);
    put32(h, e.compressed);
    put32(h, e.size);
    put16(h, unsigned(name.size()));
    put16(h, 0);
    h += name;
    write(h);
    write(packed);
    // Recorded only after both writes succeeded; the offset in e was taken before write() moved
    // offset_.
    entries_.push_back(std::move(e));
  }

  // Writes the central directory and the end record. Call it once, after the last entry: without
  // it readers find no directory, and the destructor does not write one.
  void finish() {
    std::string cd;
    for (const ZipEntry& e : entries_) {
      put32(cd, 0x02014b50);
      put16(cd, 20);  // made by: MS-DOS attributes, version 2.0
      put16(cd, 20);
      put16(cd, 0);
      put16(cd, 8);
      put16(cd, dosTime_);
      put16(cd, dosDate_);
      put32(cd, e.crc);
      put32(cd, e.compressed);
      put32(cd, e.size);
      put16(cd, unsigned(e.name.size()));
      put16(cd, 0);  // extra
      put16(cd, 0);  // comment
      put16(cd, 0);  // disk
      put16(cd, 0);  // internal attributes
      put32(cd, 0);  // external attributes
      put32(cd, e.offset);
      cd += e.name;
    }
    // Both figures are taken now, because the end record is appended to the same string and
    // write() then moves offset_.
    const quint64 cdOffset = offset_;
    const quint64 cdSize = cd.size();
    if (cdOffset + cdSize > 0xFFFFFFFFu || entries_.size() > 0xFFFF) tooLarge();
    put32(cd, 0x06054b50);
    put16(cd, 0);  // this disk
    put16(cd, 0);  // the directory's disk
    put16(cd, unsigned(entries_.size()));
    put16(cd, unsigned(entries_.size()));
    put32(cd, cdSize);
    put32(cd, cdOffset);
    put16(cd, 0);  // comment
    write(cd);
  }

 private:
  [[noreturn]] void tooLarge() const {
    throw ReportError(writeError(
        path_,
        QStringLiteral("a planilha passa de 4 GiB, o limite de um arquivo .xlsx sem ZIP64")));
  }
  void write(std::string_view data) {
    // A short write counts as a failure too. offset_ counts the bytes sent through here, so the
    // archive must begin at the device's first byte for the stored offsets to hold.
    if (file_.write(data.data(), qint64(data.size())) != qint64(data.size()))
      throw ReportError(writeError(path_, file_.errorString()));
    offset_ += data.size();
  }

  QIODevice& file_;
  QString path_;
  int level_;
  unsigned dosDate_ = 0, dosTime_ = 0;
  quint64 offset_ = 0;
  std::vector<ZipEntry> entries_;
};

// ---------------------------------------------------------------------------------
// The sheet

struct Column {
  int field = -1;
  CellKind kind = CellKind::Blank;
  int style = 0;  // index into cellXfs
  double width = kDefaultWidth;
  bool givenWidth = false;  // the caller's width, kept as it is
  std::string letters;
};

void widen(Column& c, int length) {
  // Grows only when a value does not fit, then with 5 to spare: 9 characters in 8.43 give 14,
  // after which 12 changes nothing and 15 gives 20.
  if (!c.givenWidth && length > c.width) c.width = length + 5;
}

constexpr std::string_view kXmlDecl =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The cell styles: 0 the default, then one per format code (numFmtId 164 on), the
// date kinds' own first, then the bold captions.
class Styles {
 public:
  static constexpr int kFirstFormatId = 164;

  int forFormat(const QString& code) {
    auto it = std::find(formats_.begin(), formats_.end(), code);
    // Appending leaves the indexes already handed out unchanged. With the three date formats at 1
    // to 3, a first "#,##0.00" becomes 4, and asking again gives 4.
    if (it == formats_.end()) it = formats_.insert(it, code);
    return 1 + int(it - formats_.begin());
  }
  // Moves up with each new format, so read it only after the last forFormat call.
  int caption() const { return 1 + int(formats_.size()); }
  const std::vector<QString>& formats() const { return formats_; }

 private:
  std::vector<QString> formats_{QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yyyy hh:mm:ss"),
                                QStringLiteral("hh:mm:ss")};
};

struct Sheet {
  std::string packed;  // the deflated worksheet part
  uLong crc = 0;
  quint64 size = 0;
  Styles styles;
};

// Works in three steps: resolve columns and styles, stream the rows into one deflate stream while
// widths grow, then deflate the head that states those widths. The result is complete apart from
// its ZIP header.
Sheet writeSheet(const data::DataSet& ds, const std::vector<XlsxColumn>& cols,
                 const XlsxOptions& o) {
  if (cols.size() > size_t(kMaxColumns))
    throw ReportError(QStringLiteral("A planilha comporta no máximo %1 colunas.").arg(kMaxColumns));
  Sheet sheet;
  std::vector<Column> columns(cols.size());
  std::string buf;
  buf.reserve(kFlushAt + 4096);
  std::vector<QString> captions(cols.size());
  for (size_t c = 0; c < cols.size(); ++c) {
    Column& col = columns[c];
    const XlsxColumn& def = cols[c];
    col.letters = columnName(int(c));
    if (def.width > 0) {
      col.width = def.width;
      col.givenWidth = true;
    }
    const data::Field* f = def.fieldName.isEmpty() ? nullptr : ds.findField(def.fieldName);
    captions[c] = !def.caption.isEmpty() ? def.caption : f ? f->displayLabel() : QString();
    // A column without a field keeps its letter and its caption, so the columns after it do not
    // shift.
    if (!f) continue;
    col.field = f->index();
    col.kind = def.kind.value_or(cellKindFor(f->dataType()));
    const QString& code = def.numberFormat;
    switch (col.kind) {
      case CellKind::Date:
        col.style = sheet.styles.forFormat(code.isEmpty() ? QStringLiteral("dd/mm/yyyy") : code);
        break;
      case CellKind::DateTime:
        col.style =
            sheet.styles.forFormat(code.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : code);
        break;
      case CellKind::Time:
        col.style = sheet.styles.forFormat(code.isEmpty() ? QStringLiteral("hh:mm:ss") : code);
        break;
      case CellKind::Number:
        // The column's own code is taken unchecked; only the field's display format goes through
        // numberFormat.
        if (const QString nf = code.isEmpty() ? numberFormat(f->displayFormat()) : code;
            !nf.isEmpty())
          col.style = sheet.styles.forFormat(nf);
        break;
      default:
        break;
    }
  }
  // The captions, once every format has its style (the caption style comes after them).
  std::string header;
  const std::string row1 = "1";
  for (size_t c = 0; c < cols.size(); ++c) {
    Column& col = columns[c];
    const QString& caption = captions[c];
    if (!col.givenWidth && caption.size() > col.width) col.width = caption.size() + 3;
    if (!caption.isEmpty())
      appendTextCell(header, col.letters + row1, caption,
                     o.boldCaptions ? sheet.styles.caption() : 0);
  }

  // The rows go through zlib as they are made; the head of the part, with the column
  // widths known only at the end, is deflated last and put in front: both pieces end
  // on a byte boundary (sync flush), so together they are one deflate stream.
  Deflater body(o.compressionLevel);
  std::string packedBody;
  auto flush = [&](int mode) {
    body.add(buf, mode, packedBody);
    buf.clear();
  };
  if (!header.empty()) {
    buf += "<row r=\"1\">";
    buf += header;
    buf += "</row>";
  }

  const bool byContent = o.widths == ColumnWidthRule::ByContent;
  // A data set that is not active gives the captions alone. One row is set aside for the header,
  // so at most 1048575 data rows are written.
  const int rows = std::min(ds.active() ? ds.recordCount() : 0, kMaxRows - 1);
  std::string ref;
  char rowNum[16];
  for (int r = 0; r < rows; ++r) {
    // Data row 0 is sheet row 2, below the captions, even when no caption was written.
    const auto rn = std::to_chars(rowNum, rowNum + sizeof rowNum, r + 2);
    const std::string_view rowText(rowNum, size_t(rn.ptr - rowNum));
    const size_t rowStart = buf.size();
    buf.append("<row r=\"", 8);
    buf.append(rowText);
    buf.append("\">", 2);
    const size_t cellsStart = buf.size();
    // Inside the switch below, continue means the cell is done, while break leaves the switch and
    // falls to the text code after it. Keep that difference when adding a kind.
    for (size_t c = 0; c < columns.size(); ++c) {
      Column& col = columns[c];
      if (col.field < 0 || col.kind == CellKind::Blank) continue;
      const QVariant v = ds.valueAt(r, col.field);
      // No cell at all for a null, so it reads as blank rather than as zero or empty text.
      if (v.isNull()) continue;
      ref.assign(col.letters);
      ref.append(rowText);
      const int type = v.typeId();
      auto numberCell = [&](double d) {
        buf.append("<c r=\"", 6);
        buf.append(ref);
        if (col.style) {
          buf.append("\" s=\"", 5);
          appendInt(buf, col.style);
        }
        buf.append("\"><v>", 5);
        appendNumber(buf, d);
        buf.append("</v></c>", 8);
      };
      switch (col.kind) {
        case CellKind::Number: {
          bool ok = true;
          double d;
          if (type == QMetaType::Double)
            d = *static_cast<const double*>(v.constData());
          else if (type == QMetaType::LongLong)
            d = double(*static_cast<const qlonglong*>(v.constData()));
          else if (type == QMetaType::Int)
            d = *static_cast<const int*>(v.constData());
          else
            d = v.toDouble(&ok);
          // Infinity and NaN have no form as a cell number, so they go on as text, like a value
          // that does not convert.
          if (!ok || !std::isfinite(d)) break;
          numberCell(d);
          if (byContent) widen(col, numberLength(d));
          continue;
        }
        case CellKind::Date:
        case CellKind::DateTime:
        case CellKind::Time: {
          QDate d;
          QTime t(0, 0);
          if (type == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            d = dt.date();
            t = dt.time();
          } else if (type == QMetaType::QDate) {
            d = v.toDate();
          } else if (type == QMetaType::QTime) {
            t = v.toTime();
            d = QDate(1899, 12, 31);
          }
          if (col.kind == CellKind::Time) {
            if (!t.isValid()) break;
            numberCell(dayFraction(t));
            if (byContent) widen(col, 8);
            continue;
          }
          // Serials begin in 1900; an earlier date, or a value that gave no date, is written as
          // text instead.
          if (!d.isValid() || d.year() < 1900 || !t.isValid()) break;
          // Whole days plus the part of a day: 2024-01-01 12:00 is 45292 + 0.5.
          numberCell(double(dateSerial(d)) + dayFraction(t));
          // The lengths of dd/mm/yyyy and dd/mm/yyyy hh:mm:ss, used even when the column has a
          // format code of its own. A date in a default column thus gives 15.
          if (byContent) widen(col, col.kind == CellKind::Date ? 10 : 19);
          continue;
        }
        case CellKind::Boolean:
          if (type != QMetaType::Bool) break;
          buf.append("<c r=\"", 6);
          buf.append(ref);
          buf.append(*static_cast<const bool*>(v.constData()) ? "\" t=\"b\"><v>1</v></c>"
                                                              : "\" t=\"b\"><v>0</v></c>");
          if (byContent) widen(col, 5);
          continue;
        default:
          break;
      }
      // Texts, and values that did not convert to their column's type.
      if (type == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Besides saving a cell, this keeps appendTextCell's rule that the text is not empty.
        if (s.isEmpty()) continue;
        appendTextCell(buf, ref, s);
        if (byContent) widen(col, int(s.size()));
      } else {
        // The field's type decides how the value is spelled out, so a value that failed its
        // column's kind still shows.
        const QString s = data::valueText(ds.field(col.field).dataType(), v);
        if (s.isEmpty()) continue;
        appendTextCell(buf, ref, s);
        if (byContent) widen(col, int(s.size()));
      }
    }
    // Nothing was added since the row was opened, so its opening tag is taken back. Rows carry
    // their numbers, so the gap shows as a blank row and later ones keep their place.
    if (buf.size() == cellsStart)
      buf.resize(rowStart);  // a row of blanks is left out
    else
      buf.append("</row>", 6);
    // Only between rows: flushing inside one would clear the buffer that rowStart and cellsStart
    // point into.
    if (buf.size() >= kFlushAt) flush(Z_NO_FLUSH);
  }
  buf +=
      "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
      "header=\"0.3\" footer=\"0.3\"/></worksheet>";
  // Marks the final block of the stream, so the body must be the last piece of the part.
  flush(Z_FINISH);

  std::string head(kXmlDecl);
  head += "<worksheet xmlns=\"";
  head += kMainNs;
  head += "\" xmlns:r=\"";
  head += kRelNs;
  head += "\"><dimension ref=\"A1";
  // Three columns and ten data rows give A1:C11. Rows left out as blank are still counted.
  if (!columns.empty()) {
    head += ':';
    head += columns.back().letters;
    appendInt(head, rows + 1);
  }
  head +=
      "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
      "<sheetFormatPr defaultRowHeight=\"15\"/>";
  // The schema wants at least one col inside cols, so the element is left out when there are no
  // columns.
  if (!columns.empty()) {
    head += "<cols>";
    for (size_t c = 0; c < columns.size(); ++c) {
      head += "<col min=\"";
      appendInt(head, static_cast<long long>(c + 1));
      head += "\" max=\"";
      appendInt(head, static_cast<long long>(c + 1));
      head += "\" width=\"";
      // 255 characters is the widest column Excel accepts.
      appendNumber(head, storedWidth(std::min(columns[c].width, 255.0)));
      head += "\" customWidth=\"1\"/>";
    }
    head += "</cols>";
  }
  head += "<sheetData>";
  Deflater front(o.compressionLevel);
  // Must not be Z_FINISH: a final block here would make a reader stop before the rows. The body
  // was deflated on its own, so its back-references do not reach into this head.
  front.add(head, Z_SYNC_FLUSH, sheet.packed);
  sheet.packed += packedBody;
  // Gives the checksum of head followed by body without reading either again. The order of the
  // arguments and the length of the second piece matter: swapped, the entry would fail its CRC
  // check.
  sheet.crc = crc32_combine(front.crc(), body.crc(), z_off_t(body.size()));
  sheet.size = front.size() + body.size();
  return sheet;
}

// Call it once the sheet is finished. The xf elements must follow the numbering of Styles, since
// cells refer to them by position.
std::string stylesPart(const Styles& styles) {
  const std::vector<QString>& formats = styles.formats();
  std::string s(kXmlDecl);
  s += "<styleSheet xmlns=\"";
  s += kMainNs;
  s += "\"><numFmts count=\"";
  appendInt(s, static_cast<long long>(formats.size()));
  s += "\">";
  int id = Styles::kFirstFormatId;
  for (const QString& f : formats) {
    s += "<numFmt numFmtId=\"";
    appendInt(s, id++);
    s += "\" formatCode=\"";
    appendEscaped(s, f, true);
    s += "\"/>";
  }
  // Font 0 is regular and font 1 bold, picked by position below. The first two fills are reserved
  // by Excel, so both are listed though only fill 0 is used.
  s += "</numFmts>"
       "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
       "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
       "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
       "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
       "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
       "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
       "borderId=\"0\"/></cellStyleXfs>"
       "<cellXfs count=\"";
  // Default, formats and caption: with only the three date formats, caption() is 4 and the count
  // 5.
  appendInt(s, static_cast<long long>(styles.caption() + 1));
  s += "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  for (size_t i = 0; i < formats.size(); ++i) {
    s += "<xf numFmtId=\"";
    appendInt(s, static_cast<long long>(Styles::kFirstFormatId + i));
    s += "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
  }
  // Last in the list, where caption() points; present even when no cell uses it.
  s += "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>";
  s += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
       "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
  return s;
}

// Part names, content types and relationship targets must agree: renaming a part means changing it
// in each place. Relationship ids are local to their own .rels part, so rId1 is the workbook in
// one and the sheet in the other.
void writePackage(QIODevice& file, const QString& path, const QString& sheetName,
                  const Sheet& sheet, int level) {
  ZipWriter zip(file, path, level);
  std::string s(kXmlDecl);
  s +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/docProps/app.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
      "</Types>";
  zip.add("[Content_Types].xml", s);

  s.assign(kXmlDecl);
  s +=
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/>"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "extended-properties\" "
      "Target=\"docProps/app.xml\"/>"
      "</Relationships>";
  zip.add("_rels/.rels", s);

  s.assign(kXmlDecl);
  s += "<Properties "
       "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
       "<Application>Zorva</Application></Properties>";
  zip.add("docProps/app.xml", s);

  s.assign(kXmlDecl);
  s += "<workbook xmlns=\"";
  s += kMainNs;
  s += "\" xmlns:r=\"";
  s += kRelNs;
  s += "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"";
  // Escaped as an attribute: validateSheetName lets quotes and & through.
  appendEscaped(s, sheetName, true);
  s += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  zip.add("xl/workbook.xml", s);

  s.assign(kXmlDecl);
  s += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
       "Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
       "Target=\"styles.xml\"/>"
       "</Relationships>";
  zip.add("xl/_rels/workbook.xml.rels", s);

  zip.add("xl/styles.xml", stylesPart(sheet.styles));
  // Already deflated by writeSheet, so it goes in with its own CRC and length instead of through
  // add().
  zip.addDeflated("xl/worksheets/sheet1.xml", sheet.packed, sheet.crc, sheet.size);
  zip.finish();
}

}  // namespace

void exportXlsx(const data::DataSet& ds, const QString& path, const XlsxOptions& o) {
  std::vector<XlsxColumn> cols;
  // maxColumns acts only in this overload; a list of columns given by the caller is written whole.
  // A limit of 5 on 20 fields takes the first five, and one above the field count takes them all.
  const int n = o.maxColumns > 0 ? std::min(o.maxColumns, ds.fieldCount()) : ds.fieldCount();
  for (int i = 0; i < n; ++i) cols.push_back({QString(), ds.field(i).fieldName()});
  exportXlsx(ds, cols, path, o);
}

void exportXlsx(const data::DataSet& ds, const std::vector<XlsxColumn>& cols, const QString& path,
                const XlsxOptions& o) {
  if (path.isEmpty())
    throw ReportError(QStringLiteral("Não foi informado o caminho para salvar o arquivo."));
  // Checked before writeFile runs, so a bad name or an empty path does not touch the target file.
  validateSheetName(o.sheetName);
  try {
    sys::writeFile(path, [&](QIODevice& out) {
      // The sheet is complete before the first byte goes to the device, so an error while reading
      // the data comes before any output.
      const Sheet sheet = writeSheet(ds, cols, o);
      writePackage(out, path, o.sheetName, sheet, o.compressionLevel);
    });
  } catch (const sys::WriteError& e) {
    throw ReportError(e.text());
  }
}

}  // namespace reports
