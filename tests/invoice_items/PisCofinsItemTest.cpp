/*
 * Checks the PIS and COFINS rules of an invoice item as plain functions, with no database or
 * window. The first test covers where the rates come from, a classification row or the company's
 * defaults, together with the flags and credit marks that go with them. The second covers which
 * recalculations are requested when the tax situation field is left, and the last the bases after
 * ICMS and poverty fund are deducted. The helpers build the inputs, and tables of named cases hold
 * the expected results.
 */
#include "invoice_items/rules/PisCofinsItem.h"

#include <gtest/gtest.h>

using namespace tributacao;

namespace {

money::Money V(double reais) { return money::Money::fromDouble(reais); }
money::Rate A(double percentual) { return money::Rate::fromDouble(percentual); }
// Parses text so that 40.005 never passes through a double, which cannot hold it exactly; the
// half-cent roundings below depend on it.
Decimal D(const char* texto) { return Decimal::deTexto(QString::fromLatin1(texto)).value(); }

// The situation defaults to type 1 inside the average cost. Passing std::nullopt models a
// classification row whose situation row was not found.
ClassificacaoPisCofins classificacao(double id, std::optional<double> natureza,
                                     std::optional<double> observacao, double pis, double cofins,
                                     std::optional<TipoSituacaoPisCofins> situacao = {{1, 1}}) {
  return {id, natureza, observacao, A(pis), A(cofins), situacao};
}

// Situation 50 (tax type 1, in the average cost) of a company.
SituacaoPisCofinsEmpresa situacao50(std::optional<int> regime) {
  SituacaoPisCofinsEmpresa s;
  s.tipo = {1, 1};
  // Selects between the two default pairs: null and 1 give the non-cumulative 1.65 and 7.6, while
  // 2 gives the cumulative 0.65 and 3.
  s.incidenciaTribPisCofins = regime;
  s.pisNaoCumulativo = A(1.65);
  s.cofinsNaoCumulativo = A(7.6);
  s.pisCumulativo = A(0.65);
  s.cofinsCumulativo = A(3);
  s.flags = {true, true, false, false, true};
  return s;
}

}  // namespace

TEST(EscolheAliquotasPisCofins, ClassificationOrDefaultsAndTheFlagsOnEveryPath) {
  struct Caso {
    const char* nome;
    QList<ClassificacaoPisCofins> classificacoes;
    std::optional<SituacaoPisCofinsEmpresa> situacao;
    // Whether the situation was changed. When false, the expected rates are empty, but origin,
    // flags and credit marks are still returned.
    bool mudou;
    std::optional<OrigemAliquotasPisCofins> origem;  // empty: nothing changes
    std::optional<AliquotasPisCofins> aliquotas;
    bool creditos;
    bool comFlags;
  };
  using O = OrigemAliquotasPisCofins;
  const auto nc = AliquotasPisCofins{A(1.65), A(7.6)};
  const auto cum = AliquotasPisCofins{A(0.65), A(3)};
  // The rows are listed out of order on purpose, so taking the first would fail. Ids 12, 9 and 10
  // give 9. With equal ids the revenue nature decides before the observation: of none, 8 and 5 the
  // row with 5 wins, although its observation 7 is higher than the others' 1. With equal natures,
  // observations none, 4 and 3 give 3, so a missing value sorts last.
  const Caso casos[] = {
      {"classification: its rates, the situation's flags",
       {classificacao(9, {}, {}, 2.1, 9.65)},
       situacao50(std::nullopt),
       true,
       O::Classificacao,
       AliquotasPisCofins{A(2.1), A(9.65)},
       true,
       true},
      {"classification, situation unchanged: no rates, flags and credit marks still",
       {classificacao(9, {}, {}, 2.1, 9.65)},
       situacao50(std::nullopt),
       false,
       O::Classificacao,
       std::nullopt,
       true,
       true},
      {"several rows: the lowest classification id",
       {classificacao(12, 1, 1, 3, 3), classificacao(9, {}, {}, 2.1, 9.65),
        classificacao(10, 1, 1, 4, 4)},
       situacao50(1),
       true,
       O::Classificacao,
       AliquotasPisCofins{A(2.1), A(9.65)},
       true,
       true},
      {"same id: a revenue nature before none, the lower first",
       {classificacao(9, {}, 1, 1, 1), classificacao(9, 8, 1, 2, 2), classificacao(9, 5, 7, 3, 3)},
       situacao50(1),
       true,
       O::Classificacao,
       AliquotasPisCofins{A(3), A(3)},
       true,
       true},
      {"same id and nature: the lower observation",
       {classificacao(9, 5, {}, 1, 1), classificacao(9, 5, 4, 2, 2), classificacao(9, 5, 3, 3, 3)},
       situacao50(1),
       true,
       O::Classificacao,
       AliquotasPisCofins{A(3), A(3)},
       true,
       true},
      {"classification row without its situation row: not credited",
       {classificacao(9, {}, {}, 2.1, 9.65, std::nullopt)},
       situacao50(1),
       true,
       O::Classificacao,
       AliquotasPisCofins{A(2.1), A(9.65)},
       false,
       true},
      {"defaults, regime null: non-cumulative",
       {},
       situacao50(std::nullopt),
       true,
       O::Padrao,
       nc,
       true,
       true},
      {"defaults, regime 1: non-cumulative", {}, situacao50(1), true, O::Padrao, nc, true, true},
      {"defaults, regime 2: cumulative", {}, situacao50(2), true, O::Padrao, cum, true, true},
      {"defaults, unchanged: no rates",
       {},
       situacao50(2),
       false,
       O::Padrao,
       std::nullopt,
       true,
       true},
      {"no row anywhere: nothing",
       {},
       std::nullopt,
       true,
       std::nullopt,
       std::nullopt,
       false,
       false},
  };
  for (const auto& c : casos) {
    const auto r = EscolheAliquotasPisCofins(c.classificacoes, c.situacao, c.mudou);
    // Stops before a missing result is dereferenced; the case with no rows at all ends at the
    // continue below.
    ASSERT_EQ(r.has_value(), c.origem.has_value()) << c.nome;
    if (!r) continue;
    EXPECT_EQ(r->origem, *c.origem) << c.nome;
    EXPECT_EQ(r->aliquotas, c.aliquotas) << c.nome;
    EXPECT_EQ(r->creditos.marcadas, c.creditos) << c.nome;
    // The credit marks are disabled in every result, checked or not, so they follow the situation
    // and not the user.
    EXPECT_TRUE(r->creditos.desabilitadas) << c.nome;
    ASSERT_EQ(r->flags.has_value(), c.comFlags) << c.nome;
    if (r->flags) {
      EXPECT_EQ(*r->flags, c.situacao->flags) << c.nome;
    }
  }

  // A situation outside the average cost unchecks the marks on either path.
  auto fora = situacao50(1);
  // Still tax type 1, but with the second number 0, outside the average cost.
  fora.tipo = {1, 0};
  EXPECT_FALSE(EscolheAliquotasPisCofins({}, fora, true)->creditos.marcadas);
}

