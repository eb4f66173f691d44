/*
 * Tests the recomputation of ICMS, IPI and PIS/COFINS for one item when its tax situations change,
 * the match between CFOP and invoice direction, and the item total. VerificaSituacao receives the
 * situation types, the values held, a request and a callback that asks the user whether a filled
 * ICMS base may be replaced. The tests supply that callback themselves, which lets them check both
 * the answer's effect and whether the question was put at all.
 */
#include "invoice_items/rules/ItemGado.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace item_gado;

namespace {
// Figures are given as text, so 1.65 reaches the decimal without passing through a double.
Decimal D(const char* texto) { return Decimal::deTexto(QString::fromLatin1(texto)).value(); }
std::string T(const Decimal& d) { return d.texto().toStdString(); }

// 10 heads at 3000.00: a total of 30000.00, ICMS 12 %, IPI 10 % of 1000.00 held, PIS/COFINS
// 1.65 % and 7.6 % on a typed base of 20000.00, presumed credit 1.
Valores item() {
  Valores v;
  v.total = D("30000");
  v.aliquotaIcms = D("12");
  v.reducao = D("10");
  v.diferido = D("50");
  // Base 1 and value 2 fit no calculation here, so they show up in a result only if the held
  // figures were kept.
  v.baseIcms = D("1");
  v.valorIcms = D("2");
  v.aliquotaIpi = D("10");
  v.baseIpi = D("1000");
  // This held value matters when the IPI is not taxed: the base becomes 30000 + 100 = 30100.
  v.valorIpi = D("100");
  v.basePis = D("20000");
  v.aliquotaPis = D("1.65");
  v.aliquotaCofins = D("7.6");
  v.valorPis = D("3");
  v.valorCofins = D("4");
  v.credPresumido = D("1");
  return v;
}

// "base|value" of ICMS, IPI and PIS/COFINS and the rates that can be zeroed.
std::string resumo(const Valores& v) {
  // The texts keep their decimals, so "30000" and "30000.00" are different expectations, and one
  // comparison covers all the figures.
  return "ICMS " + (v.baseIcms ? T(*v.baseIcms) : std::string("-")) + "|" + T(v.valorIcms) +
         " aliq " + T(v.aliquotaIcms) + " red " + T(v.reducao) + " dif " + T(v.diferido) + " IPI " +
         T(v.baseIpi) + "|" + T(v.valorIpi) + " aliq " + T(v.aliquotaIpi) + " PIS " + T(v.basePis) +
         "|" + T(v.valorPis) + "|" + T(v.valorCofins) + " aliq " + T(v.aliquotaPis) + "/" +
         T(v.aliquotaCofins) + " cred " + T(v.credPresumido);
}
}  // namespace

