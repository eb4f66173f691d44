// Exact amounts, rates and factors: reading typed and stored texts, the texts they
// write, the two rounding rules and the products with factors and rates.
#include "platform/money/Money.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>
#include <stdexcept>

using money::Factor;
using money::Money;
using money::Rate;
using money::Rounding;

namespace {

// Checks exact decimal arithmetic on whole numbers of small units: cents for amounts,
// ten-thousandths for rates and hundred-millionths for factors. Tables of cases cover the way in
// from typed texts, plain texts and doubles, the way out to text, and the products and quotients
// between the types. Where both rounding rules apply, the cases sit on or near an exact half,
// since that is where the rules part. Two short helpers build amounts and factors from literals
// and dereference the result unchecked, so they need texts that the readers accept.
Money m(const char* t) { return *Money::fromText(QString::fromUtf8(t)); }
// The same text can mean different things here and in m(): "1.234" is 1.234 as a factor but 1234
// as an amount.
Factor f(const char* t) { return *Factor::fromText(QString::fromUtf8(t)); }

// Takes the place of an empty optional in the expected columns, so a refusal and a value are
// compared in the same way. It works because no reading case expects this number as a real result.
constexpr qint64 kNone = std::numeric_limits<qint64>::min();  // "not a number"

}  // namespace

// 5/2 is 2.5, giving 2 to even and 3 away from zero, while 7/2 is 3.5 and gives 4 by both rules.
// The sign may be on either part: 5/-2 rounds as -2.5 and -5/-2 as 2.5.
TEST(Money, RoundingRulesAtHalvesAndNegatives) {
  const struct {
    qint64 num, den, halfEven, halfAway;
  } cases[] = {
      {5, 2, 2, 3},         {7, 2, 4, 4},      {-5, 2, -2, -3},   {-7, 2, -4, -4},
      {5, -2, -2, -3},      {-5, -2, 2, 3},    {26, 10, 3, 3},    {24, 10, 2, 2},
      {-26, 10, -3, -3},    {-24, 10, -2, -2}, {0, 7, 0, 0},      {1, 3, 0, 0},
      {2, 3, 1, 1},         {-2, 3, -1, -1},   {125, 10, 12, 13}, {135, 10, 14, 14},
      {-125, 10, -12, -13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.num).arg(c.den).toStdString());
    EXPECT_EQ(money::roundHalfEven(c.num, c.den), c.halfEven);
    EXPECT_EQ(money::roundHalfAwayFromZero(c.num, c.den), c.halfAway);
    // The rule passed as an argument must give the same result as the function named for it.
    EXPECT_EQ(money::divideRounded(c.num, c.den, Rounding::HalfEven), c.halfEven);
    EXPECT_EQ(money::divideRounded(c.num, c.den, Rounding::HalfAwayFromZero), c.halfAway);
  }
  // A half of a huge denominator is still a half (the remainder is never doubled).
  const __int128 big = __int128(1) << 126;
  // 2^125 over 2^126 is exactly one half, so the even neighbour is 0 and the one away from zero is
  // 1.
  EXPECT_EQ(money::divideRoundedWide(big / 2, big, Rounding::HalfEven), 0);
  EXPECT_EQ(money::divideRoundedWide(big / 2, big, Rounding::HalfAwayFromZero), 1);
  // A zero denominator and a result too large for 64 bits raise different exceptions; 2^70 is
  // refused instead of being cut to its low bits.
  EXPECT_THROW(money::divideRounded(1, 0, Rounding::HalfEven), std::logic_error);
  EXPECT_THROW(money::divideRounded(__int128(1) << 70, 1, Rounding::HalfEven), std::overflow_error);
}

