/*
 * Tests small independent rules for an invoice item: the line total and its rounding, ICMS with
 * deferral, plain percentages, and what a tax situation type does to its fields. Each rule takes
 * its inputs as arguments, so the calls need no order.
 */
#include "invoice_items/rules/ItemNota.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace item_nota;

namespace {
Decimal D(const char* texto) { return Decimal::deTexto(QString::fromLatin1(texto)).value(); }
std::string T(const money::Money& v) { return v.text().toStdString(); }
}  // namespace

TEST(ItemNota, LineTotalGoesByWeightOnlyForTheUnitKG) {
  const struct {
    const char* unidade;
    const char* esperado;  // price 2.5, quantity 4, weight 10.125
  } casos[] = {
      {"KG", "25.3125"}, {"kg", "10.0"}, {"Kg", "10.0"}, {"UN", "10.0"}, {"", "10.0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.unidade);
    // The total stays unrounded here: 2.5 × 10.125 = 25.3125. ValorTotalItem does the rounding.
    const Decimal total = ValorTotal(QString::fromLatin1(c.unidade), D("2.5"), D("4"), D("10.125"));
    EXPECT_EQ(total, D(c.esperado));
  }
  EXPECT_EQ(T(ValorTotalItem(D("25.3125"))), "25.31");
  // A half cent goes up, not to the even cent, which would be 0.12.
  EXPECT_EQ(T(ValorTotalItem(D("0.125"))), "0.13");
}

TEST(ItemNota, IcmsTakesOnlyTheShareNotDeferred) {
  const struct {
    const char* total;
    const char* aliquota;
    // Percentage of the ICMS that is deferred: 180 × 66.67 % = 120.006 gives 120.01. A negative
    // one counts as no deferral; otherwise −5 would raise the tax to 189.00.
    const char* diferido;
    const char* esperado;
  } casos[] = {
      {"1000", "18", "0", "180.00"},    {"1000", "18", "-5", "180.00"},
      {"1000", "18", "100", "0.00"},    {"1000", "18", "33.33", "120.01"},
      {"1000.05", "12", "0", "120.01"}, {"0.125", "100", "0", "0.13"},
      {"1000", "0", "50", "0.00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.total) + " " + c.aliquota + " " + c.diferido);
    EXPECT_EQ(T(ValorIcms(D(c.total), D(c.aliquota), D(c.diferido))), c.esperado);
  }
  // 1234.5 × 1.65 % = 20.36925.
  EXPECT_EQ(T(ValorAliquota(D("1234.5"), D("1.65"))), "20.37");
  EXPECT_EQ(T(ValorAliquota(D("1000"), D("7.6"))), "76.00");
}

TEST(ItemNota, SituationTypesEnableOrZeroTheirFields) {
  // Without a type the ICMS fields are left alone, whereas the IPI ones below are zeroed and
  // disabled.
  EXPECT_EQ(EfeitoSituacaoIcms(std::nullopt), EfeitoSituacao::Nenhum);
  EXPECT_EQ(EfeitoSituacaoIcms(1), EfeitoSituacao::Habilita);
  EXPECT_EQ(EfeitoSituacaoIcms(0), EfeitoSituacao::ZeraEDesabilita);
  EXPECT_EQ(EfeitoSituacaoIcms(3), EfeitoSituacao::ZeraEDesabilita);
  EXPECT_EQ(EfeitoSituacaoIpi(std::nullopt), EfeitoSituacao::ZeraEDesabilita);
  EXPECT_EQ(EfeitoSituacaoIpi(1), EfeitoSituacao::Habilita);
  EXPECT_EQ(EfeitoSituacaoIpi(2), EfeitoSituacao::ZeraEDesabilita);
  EXPECT_EQ(EfeitoSituacaoPisCofins(2), EfeitoSituacao::ZeraEDesabilita);
  // Type 0 enables PIS/COFINS, although the same number zeroes ICMS.
  EXPECT_EQ(EfeitoSituacaoPisCofins(0), EfeitoSituacao::Habilita);
  EXPECT_EQ(EfeitoSituacaoPisCofins(1), EfeitoSituacao::Habilita);
  EXPECT_EQ(EfeitoSituacaoPisCofins(3), EfeitoSituacao::Habilita);
}

TEST(ItemNota, IpiSituationWithoutDescriptionIsRefused) {
  EXPECT_EQ(VerificaSituacaoIpi(QVariant()),
            QStringLiteral("Situação Tributária do IPI inválida!"));
  EXPECT_EQ(VerificaSituacaoIpi(QString()), QStringLiteral("Situação Tributária do IPI inválida!"));
  // nullopt means the situation is accepted.
  EXPECT_EQ(VerificaSituacaoIpi(QStringLiteral("Entrada não tributada")), std::nullopt);
}
