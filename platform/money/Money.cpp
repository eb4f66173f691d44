/*
 * Keeps amounts, percentages and factors as 64-bit counts of 10^-2, 10^-4 and 10^-8, so that
 * arithmetic and rounding are done on whole numbers. Text comes in through a typed or a plain
 * notation parser; both reduce it to a digit string and a point position, which one routine scales
 * and rounds. Doubles take a separate path that rounds twice. Products are formed in 128 bits and
 * brought back by a rounded division. Text that cannot be read or does not fit gives nullopt,
 * while a zero denominator, a non-finite double or an out-of-range result throws.
 */
#include "platform/money/Money.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace money {

// Divides magnitudes and puts the sign back at the end, so both rounding rules act symmetrically
// around zero. For -5 / 2 the quotient is 2 with remainder 1: a tie, giving -3 with
// HalfAwayFromZero and -2 with half-even, since 2 is already even.
__int128 divideRoundedWide(__int128 numerator, __int128 denominator, Rounding rounding) {
  if (denominator == 0) throw std::logic_error("money: division by zero");
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const bool negative = numerator < 0;
  const __int128 n = negative ? -numerator : numerator;
  __int128 q = n / denominator;
  const __int128 remainder = n % denominator;
  // remainder * 2 could pass 128 bits for a huge denominator: compare the remainder with
  // what is missing to the next whole number instead.
  const __int128 missing = denominator - remainder;
  if (remainder > missing ||
      (remainder == missing && (rounding == Rounding::HalfAwayFromZero || q % 2 != 0)))
    ++q;
  return negative ? -q : q;
}

qint64 divideRounded(__int128 numerator, __int128 denominator, Rounding rounding) {
  const __int128 q = divideRoundedWide(numerator, denominator, rounding);
  // Checked while still 128 bits wide; after the narrowing an overflow could no longer be seen.
  if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
    throw std::overflow_error("money: value beyond 64 bits");
  return qint64(q);
}

