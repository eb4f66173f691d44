// The net value of a title, the amount-field exits and the currency
// conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "payables/rules/ValoresTitulo.h"

using namespace titulos;

namespace {
// The parse result is dereferenced without a test, so these two helpers take only literals that
// parse, with a decimal comma as in "1,50".
money::Money v(const char* t) { return *money::Money::fromText(QString::fromUtf8(t)); }
money::Factor f(const char* t) { return *money::Factor::fromText(QString::fromUtf8(t)); }
}  // namespace

TEST(ValoresTitulo, NetValue) {
  // 13/06/2026 is a Saturday, 14/06 a Sunday, 15/06 a Monday.
  const QDate sab(2026, 6, 13), dom(2026, 6, 14), seg(2026, 6, 15), ter(2026, 6, 16);
  // The base carries a fine and a daily late interest in each case, so an on-time case expecting
  // 1000,00 also proves that neither is charged. When late, the days run from the original due
  // date, not from the working day after it: Saturday 13 to Tuesday 16 is 3 days, 1000 + 20 + 3 ×
  // 1,50 = 1024,50.
  ValoresTitulo base;
  base.valor = v("1000");
  base.multa = v("20");
  base.moraDiaria = v("1,50");
  const struct {
    const char* caso;
    std::function<void(ValoresTitulo&)> prepara;
    QDate hoje;
    const char* liquido;
  } casos[] = {
      {"settled", [](ValoresTitulo& t) { t.dataBaixa = QDate(2026, 6, 1); }, ter, "0,00"},
      {"due Saturday, paid Monday", [&](ValoresTitulo& t) { t.dataVencimentoOriginal = sab; }, seg,
       "1000,00"},
      {"due Saturday, paid Tuesday: fine and 3 days",
       [&](ValoresTitulo& t) { t.dataVencimentoOriginal = sab; }, ter, "1024,50"},
      {"due Sunday, paid Monday", [&](ValoresTitulo& t) { t.dataVencimentoOriginal = dom; }, seg,
       "1000,00"},
      {"due Friday, paid Monday: 3 days late",
       [&](ValoresTitulo& t) { t.dataVencimentoOriginal = QDate(2026, 6, 12); }, seg, "1024,50"},
      {"due Sunday, Saturday before: one day of daily discount",
       [&](ValoresTitulo& t) {
         // Sunday 14 less Saturday 13 is one day early, so 1 × 3 comes off 1000. The daily
         // discount counts to the original date, not to the Monday.
         t.dataVencimentoOriginal = dom;
         t.descontoDiario = v("3");
       },
       sab, "997,00"},
      {"no due date: never late", [](ValoresTitulo&) {}, ter, "1000,00"},
      {"discount 5 % of 200 on its last day",
       [&](ValoresTitulo& t) {
         // Without "$" in descTipoDesconto the discount is a percentage: 5 % of 200 is 10, leaving
         // 190. The limit date itself still earns it.
         t.valor = v("200");
         t.desconto = v("5");
         t.dataDesconto = ter;
       },
       ter, "190,00"},
      {"discount date yesterday",
       [&](ValoresTitulo& t) {
         t.desconto = v("5");
         t.dataDesconto = seg;
       },
       ter, "1000,00"},
      {"discount as an amount",
       [&](ValoresTitulo& t) {
         t.desconto = v("30");
         t.descTipoDesconto = "$";
         t.dataDesconto = ter;
       },
       ter, "970,00"},
      {"no abatement: both discounts",
       [&](ValoresTitulo& t) {
         // The fixed discount and the daily one add up here: 16/06 to 26/06 is 10 days × 2 = 20,
         // and 1000 - 30 - 20 = 950.
         t.desconto = v("30");
         t.descTipoDesconto = "$";
         t.dataDesconto = ter;
         t.descontoDiario = v("2");
         t.dataVencimentoOriginal = QDate(2026, 6, 26);
       },
       ter, "950,00"},
      {"abatement: only the discount",
       [&](ValoresTitulo& t) {
         // With an abatement the daily 20 is dropped once a fixed discount applies: 1000 - 100 -
         // 30 = 870.
         t.abatimento = v("100");
         t.desconto = v("30");
         t.descTipoDesconto = "$";
         t.dataDesconto = ter;
         t.descontoDiario = v("2");
         t.dataVencimentoOriginal = QDate(2026, 6, 26);
       },
       ter, "870,00"},
      {"abatement, no discount: the daily discount",
       [&](ValoresTitulo& t) {
         // With no fixed discount the daily one comes back beside the abatement: 1000 - 100 - 10 ×
         // 2 = 880.
         t.abatimento = v("100");
         t.descontoDiario = v("2");
         t.dataVencimentoOriginal = QDate(2026, 6, 26);
       },
       ter, "880,00"},
      {"expenses never count, interest and slip fee always",
       [&](ValoresTitulo& t) {
         // 1000 + 7,25 + 3,50 = 1010,75; the 55 of expenses leaves no trace in the result.
         t.despesas = v("55");
         t.valorJuros = v("7,25");
         t.taxaBoleto = v("3,50");
       },
       ter, "1010,75"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Each case edits its own copy, so a discount or date set by one row cannot reach the next.
    ValoresTitulo t = base;
    c.prepara(t);
    EXPECT_EQ(valorLiquido(t, c.hoje), v(c.liquido));
  }
}

// One title passes through all the steps in order, each starting from the fields the previous one
// left. Moving a step changes what the later ones see.
TEST(ValoresTitulo, FieldExits) {
  ValoresTitulo t;
  t.valor = v("1000");
  // The percentages work on the title's value: 2 % of 1000 is a fine of 20, and further down 0,1 %
  // of 1000 is 1 of late interest a day.
  t.jurosMulta = f("2");
  aplicaPercentualMulta(t);
  EXPECT_EQ(t.multa, v("20"));

  t.valorJuros = v("15");
  t.jurosMora = f("0,1");
  aplicaPercentualMora(t);  // late interest set: the interest amount goes
  EXPECT_EQ(t.moraDiaria, v("1"));
  EXPECT_EQ(t.valorJuros, v("0"));

  // Set again because the step before zeroed it. Interest and late interest exclude each other,
  // and the exit that runs last decides which one remains.
  t.valorJuros = v("15");
  aplicaJuros(t);  // interest typed: the late interest and its percentage go
  EXPECT_EQ(t.moraDiaria, v("0"));
  EXPECT_EQ(t.jurosMora, money::Factor{});
  EXPECT_EQ(t.valorJuros, v("15"));

  t.desconto = v("10");
  t.dataDesconto = QDate(2026, 6, 1);
  t.descontoDiario = v("2");
  // Clearing the fixed discount takes its limit date along, so no date stays behind without a
  // discount.
  aplicaDescontoDiario(t);  // the one entered last stays
  EXPECT_EQ(t.desconto, v("0"));
  EXPECT_FALSE(t.dataDesconto.isValid());
  t.desconto = v("10");
  // The result tells whether a discount is in force: true for 10, which also removes the daily
  // discount, and false for zero, which drops the limit date instead.
  EXPECT_TRUE(aplicaDesconto(t));
  EXPECT_EQ(t.descontoDiario, v("0"));
  t.desconto = v("0");
  t.dataDesconto = QDate(2026, 6, 1);
  EXPECT_FALSE(aplicaDesconto(t));
  EXPECT_FALSE(t.dataDesconto.isValid());

  t.dataVencimento = QDate(2026, 6, 10);
  t.dataDesconto = QDate(2026, 6, 10);  // on the due date: allowed
  EXPECT_FALSE(verificaDataDesconto(t).has_value());
  t.dataDesconto = QDate(2026, 6, 11);
  // One day past the due date gives the message and also empties the limit date. value_or turns a
  // missing message into an empty text, so the comparison fails normally instead of reading an
  // absent value.
  EXPECT_EQ(
      verificaDataDesconto(t).value_or(QString()),
      QStringLiteral(
          "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do "
          "Título!"));
  EXPECT_FALSE(t.dataDesconto.isValid());
}

TEST(ValoresTitulo, CurrencyConversions) {
  // a new title in index 1 at rate 1, and in another index at rate 5,2
  ConversaoInclusao c = converteInclusao(v("100"), 1, f("1"));
  EXPECT_EQ(c.valorTitulo, v("100"));
  EXPECT_EQ(c.valorTotal, v("100"));
  // For another index the typed 100 stays in the foreign columns, valorTotal and valorAberto,
  // while 100 × 5,2 = 520 goes to valorTitulo and valorAtualizado.
  c = converteInclusao(v("100"), 2, f("5,2"));
  EXPECT_EQ(c.valorTitulo, v("520"));
  EXPECT_EQ(c.valorTotal, v("100"));
  EXPECT_EQ(c.valorAtualizado, v("520"));
  EXPECT_EQ(c.valorAberto, v("100"));
  // index 1 is tested as such, whatever the national currency: value × rate goes to the
  // foreign column
  c = converteInclusao(v("100"), 1, f("5,2"));
  EXPECT_EQ(c.valorTitulo, v("100"));
  EXPECT_EQ(c.valorTotal, v("520"));
  // a rate with many decimals rounds once: 333,33 × 5,12345678 = 1707,8018...
  EXPECT_EQ(converteInclusao(v("333,33"), 2, f("5,12345678")).valorTitulo, v("1707,80"));

  // A national title has rate 1 without any quotation. A foreign one without a quotation gets the
  // zero factor, not 1, so a missing rate cannot pass for parity.
  EXPECT_EQ(valorIndiceHoje(false, std::nullopt), money::Factor::fromInteger(1));
  EXPECT_EQ(valorIndiceHoje(true, std::nullopt), money::Factor{});
  EXPECT_EQ(valorIndiceHoje(true, f("5,1")), f("5,1"));

  // list columns of a foreign title: the settled part to cents first, halves to even
  // (400,005 → 400,00; 400,015 → 400,02), then × today's rate
  EXPECT_EQ(valorTituloNacional(v("1000"), true, f("5,2")), v("5200"));
  EXPECT_EQ(valorTituloNacional(v("1000"), false, f("5,2")), v("1000"));
  // 400,005 becomes 400,00, leaving 600; rounding halves up would leave 599,99.
  EXPECT_EQ(valorAtualizadoDolar(v("1000"), f("400,005")), v("600"));
  // 1000 - 400,02 = 599,98, and × 5,1 = 3059,898, shown as 3059,90. Converting before rounding the
  // settled part would give 3059,92.
  EXPECT_EQ(valorAtualizadoEstrangeiro(v("1000"), f("400,015"), f("5,1")), v("3059,90"));

  // The day's quotation appears only for a title index that differs from both configured ones; a
  // match with either, or no index, hides it.
  EXPECT_TRUE(mostraCotacaoDia(3, 1, 2));
  EXPECT_FALSE(mostraCotacaoDia(2, 1, 2));  // the configured foreign currency 1
  EXPECT_FALSE(mostraCotacaoDia(1, 1, 2));
  EXPECT_FALSE(mostraCotacaoDia(std::nullopt, 1, 2));
  // The rate is printed with three decimals, padded (5,65 gives 5,650) or cut down (0,12345 gives
  // 0,123).
  EXPECT_EQ(textoCotacaoDia(QDate(2026, 3, 10), f("5,65")), "10/03/2026 - 5,650");
  EXPECT_EQ(textoCotacaoDia(QDate(2026, 3, 10), f("0,12345")), "10/03/2026 - 0,123");
  // Shown when the two values differ; equal or absent ones hide it.
  EXPECT_TRUE(mostraFechamentoCambio(1, 2));
  EXPECT_FALSE(mostraFechamentoCambio(1, 1));
  EXPECT_FALSE(mostraFechamentoCambio(std::nullopt, 2));  // configuration unreadable
}
