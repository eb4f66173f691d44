/*
 * Checks the decimal type, its two rounding rules and the item-value rules built on them, mostly
 * with tables of inputs and hand-worked results. The tests climb in layers: text and double
 * conversion first, then rounding, goods and unit prices, the cost contribution of a row, and the
 * unit cost over a chain of linked invoices read from an in-memory fake. The last ones check pure
 * decisions: given an edited field, its old and new values and the marks set, which marks to
 * release, which recalculations to request and which steps follow. Decimals are mostly written as
 * text, so an expected value carries no binary error of its own.
 */
#include "invoice_items/rules/ValoresItem.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>
#include <limits>
#include <map>
#include <ostream>

namespace tributacao {
// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in a namespace
// associated with the type. Where it is not found, a failure prints raw bytes instead of the
// number.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.texto().toStdString(); }
void PrintTo(const money::Money& v, std::ostream* os) { *os << v.text().toStdString(); }
}  // namespace tributacao

using namespace tributacao;

namespace {

// Unwraps the parse with value(), so a mistyped literal in a table throws at once instead of being
// compared as some other number.
Decimal D(const char* texto) { return Decimal::deTexto(QString::fromLatin1(texto)).value(); }
money::Money V(double reais) { return money::Money::fromDouble(reais); }
money::Rate A(double percentual) { return money::Rate::fromDouble(percentual); }

}  // namespace

TEST(Decimal, ReadsFieldsAndTextsAsTheirDecimals) {
  struct Caso {
    double real;
    const char* texto;
  };
  // The sum 0.1 + 0.2 is stored as 0.30000000000000004 but must read as 0.3, so the conversion
  // cannot keep all 17 significant digits. The rows 1e-5 and 1.5e20 must come out in plain digits,
  // without an exponent.
  const Caso casos[] = {
      {1.005, "1.005"},
      {0.1 + 0.2, "0.3"},
      {-2.675, "-2.675"},
      {1e-5, "0.00001"},
      {1.5e20, "150000000000000000000"},
      {0, "0"},
      {123456.789, "123456.789"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Decimal::de(c.real), D(c.texto)) << c.texto;
    // EXPECT_DOUBLE_EQ accepts a few units in the last place. The 0.1 + 0.2 row needs that,
    // because the double nearest to 0.3 is its neighbour, not the same value.
    EXPECT_DOUBLE_EQ(D(c.texto).real(), c.real) << c.texto;
  }
  // The text keeps the scale it was read with, trailing zero included, while the comparison of
  // 1.50 with 1.5 ignores scale. Checks that care about the number of places must therefore
  // compare texto().
  EXPECT_EQ(D("-0.50").texto(), QStringLiteral("-0.50"));
  EXPECT_EQ(D("-.5").texto(), QStringLiteral("-0.5"));
  EXPECT_EQ(D("1.50"), D("1.5"));
  // The integer part of -0.01 is zero, so the sign has to survive on its own; a
  // default-constructed Decimal serves as zero.
  EXPECT_LT(D("-0.01"), Decimal());
  // Rejected input gives an empty result, not an exception. Exponents and the decimal comma are
  // rejected along with text that has no digit at all.
  for (const char* ruim : {"", "-", ".", "1.2.3", "1e5", "12a", "1,5"})
    EXPECT_FALSE(Decimal::deTexto(QString::fromLatin1(ruim))) << ruim;
  // Infinity has no decimal form, and here the failure is an exception, unlike the empty result
  // for bad text.
  EXPECT_THROW(Decimal::de(std::numeric_limits<double>::infinity()), std::invalid_argument);

  // A default-constructed QLocale takes the current default, so this saves it for the restore at
  // the end. Later tests in the same process would otherwise run under the Brazilian locale.
  const QLocale anterior;
  // This locale writes the decimal separator as a comma and groups thousands with a point. The
  // conversions below must give the same digits regardless, since 1234.005 read by those rules
  // would be another number or no number.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(Decimal::de(1234.005), D("1234.005"));
  EXPECT_EQ(Redonda(D("1234.005"), 2).texto(), QStringLiteral("1234.01"));
  EXPECT_DOUBLE_EQ(D("1234.005").real(), 1234.005);
  QLocale::setDefault(anterior);
}