namespace {

// The result fits 64 bits only for n up to 18.
constexpr qint64 pow10(int n) {
  qint64 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Accepts ASCII digits only, because callers turn a digit into its value by subtracting '0';
// QChar::isDigit would also let other scripts' digits through.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The digits (no sign, no mark) with the decimal point after `point` of them (point may
// be below 0 or past the end: zeros fill in), as 10^-scale units rounded by the rule.
// Exact: the digits past the scale decide the rounding by their text.
std::optional<qint64> unitsOfDigits(bool negative, const QString& digits, qsizetype point,
                                    int scale, Rounding rounding) {
  // For "1.005" at scale 2 the digits are "1005" and point is 1, so cut is 3: 100 whole units,
  // with the last 5 left to decide the rounding.
  const qsizetype cut = point + scale;  // digits[0, cut) are whole units
  __int128 units = 0;
  for (qsizetype i = 0; i < cut; ++i) {
    units = units * 10 + (i < digits.size() ? digits[i].unicode() - '0' : 0);
    // Tested at each digit so that a long text or a large exponent cannot overflow the 128-bit
    // accumulator. The magnitude is compared before the sign is applied, so the lowest 64-bit
    // value is refused too.
    if (units > std::numeric_limits<qint64>::max()) return std::nullopt;
  }
  // What is cut off, as a fraction of a unit: below, at or above a half.
  int vsHalf = -1;
  // With a negative cut at least one zero stands between the unit and the first digit, so the
  // value is below a tenth of a unit and vsHalf rightly stays -1.
  if (cut >= 0 && cut < digits.size()) {
    const int first = digits[cut].unicode() - '0';
    bool restNonZero = false;
    for (qsizetype i = cut + 1; i < digits.size() && !restNonZero; ++i)
      restNonZero = digits[i] != QLatin1Char('0');
    vsHalf = first > 5 || (first == 5 && restNonZero) ? 1 : first == 5 ? 0 : -1;
  }
  if (vsHalf > 0 || (vsHalf == 0 && (rounding == Rounding::HalfAwayFromZero || units % 2 != 0)))
    ++units;
  if (units > std::numeric_limits<qint64>::max()) return std::nullopt;
  return qint64(negative ? -units : units);
}

// A typed decimal (Brazilian or plain notation, see Money::fromText) at `scale` decimals.
std::optional<qint64> typedUnits(const QString& raw, int scale) {
  QString t = raw.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool negative = false;
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t = t.mid(1);
  }
  // Each group after the first must have exactly three characters: "1.234.567" becomes "1234567",
  // while "12.34" is refused. Text without a dot passes unchanged.
  auto ungroup = [](const QString& s, QString& whole) {
    const QStringList groups = s.split(QLatin1Char('.'));
    for (qsizetype i = 1; i < groups.size(); ++i)
      if (groups[i].size() != 3) return false;
    whole = groups.join(QString());
    return true;
  };
  QString whole, fraction;
  // Splitting at the last comma leaves an earlier comma in the whole part and a later dot in the
  // fraction, so "1,2,3" and "1,234.5" both fail the digit check below.
  const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
  if (comma >= 0) {  // Brazilian: ',' decimal, '.' thousands
    fraction = t.mid(comma + 1);
    if (!ungroup(t.left(comma), whole)) return std::nullopt;
  } else {
    const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
    const bool oneDot = dot >= 0 && t.count(QLatin1Char('.')) == 1;
    // "5.200" as a rate or a factor is five and two tenths; as an amount, 5 200.
    if (oneDot && (t.size() - dot - 1 != 3 || scale > 2)) {
      whole = t.left(dot);
      fraction = t.mid(dot + 1);
    } else if (!ungroup(t, whole)) {
      return std::nullopt;
    }
  }
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  for (const QChar c : whole + fraction)
    if (!isDigit(c)) return std::nullopt;
  if (whole.size() > 15 || fraction.size() > 18) return std::nullopt;
  // Typed text is rounded half-even: at scale 2, "0,125" gives 12 units and "0,135" gives 14.
  return unitsOfDigits(negative, whole + fraction, whole.size(), scale, Rounding::HalfEven);
}

QString withoutTrailingZeros(qint64 units, qint64 one, int scale) {
  // The magnitude unsigned: the smallest 64-bit value has no positive counterpart.
  const quint64 a = units < 0 ? 0 - quint64(units) : quint64(units);
  // Padded to `scale` digits so that inner zeros survive: 10500 units at scale 4 leave 500,
  // written "0500", trimmed to "05", giving "1.05".
  QString fraction = QStringLiteral("%1").arg(a % quint64(one), scale, 10, QLatin1Char('0'));
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  return QStringLiteral("%1%2%3%4")
      .arg(units < 0 ? QStringLiteral("-") : QString())
      .arg(a / quint64(one))
      .arg(fraction.isEmpty() ? QString() : QStringLiteral("."), fraction);
}

// A double brought to the decimal of `bridge` decimals it stands for, then to
// 10^-scale units, halves away from zero.
qint64 unitsOfDouble(double d, int bridge, int scale) {
  if (!std::isfinite(d)) throw std::invalid_argument("money: not a finite number");
  // The first rounding removes binary noise. 1.005 is stored slightly below its decimal value, and
  // times 100 would round to 100; through six decimals it becomes 1005000, then 100.5, then 101.
  const double near = std::round(d * double(pow10(bridge)));
  const double units = std::round(near / double(pow10(bridge - scale)));
  // The bound lies just under 2^63, which keeps the cast defined; written negated, it also catches
  // a NaN, and an infinity from the multiplication fails it as well.
  if (!(std::fabs(units) < 9.2e18)) throw std::overflow_error("money: value beyond 64 bits");
  return qint64(units);
}

}  // namespace

