// Exact money. An amount is a whole number of cents, a rate a whole number of
// ten-thousandths of a percent (four decimals, as the database keeps rates), a factor
// (an exchange rate, an index, a percentage of a title) a whole number of
// hundred-millionths. Values are read from their decimal text, never through binary
// floating point, except where a double is all there is (fromDouble); a computation
// works on exact integers and rounds once, by the rule it names:
//
// - half away from zero: the database's numeric rounding, used for every value stored
//   (a field read, a tax value, a tax line);
// - half to even: the client's rounding of the item editor and of finance (a title's
//   fine, interest and currency conversion).
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace money {

enum class Rounding {
  HalfEven,          // a half goes to the even neighbour (0.125 → 0.12, 0.375 → 0.38)
  HalfAwayFromZero,  // a half goes away from zero (0.125 → 0.13, −0.125 → −0.13)
};

// numerator / denominator rounded to a whole number by the rule, over the full 128
// bits. A denominator of 0 raises std::logic_error (callers check their divisors).
__int128 divideRoundedWide(__int128 numerator, __int128 denominator, Rounding rounding);
// The same as a 64-bit number; a quotient beyond 64 bits raises std::overflow_error.
qint64 divideRounded(__int128 numerator, __int128 denominator, Rounding rounding);
// One helper per rule.
inline qint64 roundHalfEven(__int128 numerator, __int128 denominator) {
  return divideRounded(numerator, denominator, Rounding::HalfEven);
}
inline qint64 roundHalfAwayFromZero(__int128 numerator, __int128 denominator) {
  return divideRounded(numerator, denominator, Rounding::HalfAwayFromZero);
}

// A locale-free decimal ("1234.5", "-0.005", "1e-05": what the database and
// QString::number write) as a whole number of 10^-scale units, more decimals rounded by
// the rule. Nothing when the text is not such a number or the value passes 64 bits.
std::optional<qint64> plainDecimalUnits(QStringView text, int scale, Rounding rounding);

// An amount in cents.
class Money {
 public:
  constexpr Money() = default;
  constexpr explicit Money(qint64 cents) : cents_(cents) {}
  static constexpr Money fromCents(qint64 cents) { return Money(cents); }

  constexpr qint64 cents() const { return cents_; }

  // numeratorCents / denominator, rounded to the cent by the rule.
  static Money fromRatio(__int128 numeratorCents, __int128 denominator, Rounding rounding) {
    return Money(divideRounded(numeratorCents, denominator, rounding));
  }
  // An amount that only exists as a double (a floating-point field, a computed value):
  // first brought to the decimal it stands for (2.675 is stored as 2.67499...; a half
  // typed is a half here), then to the cent, halves away from zero.
  static Money fromDouble(double reais);
  // The nearest double (to write into a floating-point value).
  double toDouble() const { return double(cents_) / 100.0; }

  // A decimal as it is typed, in Brazilian or plain notation: "1.234,56", "1234,56",
  // "1234.56", "-0,5", "10". A lone ',' or '.' with other than three digits after it is
  // the decimal mark; '.' with three digits, or before a ',', groups thousands. More
  // than two decimals are rounded to the cent, halves to even. Nothing when the text is
  // empty or not a decimal.
  static std::optional<Money> fromText(const QString& text);
  // "1234.56", "-0.05".
  QString text() const;
  // "1.234,56", "-0,05" (pt-BR, "##,###,###,##0.00").
  QString formatted() const;

  friend constexpr auto operator<=>(const Money&, const Money&) = default;
  friend constexpr Money operator+(Money a, Money b) { return Money(a.cents_ + b.cents_); }
  friend constexpr Money operator-(Money a, Money b) { return Money(a.cents_ - b.cents_); }
  friend constexpr Money operator*(Money a, qint64 n) { return Money(a.cents_ * n); }
  constexpr Money& operator+=(Money b) { return cents_ += b.cents_, *this; }
  constexpr Money& operator-=(Money b) { return cents_ -= b.cents_, *this; }

 private:
  qint64 cents_ = 0;
};

// A rate in percent with four decimals: 12.5 % is 125 000, 100 % is 1 000 000.
class Rate {
 public:
  static constexpr qint64 Hundred = 1'000'000;  // 100 %

  constexpr Rate() = default;
  constexpr explicit Rate(qint64 units) : units_(units) {}

  constexpr qint64 units() const { return units_; }

  // A rate that only exists as a double: brought to its decimal, then to four decimals,
  // halves away from zero.
  static Rate fromDouble(double percent);
  double toDouble() const { return double(units_) / 10000.0; }
  // As Money::fromText, with up to four decimals (more are rounded, halves to even);
  // "5.200" is five and two tenths.
  static std::optional<Rate> fromText(const QString& text);
  // Plain notation without trailing zeros: "12.5", "18", "0.0175".
  QString text() const;

  friend constexpr auto operator<=>(const Rate&, const Rate&) = default;

 private:
  qint64 units_ = 0;
};

// A factor with eight decimals: 1 is 100 000 000.
class Factor {
 public:
  static constexpr qint64 One = 100'000'000;

  constexpr Factor() = default;
  constexpr explicit Factor(qint64 units) : units_(units) {}
  static constexpr Factor fromInteger(qint64 n) { return Factor(n * One); }

  constexpr qint64 units() const { return units_; }

  // As Money::fromText, with up to eight decimals (more are rounded, halves to even).
  static std::optional<Factor> fromText(const QString& text);
  // Plain notation without trailing zeros: "5.2", "1", "0.0175".
  QString text() const;

  friend constexpr auto operator<=>(const Factor&, const Factor&) = default;

 private:
  qint64 units_ = 0;
};

// amount × factor, rounded to the cent by the rule.
Money times(Money amount, Factor factor, Rounding rounding);
// amount ÷ factor, rounded to the cent by the rule; nothing when the factor is 0.
std::optional<Money> divided(Money amount, Factor factor, Rounding rounding);
// percent % of amount (percent / 100 × amount), rounded to the cent by the rule.
Money percentOf(Money amount, Factor percent, Rounding rounding);
Money percentOf(Money amount, Rate rate, Rounding rounding);

}  // namespace money
