/*
 * Turns typed text, doubles and unsigned numbers into values a field can hold, and throws a usage
 * DatabaseError for a number out of range. Number texts first go through numberText, which
 * rewrites Brazilian notation with a decimal point and no grouping; parseNumber and integerOfText
 * both start from its result. Dates and times try a fixed list of formats and report failure as an
 * invalid value, so the caller decides whether to call the matching refuse function.
 */
#include "platform/data/Convert.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/data/DatabaseError.h"

namespace data::convert {

namespace {

// 2^63: the first double past qint64.
constexpr double kTwo63 = 9223372036854775808.0;

// `shown` arrives as text so that the message can name values no qint64 holds, such as 1e+20.
[[noreturn]] void refuseRange(const QString& shown, qint64 min, qint64 max) {
  throw DatabaseError::usage(
      QStringLiteral("O número %1 está fora do intervalo de um campo inteiro (%2 a %3).")
          .arg(shown)
          .arg(min)
          .arg(max));
}

// The shortest text that reads back as the same double ("1e+20", "nan").
QString shownDouble(double d) {
  // The shortest form of a double fits well within 64 characters. to_chars writes no terminating
  // NUL, so the length has to come from r.ptr.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return QString::fromLatin1(buf, int(r.ptr - buf));
}

}  // namespace

QString numberText(const QString& typed) {
  static const QRegularExpression brazil(
      QStringLiteral("^([+-]?)([1-9]\\d{0,2}(?:\\.\\d{3})+|\\d*),(\\d+)$"));
  static const QRegularExpression grouped(QStringLiteral("^([+-]?)([1-9]\\d{0,2}(?:\\.\\d{3})+)$"));
  static const QRegularExpression plain(
      QStringLiteral("^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?$"));
  const QString t = typed.trimmed();
  if (t.isEmpty()) return {};
  QRegularExpressionMatch m = brazil.match(t);
  if (m.hasMatch()) {
    // "-1.234,56" is captured as "-", "1.234" and "56", and comes out as "-1234.56".
    QString whole = m.captured(2).remove(QLatin1Char('.'));
    // ",5" has no whole part and becomes "0.5".
    if (whole.isEmpty()) whole = QStringLiteral("0");
    return (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + whole +
           QLatin1Char('.') + m.captured(3);
  }
  // This must come before the plain pattern, because "1.234" fits both and has to mean 1234.
  // "0.001" fails here, as a grouped number cannot start with zero, and so stays a decimal.
  m = grouped.match(t);
  if (m.hasMatch())
    return (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) +
           m.captured(2).remove(QLatin1Char('.'));
  if (plain.match(t).hasMatch()) return t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
  return {};
}

bool parseNumber(const QString& typed, double& out) {
  const QString t = numberText(typed);
  // Returns before `out` is written, so the caller's value survives a text that is not a number.
  if (t.isNull()) return false;
  bool ok = false;
  out = QLocale::c().toDouble(t, &ok);
  return ok;
}

qint64 integerOfDouble(double d) {
  if (!std::isfinite(d))
    throw DatabaseError::usage(
        QStringLiteral("O valor %1 não é um número inteiro válido.").arg(shownDouble(d)));
  const double r = std::round(d);
  // The upper test uses >= because 2^63 is exactly representable as a double but is one more than
  // the largest qint64, while -2^63 itself still fits. Casting a double outside this range would
  // be undefined behaviour.
  if (r < -kTwo63 || r >= kTwo63)
    refuseRange(shownDouble(d), std::numeric_limits<qint64>::min(),
                std::numeric_limits<qint64>::max());
  return qint64(r);
}

qint64 integerOfUnsigned(quint64 n) {
  if (n > quint64(std::numeric_limits<qint64>::max()))
    refuseRange(QString::number(n), std::numeric_limits<qint64>::min(),
                std::numeric_limits<qint64>::max());
  return qint64(n);
}

qint64 integerOfText(const QString& typed, bool& isNumber) {
  const QString t = numberText(typed);
  isNumber = !t.isNull();
  if (!isNumber) return 0;
  // Digits alone are read directly as an integer: 9007199254740993 would lose its last digit in a
  // double.
  const bool integral = !t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) &&
                        !t.contains(QLatin1Char('E'));
  if (integral) {
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // numberText has already let through only digits and a sign, so a failure here means overflow.
    if (!ok)
      refuseRange(typed.trimmed(), std::numeric_limits<qint64>::min(),
                  std::numeric_limits<qint64>::max());
    return n;
  }
  double d = 0;
  parseNumber(t, d);
  return integerOfDouble(d);
}

void checkIntegerRange(qint64 n, qint64 min, qint64 max) {
  if (n < min || n > max) refuseRange(QString::number(n), min, max);
}

void checkText(const QString& s) {
  if (s.contains(QChar(0)))
    throw DatabaseError::usage(QStringLiteral(
        "O texto contém um caractere nulo (NUL), que não pode ser gravado no banco de dados."));
}

QDate dateOfText(const QString& s) {
  const QString t = s.trimmed();
  QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
  return d;
}

QDateTime dateTimeOfText(const QString& s) {
  const QString t = s.trimmed();
  QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
  if (!dt.isValid()) dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm"));
  // A date without a time becomes midnight: "31/12/2024" gives 31/12/2024 00:00:00. Each later
  // format is tried only while the result is still invalid.
  if (!dt.isValid()) {
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
  }
  if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dt.isValid()) dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!dt.isValid()) {
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
  }
  return dt;
}

QTime timeOfText(const QString& s) {
  const QString t = s.trimmed();
  QTime tm = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
  if (!tm.isValid()) tm = QTime::fromString(t, QStringLiteral("hh:mm"));
  if (!tm.isValid()) tm = QTime::fromString(t, Qt::ISODateWithMs);
  return tm;
}

void refuseDate(const QString& s) {
  throw DatabaseError::usage(QStringLiteral("'%1' não é uma data válida.").arg(s));
}

void refuseTime(const QString& s) {
  throw DatabaseError::usage(QStringLiteral("'%1' não é uma hora válida.").arg(s));
}

void refuseNumber(const QString& s) {
  throw DatabaseError::usage(QStringLiteral("'%1' não é um número válido.").arg(s));
}

}  // namespace data::convert