// A tie moves away from zero on both sides: 0.125 gives 0.13 and -0.125 gives -0.13. Negative
// places round left of the point, so 1250 at -2 becomes 1300, and -1249 becomes -1200 because 49
// is under half.
TEST(Redonda, HalfAwayFromZeroOnTheExactDecimal) {
  struct Caso {
    const char* valor;
    int casas;
    const char* esperado;
  };
  const Caso casos[] = {
      {"1.005", 2, "1.01"}, {"0.125", 2, "0.13"},     {"-0.125", 2, "-0.13"},
      {"2.675", 2, "2.68"}, {"1.0049999", 2, "1.00"}, {"1234.5", 0, "1235"},
      {"1250", -2, "1300"}, {"-1249", -2, "-1200"},   {"0.5", 3, "0.500"},
  };
  for (const auto& c : casos) {
    const Decimal r = Redonda(D(c.valor), c.casas);
    // Compared as text because equality ignores scale: 0.5 at 3 places must show 0.500, and
    // 1.0049999 at 2 must show 1.00.
    EXPECT_EQ(r.texto(), QString::fromLatin1(c.esperado)) << c.valor << " at " << c.casas;
  }
  // A field's double is its decimal: 1.005 is not the binary 1.00499999...
  EXPECT_DOUBLE_EQ(Redonda(1.005, 2), 1.01);
}

// Ties go to the even neighbour: 0.125 drops to 0.12 and 0.375 rises to 0.38. The row 0.1251 is
// past the half, so it rounds up to 0.13 although 2 is even.
TEST(RedondaValores, HalfToEvenAtItsOwnNumberOfPlaces) {
  struct Caso {
    const char* valor;
    int casas;
    const char* esperado;
  };
  const Caso casos[] = {
      {"0.125", 2, "0.12"},     {"0.375", 2, "0.38"},   {"-0.125", 2, "-0.12"},
      {"2.675", 2, "2.68"},     {"0.1251", 2, "0.13"},  {"2.5", 0, "2"},
      {"3.5", 0, "4"},          {"0.0125", 3, "0.012"},  // places other than 2 keep their scale
      {"1.23456", 4, "1.2346"},
  };
  for (const auto& c : casos) {
    const Decimal r = RedondaValores(D(c.valor), c.casas);
    EXPECT_EQ(r.texto(), QString::fromLatin1(c.esperado)) << c.valor << " at " << c.casas;
  }
  // The double overload must see 0.125 as a tie too; the half-away rule would give 0.13.
  EXPECT_DOUBLE_EQ(RedondaValores(0.125, 2), 0.12);
}

// Quantity times price is rounded to cents, then the discount is taken off and the result rounded
// again. For 1 x 10.30 at 5 % that is 10.30 - 0.515 = 9.785, stored as 9.79.
TEST(Valor_Total_Item, GoodsFromQuantityPriceAndItemDiscount) {
  struct Caso {
    const char* quantidade;
    const char* preco;
    double percentual;
    double desconto;
    // Empty means the rule returns no new goods value, which differs from returning zero. It
    // happens when the rounded total is 0, as with 1 x 0.004.
    std::optional<double> mercadoria;
  };
  const Caso casos[] = {
      {"1", "0.125", 0, 0, 0.13},          // the database's half away from zero
      {"3", "10", 10, 0, 27.00},           // percentage of the total
      {"3", "10", 0, 5, 25.00},            // amount
      {"3", "10", 10, 5, 27.00},           // the percentage wins over the amount
      {"1", "10.30", 5, 0, 9.79},          // 9.785: the column's half away from zero
      {"2.5", "3.333", 0, 0, 8.33},        // 8.3325
      {"0", "10", 0, 5, std::nullopt},     // total 0: the goods value stays
      {"1", "0.004", 0, 0, std::nullopt},  // total rounds to 0
  };
  for (const auto& c : casos) {
    const auto r = Valor_Total_Item(D(c.quantidade), D(c.preco), A(c.percentual), V(c.desconto));
    // ASSERT rather than EXPECT, because the next step dereferences both optionals; a mismatch has
    // to end the test before that.
    ASSERT_EQ(r.has_value(), c.mercadoria.has_value()) << c.quantidade << " x " << c.preco;
    if (r) {
      EXPECT_EQ(*r, V(*c.mercadoria)) << c.quantidade << " x " << c.preco;
    }
  }
}

