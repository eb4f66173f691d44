// The amount in words: the receipts' routine and the database's zorva.extenso (the slips
// and service invoices) write the same words for the same amounts.
#include <gtest/gtest.h>

#include "payables/rules/ValorExtenso.h"
#include "platform/money/Money.h"
#include "tests/support/TestDatabase.h"

// One table drives both checks, so a new amount added to it is tested against the C++ routine and
// the SQL function alike.
TEST(Extenso, TheReceiptsAndTheDatabaseWriteTheSameWords) {
  struct Caso {
    // Whole cents, negative allowed: -1230 is twelve reais and thirty centavos below zero.
    qint64 centavos;
    const char* texto;
  } casos[] = {
      {0, "zero reais"},
      {1, "um centavo"},
      {50, "cinquenta centavos"},
      {100, "um real"},
      {101, "um real e um centavo"},
      {200, "dois reais"},
      {1517, "quinze reais e dezessete centavos"},
      {10000, "cem reais"},
      {10100, "cento e um reais"},
      {100000, "mil reais"},
      {110000, "mil e cem reais"},
      {123450, "mil duzentos e trinta e quatro reais e cinquenta centavos"},
      {200100, "dois mil e um reais"},
      {100000000, "um milhão de reais"},
      {250030010, "dois milhões quinhentos mil e trezentos reais e dez centavos"},
      {150000000, "um milhão e quinhentos mil reais"},
      {-1230, "menos doze reais e trinta centavos"},
  };
  // Runs ahead of the database check, so these comparisons still happen on a machine without
  // PostgreSQL.
  for (const Caso& c : casos)
    EXPECT_EQ(titulos::ValorExtenso(money::Money::fromCents(c.centavos)),
              QString::fromUtf8(c.texto))
        << c.centavos;
  if (testing_support::TestDatabase::unavailable()) GTEST_SKIP() << "no PostgreSQL cluster";
  testing_support::TestDatabase db;
  // The divisor is 100.0 because integer division in PostgreSQL would drop the cents: 1517 / 100.0
  // gives 15.17, 1517 / 100 only 15.
  for (const Caso& c : casos)
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT zorva.extenso(%1 / 100.0)").arg(c.centavos)),
              QString::fromUtf8(c.texto))
        << c.centavos;
}
