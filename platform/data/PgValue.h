/*
 * Reads the server's text cells into Qt values, and writes doubles back as text. A column's type
 * OID is mapped to a FieldType, and that type then selects the parser for each cell. The parsers
 * work on a pointer and a length and share no state, so they can be called in any order. Dates and
 * times that cannot be read come back as invalid Qt values instead of raising an error, while
 * integers can be refused.
 */
#pragma once

// Conversions between the server's text format and Qt values, shared by Result and
// the data sets that read straight from a PGresult. Internal to the data layer.

#include <libpq-fe.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <QVariant>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/data/Convert.h"
#include "platform/data/Types.h"

namespace data::pg {

// Type OIDs of the built-in types we read and send.
enum : Oid {
  BOOLOID = 16,
  BYTEAOID = 17,
  CHAROID = 18,
  NAMEOID = 19,
  INT8OID = 20,
  INT2OID = 21,
  INT4OID = 23,
  TEXTOID = 25,
  OIDOID = 26,
  FLOAT4OID = 700,
  FLOAT8OID = 701,
  BPCHAROID = 1042,
  VARCHAROID = 1043,
  DATEOID = 1082,
  TIMEOID = 1083,
  TIMESTAMPOID = 1114,
  TIMESTAMPTZOID = 1184,
  NUMERICOID = 1700,
  TIMETZOID = 1266,
};

// Types not listed in a case, CHAROID and NAMEOID among them, are read as text. OIDOID needs
// LargeInt because an OID is unsigned 32-bit and its upper half would not fit an int.
inline FieldType typeOf(Oid oid) {
  switch (oid) {
    case INT2OID:
    case INT4OID:
      return FieldType::Integer;
    case INT8OID:
    case OIDOID:
      return FieldType::LargeInt;
    case FLOAT4OID:
    case FLOAT8OID:
    case NUMERICOID:
      return FieldType::Float;
    case BOOLOID:
      return FieldType::Boolean;
    case DATEOID:
      return FieldType::Date;
    case TIMEOID:
    case TIMETZOID:
      return FieldType::Time;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
      return FieldType::DateTime;
    case BYTEAOID:
      return FieldType::Blob;
    default:
      return FieldType::String;
  }
}

// Reads exactly n digits and moves p past them. On a bad character or the end it returns -1 with p
// left there, so callers can check the separator first and the number afterwards.
inline int digits(const char*& p, const char* end, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i, ++p) {
    if (p >= end || *p < '0' || *p > '9') return -1;
    v = v * 10 + (*p - '0');
  }
  return v;
}

// An integer, or a numeric read as one (rounded half away from zero). A numeric
// beyond 64 bits (or NaN) is refused: a DatabaseError of kind Usage.
inline qint64 toInt(const char* s, int len) {
  qint64 v = 0;
  auto r = std::from_chars(s, s + len, v);
  if (r.ec == std::errc()) {
    // The whole text must be consumed: "12.5" stops at the point with v = 12, so it goes on to be
    // read as a double and rounded to 13.
    if (r.ptr == s + len) return v;
  }
  double d = 0;
  r = std::from_chars(s, s + len, d);
  // from_chars leaves d at 0 when the result is out of range, so an infinity with the text's sign
  // replaces it; otherwise the value would pass for a real 0.
  if (r.ec == std::errc::result_out_of_range)
    d = s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  else if (r.ec != std::errc())
    d = std::nan("");
  return convert::integerOfDouble(d);
}

inline double toFloat(const char* s, int len) {
  double d = 0;
  auto r = std::from_chars(s, s + len, d);
  if (r.ec == std::errc()) return d;
  // NaN and the infinities are spelled by the server as "NaN", "Infinity".
  if (len >= 3 && std::strncmp(s, "NaN", 3) == 0) return std::nan("");
  if (len >= 8 && std::strncmp(s, "Infinity", 8) == 0) return HUGE_VAL;
  if (len >= 9 && std::strncmp(s, "-Infinity", 9) == 0) return -HUGE_VAL;
  return 0;
}