// Undoes the discount and divides by the quantity, to 10 decimals. With 10 %, 90 / 0.9 = 100 and
// 100 / 3 = 33.3333333333; with an amount, (100 + 20) / 4 = 30.
TEST(Valor_Unitario_Item, PriceBackFromTheGoodsValueWithItsGuards) {
  struct Caso {
    double mercadoria;
    const char* preco;
    double percentual;
    double desconto;
    const char* quantidade;
    std::optional<const char*> esperado;
  };
  // A price of -1 counts as no price, so the computation still runs, while a price of 5 stops it.
  // In that same -1 row the percentage -5 is passed over and the amount 20 is added back.
  const Caso casos[] = {
      {90, "0", 10, 0, "3", "33.3333333333"},  // gross 100
      {100, "0", 0, 20, "4", "30.0000000000"},
      {100, "-1", -5, 20, "4", "30.0000000000"},  // a negative percentage reads the amount
      {200, "0", 0, 0, "3", "66.6666666667"},
      {100, "5", 0, 0, "4", std::nullopt},  // a price is there
      {0, "0", 0, 0, "4", std::nullopt},    // no goods value
  };
  for (const auto& c : casos) {
    const auto r = Valor_Unitario_Item(V(c.mercadoria), D(c.preco), A(c.percentual), V(c.desconto),
                                       D(c.quantidade));
    ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.mercadoria;
    if (r) {
      EXPECT_EQ(r->texto(), QString::fromLatin1(*c.esperado)) << c.mercadoria;
    }
  }

  // Turns a thrown ErroTributacao into its message, and a call that throws nothing into an empty
  // string, so a missing error shows as a text difference. Other exception types pass through and
  // fail the test.
  const auto mensagem = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const ErroTributacao& e) {
      return e.mensagem();
    }
    return QString();
  };
  // With a goods value and no price, a quantity of 0 would be the divisor, so the rule stops with
  // a message for the user.
  EXPECT_EQ(
      mensagem([] { Valor_Unitario_Item(V(100), D("0"), A(0), V(0), D("0")); }),
      QStringLiteral(
          "Informe a quantidade do item para calcular o valor unitário. Por favor verifique!"));
  // At 100 % the factor 1 - p/100 that undoes the discount is 0, and at 120 % it is negative. Both
  // must be refused, so the limit itself is excluded.
  for (double p : {100.0, 120.0})
    EXPECT_EQ(mensagem([p] { Valor_Unitario_Item(V(100), D("0"), A(p), V(0), D("2")); }),
              QStringLiteral("O percentual de desconto do item deve ser menor que 100%. Por favor "
                             "verifique!"))
        << p;
}

namespace {

// Goods 1000 of an invoice with products 4000, discounts 200, expenses 40 and freight
// 80; IPI 50 not credited; ICMS 12 % credited; stock quantity 10.
LinhaCustoItem linhaDoExemplo() {
  LinhaCustoItem l;
  // The quantity plays no part in the contribution of 916; it becomes the divisor later, in
  // Valor_Unitario.
  l.quantidadeUnd = D("10");
  l.mercadoria = V(1000);
  l.totalProdutosNota = V(4000);
  l.descontosNota = V(200);
  l.despesasAcessoriasNota = V(40);
  l.freteNota = V(80);
  l.valorIpi = V(50);
  // The rate has no effect while IPI is not credited. Once creditaIpi is set, it takes 5 % of the
  // goods value, 50, off the cost.
  l.ipi = A(5);
  l.creditaIcms = true;
  l.icms = A(12);
  return l;
}

}  // namespace

TEST(ContribuicaoCustoItem, SharesCreditsAndCostsOfOneRow) {
  struct Caso {
    const char* nome;
    // Changes one aspect of the example row, so the distance from the 916 baseline can be read as
    // the effect of that aspect.
    std::function<void(LinhaCustoItem&)> ajusta;
    const char* esperado;
  };
  // The goods are 1000 of 4000, a quarter, so the row carries 50 of discounts, 10 of expenses and
  // 20 of freight. The ICMS credit is 12 % of 1000 - 50 = 950, or 114; expenses and freight stay
  // out of that base.
  const Caso casos[] = {
      {"the worked example: 50 + 1000 - 114 - 50 + 10 + 20", [](auto&) {}, "916"},
      {"reduction 100: the credit falls back to 12 % of the unreduced 950",
       [](auto& l) { l.reducaoIcms = A(100); }, "916"},
      {"reduction 50: 12 % of 475", [](auto& l) { l.reducaoIcms = A(50); }, "973"},
      {"products 0: no invoice share, 12 % of 1000", [](auto& l) { l.totalProdutosNota = V(0); },
       "930"},
      {"ICMS not credited", [](auto& l) { l.creditaIcms = false; }, "1030"},
      {"IPI credited: 5 % of the goods", [](auto& l) { l.creditaIpi = true; }, "866"},
      {"PIS and COFINS credited, not when only typed",
       [](auto& l) {
         // The COFINS value is filled in but its flag is not set, so just the PIS leaves the cost:
         // 916 - 16.5 = 899.5.
         l.creditaPis = true;
         l.valorPis = V(16.5);
         l.valorCofins = V(76);
       },
       "899.5"},
      {"cost discount 10 %, the amount ignored: net 850, credit 102",
       [](auto& l) {
         // The percentage wins: 10 % of 1000 is 100, which lowers both the cost and the ICMS base.
         // So 50 + 1000 - 102 - 50 - 100 + 10 + 20 = 828.
         l.percentualDesconto = A(10);
         l.valorDesconto = V(999);
       },
       "828"},
      {"cost surcharge as an amount: net 980, credit 117.60",
       [](auto& l) { l.valorAcrescimo = V(30); }, "942.4"},
      {"ST counted whatever its flag, DIFAL only when credited",
       [](auto& l) {
         // No flag is set for either value, yet the 33 of ST is added, giving 949, while the 44 of
         // DIFAL stays out.
         l.valorIcmsSt = V(33);
         l.valorDifal = V(44);
       },
       "949"},
      {"DIFAL credited",
       [](auto& l) {
         // Crediting DIFAL raises the cost, 916 + 44 = 960, whereas the ICMS, IPI, PIS and COFINS
         // flags lower it.
         l.creditaDifal = true;
         l.valorDifal = V(44);
       },
       "960"},
      {"a share that does not divide: 1000 of 3000, discount 100 -> 33.333333333333",
       [](auto& l) {
         // The other shares and the ICMS credit are switched off so that the third is isolated: 50
         // + 1000 - 33.333333333333. The expected text fixes 12 decimals for the share; rounding
         // it to cents would give 1016.67.
         l.totalProdutosNota = V(3000);
         l.descontosNota = V(100);
         l.despesasAcessoriasNota = V(0);
         l.freteNota = V(0);
         l.creditaIcms = false;
       },
       "1016.666666666667"},
  };
  for (const auto& c : casos) {
    // Rebuilt for each case, so one adjustment does not leak into the next.
    LinhaCustoItem l = linhaDoExemplo();
    c.ajusta(l);
    EXPECT_EQ(ContribuicaoCustoItem(l), D(c.esperado)) << c.nome;
  }
}

