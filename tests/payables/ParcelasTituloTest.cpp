// The installment plan: due dates by mode (month ends, 29 February), the numbers after
// the title's, the invoice's remainder on the last installment and the cost lines of
// each installment adding up to it.
#include <gtest/gtest.h>

#include "payables/rules/ParcelasTitulo.h"

using namespace titulos;

namespace {

// Checks the installment rules as plain functions, with fixed tables and no database. Month
// shifts, due dates, numbers and cost splitting are tested alone first, then planoParcelas is run
// to see its number, value and cost lines agree with each other. Amounts are built from text and
// compared exactly, so a difference of one cent fails. The literal passed to reais must parse,
// because its result is dereferenced directly.
money::Money reais(const char* t) { return *money::Money::fromText(QString::fromLatin1(t)); }
// Starts from a default Money, so an empty list sums to that default, which has to be zero for the
// totals below to hold.
money::Money soma(const QList<money::Money>& v) {
  money::Money s;
  for (const money::Money& x : v) s = s + x;
  return s;
}

// A base on the last day of its month lands on the last day of the target month, even a longer
// one: 28 Feb 2023 plus 1 gives 31 March, where QDate::addMonths would give the 28th. 30 March is
// not a month end, so it stays the 30th in April. Negative counts follow the same rule backwards.
TEST(ParcelasTitulo, MonthsKeepTheLedgersMonthEndRule) {
  struct {
    QDate base;
    int meses;
    QDate esperado;
  } casos[] = {
      {QDate(2026, 1, 31), 1, QDate(2026, 2, 28)},  {QDate(2026, 1, 31), 2, QDate(2026, 3, 31)},
      {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},  {QDate(2024, 2, 29), 12, QDate(2025, 2, 28)},
      {QDate(2024, 2, 29), 48, QDate(2028, 2, 29)}, {QDate(2023, 2, 28), 1, QDate(2023, 3, 31)},
      {QDate(2026, 4, 30), 1, QDate(2026, 5, 31)},  {QDate(2026, 3, 30), 1, QDate(2026, 4, 30)},
      {QDate(2026, 1, 15), 1, QDate(2026, 2, 15)},  {QDate(2026, 11, 30), 3, QDate(2027, 2, 28)},
      {QDate(2026, 3, 31), -1, QDate(2026, 2, 28)},
  };
  for (const auto& c : casos)
    EXPECT_EQ(somaMeses(c.base, c.meses), c.esperado)
        << c.base.toString(Qt::ISODate).toStdString() << " + " << c.meses;
}

TEST(ParcelasTitulo, DueDatesByMode) {
  const QDate marco(2026, 3, 1);
  EXPECT_EQ(vencimentoParcela(ModoVencimento::ProjecaoDias, marco, 1, 30), QDate(2026, 3, 31));
  // Installment i falls i times the interval after the base: 2 x 30 = 60 days from 1 March is 30
  // April.
  EXPECT_EQ(vencimentoParcela(ModoVencimento::ProjecaoDias, marco, 2, 30), QDate(2026, 4, 30));
  EXPECT_EQ(vencimentoParcela(ModoVencimento::ProjecaoDias, marco, 3, 30), QDate(2026, 5, 30));
  // A fixed day steps by months and the interval of 30 has no effect: 30 days after 31 January
  // would be 2 March, not 28 February.
  EXPECT_EQ(vencimentoParcela(ModoVencimento::DiaFixo, QDate(2026, 1, 31), 1, 30),
            QDate(2026, 2, 28));
  EXPECT_EQ(vencimentoParcela(ModoVencimento::DiaFixo, QDate(2026, 1, 31), 2, 30),
            QDate(2026, 3, 31));
  // A fixed date repeats the base for the third installment, whatever the index and interval.
  EXPECT_EQ(vencimentoParcela(ModoVencimento::DataFixa, marco, 3, 30), marco);
  // 29 February by days: a leap year counts its extra day.
  EXPECT_EQ(vencimentoParcela(ModoVencimento::ProjecaoDias, QDate(2028, 2, 1), 1, 28),
            QDate(2028, 2, 29));
}

// The index is added to the part after the first '-' or '/', and a third part is kept behind a
// '/': 123-1-3 becomes 123-2/3. Leading zeros are dropped (01 gives 2). Nothing after the
// separator counts as 1, so 123- gives 123-2, while letters count as 0, so X-Y gives X-1. Without
// a separator the prefix is empty and the whole text is the number: 500 gives -501.
TEST(ParcelasTitulo, NumbersFollowTheTitles) {
  struct {
    const char* numero;
    int i;
    const char* esperado;
  } casos[] = {
      {"123-1", 1, "123-2"},
      {"123-1", 2, "123-3"},
      {"123/1/3", 1, "123-2/3"},
      {"123-1-3", 1, "123-2/3"},
      {"A-01-B", 1, "A-2/B"},
      {"500", 1, "-501"},
      {"500", 3, "-503"},
      {"NF", 1, "-1"},
      {"NF", 2, "-2"},
      {"123-", 1, "123-2"},
      {"X-Y", 1, "X-1"},
      {"7001-1 ", 1, "7001-2"},
      {"", 1, "-2"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(numeroParcela(QString::fromLatin1(c.numero), c.i), QString::fromLatin1(c.esperado))
        << c.numero << " " << c.i;
}

// The expected cents follow from rounding the running total and taking differences. For 100,05 the
// running shares are 33,3467 and 66,6933, rounded to 33,35 and 66,69, so the lines are 33,35,
// 33,34 and 33,36. Rounding each line alone would not guarantee the sum.
TEST(ParcelasTitulo, CostLinesAlwaysAddUpToTheInstallment) {
  const QList<money::Money> linhas{reais("33.33"), reais("33.33"), reais("33.34")};
  struct {
    money::Money total;
    QList<money::Money> esperado;
  } casos[] = {
      {reais("100"), linhas},
      // any other installment: each line its share, to the cent, adding up to it
      {reais("100.05"), {reais("33.35"), reais("33.34"), reais("33.36")}},
      {reais("90"), {reais("30.00"), reais("29.99"), reais("30.01")}},
  };
  for (const auto& c : casos) {
    const QList<money::Money> r = copiaCustos(linhas, c.total);
    EXPECT_EQ(r, c.esperado);
    EXPECT_EQ(soma(r), c.total);
  }
  // With no source lines there is nothing to share the amount over, so the result stays empty.
  EXPECT_TRUE(copiaCustos({}, reais("10")).isEmpty());
  // A small remainder: never a negative line (70,00 and -50,00 for 20,00), a share of
  // nothing is 0,00; lines with no proportion (summing to zero) leave it to the last one.
  const struct {
    QList<money::Money> linhas;
    money::Money total;
    QList<money::Money> esperado;
  } restos[] = {
      {{reais("70"), reais("30")}, reais("20"), {reais("14"), reais("6")}},
      {{reais("1000"), reais("250")}, reais("0.01"), {reais("0.01"), reais("0")}},
      {{reais("0.01"), reais("0.01"), reais("0.01")},
       reais("0.02"),
       {reais("0.01"), reais("0"), reais("0.01")}},
      {{reais("9999999999999.99"), reais("0.01")},
       reais("9999999999999.99"),
       {reais("9999999999999.98"), reais("0.01")}},
      {{reais("0"), reais("0")}, reais("5"), {reais("0"), reais("5")}},
  };
  // The row near ten trillion guards the arithmetic: multiplying two such amounts in cents gives
  // about 1e30, which does not fit in 64 bits.
  for (const auto& c : restos) {
    const QList<money::Money> r = copiaCustos(c.linhas, c.total);
    EXPECT_EQ(r, c.esperado) << c.total.text().toStdString();
    for (const money::Money& v : r) EXPECT_GE(v.cents(), 0);
  }
}

// The last installment takes the balance less the title's value times the installments before it,
// if that is positive: 66,67 - 33,33 = 33,34. With three of 40 and a balance of 60, 60 - 80 is
// negative, so the last one keeps 40. A count of zero or less gives an empty plan.
TEST(ParcelasTitulo, PlanValuesAndTheInvoicesRemainder) {
  struct {
    const char* nome;
    int quantidade;
    const char* valor;
    std::optional<money::Money> saldoNota;  // invoice total less its titles, the source included
    bool previsao;
    QList<money::Money> esperado;
  } casos[] = {
      {"one, no invoice", 1, "250", std::nullopt, false, {reais("250")}},
      {"many, no invoice",
       3,
       "250",
       std::nullopt,
       false,
       {reais("250"), reais("250"), reais("250")}},
      // An invoice of 100,00 in three: 33,33 typed on the title, the last takes 33,34.
      {"uneven", 2, "33.33", reais("66.67"), false, {reais("33.33"), reais("33.34")}},
      {"one takes the rest", 1, "33.33", reais("66.67"), false, {reais("66.67")}},
      {"invoice already covered", 2, "50", reais("0"), false, {reais("50"), reais("50")}},
      {"others overshoot", 3, "40", reais("60"), false, {reais("40"), reais("40"), reais("40")}},
      {"forecast: no remainder",
       2,
       "33.33",
       reais("66.67"),
       true,
       {reais("33.33"), reais("33.33")}},
      {"none", 0, "10", reais("10"), false, {}},
      {"negative count", -2, "10", std::nullopt, false, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EntradaParcelas e;
    e.quantidade = c.quantidade;
    e.valorTitulo = reais(c.valor);
    e.saldoNota = c.saldoNota;
    e.previsao = c.previsao;
    e.numeroTitulo = QStringLiteral("9-1");
    e.base = QDate(2026, 3, 1);
    // These lines do not add up to the title's value, so every installment needs a real split: 250
    // becomes 249,75 and 0,25.
    e.custos = {reais("10.00"), reais("0.01")};
    const QList<Parcela> p = planoParcelas(e);
    // Stops here on a wrong size, since the loop indexes both lists.
    ASSERT_EQ(p.size(), c.esperado.size());
    for (int i = 0; i < p.size(); ++i) {
      EXPECT_EQ(p[i].valor, c.esperado[i]) << i;
      EXPECT_EQ(soma(p[i].custos), p[i].valor) << i;
      // The title itself holds 9-1, so the installment at index 0 is 9-2.
      EXPECT_EQ(p[i].numero, QStringLiteral("9-%1").arg(i + 2));
    }
    // When the invoice still lacked something, its titles now add up to it exactly.
    if (c.saldoNota && !c.previsao && !p.isEmpty() &&
        *c.saldoNota > e.valorTitulo * (c.quantidade - 1)) {
      money::Money total;
      for (const Parcela& x : p) total = total + x.valor;
      EXPECT_EQ(total, *c.saldoNota);
    }
  }
}

}  // namespace