TEST(Money, ReadsTypedTextsExactly) {
  const struct {
    const char* text;
    // One text gives three counts because the scales differ: 1234,56 is 123456 cents, 12345600
    // ten-thousandths and 123456000000 hundred-millionths.
    qint64 cents, rate, factor;  // kNone: refused
  } cases[] = {
      {"1.234,56", 123456, 12345600, 123456000000},
      {"1234,56", 123456, 12345600, 123456000000},
      {"1234.56", 123456, 12345600, 123456000000},
      {"1.234", 123400, 12340, 123400000},  // an amount's "1.234" groups; a rate's is a mark
      {"1.234.567", 123456700, 12345670000, 123456700000000},
      {"10", 1000, 100000, 1000000000},
      {" -0,5 ", -50, -5000, -50000000},
      {"+7", 700, 70000, 700000000},
      {",5", 50, 5000, 50000000},
      {"0,005", 0, 50, 500000},    // half a cent to the even 0
      {"0,015", 2, 150, 1500000},  // and to the even 2
      {"2,675", 268, 26750, 267500000},
      {"-2,665", -266, -26650, -266500000},
      {"0,123456789", 12, 1235, 12345679},
      {"0,00005", 0, 0, 5000},  // the rate's half to the even 0
      {"0,00015", 0, 2, 15000},
      {"999999999999999,99", 99999999999999999, kNone, kNone},  // past 64 bits
      {"", kNone, kNone, kNone},
      {"  ", kNone, kNone, kNone},
      {"-", kNone, kNone, kNone},
      {",", kNone, kNone, kNone},
      {"abc", kNone, kNone, kNone},
      {"1,2,3", kNone, kNone, kNone},
      {"12.34.5", kNone, kNone, kNone},
      {"1.23,45", kNone, kNone, kNone},
      {"1e3", kNone, kNone, kNone},
      {"1234567890123456", kNone, kNone, kNone},  // sixteen digits
  };
  // Digits past each scale are rounded half to even: 2,675 is 267.5 cents and gives 268, while
  // -2,665 is -266.5 and gives -266. The sixteen-digit text would fit 64 bits as cents, so an
  // amount refuses it for its length and not for overflow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto a = Money::fromText(QString::fromUtf8(c.text));
    const auto r = Rate::fromText(QString::fromUtf8(c.text));
    const auto x = Factor::fromText(QString::fromUtf8(c.text));
    // A refusal becomes kNone, so an unexpected value and an unexpected refusal both fail here.
    EXPECT_EQ(a ? a->cents() : kNone, c.cents);
    EXPECT_EQ(r ? r->units() : kNone, c.rate);
    EXPECT_EQ(x ? x->units() : kNone, c.factor);
  }
}

TEST(Money, ReadsPlainTextsAtAScaleByTheRule) {
  const struct {
    const char* text;
    int scale;
    // Away from zero comes first in this table, the reverse of the order in the rounding test
    // above.
    qint64 halfAway, halfEven;  // kNone: refused
  } cases[] = {
      {"1234.56", 2, 123456, 123456},
      {"1234.5600", 2, 123456, 123456},
      {"-0.005", 2, -1, 0},
      {"0.015", 2, 2, 2},
      {"0.0150000000000000000001", 2, 2, 2},
      {"0.0149999999999999999999", 2, 1, 1},
      {"0.125", 2, 13, 12},
      {"-0.125", 2, -13, -12},
      {"1.005", 2, 101, 100},
      {"12", 2, 1200, 1200},
      {"12.", 2, 1200, 1200},
      {".5", 2, 50, 50},
      {"1.234", 2, 123, 123},  // a dot is always the decimal mark here
      {"1e-05", 8, 1000, 1000},
      {"1.5e+3", 2, 150000, 150000},
      {"2.5E-2", 2, 3, 2},
      {"0.00000001", 2, 0, 0},
      {"000000000000000000000000012.34", 2, 1234, 1234},
      {"92233720368547758.07", 2, std::numeric_limits<qint64>::max(),
       std::numeric_limits<qint64>::max()},
      {"92233720368547758.08", 2, kNone, kNone},
      {"1e400", 2, kNone, kNone},
      {"", 2, kNone, kNone},
      {"-", 2, kNone, kNone},
      {".", 2, kNone, kNone},
      {"1,5", 2, kNone, kNone},
      {"1.2.3", 2, kNone, kNone},
      {"1e", 2, kNone, kNone},
      {"NaN", 2, kNone, kNone},
      {"Infinity", 2, kNone, kNone},
      {"12abc", 2, kNone, kNone},
  };
  // 0.0149999999999999999999 must give 1, although the nearest double is the same as for 0.015,
  // which gives 2; the digits are therefore judged as text. 92233720368547758.07 is the largest
  // 64-bit count of cents, and one cent more gives no value instead of wrapping round. Exponents
  // are read here, while the typed readers refuse "1e3".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString t = QString::fromUtf8(c.text);
    const auto away = money::plainDecimalUnits(t, c.scale, Rounding::HalfAwayFromZero);
    const auto even = money::plainDecimalUnits(t, c.scale, Rounding::HalfEven);
    EXPECT_EQ(away.value_or(kNone), c.halfAway);
    EXPECT_EQ(even.value_or(kNone), c.halfEven);
  }
}