TEST(ContribuicaoCustoItem, RowReadByColumnName) {
  // PERCENTUAL_ACRESCIMO and VALOR_ACRESCIMO are both filled to show that the percentage wins: 1 %
  // of 1000 is 10 and the 999 is ignored. VALOR_COFINS_NFE is filled with its flag at 0, so it
  // must not count.
  const std::map<QString, double> colunas{
      {"QUANTIDADE_UND", 10},
      {"VALOR_MERCADORIA", 1000},
      {"TOTAL_PRODUTOS_NOTA", 4000},
      {"DESCONTOS_NOTA", 200},
      {"DESPESAS_ACESSORIAS_NOTA", 40},
      {"FRETE_NOTA", 80},
      {"VALOR_IPI", 50},
      {"IPI", 5},
      {"CREDITA_ICMS", 1},
      {"ICMS", 12},
      {"REDUCAO_ICMS", 50},
      {"PERCENTUAL_ACRESCIMO", 1},
      {"VALOR_ACRESCIMO", 999},
      {"VALOR_DESCONTO", 2},
      {"CREDITA_PIS", 1},
      {"VALOR_PIS_NFE", 1.5},
      {"CREDITA_COFINS", 0},
      {"VALOR_COFINS_NFE", 7},
      {"VALOR_ICMS_ST", 3},
      {"CREDITA_DIFERENCIAL_ALIQUOTA", 1},
      {"VALOR_DIFERENCIAL_ALIQUOTA", 4},
      {"CREDITA_IPI", 0},
  };
  // An unlisted column reads as 0, which is how the row gets no discount percentage. A column
  // requested under a wrong name would also read as 0; the exact total below exposes that for the
  // columns that count.
  const auto campo = [&](const QString& c) {
    const auto i = colunas.find(c);
    return i == colunas.end() ? 0.0 : i->second;
  };
  // Net 1000 - 50 - 2 + 10 = 958, base 479, credit 57.48: 50 + 1000 - 57.48 - 1.5 + 10 - 2
  // - 50 + 10 + 20 + 3 + 4.
  const LinhaCustoItem l = LinhaCustoItemDe(campo);
  EXPECT_EQ(ContribuicaoCustoItem(l), D("986.02"));
  // Checked separately because the contribution does not depend on the quantity, so a misread
  // quantity would leave 986.02 unchanged.
  EXPECT_EQ(l.quantidadeUnd, D("10"));

  const std::map<QString, double> nota{
      {"SEQUENCIAL_NOTA_ENTRADA", 81}, {"CODIGO_EMPRESA", 2}, {"DEVOLUCAO", 1}, {"COD_CLI_FOR", 9}};
  // Unlike the lookup above, at() throws for a name outside the map, so the reader may ask for
  // these four columns and no others.
  const NotaCadeia n = NotaCadeiaDe([&](const QString& c) { return nota.at(c); });
  EXPECT_EQ(n.sequencial, 81);
  EXPECT_EQ(n.empresa, 2);
  EXPECT_EQ(n.devolucao, 1);
  EXPECT_EQ(n.cliFor, 9);
}

