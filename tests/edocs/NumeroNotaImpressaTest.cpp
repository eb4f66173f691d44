// The number typed on the confirmation of the first pre-printed form.

#include <gtest/gtest.h>

#include "edocs/rules/NumeroNotaImpressa.h"

TEST(NumeroNotaImpressa, NumeroDigitadoComoNoBrasil) {
  const struct {
    const char* digitado;
    double esperado;
    bool aceito;
  } casos[] = {
      {"1.234", 1234, true},   // the thousands' point
      {" 0042 ", 42, true},    // blanks and leading zeros
      {"42,0", 42, true},      // the decimal comma
      {"1,234", 1234, false},  // a decimal comma is not a thousands' separator
      {"4 2", 42, false},      // a blank inside
      {"   ", 42, false},      // nothing typed
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.digitado);
    EXPECT_EQ(edocs::recusaNumeroNota(QString::fromLatin1(k.digitado), k.esperado).isEmpty(),
              k.aceito);
  }
  EXPECT_EQ(edocs::recusaNumeroNota(QStringLiteral("  "), 42),
            QStringLiteral("É necessário informar o número da Nota!"));
}
