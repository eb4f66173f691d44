/*
 * Compares amounts in cents with their Portuguese wording and checks where the wording stops.
 * Hand-written sentences are compared as UTF-8 text with what ValorExtenso makes of a
 * money::Money. Amounts one cent past titulos::MaiorValorExtenso on either side of zero, and the
 * two ends of the 64-bit range, must raise ValorSemExtenso instead of returning text.
 */
#include <gtest/gtest.h>

#include "payables/rules/ValorExtenso.h"

#include <limits>

namespace {

using money::Money;
using titulos::ValorExtenso;

// Each line written out by hand, then read again against the number.
TEST(ValorExtenso, AmountsInWords) {
  // Neighbouring rows pin the joining rules. 110000 cents gives "mil e cem reais", but 125000
  // gives "mil duzentos e cinquenta reais", with no "e" after "mil". "de reais" needs a round
  // million or billion: 100000000 has it, 100000100 reads "um milhão e um reais".
  const struct {
    qint64 centavos;
    const char* texto;
  } casos[] = {
      {0, "zero reais"},
      {1, "um centavo"},
      {50, "cinquenta centavos"},
      {99, "noventa e nove centavos"},
      {100, "um real"},
      {101, "um real e um centavo"},
      {200, "dois reais"},
      {1500, "quinze reais"},
      {2100, "vinte e um reais"},
      {10000, "cem reais"},
      {10100, "cento e um reais"},
      {12345, "cento e vinte e três reais e quarenta e cinco centavos"},
      {100000, "mil reais"},
      {100101, "mil e um reais e um centavo"},
      {110000, "mil e cem reais"},
      {125000, "mil duzentos e cinquenta reais"},
      {200000, "dois mil reais"},
      {2100000, "vinte e um mil reais"},
      {73045, "setecentos e trinta reais e quarenta e cinco centavos"},
      {100000000, "um milhão de reais"},
      {100000100, "um milhão e um reais"},
      {110000000, "um milhão e cem mil reais"},
      {123456789,
       "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e "
       "oitenta e nove centavos"},
      {300000000, "três milhões de reais"},
      {200000000000, "dois bilhões de reais"},
      {100100000000, "um bilhão e um milhão de reais"},
      // the largest amount a title holds (numeric(15,2))
      {999999999999999,
       "nove trilhões novecentos e noventa e nove bilhões novecentos e noventa e "
       "nove milhões novecentos e noventa e nove mil novecentos e noventa e "
       "nove reais e noventa e nove centavos"},
      {-250, "menos dois reais e cinquenta centavos"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ValorExtenso(money::Money::fromCents(c.centavos)), QString::fromUtf8(c.texto))
        << c.centavos;
}

}  // namespace

// Beyond numeric(15,2) no cheque or slip prints the amount: refused with a message, also
// at both ends of the 64-bit range (negating the smallest value is undefined).
TEST(ValorExtenso, RefusesAmountsBeyondWhatIsPrinted) {
  const qint64 casos[] = {titulos::MaiorValorExtenso + 1, -titulos::MaiorValorExtenso - 1,
                          std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
  for (qint64 c : casos) {
    // A call that returns text reaches ADD_FAILURE, so a missing exception fails the case just as
    // a wrong message does.
    try {
      ValorExtenso(money::Money::fromCents(c));
      ADD_FAILURE() << c << " was written in words";
    } catch (const titulos::ValorSemExtenso& e) {
      EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("9.999.999.999.999,99")))
          << e.what();
    }
  }
  // The limit itself is still written, also when negative. The first 20 characters are exactly
  // "menos nove trilhões " with its trailing space.
  EXPECT_EQ(ValorExtenso(money::Money::fromCents(-titulos::MaiorValorExtenso)).left(20),
            QStringLiteral("menos nove trilhões "));
  // The limit belongs to the wording alone: formatted() still prints the smallest 64-bit amount.
  EXPECT_EQ(money::Money::fromCents(std::numeric_limits<qint64>::min()).formatted(),
            QStringLiteral("-92.233.720.368.547.758,08"));
}