namespace {

constexpr double Material = 7;

// Invoices by key; a complement names its origin. Every invoice has an item row of the
// material, different from the row being edited.
class CadeiaFalsa : public FonteCadeiaNotas {
 public:
  std::map<double, double> origemDe;  // complement -> origin
  std::map<double, LinhaCustoItem> itens;
  // Keeps the order of the reads, including those that find no row, so a test can verify the path
  // taken and not just the sum.
  QList<double> itensLidos;

  std::optional<NotaCadeia> complementar(const NotaCadeia& n) override {
    // The map runs from complement to origin, so finding a complement needs a scan by value. If
    // two complements shared an origin, the one with the lower key would be returned.
    for (const auto& [complemento, origem] : origemDe)
      if (origem == n.sequencial) return nota(complemento);
    return std::nullopt;
  }
  std::optional<NotaCadeia> origem(const NotaCadeia& n) override {
    const auto i = origemDe.find(n.sequencial);
    if (i == origemDe.end()) return std::nullopt;
    return nota(i->second);
  }
  std::optional<LinhaCustoItem> primeiroItem(const NotaCadeia& n, double material) override {
    // Logged before the lookup, so an invoice without the material still appears among those read.
    itensLidos << n.sequencial;
    const auto i = itens.find(n.sequencial);
    // A wrong material gives no row, so a caller that failed to pass its material through would
    // end up with a smaller total.
    if (material != Material || i == itens.end()) return std::nullopt;
    return i->second;
  }
  // The other fields are the same for each invoice, so the key alone tells them apart.
  static NotaCadeia nota(double sequencial) { return NotaCadeia{sequencial, 1, 0, 55}; }
};

// A row of goods 100, stock quantity q, no invoice values: contributes 100.
LinhaCustoItem linhaSimples(const char* quantidade, double mercadoria = 100) {
  // With no invoice totals, taxes or credits set, the contribution equals the goods value, which
  // keeps the chain sums readable.
  LinhaCustoItem l;
  l.quantidadeUnd = D(quantidade);
  l.mercadoria = V(mercadoria);
  return l;
}

}  // namespace

TEST(Valor_Unitario, OneInvoiceAndTheQuantityZeroDivisor) {
  CadeiaFalsa f;
  // The row contributes 916 for 10 units, so the unit cost is 91.6, written with 10 decimals.
  auto r = Valor_Unitario(f, CadeiaFalsa::nota(1), linhaDoExemplo(), Material);
  EXPECT_EQ(r.valorUnitario.texto(), QStringLiteral("91.6000000000"));
  EXPECT_TRUE(f.itensLidos.isEmpty());  // its own invoice is the edited row

  // A quantity of 0 is reported as 0 but divides as 1, so the unit value is the whole contribution
  // of 916 instead of a division by zero.
  LinhaCustoItem semQuantidade = linhaDoExemplo();
  semQuantidade.quantidadeUnd = D("0");
  r = Valor_Unitario(f, CadeiaFalsa::nota(1), semQuantidade, Material);
  EXPECT_EQ(r.quantidade, Decimal());
  EXPECT_EQ(r.valorUnitario, D("916"));

  // A third does not divide: rounded to the column's 10 decimals.
  r = Valor_Unitario(f, CadeiaFalsa::nota(1), linhaSimples("3"), Material);
  EXPECT_EQ(r.valorUnitario.texto(), QStringLiteral("33.3333333333"));
}

