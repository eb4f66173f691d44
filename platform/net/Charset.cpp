/*
 * Turns the bytes of a text answer into a QString. decodeBody takes the declared name from
 * charsetOf, which delivers it in lower case as the alias lists expect, and picks the decoder for
 * it. A name outside those lists is tried with Qt's own decoders; an absent or unknown one leaves
 * the choice to the bytes themselves.
 */
#include "platform/net/Charset.h"

#include <QList>
#include <QStringDecoder>

namespace net {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes keep
// their Latin-1 (control) meaning.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One byte gives exactly one UTF-16 unit, so the string is sized once and filled in place: 0x80
// becomes U+20AC, 0x41 stays U+0041.
QString decodeCp1252(const QByteArray& body) {
  QString out(body.size(), Qt::Uninitialized);
  QChar* d = out.data();
  for (const char c : body) {
    const auto b = static_cast<unsigned char>(c);
    *d++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return out;
}

bool isCp1252Name(const QByteArray& cs) {
  return cs == "windows-1252" || cs == "cp1252" || cs == "x-cp1252";
}

bool isLatin1Name(const QByteArray& cs) {
  return cs == "iso-8859-1" || cs == "iso8859-1" || cs == "latin1" || cs == "latin-1" ||
         cs == "l1" || cs == "iso_8859-1";
}

bool isUtf8Name(const QByteArray& cs) { return cs == "utf-8" || cs == "utf8"; }

QString decodeWithoutCharset(const QByteArray& body) {
  // Stateless makes a sequence cut off at the end of the body count as an error instead of waiting
  // for more input.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(body);
  if (!utf8.hasError()) return text;
  return decodeCp1252(body);
}

}  // namespace

QByteArray charsetOf(const QByteArray& contentType) {
  for (const QByteArray& part : contentType.split(';')) {
    const QByteArray p = part.trimmed();
    const int eq = p.indexOf('=');
    if (eq < 0 || p.left(eq).trimmed().toLower() != "charset") continue;
    QByteArray v = p.mid(eq + 1).trimmed();
    // The size check keeps a lone quote from serving as both the opening and the closing one.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
    return v.toLower();
  }
  return {};
}

QString decodeBody(const QByteArray& body, const QByteArray& contentType) {
  const QByteArray cs = charsetOf(contentType);
  if (cs.isEmpty()) return decodeWithoutCharset(body);
  // A declared UTF-8 is final: malformed bytes become replacement characters, with no second try
  // as Windows-1252.
  if (isUtf8Name(cs)) return QString::fromUtf8(body);
  if (isLatin1Name(cs)) return QString::fromLatin1(body);
  // Only the named code page maps 0x80..0x9F to its printable characters; a declared
  // Latin-1 is read literally.
  if (isCp1252Name(cs)) return decodeCp1252(body);
  QStringDecoder other(cs.constData());
  if (other.isValid()) return other(body);
  return decodeWithoutCharset(body);
}

}  // namespace net