TEST(PedidoSaidaSituacaoPisCofins, ChangedSituationWithdrawsBothReleases) {
  using P = Pedido;
  // After a change the releases do not count: both taxes are released, yet the base and both
  // amounts are requested. Without a change a released tax is left alone, so with PIS released
  // only the COFINS amount is requested.
  EXPECT_TRUE(
      PedidoSaidaSituacaoPisCofins(true, {Liberacao::Pis, Liberacao::Cofins}) ==
      (PedidoVerificacao{P::AtualizaBasePisCofins, P::AtualizaValorPis, P::AtualizaValorCofins}));
  EXPECT_TRUE(PedidoSaidaSituacaoPisCofins(false, {Liberacao::Pis}) ==
              PedidoVerificacao{P::AtualizaValorCofins});
}

TEST(CalculaBasePisCofins, HighlightedIcmsAndPovertyFundOutOfTheBases) {
  struct Caso {
    const char* nome;
    bool liminar;
    // The order of the flags is ICMS out of PIS, ICMS out of COFINS, fund out of PIS, fund out of
    // COFINS. The item's set has one more in front, its exception, which makes the item's flags
    // replace the company's.
    FlagsBasePisCofins item;
    DeducoesPisCofins empresa;
    // PIS base first, then COFINS. Taking off only the fund gives 990.005 - 20 = 970.005, so
    // 970.01; taking off both gives 850.005, so 850.01.
    std::optional<BasesPisCofins> esperado;
  };
  // t = 1000 + 40.005 - 50 = 990.005; highlighted ICMS 120; poverty fund 20.
  const Caso casos[] = {
      {"no injunction: the bases stay", false, {}, {true, true, true, true}, std::nullopt},
      {"company: ICMS from both",
       true,
       {},
       {true, true, false, false},
       BasesPisCofins{V(870.01), V(870.01)}},  // 870.005, half away from zero
      {"company: ICMS from PIS, fund from COFINS",
       true,
       {},
       {true, false, false, true},
       BasesPisCofins{V(870.01), V(970.01)}},
      {"company: nothing deducted", true, {}, {}, BasesPisCofins{V(990.01), V(990.01)}},
      {"item flags without its exception are ignored",
       true,
       {false, true, true, true, true},
       {},
       BasesPisCofins{V(990.01), V(990.01)}},
      {"item exception: its own flags, the company's ignored",
       true,
       {true, false, true, true, false},
       {true, true, true, true},
       BasesPisCofins{V(970.01), V(870.01)}},
      {"item exception with every flag",
       true,
       {true, true, true, true, true},
       {},
       BasesPisCofins{V(850.01), V(850.01)}},
  };
  for (const auto& c : casos) {
    // Built anew for each case, so only the injunction and the two sets of flags differ between
    // cases.
    EntradaBasePisCofins e;
    e.liminarExcluirIcms = c.liminar;
    e.mercadoria = D("1000");
    e.despesas = D("40.005");
    e.descontos = D("50");
    e.icmsDestacado = V(120);
    e.valorCombatePobreza = V(20);
    e.item = c.item;
    e.empresa = c.empresa;
    EXPECT_EQ(CalculaBasePisCofins(e), c.esperado) << c.nome;
  }
}