TEST(Valor_Unitario, ChainOfComplementsSummedFromEitherEnd) {
  struct Caso {
    const char* nome;
    std::map<double, double> origemDe;
    double editada;
    const char* total;
    const char* quantidade;
    QList<double> lidos;  // invoices whose first item row was read, in order
  };
  // Invoice n has a row of goods n x 100 and stock quantity n; the edited row has goods
  // 1000 and stock quantity 10.
  const Caso casos[] = {
      {"A complemented by B, editing A", {{2, 1}}, 1, "1200", "12", {2}},
      {"A complemented by B, editing B", {{2, 1}}, 2, "1100", "11", {1}},
      {"A <- B <- C, editing B: forward to C, then back to A",
       {{2, 1}, {3, 2}},
       2,
       "1400",
       "14",
       {3, 1}},
      {"a cycle A <-> B ends, each once", {{2, 1}, {1, 2}}, 1, "1200", "12", {2}},
      {"a cycle of three ends", {{2, 1}, {3, 2}, {1, 3}}, 2, "1400", "14", {1, 3}},
      {"an invoice without the material adds nothing", {{9, 1}}, 1, "1000", "10", {9}},
  };
  for (const auto& c : casos) {
    CadeiaFalsa f;
    f.origemDe = c.origemDe;
    for (double n : {1.0, 2.0, 3.0}) {
      // The "1" is a placeholder that the next line replaces with n. Invoice 9 gets no row here,
      // which is what the last case relies on.
      f.itens[n] = linhaSimples("1", n * 100);
      f.itens[n].quantidadeUnd = Decimal::inteiro(qint64(n));
    }
    const auto r =
        Valor_Unitario(f, CadeiaFalsa::nota(c.editada), linhaSimples("10", 1000), Material);
    EXPECT_EQ(r.total, D(c.total)) << c.nome;
    EXPECT_EQ(r.quantidade, D(c.quantidade)) << c.nome;
    // The division is repeated to 10 places with the same rounding. The figures are chosen so that
    // it comes to 100 in each case, for instance 1400 / 14.
    EXPECT_EQ(r.valorUnitario,
              Divide(D(c.total), D(c.quantidade), 10, money::Rounding::HalfAwayFromZero))
        << c.nome;
    // The totals alone would not show a changed path or a needless read of the edited invoice.
    EXPECT_EQ(f.itensLidos, c.lidos) << c.nome;
  }
}

namespace {

using L = Liberacao;
using P = Pedido;

// The full set requested when the goods value changes. The relief value flag is absent because the
// goods ask for the relief through cliquesSemDesmarcar instead.
PedidoVerificacao flagsDaMercadoria() {
  return {P::Pergunta,        P::AtualizaBase,     P::AtualizaValorImposto,
          P::AtualizaBaseIpi, P::AtualizaValorIpi, P::AtualizaBasePisCofins,
          P::AtualizaBaseIss, P::AtualizaValorPis, P::AtualizaValorCofins,
          P::AtualizaValorIss};
}

// QList equality depends on order, so this sequence is part of what the cases check.
const QList<L> seis{L::BaseIcms, L::Icms, L::Ipi, L::Cofins, L::Pis, L::Iss};

}  // namespace