TEST(ItemGado, RecomputeFollowsTheSituationsAndTheRequest) {
  const Pedido tudo{false, true, true, true, true, true};
  Pedido manual = tudo;
  // Keeps the typed base of 20000, from which the values follow: 1.65 % is 330.00 and 7.6 % is
  // 1520.00.
  manual.basePisDoTotal = false;
  // Differs from tudo in the first two flags, and that is what leads to the question when the ICMS
  // base is filled.
  Pedido pergunta{true, false, true, true, true, true};
  const struct {
    const char* caso;
    // By position: the types for ICMS, reduction, deferral, IPI and PIS/COFINS. A reduction type
    // does not help an untaxed ICMS, whose reduction becomes 0, whereas the deferral of 50 is
    // kept.
    Situacoes s;
    Pedido p;
    bool resposta;  // to the question, when asked
    bool perguntou;
    // First row worked through: 30000 less 10 % is 27000.00, 12 % of that is 3240, and half of it
    // deferred leaves 1620.00.
    const char* esperado;
  } casos[] = {
      {"everything taxed, deferral allowed, reduction type",
       {1, 1, 1, 1, 1},
       tudo,
       false,
       false,
       "ICMS 27000.00|1620.00 aliq 12 red 10 dif 50 IPI 30000|3000.00 aliq 10 "
       "PIS 30000|495.00|2280.00 aliq 1.65/7.6 cred 1"},
      {"no reduction type and no deferral: both become 0",
       {1, 0, 0, 1, 1},
       tudo,
       false,
       false,
       "ICMS 30000.00|3600.00 aliq 12 red 0 dif 0 IPI 30000|3000.00 aliq 10 "
       "PIS 30000|495.00|2280.00 aliq 1.65/7.6 cred 1"},
      {"nothing taxed: IPI base keeps the IPI held, PIS/COFINS zeroed",
       {3, 1, 1, 3, 2},
       tudo,
       false,
       false,
       "ICMS 30000|0 aliq 0 red 0 dif 50 IPI 30100|0 aliq 0 "
       "PIS 30000|0|0 aliq 0/0 cred 0"},
      {"a typed PIS base is kept and the values follow it",
       {1, 1, 1, 1, 1},
       manual,
       false,
       false,
       "ICMS 27000.00|1620.00 aliq 12 red 10 dif 50 IPI 30000|3000.00 aliq 10 "
       "PIS 20000|330.00|1520.00 aliq 1.65/7.6 cred 1"},
      {"filled ICMS base, question answered No: base and value kept",
       {1, 1, 1, 1, 1},
       pergunta,
       false,
       true,
       "ICMS 1|2 aliq 12 red 10 dif 50 IPI 30000|3000.00 aliq 10 "
       "PIS 30000|495.00|2280.00 aliq 1.65/7.6 cred 1"},
      {"filled ICMS base, question answered Yes: recomputed",
       {1, 1, 1, 1, 1},
       pergunta,
       true,
       true,
       "ICMS 27000.00|1620.00 aliq 12 red 10 dif 50 IPI 30000|3000.00 aliq 10 "
       "PIS 30000|495.00|2280.00 aliq 1.65/7.6 cred 1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    bool perguntou = false;
    const Resultado r = VerificaSituacao(c.s, item(), c.p, [&] {
      // Records the call, so a row can also demand that no question was put.
      perguntou = true;
      return c.resposta;
    });
    EXPECT_EQ(resumo(r.valores), c.esperado);
    EXPECT_EQ(perguntou, c.perguntou);
  }
}

TEST(ItemGado, EmptyIcmsBaseIsComputedWithoutAsking) {
  Valores v = item();
  v.baseIcms.reset();
  const Resultado r =
      VerificaSituacao({1, 0, 1, 1, 1}, v, Pedido{true, false, false, false, false}, [] {
        // Reaching the callback is the failure itself; the false only lets the test carry on.
        ADD_FAILURE() << "asked";
        return false;
      });
  EXPECT_EQ(T(*r.valores.baseIcms), "30000.00");
  EXPECT_EQ(T(r.valores.valorIcms), "1800.00");  // 12 % with half of it deferred
  // The flags follow the types, not the held figures: the item has a reduction of 10, but
  // reduction type 0 leaves that field off.
  EXPECT_TRUE(r.campos.icms && r.campos.diferimento && !r.campos.reducao);
  // Without a PIS/COFINS request nothing of it changes, typed base included.
  EXPECT_EQ(T(r.valores.basePis), "20000");
}

TEST(ItemGado, CfopMustGoTheInvoicesWay) {
  const char* dentro = "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!";
  const char* exterior = "Não pode utilizar esta CFOP, pois não é Exportação/Importação !";
  const char* fora = "Não pode utilizar esta CFOP, pois não é Fora do Estado!";
  const struct {
    // A null message means the CFOP is accepted. An empty type is refused like a wrong one.
    const char *empresa, *fornecedor, *tipo, *mensagem;
  } casos[] = {
      {"PR", "PR", "DE", nullptr}, {"PR", "PR", "FE", dentro},   {"PR", "PR", "", dentro},
      {"PR", "EX", "EI", nullptr}, {"PR", "EX", "FE", exterior}, {"PR", "EX", "DE", exterior},
      {"PR", "SP", "FE", nullptr}, {"PR", "SP", "DE", fora},     {"PR", "SP", "EI", fora},
      {"PR", "SP", "", fora},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.empresa) + ">" + c.fornecedor + " " + c.tipo);
    const auto r =
        VerificaDirecaoCfop(QString::fromLatin1(c.empresa), QString::fromLatin1(c.fornecedor),
                            QString::fromLatin1(c.tipo));
    // The null has to be handled apart: fromUtf8 would turn it into an empty string, which is not
    // equal to nullopt.
    if (c.mensagem)
      EXPECT_EQ(r, QString::fromUtf8(c.mensagem));
    else
      EXPECT_EQ(r, std::nullopt);
  }
  // The type to search for is the one the check above accepts for the same kind of state pair.
  EXPECT_EQ(TipoNaturezaBusca(QStringLiteral("PR"), QStringLiteral("PR")), QStringLiteral("DE"));
  EXPECT_EQ(TipoNaturezaBusca(QStringLiteral("PR"), QStringLiteral("EX")), QStringLiteral("EI"));
  EXPECT_EQ(TipoNaturezaBusca(QStringLiteral("PR"), QStringLiteral("SC")), QStringLiteral("FE"));
  // 3123.455 × 3 = 9370.365, with the half cent going up. Rounding 3123.455 first would give
  // 9370.38.
  EXPECT_EQ(T(ValorTotal(D("3123.455"), D("3"))), "9370.37");
}
