// The amount in words: the frame's routine and the database's zorva.extenso write the
// same words for the same amounts.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include "frame/routines/Extenso.h"
#include "tests/support/TestDatabase.h"

TEST(Extenso, TheFrameAndTheDatabaseWriteTheSameWords) {
  struct Caso {
    double valor;
    const char* texto;
  } casos[] = {
      {0, "zero reais"},
      {0.01, "um centavo"},
      {0.5, "cinquenta centavos"},
      {1, "um real"},
      {1.01, "um real e um centavo"},
      {2, "dois reais"},
      {15.17, "quinze reais e dezessete centavos"},
      {100, "cem reais"},
      {101, "cento e um reais"},
      {1000, "mil reais"},
      {1100, "mil e cem reais"},
      {1234.5, "mil duzentos e trinta e quatro reais e cinquenta centavos"},
      {2001, "dois mil e um reais"},
      {1000000, "um milhão de reais"},
      {2500300.1, "dois milhões quinhentos mil e trezentos reais e dez centavos"},
      {1500000, "um milhão e quinhentos mil reais"},
      {-12.3, "menos doze reais e trinta centavos"},
  };
  for (const Caso& c : casos) EXPECT_EQ(ValorPorExtenso(c.valor), QString::fromUtf8(c.texto)) << c.valor;
  if (testing_support::TestDatabase::unavailable()) GTEST_SKIP() << "no PostgreSQL cluster";
  testing_support::TestDatabase db;
  for (const Caso& c : casos)
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT zorva.extenso(%1)").arg(c.valor, 0, 'f', 2)), QString::fromUtf8(c.texto))
        << c.valor;
}
