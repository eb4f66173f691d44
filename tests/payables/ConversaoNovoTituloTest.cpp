// A new title's value in national currency, with the national currency the configuration
// names.
#include <gtest/gtest.h>

#include "payables/rules/ValoresTitulo.h"

using namespace titulos;

TEST(ValoresTitulo, NewTitleConversionByTheConfiguredNationalCurrency) {
  const struct {
    const char* caso;
    qint64 indice;
    std::optional<qint64> nacional;
    const char *taxa, *titulo, *total;
  } casos[] = {
      {"national index 1 at rate 1", 1, 1, "1", "100", "100"},
      {"dollar at 5,2", 2, 1, "5,2", "520", "100"},
      {"national currency configured as 5", 5, 5, "1", "100", "100"},
      // the literal test of index 1 would keep 100 in national currency here
      {"index 1 is foreign when the national currency is 5", 1, 5, "5,2", "520", "100"},
      {"no configured national currency: index 1", 1, std::nullopt, "1", "100", "100"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const auto r =
        converteNovoTitulo(*money::Money::fromText(QStringLiteral("100")), c.indice, c.nacional,
                           *money::Factor::fromText(QString::fromLatin1(c.taxa)));
    EXPECT_EQ(r.valorTitulo, *money::Money::fromText(QString::fromLatin1(c.titulo)));
    EXPECT_EQ(r.valorTotal, *money::Money::fromText(QString::fromLatin1(c.total)));
    EXPECT_EQ(r.valorAberto, *money::Money::fromText(QStringLiteral("100")));
  }
}
