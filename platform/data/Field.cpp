/*
 * Reads and writes one column of a data set's current row, converting between the cell and the C++
 * types callers ask for. Several readers first ask rawCell for the cell's text and convert it
 * directly when srcType suits; otherwise they go through value(). The setters end in setValue,
 * which needs an open edit, normalises the value, lets onValidate refuse it, stores it in the edit
 * buffer and then announces it. Money, rates and factors are read from decimal text as whole units
 * at a fixed number of decimals. Display text takes a separate path, with Brazilian Portuguese
 * separators and the field's own format.
 */
#include "platform/data/Field.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/data/Convert.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetImpl.h"
#include "platform/data/Session.h"

namespace data {

namespace {

const QLocale& ptBR() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

bool parseDouble(const QString& s, double& out) { return convert::parseNumber(s, out); }

QString doubleText(double d) {
  // Whole values below 1e15 print through an integer, so 3.0 gives "3" and negative zero gives "0"
  // without a sign.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
    return QString::number(qlonglong(d));
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as "0.3", not
  // "0.30000000000000004".
  QString s = QString::number(d, 'g', 15);
  // An exponent is rewritten in plain notation with at most six decimals: 1e15 becomes
  // "1000000000000000.000000" and then loses its zeros and its point, while 0.00001234 becomes
  // "0.000012".
  if (s.contains(QLatin1Char('e'))) {
    s = QString::number(d, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  return s;
}

// The text doubleText gives for a plain decimal as the server writes a number ("-12.50":
// "-12.5", "3.00": "3", "-0.00": "0"), made from its digits without going through a double:
// only for a decimal of at most 15 significant digits, below 1e15 and, when below 1, not
// below 1e-4 (where the double's text has an exponent). False for any other text.
bool decimalText(const char* s, int len, QString& out) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  int i = 0;
  const bool negative = len > 0 && s[0] == '-';
  if (negative) ++i;
  const int intStart = i;
  while (i < len && digit(s[i])) ++i;
  const int intEnd = i;
  // At least one digit is needed before the point, so ".5", "NaN" and an empty text are left to
  // the caller's slower path.
  if (intEnd == intStart) return false;
  int fracStart = i, fracEnd = i;
  if (i < len && s[i] == '.') {
    fracStart = ++i;
    while (i < len && digit(s[i])) ++i;
    fracEnd = i;
    // A point with nothing after it, as in "5.", is not accepted either.
    if (fracEnd == fracStart) return false;
  }
  if (i != len) return false;
  // From here a marks the first integer digit that counts and f the end of the fraction without
  // its trailing zeros: "007.50" keeps "7" and "5".
  int a = intStart;
  while (a < intEnd && s[a] == '0') ++a;
  int f = fracEnd;
  while (f > fracStart && s[f - 1] == '0') --f;
  const int intDigits = intEnd - a;
  if (intDigits > 15) return false;
  int significant = intDigits + (f - fracStart);
  // Below 1 the zeros right after the point are not significant: "0.00123" has two of them and
  // three significant digits.
  if (intDigits == 0) {
    int z = fracStart;
    while (z < f && s[z] == '0') ++z;
    // No digit other than zero is left, so the sign is dropped along with the zeros.
    if (z == f) {
      out = QStringLiteral("0");
      return true;
    }
    // Three zeros after the point still pass ("0.0001" is 1e-4); with four, as in "0.00001", the
    // double's text would carry an exponent.
    if (z - fracStart >= 4) return false;
    significant = f - z;
  }
  if (significant > 15) return false;
  // The limits above bound the length: the longest result is a sign, "0.", three zeros and 15
  // digits, 21 characters in all.
  char buf[40];
  int n = 0;
  if (negative) buf[n++] = '-';
  if (intDigits == 0) buf[n++] = '0';
  for (int k = a; k < intEnd; ++k) buf[n++] = s[k];
  if (f > fracStart) {
    buf[n++] = '.';
    for (int k = fracStart; k < f; ++k) buf[n++] = s[k];
  }
  out = QString::fromLatin1(buf, n);
  return true;
}

bool isDigitChar(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

// A number under a display format such as "###,###,##0.00", "0.000", "#,##0.00%".
QString formatNumber(double v, const QString& format) {
  QString fmt = format.section(QLatin1Char(';'), 0, 0);
  // A second section after ';' formats negatives by itself, so the value is made positive to avoid
  // a second sign: -5 under "0.00;(0.00)" gives "(5,00)". With no second section, or an empty one,
  // the first is used and the minus sign stays.
  if (v < 0 && format.count(QLatin1Char(';')) >= 1) {
    const QString neg = format.section(QLatin1Char(';'), 1, 1);
    if (!neg.isEmpty()) {
      fmt = neg;
      v = -v;
    }
  }
  int first = -1, last = -1;
  // The span from the first to the last digit mark, comma or point is the numeric pattern; what
  // lies before and after it is copied literally.
  for (int i = 0; i < fmt.size(); ++i)
    if (isDigitChar(fmt[i]) || fmt[i] == QLatin1Char(',') || fmt[i] == QLatin1Char('.')) {
      if (first < 0) first = i;
      last = i;
    }
  // A format without a numeric pattern is shown as it is, and the value does not appear.
  if (first < 0) return fmt;
  const QString prefix = fmt.left(first), suffix = fmt.mid(last + 1);
  const QString body = fmt.mid(first, last - first + 1);
  const int dot = body.indexOf(QLatin1Char('.'));
  // '0' is a decimal that must be shown and '#' one that may be dropped: "0.0##" gives minDec 1
  // and maxDec 3.
  int minDec = 0, maxDec = 0;
  if (dot >= 0)
    for (int i = dot + 1; i < body.size(); ++i) {
      if (body[i] == QLatin1Char('0'))
        ++minDec, ++maxDec;
      else if (body[i] == QLatin1Char('#'))
        ++maxDec;
    }
  const bool grouping = body.left(dot < 0 ? body.size() : dot).contains(QLatin1Char(','));
  // A percent sign scales the value before it is rounded: 0.125 under "0.00%" becomes 12.5 and
  // prints "12,50%".
  if (suffix.contains(QLatin1Char('%'))) v *= 100;
  QLocale l = ptBR();
  l.setNumberOptions(grouping ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
  QString s = l.toString(v, 'f', maxDec);
  // The number was printed with maxDec decimals, so the optional zeros are cut back here. Under
  // "0.0##", 1.5 goes from "1,500" to "1,5"; under "0.##", 2 goes from "2,00" to "2," and the bare
  // comma is dropped as well.
  if (maxDec > minDec) {
    const QChar dp = l.decimalPoint().at(0);
    int keep = int(s.size());
    const int dpos = int(s.indexOf(dp));
    while (keep > dpos + 1 + minDec && s[keep - 1] == QLatin1Char('0')) --keep;
    if (keep == dpos + 1) keep = dpos;
    s.truncate(keep);
  }
  return prefix + s + suffix;
}

// A Delphi-style date format ("dd/mm/yyyy hh:nn") for Qt.
QString qtDateFormat(QString f) {
  // "mm" right after "hh" is minutes, elsewhere the month; "nn" is always minutes.
  f.replace(QLatin1String("hh:mm"), QLatin1String("hh:\x01"), Qt::CaseInsensitive);
  // The order matters: the month must become "MM" before "nn" becomes "mm", or those minutes would
  // turn into months. The \x01 mark keeps the minutes after "hh:" out of this step, so "dd/mm/yyyy
  // hh:mm" ends as "dd/MM/yyyy hh:mm".
  f.replace(QLatin1String("mm"), QLatin1String("MM"));
  f.replace(QLatin1String("nn"), QLatin1String("mm"));
  f.replace(QLatin1Char('\x01'), QLatin1String("mm"));
  return f;
}

}  // namespace

// The field holds a reference to its data set, so the data set must outlive it.
Field::Field(DataSet& ds, int index, QString name, FieldType type, int size)
    : ds_(ds), index_(index), name_(std::move(name)), type_(type), size_(size) {}

QVariant Field::value() const { return ds_.d_->value(index_); }

bool Field::isNull() const {
  const char* s;
  int len;
  // When the raw cell is available a null pointer marks NULL, and no QVariant has to be built to
  // find out.
  if (ds_.d_->rawCell(index_, s, len)) return s == nullptr;
  const QVariant v = ds_.d_->value(index_);
  return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString valueText(FieldType type, const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QString();
  // The type held by the variant picks the text, not the field type: a QDate in a String field
  // still reads as "dd/MM/yyyy".
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return doubleText(v.toDouble());
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
      return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      return v.toString();
  }
  (void)type;
}

QString Field::asString() const {
  const char* s;
  int len;
  if (ds_.d_->rawCell(index_, s, len)) {
    if (!s) return QString();
    // The switch goes by srcType rather than type_, because it is the raw text's own type that
    // tells whether it can be returned as it stands.
    switch (ds_.d_->srcType(index_)) {
      case FieldType::String:
      case FieldType::Memo:
      case FieldType::Integer:
      case FieldType::LargeInt:
        return QString::fromUtf8(s, len);
      case FieldType::Float:
        // Both routes must give the same text: "12.50" is shortened to "12.5" here, and a text
        // that decimalText refuses, such as "0.00001", falls through to valueText below.
        if (QString t; decimalText(s, len, t)) return t;
        break;
      default:
        break;
    }
  }
  return valueText(type_, value());
}

double Field::asFloat() const {
  const char* s;
  int len;
  if (ds_.d_->rawCell(index_, s, len)) {
    if (!s) return 0;
    switch (ds_.d_->srcType(index_)) {
      case FieldType::Integer:
      case FieldType::LargeInt:
      case FieldType::Float:
        // Numeric columns are converted straight from the cell's characters; other types leave the
        // switch and are read through value().
        return pg::toFloat(s, len);
      default:
        break;
    }
  }
  const QVariant v = value();
  if (v.typeId() == QMetaType::QString) {
    double d = 0;
    // Text that does not read as a number gives 0 instead of an error, unlike normaliseValue,
    // which refuses it on writing.
    return parseDouble(v.toString(), d) ? d : 0;
  }
  return v.toDouble();
}

qint64 Field::asInteger() const {
  const char* s;
  int len;
  if (ds_.d_->rawCell(index_, s, len)) {
    if (!s) return 0;
    switch (ds_.d_->srcType(index_)) {
      case FieldType::Integer:
      case FieldType::LargeInt:
      case FieldType::Float:
        return pg::toInt(s, len);
      default:
        break;
    }
  }
  const QVariant v = value();
  // Doubles, texts and unsigned values each have their own conversion. An unsigned value can
  // exceed what qint64 holds, so it is not passed to toLongLong.
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return convert::integerOfDouble(v.toDouble());
    case QMetaType::QString: {
      bool isNumber = false;
      const qint64 n = convert::integerOfText(v.toString(), isNumber);
      return isNumber ? n : 0;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
      return convert::integerOfUnsigned(v.toULongLong());
    default:
      return v.toLongLong();
  }
}

bool Field::asBoolean() const {
  const QVariant v = value();
  if (v.typeId() == QMetaType::QString) {
    // Case and surrounding blanks are ignored, so " s " is true; text outside the spellings listed
    // below is false, without an error.
    const QString s = v.toString().trimmed().toUpper();
    return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("1") ||
           s == QLatin1String("TRUE") || s == QLatin1String("Y");
  }
  return v.toBool();
}

QDateTime Field::asDateTime() const {
  const QVariant v = value();
  switch (v.typeId()) {
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QString: {
      const QString s = v.toString();
      // The formats are tried from the fullest to the loosest: the Brazilian date with time, the
      // date alone taken at midnight, then ISO. "07/03/2024" fails the first and becomes midnight
      // of 7 March. Text that fits none gives an invalid QDateTime.
      QDateTime dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
      if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
      if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
      return dt;
    }
    default:
      // Numbers, times and NULL have no date to offer, so the result is invalid; callers must test
      // isValid().
      return {};
  }
}

QDate Field::asDate() const {
  const char* s;
  int len;
  // The raw text is used just for a column whose source type is Date; a date-time column goes
  // through value() and loses its time in asDateTime().date().
  if (ds_.d_->rawCell(index_, s, len) && ds_.d_->srcType(index_) == FieldType::Date)
    return s ? pg::toDate(s, len) : QDate();
  const QVariant v = value();
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  return asDateTime().date();
}

QByteArray Field::asBlob() const {
  const QVariant v = value();
  // Text is handed over as UTF-8 bytes, the same encoding valueText uses to turn bytes back into
  // text.
  if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
  return v.toByteArray();
}

namespace {

// Valid for n from 0 to 18, since 10^19 no longer fits a qint64; the scales passed in this code
// are 2, 4 and 8.
constexpr qint64 tenTo(int n) {
  qint64 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The units of a locale-free number at `scale` decimals, halves away from zero (as a
// numeric column rounds), or the refusal: not a number, or too large to keep.
qint64 unitsOfPlain(const QString& text, int scale) {
  // At scale 2, "12.345" is 1234.5 units and gives 1235, while "-12.345" gives -1235.
  if (const auto u = money::plainDecimalUnits(text, scale, money::Rounding::HalfAwayFromZero))
    return *u;
  double d = 0;
  // No units came back, so the text is parsed again just to choose the error: unreadable text, NaN
  // and infinities are refused as numbers, while a finite number is reported as out of range.
  if (!convert::parseNumber(text, d) || !std::isfinite(d)) convert::refuseNumber(text);
  throw DatabaseError::usage(
      QStringLiteral("O número %1 está fora do intervalo de um valor monetário.").arg(text));
}

}  // namespace

namespace {

// The units of a value read without the server's text: a double by the shortest text that
// reads back as it (what the database receives), a text as it is typed.
qint64 unitsOfValue(const QVariant& v, FieldType type, int scale) {
  if (v.isNull() || !v.isValid()) return 0;
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return unitsOfPlain(QString::fromLatin1(pg::doubleText(v.toDouble())), scale);
    case QMetaType::QString: {
      const QString t = v.toString();
      if (t.isEmpty()) return 0;  // an empty text is NULL
      // Typed text is first turned into locale-free form; a null result means that it is not a
      // number.
      const QString n = convert::numberText(t);
      if (n.isNull()) convert::refuseNumber(t);
      return unitsOfPlain(n, scale);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
      // Integers also go through text, so scaling and the check for a value too large stay in
      // unitsOfPlain: 5 at scale 2 gives 500.
      return unitsOfPlain(QString::number(v.toLongLong()), scale);
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
      return unitsOfPlain(QString::number(v.toULongLong()), scale);
    default:
      // Types with no numeric reading, such as dates and booleans, are refused instead of counting
      // as zero.
      convert::refuseNumber(valueText(type, v));
  }
}

bool isNumeric(FieldType t) {
  return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float;
}

}  // namespace

qint64 Field::decimalUnits(int scale) const {
  const char* s;
  int len;
  if (ds_.d_->rawCell(index_, s, len)) {
    if (!s) return 0;
    // The cell's decimal text goes in untouched, so no digit is lost to a double. A text column
    // skips this branch, because its content may be written in a local format that numberText has
    // to read first.
    if (isNumeric(ds_.d_->srcType(index_))) return unitsOfPlain(QString::fromLatin1(s, len), scale);
  }
  return unitsOfValue(value(), type_, scale);
}

money::Money Field::asMoney() const { return money::Money(decimalUnits(2)); }
// The same rules as Field::asMoney for a cell of a query result: NULL is zero, numeric columns are
// read from their text and others through unitsOfValue.
money::Money Result::asMoney(int row, int col) const {
  if (isNull(row, col)) return {};
  const FieldType t = columnType(col);
  return money::Money(isNumeric(t) ? unitsOfPlain(text(row, col), 2)
                                   : unitsOfValue(value(row, col), t, 2));
}
money::Rate Field::asRate() const { return money::Rate(decimalUnits(4)); }
money::Factor Field::asFactor() const { return money::Factor(decimalUnits(8)); }

QString formatDisplay(const Field& f, const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QString();
  const QString fmt = f.displayFormat();
  switch (f.dataType()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float: {
      bool ok = false;
      double d = v.toDouble(&ok);
      // Text that QVariant cannot convert gets a second try through parseDouble; if that fails
      // too, it is shown unchanged.
      if (!ok && v.typeId() == QMetaType::QString) ok = parseDouble(v.toString(), d);
      if (!ok) return v.toString();
      if (!fmt.isEmpty()) return formatNumber(d, fmt);
      // Integer fields without a format print no decimals. The 9e18 bound keeps llround inside the
      // range of qint64, which ends near 9.22e18; larger values are printed from the double.
      if (f.dataType() != FieldType::Float)
        return std::fabs(d) < 9e18 ? QString::number(qlonglong(std::llround(d)))
                                   : QString::number(d, 'f', 0);
      QString s = doubleText(d);
      // doubleText writes no group separators, so swapping the point is enough: "1234.5" shows as
      // "1234,5".
      s.replace(QLatin1Char('.'), QLatin1Char(','));
      return s;
    }
    case FieldType::Date: {
      const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
      return d.toString(fmt.isEmpty() ? QStringLiteral("dd/MM/yyyy") : qtDateFormat(fmt));
    }
    case FieldType::DateTime: {
      const QDateTime dt =
          v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
      return dt.toString(fmt.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : qtDateFormat(fmt));
    }
    case FieldType::Time:
      return v.toTime().toString(fmt.isEmpty() ? QStringLiteral("hh:mm:ss") : qtDateFormat(fmt));
    default:
      return valueText(f.dataType(), v);
  }
}

QString Field::displayText() const { return formatDisplay(*this, value()); }

QVariant Field::oldValue() const {
  const auto& d = *ds_.d_;
  const int ri = d.curRow();
  // There is no old value without a current row, nor for a row that was inserted or is still being
  // inserted.
  if (ri < 0) return {};
  if (d.rows[size_t(ri)].status == UpdateStatus::Inserted || (d.editingRow(ri) && d.newRow))
    return {};
  return d.storedValue(quint32(ri), index_);
}

QVariant Field::newValue() const { return value(); }

// Gives a value the type its field stores, or a null QVariant for NULL and empty text. setValue
// calls it before onValidate, so handlers see the converted value, and text that cannot be read is
// refused before the buffer changes.
QVariant normaliseValue(FieldType type, const QVariant& v) {
  if (v.isNull() || !v.isValid()) return {};
  const bool text = v.typeId() == QMetaType::QString;
  if (text && v.toString().isEmpty()) return {};
  switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
      if (text) {
        convert::checkText(v.toString());
        return v;
      }
      const QString s = valueText(type, v);
      convert::checkText(s);
      // A value whose text comes out empty, such as a byte array of no length, is stored as NULL,
      // like empty text.
      return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer:
    case FieldType::LargeInt: {
      qint64 n = 0;
      switch (v.typeId()) {
        case QMetaType::QString: {
          bool isNumber = false;
          n = convert::integerOfText(v.toString(), isNumber);
          if (!isNumber) convert::refuseNumber(v.toString());
          break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
          n = convert::integerOfDouble(v.toDouble());
          break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::UInt:
          n = convert::integerOfUnsigned(v.toULongLong());
          break;
        default:
          n = v.toLongLong();
          break;
      }
      if (type == FieldType::LargeInt) return QVariant(qlonglong(n));
      // The range is checked before the cast narrows the value: 3000000000 fits a LargeInt but
      // lies above the Integer maximum of 2147483647.
      convert::checkIntegerRange(n, std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max());
      return QVariant(int(n));
    }
    case FieldType::Float: {
      if (text) {
        double d = 0;
        if (!parseDouble(v.toString(), d)) convert::refuseNumber(v.toString());
        return d;
      }
      return v.toDouble();
    }
    case FieldType::Boolean:
      if (text) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("1") ||
               s == QLatin1String("TRUE");
      }
      return v.toBool();
    case FieldType::Date: {
      // A Date field keeps the day and drops the time; in the other direction, a date given to a
      // DateTime field is taken at midnight.
      if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
      if (text) {
        const QDate d = convert::dateOfText(v.toString());
        if (!d.isValid()) convert::refuseDate(v.toString());
        return d;
      }
      return v.toDate();
    }
    case FieldType::DateTime: {
      if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
      if (text) {
        const QDateTime dt = convert::dateTimeOfText(v.toString());
        if (!dt.isValid()) convert::refuseDate(v.toString().trimmed());
        return dt;
      }
      return v.toDateTime();
    }
    case FieldType::Time: {
      if (!text) return v.toTime();
      const QTime t = convert::timeOfText(v.toString());
      if (!t.isValid()) convert::refuseTime(v.toString());
      return t;
    }
    case FieldType::Blob:
      if (text) return v.toString().toUtf8();
      // An empty byte array becomes NULL.
      return v.toByteArray().isEmpty() ? QVariant() : QVariant(v.toByteArray());
    default:
      return v;
  }
}

void Field::setValue(const QVariant& v) {
  auto& d = *ds_.d_;
  if (!d.editing())
    throw DatabaseError::usage(
        QStringLiteral("O conjunto de dados não está em modo de edição ou inserção."));
  if (readOnly_)
    throw DatabaseError::usage(
        QStringLiteral("O campo '%1' não pode ser modificado.").arg(displayLabel()));
  const QVariant nv = normaliseValue(type_, v);
  // onValidate runs before anything is stored, so an exception from it leaves the buffer and the
  // modified flag as they were.
  if (onValidate) onValidate(*this, nv);
  d.buf[size_t(index_)] = nv;
  d.modified = true;
  // onChange comes after the store; if it throws, the new value is already in the buffer and
  // recordChanged is not announced.
  if (onChange) onChange(*this);
  // The index and the data set pointer are copied so that the lambda does not refer to this field.
  const int i = index_;
  DataSet* ds = &ds_;
  d.notify([ds, i] { emit ds->recordChanged(i); });
}

void Field::setAsString(const QString& v) { setValue(v); }
void Field::setAsFloat(double v) { setValue(v); }
void Field::setAsInteger(qint64 v) { setValue(qlonglong(v)); }
void Field::setAsDateTime(const QDateTime& v) { setValue(v); }
void Field::setAsDate(const QDate& v) { setValue(v); }
void Field::setAsBlob(const QByteArray& v) { setValue(v); }
// Clearing is an ordinary write: it needs an open edit, respects readOnly_ and runs both events.
void Field::clear() { setValue(QVariant()); }

void Field::setDecimal(qint64 units, int scale, const QString& text) {
  // The edit buffer keeps a number as a double, and the database receives its shortest
  // text: exact for up to 15 significant digits, so more is refused rather than changed.
  constexpr qint64 exact = 1'000'000'000'000'000;
  // The largest magnitude accepted is 999999999999999 units, which for money is 9999999999999.99.
  if (units >= exact || units <= -exact)
    throw DatabaseError::usage(
        QStringLiteral("O número %1 tem mais dígitos do que o campo '%2' guarda exatamente.")
            .arg(text, displayLabel()));
  switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
      // A text field takes the decimal text itself, without passing through a double.
      return setValue(text);
    default:
      // A correctly rounded quotient: the double nearest to the decimal.
      return setValue(double(units) / double(tenTo(scale)));
  }
}

void Field::setAsMoney(money::Money v) { setDecimal(v.cents(), 2, v.text()); }
void Field::setAsRate(money::Rate v) { setDecimal(v.units(), 4, v.text()); }
void Field::setAsFactor(money::Factor v) { setDecimal(v.units(), 8, v.text()); }

}  // namespace data