TEST(DecideSaidaMembro, FamilyTable) {
  // Two absences differ: verifica without a value means no verification call, while an empty
  // PedidoVerificacao means a call that asks for nothing.
  struct Caso {
    const char* nome;
    Membro membro;
    double antigo, novo;
    Liberacoes marcadas;
    bool baseDifalLiberada;
    bool mudou;
    QList<Liberacao> liberar;
    std::optional<PedidoVerificacao> verifica;
    QList<Passo> depois;
  };
  // A mark normally suppresses the value flag of its tax: with Icms and Pis marked, the first row
  // leaves out AtualizaValorImposto and AtualizaValorPis. A mark listed in liberar no longer
  // suppresses anything, so the second row has every goods flag. Boxes going from 0 to 5 count as
  // a change but release nothing, so the Icms mark still holds back its flag; going from 3 to 5
  // releases the six.
  const Caso casos[] = {
      {"goods unchanged: value flags of every tax not released",
       Membro::ValorMercadoria,
       500,
       500,
       {L::Icms, L::Pis},
       false,
       false,
       {},
       PedidoVerificacao{P::AtualizaBase, P::AtualizaValorIpi, P::AtualizaValorCofins,
                         P::AtualizaValorIss},
       {}},
      {"goods changed: the six released, every flag",
       Membro::ValorMercadoria,
       500,
       600,
       {L::Icms, L::Pis, L::BaseIcms},
       false,
       true,
       seis,
       flagsDaMercadoria(),
       {}},
      {"item discount changed",
       Membro::PercentualDescontoItem,
       0,
       5,
       {},
       false,
       true,
       seis,
       flagsDaMercadoria(),
       {}},
      {"boxes from 0: changed, nothing released, the released ICMS stays",
       Membro::QuantidadeCaixa,
       0,
       5,
       {L::Icms},
       false,
       true,
       {},
       flagsDaMercadoria().remove(P::AtualizaValorImposto),
       {Passo::CreditosPelaSituacaoPisCofins}},
      {"boxes from 3: released",
       Membro::QuantidadeCaixa,
       3,
       5,
       {L::Icms},
       false,
       true,
       seis,
       flagsDaMercadoria(),
       {Passo::CreditosPelaSituacaoPisCofins}},
      {"IPI base emptied after 100",
       Membro::BaseIpi,
       100,
       0,
       {L::Ipi},
       false,
       true,
       {L::Ipi},
       PedidoVerificacao{P::AtualizaValorIpi},
       {}},
      {"ICMS base unchanged, DIFAL base not released",
       Membro::BaseIcms,
       100,
       100,
       {L::Icms},
       false,
       false,
       {},
       PedidoVerificacao{},
       {Passo::CalculaDifal}},
      {"ICMS base changed, DIFAL base released",
       Membro::BaseIcms,
       100,
       90,
       {L::Icms},
       true,
       true,
       {L::Icms},
       PedidoVerificacao{P::AtualizaValorImposto},
       {}},
      {"IVA base unchanged: a call with no flag",
       Membro::BaseIcmsIva,
       10,
       10,
       {},
       false,
       false,
       {},
       PedidoVerificacao{},
       {}},
      {"IVA rate changed",
       Membro::AliquotaIcmsIva,
       10,
       12,
       {L::Icms},
       false,
       true,
       {},
       PedidoVerificacao{P::AtualizaBase, P::AtualizaValorImposto},
       {}},
      {"reduction unchanged: no relief computation",
       Membro::ReducaoIcms,
       10,
       10,
       {L::BaseIcms},
       false,
       false,
       {},
       PedidoVerificacao{P::AtualizaValorImposto},
       {}},
      {"reduction changed",
       Membro::ReducaoIcms,
       10,
       20,
       {L::BaseIcms},
       false,
       true,
       {L::Icms},
       PedidoVerificacao{P::AtualizaValorImposto},
       {Passo::CalculaDesoneracao}},
      {"relief rate changed",
       Membro::AliquotaDesoneracao,
       0,
       7,
       {L::Desoneracao},
       false,
       true,
       {L::Desoneracao},
       PedidoVerificacao{P::AtualizaValorDesoneracao},
       {Passo::CalculaDesoneracao}},
      {"highlighted ICMS unchanged: nothing",
       Membro::ValorIcmsDestacado,
       30,
       30,
       {},
       false,
       false,
       {},
       std::nullopt,
       {}},
      {"highlighted ICMS changed",
       Membro::ValorIcmsDestacado,
       30,
       40,
       {L::Cofins},
       false,
       true,
       {},
       PedidoVerificacao{P::AtualizaValorPis},
       {}},
      {"PIS base changed: PIS and COFINS released",
       Membro::BasePis,
       100,
       0,
       {L::Pis, L::Cofins},
       false,
       true,
       {L::Pis, L::Cofins},
       PedidoVerificacao{P::AtualizaValorPis, P::AtualizaValorCofins},
       {Passo::CreditosPelaSituacaoPisCofins}},
      {"COFINS base changed: only COFINS released, PIS stays",
       Membro::BaseCofins,
       100,
       0,
       {L::Pis, L::Cofins},
       false,
       true,
       {L::Cofins},
       PedidoVerificacao{P::AtualizaValorCofins},
       {}},
      {"PIS rate unchanged",
       Membro::AliquotaPis,
       1.65,
       1.65,
       {L::Pis},
       false,
       false,
       {},
       PedidoVerificacao{},
       {Passo::CreditosPelaSituacaoPisCofins}},
      {"ISS rate changed",
       Membro::AliquotaIss,
       2,
       5,
       {L::Iss},
       false,
       true,
       {L::Iss},
       PedidoVerificacao{P::AtualizaValorIss},
       {}},
      {"origin-state rate changed: DIFAL, no call",
       Membro::AliquotaEstadoOrigem,
       7,
       12,
       {},
       false,
       true,
       {},
       std::nullopt,
       {Passo::DiferencialAliquota, Passo::VerificaCalculoDifal}},
      {"internal rate unchanged: nothing",
       Membro::AliquotaIcmsInterno,
       18,
       18,
       {},
       false,
       false,
       {},
       std::nullopt,
       {}},
  };
  for (const auto& c : casos) {
    const SaidaMembro s =
        DecideSaidaMembro(c.membro, c.antigo, c.novo, c.marcadas, c.baseDifalLiberada);
    EXPECT_EQ(s.mudou, c.mudou) << c.nome;
    EXPECT_EQ(s.liberar, c.liberar) << c.nome;
    EXPECT_EQ(s.verifica.has_value(), c.verifica.has_value()) << c.nome;
    // The line above reports a mismatch without ending the test, so both sides are checked before
    // being dereferenced.
    if (s.verifica && c.verifica) {
      EXPECT_TRUE(*s.verifica == *c.verifica) << c.nome;
    }
    EXPECT_EQ(s.depois, c.depois) << c.nome;
  }
}