std::optional<qint64> plainDecimalUnits(QStringView text, int scale, Rounding rounding) {
  QStringView t = text.trimmed();
  qsizetype i = 0;
  const qsizetype n = t.size();
  bool negative = false;
  if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    negative = t[i] == QLatin1Char('-');
    ++i;
  }
  QString digits;
  qsizetype point = -1;
  for (; i < n; ++i) {
    if (t[i] == QLatin1Char('.') && point < 0) {
      point = digits.size();
    } else if (isDigit(t[i])) {
      digits.append(t[i]);
    } else {
      // A second dot, or any other character, ends the digits here; unless it starts an exponent,
      // the end-of-text check refuses the whole text.
      break;
    }
  }
  if (digits.isEmpty()) return std::nullopt;
  if (point < 0) point = digits.size();
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
      negativeExponent = t[i] == QLatin1Char('-');
      ++i;
    }
    int exponent = 0, exponentDigits = 0;
    for (; i < n && isDigit(t[i]); ++i, ++exponentDigits) {
      exponent = exponent * 10 + (t[i].unicode() - '0');
      // Bounds both the int and the number of zeros the scaling loop may have to fill in.
      if (exponent > 400) return std::nullopt;
    }
    if (exponentDigits == 0) return std::nullopt;
    // An exponent only moves the point: "1.5e3" has digits "15" and point 1, moved to 4, which
    // reads as 1500.
    point += negativeExponent ? -exponent : exponent;
  }
  if (i != n) return std::nullopt;
  // Leading zeros only shift the point; dropping them keeps the whole part short.
  qsizetype lead = 0;
  while (lead < digits.size() - 1 && digits[lead] == QLatin1Char('0')) ++lead;
  // "0.05" arrives as "005" with point 1; two zeros are dropped, leaving "5" with point -1, which
  // at scale 2 is 5 units.
  return unitsOfDigits(negative, digits.mid(lead), point - lead, scale, rounding);
}

// ---- Money ------------------------------------------------------------------------------

Money Money::fromDouble(double reais) { return Money(unitsOfDouble(reais, 6, 2)); }

std::optional<Money> Money::fromText(const QString& text) {
  const auto u = typedUnits(text, 2);
  if (!u) return std::nullopt;
  return Money(*u);
}

QString Money::text() const {
  const quint64 a = cents_ < 0 ? 0 - quint64(cents_) : quint64(cents_);
  return QStringLiteral("%1%2.%3")
      .arg(cents_ < 0 ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Money::formatted() const {
  const quint64 a = cents_ < 0 ? 0 - quint64(cents_) : quint64(cents_);
  QString whole = QString::number(a / 100);
  // Goes from right to left so that an insertion does not shift the positions still to come:
  // "1234567" becomes "1234.567", then "1.234.567". Stopping above 0 avoids a leading dot.
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
  return QStringLiteral("%1%2,%3")
      .arg(cents_ < 0 ? QStringLiteral("-") : QString(), whole)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// ---- Rate -------------------------------------------------------------------------------

Rate Rate::fromDouble(double percent) { return Rate(unitsOfDouble(percent, 8, 4)); }

std::optional<Rate> Rate::fromText(const QString& text) {
  const auto u = typedUnits(text, 4);
  if (!u) return std::nullopt;
  return Rate(*u);
}

// A whole rate loses its point altogether: 52000 units print as "5.2" and 50000 as "5".
QString Rate::text() const { return withoutTrailingZeros(units_, 10000, 4); }

// ---- Factor -----------------------------------------------------------------------------

std::optional<Factor> Factor::fromText(const QString& text) {
  const auto u = typedUnits(text, 8);
  if (!u) return std::nullopt;
  return Factor(*u);
}

QString Factor::text() const { return withoutTrailingZeros(units_, One, 8); }

// ---- products ---------------------------------------------------------------------------

Money times(Money amount, Factor factor, Rounding rounding) {
  // One operand is widened before multiplying; cents times factor units can exceed 64 bits even
  // when the final amount fits.
  return Money::fromRatio(__int128(amount.cents()) * factor.units(), Factor::One, rounding);
}

std::optional<Money> divided(Money amount, Factor factor, Rounding rounding) {
  // A zero factor is answered with nullopt, so the caller must handle it, rather than reaching the
  // division as a zero denominator.
  if (factor.units() == 0) return std::nullopt;
  return Money::fromRatio(__int128(amount.cents()) * Factor::One, factor.units(), rounding);
}

Money percentOf(Money amount, Factor percent, Rounding rounding) {
  // The extra 100 turns the percentage into a fraction: 5 percent of 20000 cents is 20000 × 5 /
  // 100 = 1000 cents, One cancelling out.
  return Money::fromRatio(__int128(amount.cents()) * percent.units(), __int128(Factor::One) * 100,
                          rounding);
}

// At 5.25 percent the rate holds 52500 units, so 20000 cents give 20000 × 52500 / 10^6 = 1050
// cents. Dividing once means rounding once.
Money percentOf(Money amount, Rate rate, Rounding rounding) {
  // cents × (units / 10^4) / 100
  return Money::fromRatio(__int128(amount.cents()) * rate.units(), Rate::Hundred, rounding);
}

}  // namespace money