// The plain text has a dot and no grouping, and the formatted one has a comma with dots between
// thousands. Both must stay the same under each default locale.
TEST(Money, WritesPlainAndBrazilianTextsWhateverTheLocale) {
  const struct {
    qint64 cents;
    const char *text, *formatted;
  } cases[] = {
      {0, "0.00", "0,00"},
      {5, "0.05", "0,05"},
      {-5, "-0.05", "-0,05"},
      {123456, "1234.56", "1.234,56"},
      {123450, "1234.50", "1.234,50"},
      {123456780, "1234567.80", "1.234.567,80"},
      {-100000, "-1000.00", "-1.000,00"},
      {99999, "999.99", "999,99"},
      {std::numeric_limits<qint64>::min(), "-92233720368547758.08", "-92.233.720.368.547.758,08"},
  };
  // A default-constructed QLocale takes the current default, kept here to be put back at the end.
  const QLocale before;
  for (const QLocale& l : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil),
                           QLocale(QLocale::English, QLocale::UnitedStates)}) {
    // This changes the default for the whole process. The checks below are EXPECTs, which do not
    // return, so a failing one still lets the old locale be restored.
    QLocale::setDefault(l);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(Money(c.cents).text(), QString::fromLatin1(c.text));
      EXPECT_EQ(Money(c.cents).formatted(), QString::fromLatin1(c.formatted));
      // The smallest amount has seventeen digits before the decimal mark, more than fromText
      // accepts, so it is written but not read back.
      if (c.cents != std::numeric_limits<qint64>::min()) {
        EXPECT_EQ(Money::fromText(Money(c.cents).text()), Money(c.cents));
        EXPECT_EQ(Money::fromText(Money(c.cents).formatted()), Money(c.cents));
      }
    }
    // Factors and rates drop trailing zeros, unlike amounts, which keep two places: 5,2 writes
    // "5.2" and 100 writes "100".
    EXPECT_EQ(f("5,2").text(), "5.2");
    EXPECT_EQ(f("5.200").text(), "5.2");  // a factor's '.' is a decimal mark
    EXPECT_EQ(f("-0,0175").text(), "-0.0175");
    EXPECT_EQ(Factor::fromInteger(3).text(), "3");
    EXPECT_EQ(Rate(125000).text(), "12.5");
    EXPECT_EQ(Rate(-175).text(), "-0.0175");
    // Rate::Hundred is a count of units, like the other constructor arguments here, and stands for
    // 100.
    EXPECT_EQ(Rate(Rate::Hundred).text(), "100");
  }
  QLocale::setDefault(before);
}

