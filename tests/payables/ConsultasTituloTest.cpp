// The due-term check of a payable title being changed, as its window closes: which
// minimum applies (a commitment's own term over the company's) and when the term is
// refused.
#include <gtest/gtest.h>

#include "payables/rules/ConsultasTitulo.h"

using namespace titulos;

namespace {

TEST(ConsultasTitulo, DueTermShorterThanTheMinimumIsRefused) {
  const struct {
    qint64 minimoLocal, minimoEmpenho;
    std::optional<qint64> dias;
    const char* recusa;  // "" none
  } casos[] = {
      {30, -1, 29, "O prazo de vencimento deve ser maior que 30 dias!"},
      {30, -1, 30, ""},
      {30, -1, std::nullopt, ""},  // no due date or no issue date
      {0, -1, -5, ""},             // no minimum
      // a commitment's own term replaces the company's, also a shorter or zero one
      {30, 10, 15, ""},
      {30, 10, 9, "O prazo de vencimento deve ser maior que 10 dias!"},
      {30, 0, 1, ""},
      {5, 45, 40, "O prazo de vencimento deve ser maior que 45 dias!"},
  };
  for (const auto& c : casos) {
    const auto r = recusaPrazoVencimento({c.minimoLocal, c.minimoEmpenho, c.dias});
    EXPECT_EQ(r.value_or(QString()), QString::fromUtf8(c.recusa))
        << c.minimoLocal << ' ' << c.minimoEmpenho << ' ' << c.dias.value_or(-999);
  }
}

}  // namespace