// ISO date "yyyy-mm-dd" (years may run past four digits; "BC" is not read).
inline QDate toDate(const char* s, int len) {
  const char* p = s;
  const char* end = s + len;
  int y = 0, n = 0;
  while (p < end && *p >= '0' && *p <= '9') y = y * 10 + (*p++ - '0'), ++n;
  // "infinity" has no leading digits and so ends here as an invalid date.
  if (n < 4 || p >= end || *p != '-') return {};
  ++p;
  const int m = digits(p, end, 2);
  if (p >= end || *p != '-') return {};
  ++p;
  const int d = digits(p, end, 2);
  if (m < 0 || d < 0) return {};
  // Text after the day is ignored, which lets toDateTime pass a whole timestamp.
  return QDate(y, m, d);
}

inline QTime toTime(const char* s, int len, const char** rest = nullptr) {
  const char* p = s;
  const char* end = s + len;
  const int h = digits(p, end, 2);
  if (p >= end || *p != ':') return {};
  ++p;
  const int mi = digits(p, end, 2);
  int sec = 0, ms = 0;
  if (p < end && *p == ':') {
    ++p;
    sec = digits(p, end, 2);
    if (p < end && *p == '.') {
      ++p;
      // Digits past the third are dropped, not rounded: ".5" gives 500, and ".123456" gives 100 +
      // 20 + 3 before scale reaches 0.
      int scale = 100;
      while (p < end && *p >= '0' && *p <= '9') {
        ms += (*p - '0') * scale;
        scale /= 10;
        ++p;
      }
    }
  }
  if (rest) *rest = p;
  if (h < 0 || mi < 0 || sec < 0) return {};
  // The server accepts 24:00:00 but QTime does not, so it becomes the last millisecond of the day.
  if (h == 24) return QTime(23, 59, 59, 999);
  return QTime(h, mi, sec, ms);
}

inline QDateTime toDateTime(const char* s, int len) {
  const QDate d = toDate(s, len);
  if (!d.isValid()) return {};
  const char* sp = static_cast<const char*>(std::memchr(s, ' ', len));
  if (!sp) sp = static_cast<const char*>(std::memchr(s, 'T', len));
  if (!sp) return QDateTime(d, QTime(0, 0));
  // Stays null when toTime gives up before the end of the time, and then no offset is looked for.
  const char* rest = nullptr;
  const QTime t = toTime(sp + 1, int(s + len - sp - 1), &rest);
  const char* end = s + len;
  if (rest && rest < end && (*rest == '+' || *rest == '-')) {
    // timestamptz: an offset "+hh[:mm[:ss]]"; shown in local time.
    const int sign = *rest == '-' ? -1 : 1;
    const char* p = rest + 1;
    int oh = digits(p, end, 2), om = 0;
    if (p < end && *p == ':') {
      ++p;
      om = digits(p, end, 2);
    }
    if (oh < 0) oh = 0;
    if (om < 0) om = 0;
    // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds east of UTC.
    return QDateTime(d, t, QTimeZone(sign * (oh * 3600 + om * 60))).toLocalTime();
  }
  return QDateTime(d, t);
}

inline QByteArray toBlob(const char* s, int len) {
  size_t n = 0;
  // PQunescapeBytea relies on the terminating zero, not on len, and allocates the buffer, which is
  // copied and then released with PQfreemem.
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
  if (!raw) return {};
  QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
  PQfreemem(raw);
  return out;
}

inline QString toText(const char* s, int len) { return QString::fromUtf8(s, len); }

// NULL must be tested by the caller: libpq gives it as empty text, which looks like an empty
// string here.
inline QVariant toVariant(FieldType t, const char* s, int len) {
  switch (t) {
    case FieldType::Integer:
      return QVariant(int(toInt(s, len)));
    case FieldType::LargeInt:
      return QVariant(qlonglong(toInt(s, len)));
    case FieldType::Float:
      return QVariant(toFloat(s, len));
    case FieldType::Boolean:
      return QVariant(len > 0 && (s[0] == 't' || s[0] == '1'));
    case FieldType::Date:
      return QVariant(toDate(s, len));
    case FieldType::Time:
      return QVariant(toTime(s, len));
    case FieldType::DateTime:
      return QVariant(toDateTime(s, len));
    case FieldType::Blob:
      return QVariant(toBlob(s, len));
    default:
      return QVariant(toText(s, len));
  }
}

// Locale-free shortest text of a double ("12", "12.5", "1e+20").
inline QByteArray doubleText(double v) {
  if (std::isnan(v)) return QByteArrayLiteral("NaN");
  if (std::isinf(v)) return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // which fits well within buf. It adds no terminator, so the length comes from r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return QByteArray(buf, int(r.ptr - buf));
}

}  // namespace data::pg