// Rounding the stored binary value directly would take 2.675 down to 267 cents, because it lies
// just below the half. Going back to the decimal first makes it a true half, which gives 268.
// 0.125 is exact in binary and gives 13, where the even rule would give 12.
TEST(Money, DoublesBroughtToTheirDecimalThenHalvesAwayFromZero) {
  const struct {
    double value;
    qint64 cents, rate;
  } cases[] = {
      {1073.17, 107317, 10731700},
      {0.1 + 0.2, 30, 3000},  // 0.30000000000000004
      {2.675, 268, 26750},    // stored as 2.67499999...
      {-2.675, -268, -26750},
      {1.005, 101, 10050},  // stored as 1.00499999...
      {0.125, 13, 1250},
      {-0.125, -13, -1250},
      {12.34565, 1235, 123457},  // the rate's half away from zero
      {12.3456, 1235, 123456},
      {0.0, 0, 0},
      {-0.0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Cents and rate are each rounded from the original value: 12.34565 gives 1235 cents and
    // 123457 rate units, the latter from the half at 123456.5.
    EXPECT_EQ(Money::fromDouble(c.value).cents(), c.cents);
    EXPECT_EQ(Rate::fromDouble(c.value).units(), c.rate);
  }
  EXPECT_DOUBLE_EQ(Money(123456).toDouble(), 1234.56);
  EXPECT_DOUBLE_EQ(Rate(123456).toDouble(), 12.3456);
  // NaN and infinity are invalid arguments, while 1e20 is a proper number whose cents do not fit
  // 64 bits, hence the other exception.
  EXPECT_THROW(Money::fromDouble(std::nan("")), std::invalid_argument);
  EXPECT_THROW(Money::fromDouble(HUGE_VAL), std::invalid_argument);
  EXPECT_THROW(Money::fromDouble(1e20), std::overflow_error);
}

TEST(Money, ProductsWithFactorsAndRatesRoundOnceByTheRule) {
  // E and A keep the table narrow; pairs of rows with the same operands show where the rules
  // differ, as 0,25 × 0,5 is 12.5 cents and gives 12 or 13.
  const auto E = Rounding::HalfEven, A = Rounding::HalfAwayFromZero;
  const struct {
    const char* what;
    // The results are computed while the table is being built, before the first comparison. The
    // quotients are dereferenced there, so their divisors must not be zero.
    Money result, expected;
  } cases[] = {
      // 50 % of 2,03 is 1,015: the half cent to the even 1,02 (a double product is
      // 101,4999... cents and would give 1,01); away from zero also 1,02.
      {"50 % of 2,03", money::percentOf(m("2,03"), f("50"), E), m("1,02")},
      {"50 % of 2,01", money::percentOf(m("2,01"), f("50"), E), m("1,00")},
      {"50 % of 2,01 away", money::percentOf(m("2,01"), f("50"), A), m("1,01")},
      {"2 % of 0,75", money::percentOf(m("0,75"), f("2"), E), m("0,02")},
      {"2 % of 0,25", money::percentOf(m("0,25"), f("2"), E), m("0,00")},
      {"2 % of -0,75", money::percentOf(m("-0,75"), f("2"), E), m("-0,02")},
      {"0,25 × 0,5", money::times(m("0,25"), f("0,5"), E), m("0,12")},
      {"0,25 × 0,5 away", money::times(m("0,25"), f("0,5"), A), m("0,13")},
      {"-0,25 × 0,5 away", money::times(m("-0,25"), f("0,5"), A), m("-0,13")},
      {"-0,25 × 0,5", money::times(m("-0,25"), f("0,5"), E), m("-0,12")},
      {"100 × 5,2", money::times(m("100"), f("5,2"), E), m("520,00")},
      {"1000 × 0,00000001", money::times(m("1000"), f("0,00000001"), E), m("0,00")},
      {"520 ÷ 5,2", *money::divided(m("520,00"), f("5,2"), E), m("100,00")},
      {"1 ÷ 3", *money::divided(m("1"), f("3"), E), m("0,33")},
      {"2 ÷ 3", *money::divided(m("-2"), f("3"), A), m("-0,67")},
      {"0,05 ÷ 2", *money::divided(m("0,05"), f("2"), E), m("0,02")},
      {"0,05 ÷ 2 away", *money::divided(m("0,05"), f("2"), A), m("0,03")},
      // rates of four decimals: 18 % of 1000, 4,65 % of 10,10 (0,46965), 12,5 % of 0,10
      {"18 % of 1000", money::percentOf(m("1000"), Rate(180000), A), m("180,00")},
      {"4,65 % of 10,10", money::percentOf(m("10,10"), Rate(46500), A), m("0,47")},
      {"12,5 % of 0,10", money::percentOf(m("0,10"), Rate(125000), A), m("0,01")},
      {"12,5 % of 0,10 even", money::percentOf(m("0,10"), Rate(125000), E), m("0,01")},
      {"12,5 % of 0,20", money::percentOf(m("0,20"), Rate(125000), A), m("0,03")},
      {"12,5 % of 0,20 even", money::percentOf(m("0,20"), Rate(125000), E), m("0,02")},
      {"12,5 % of -0,20", money::percentOf(m("-0,20"), Rate(125000), A), m("-0,03")},
  };
  // A percentage is given as its plain number, as a factor or as a rate: f("50") is 50 % and
  // Rate(125000) is 12,5 %. That rate of 0,20 is 2.5 cents, giving 3 away from zero and 2 to even,
  // but of 0,10 it is 1.25 cents and gives 1 by both rules.
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_EQ(std::llround(2.03 * 0.5 * 100), 101);  // what the first case is about
  // Dividing by a default factor, which is zero, gives an empty optional, whereas divideRounded
  // throws on a zero denominator.
  EXPECT_FALSE(money::divided(m("1"), Factor{}, E).has_value());
  // Sums stay exact: ten times 0,10 is 1,00.
  Money sum;
  // Ten additions of 0.1 as doubles end just below 1; whole cents add up to exactly 100.
  for (int i = 0; i < 10; ++i) sum += m("0,10");
  EXPECT_EQ(sum, m("1,00"));
  // The product comes first, so this is 1,00 less 0,03.
  EXPECT_EQ(m("1,00") - m("0,01") * 3, m("0,97"));
  // The ratio is in cents: 1015/10 is 101.5 and goes to the even 102, and 1025/10 is 102.5, which
  // gives 102 to even and 103 away from zero.
  EXPECT_EQ(Money::fromRatio(1015, 10, E), Money(102));
  EXPECT_EQ(Money::fromRatio(1025, 10, E), Money(102));
  EXPECT_EQ(Money::fromRatio(1025, 10, A), Money(103));
}