TEST(DecideSaidaMembro, RecomputationsBeforeAndTheReliefClickOfTheGoods) {
  // A real change from 1 to 2 brings the three recomputations in this order plus the relief click.
  // With 2 and 2 the click disappears.
  auto s = DecideSaidaMembro(Membro::ValorMercadoria, 1, 2, {});
  EXPECT_EQ(s.antes, (QList<Recalculo>{Recalculo::ValorTotal, Recalculo::ValorUnitario,
                                       Recalculo::ValorUnitarioItem}));
  EXPECT_EQ(s.cliquesSemDesmarcar, QList<Liberacao>{L::Desoneracao});
  s = DecideSaidaMembro(Membro::ValorMercadoria, 2, 2, {});
  EXPECT_TRUE(s.cliquesSemDesmarcar.isEmpty());
  // The reduction lists its recomputations even though the value is unchanged, so antes does not
  // depend on mudou here.
  s = DecideSaidaMembro(Membro::ReducaoIcms, 2, 2, {});
  EXPECT_EQ(s.antes, (QList<Recalculo>{Recalculo::ValorTotalItem, Recalculo::ValorTotal,
                                       Recalculo::ValorUnitario}));
  EXPECT_TRUE(s.cliquesSemDesmarcar.isEmpty());
  // Every member has its row, with its field's name.
  for (int i = 0; i <= static_cast<int>(Membro::AliquotaIcmsInterno); ++i)
    EXPECT_EQ(DadosDoMembro(static_cast<Membro>(i)).membro, static_cast<Membro>(i)) << i;
  // The slot name is a C string, so it is compared by characters, not by pointer.
  EXPECT_STREQ(DadosDoMembro(Membro::BaseIpi).slotNovo, "base_ipi_New");
}

TEST(PedidosDeSaida, DeferralAndPovertyFundExits) {
  // Without a mark the exit asks for the ICMS value; with Icms marked it returns an empty request,
  // not a missing one.
  EXPECT_TRUE(PedidoSaidaIcmsDiferido({}) == PedidoVerificacao{P::AtualizaValorImposto});
  EXPECT_TRUE(PedidoSaidaIcmsDiferido({L::Icms}).vazio());

  // Either a false first argument or a value of 0 is enough for no request at all.
  EXPECT_FALSE(PedidoSaidaValorCombatePobreza(false, V(10), {}));
  EXPECT_FALSE(PedidoSaidaValorCombatePobreza(true, V(0), {}));
  const auto p = PedidoSaidaValorCombatePobreza(true, V(10), {L::Pis});
  ASSERT_TRUE(p);
  // The Pis mark removes the PIS value flag but not the shared PIS/COFINS base flag. The extra
  // parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_TRUE(*p == (PedidoVerificacao{P::AtualizaBasePisCofins, P::AtualizaValorCofins}));
}

TEST(CaixasDeCredito, ClickAndCreditFlagsFromThePisCofinsSituation) {
  // With the third argument false a click decides nothing, even on a marked box.
  EXPECT_FALSE(DecideCliqueCredito(Credito::Icms, true, false));
  struct Caso {
    Credito credito;
    bool marcada;
    int valor;
    std::optional<double> aliquota;
  };
  // PIS and COFINS carry a credited rate: the given one when marked, 0 when unmarked. ICMS and
  // DIFAL leave it empty although the same 1.65 is passed to them, so an empty rate is not a zero
  // rate.
  const Caso casos[] = {
      {Credito::Pis, true, 1, 1.65},          {Credito::Pis, false, 0, 0.0},
      {Credito::Cofins, true, 1, 1.65},       {Credito::Cofins, false, 0, 0.0},
      {Credito::Icms, true, 1, std::nullopt}, {Credito::Difal, false, 0, std::nullopt},
  };
  for (const auto& c : casos) {
    const auto r = DecideCliqueCredito(c.credito, c.marcada, true, A(1.65));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->valor, c.valor) << ColunaCredito(c.credito);
    EXPECT_EQ(r->aliquotaCreditada.has_value(), c.aliquota.has_value()) << ColunaCredito(c.credito);
    if (c.aliquota) {
      EXPECT_EQ(*r->aliquotaCreditada, A(*c.aliquota)) << ColunaCredito(c.credito);
    }
    EXPECT_TRUE(r->recalculaCusto);
  }

  // Without a known situation there is no decision, so the credit boxes are left as they are.
  EXPECT_FALSE(CreditosPelaSituacao(std::nullopt));
  // The boxes are marked when tipo and incide are both 1; changing either one clears them. They
  // are disabled in each of these cases, marked or not.
  const struct {
    int tipo, incide;
    bool marcadas;
  } situacoes[] = {{1, 1, true}, {1, 0, false}, {3, 1, false}, {0, 0, false}};
  for (const auto& s : situacoes) {
    const auto r = CreditosPelaSituacao(TipoSituacaoPisCofins{s.tipo, s.incide});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->marcadas, s.marcadas) << s.tipo << " " << s.incide;
    EXPECT_TRUE(r->desabilitadas);
  }
}
