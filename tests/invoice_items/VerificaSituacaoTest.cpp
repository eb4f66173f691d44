/*
 * Checks VerificaSituacao, which takes an invoice item with its tax situations and request flags
 * and returns the columns to write, the state of the form's fields, the editor values and the
 * credit marks. The tests start from one taxed item, change a few members and compare the outcome.
 * The net value (goods less its share of discounts, plus its share of expenses and freight) feeds
 * the ICMS, IPI, PIS/COFINS and ISS bases. In the written columns an empty optional means the
 * stored value stays, which is not the same as writing zero. The last test reuses one result
 * object across calls to show that nothing remains from the previous one.
 */
#include "invoice_items/rules/VerificaSituacao.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tributacao;

namespace {

money::Money V(double reais) { return money::Money::fromDouble(reais); }
money::Rate A(double percentual) { return money::Rate::fromDouble(percentual); }

// A taxed item of goods 1000.00 on an invoice of products 4000.00, discount 200.00,
// expenses 40.00 and freight 80.00: q = 50, d = 10 + 20, n = 980.
EntradaVerificaSituacao item() {
  // The current ICMS base is left unset, so the function fills it in without being asked. The
  // total equals the goods value because the item has no IPI.
  EntradaVerificaSituacao e;
  e.situacaoICMS = QStringLiteral("000");
  e.situacaoIPI = QStringLiteral("00");
  e.situacaoPisCofins = QStringLiteral("50");
  e.icms.tipoTributacao = 1;
  e.tipoTributacaoIPI = 1;
  e.tipoTributacaoPisCofins = 1;
  e.valorMercadoria = V(1000);
  e.valorTotal = V(1000);
  e.aliquotaICMS = A(12);
  e.totalProdutos = V(4000);
  e.descontos = V(200);
  e.despesasAcessorias = V(40);
  e.frete = V(80);
  e.sitTribNew = QStringLiteral("000");
  return e;
}

// Wrapping the expected value lets EXPECT_EQ compare optional with optional, so a column that was
// not written differs from one written as zero.
std::optional<money::Money> OV(double reais) { return V(reais); }
std::optional<money::Rate> OA(double percentual) { return A(percentual); }
constexpr std::nullopt_t nada = std::nullopt;

constexpr EstadoCampo Ativo{true, CorCampo::Janela};
constexpr EstadoCampo Inativo{false, CorCampo::Cinza};

// The net value as the ISS base shows it.
money::Money liquido(EntradaVerificaSituacao e) {
  // The parameter is a copy, so clearing the requests leaves the caller's item alone. Asking for
  // the ISS base alone keeps the other recalculations out; that base is the net value rounded to
  // cents.
  e.pedidos = {};
  e.pedidos.atualiza_base_iss = true;
  return *VerificaSituacao(e).gravados.baseISS;
}

}  // namespace

TEST(VerificaSituacao, WorkedExampleBaseAndValue) {
  // The quarter share gives 1000 - 50 + 10 + 20 = 980, and 12 % of it is 117.60. Only the value is
  // requested; the base is written because the current one is 0.
  auto e = item();
  e.pedidos.atualiza_valor_imposto = true;
  const auto r = VerificaSituacao(e);
  EXPECT_EQ(r.gravados.baseICMS, OV(980.00));
  EXPECT_EQ(r.gravados.valorICMS, OV(117.60));
  EXPECT_FALSE(r.perguntou);
}

TEST(VerificaSituacao, SharesOfTheInvoiceAndTheirRounding) {
  struct Caso {
    const char* nome;
    double m, produtos, servicos, desconto, despesas, frete, n;
  };
  // With services, discounts and expenses are spread over 5000 but freight over the 4000 of
  // products: 1000 - 50 + 10 + 20 = 980. The shares stay unrounded until the end: 1.00 - 0.005 =
  // 0.995 gives 1.00, whereas rounding the share to 0.01 first would give 0.99. In the last row a
  // double could not be trusted with the half cents beside ten integer digits.
  const Caso casos[] = {
      {"worked example", 1000, 4000, 0, 200, 40, 80, 980.00},
      // freight over products only: over products + services it would be 16, not 20
      {"services", 1000, 4000, 1000, 250, 50, 80, 980.00},
      {"no products nor services: nothing spread", 1000, 0, 0, 200, 40, 80, 1000.00},
      {"services only: freight not spread", 1000, 0, 5000, 0, 50, 80, 1010.00},
      {"negative discount and expenses ignored", 1000, 4000, 0, -200, -40, 0, 1000.00},
      {"a third of a cent", 100, 300, 0, 1, 0, 0, 99.67},
      {"half a cent added: away from zero", 1.00, 2.00, 0, 0, 0.01, 0, 1.01},
      {"half a cent taken: n rounded, not the share", 1.00, 2.00, 0, 0.01, 0, 0, 1.00},
      {"large amounts stay exact", 9999999999.99, 19999999999.98, 0.01, 0.03, 0, 0.01,
       9999999999.98},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.valorMercadoria = V(c.m);
    e.totalProdutos = V(c.produtos);
    e.valorServico = V(c.servicos);
    e.descontos = V(c.desconto);
    e.despesasAcessorias = V(c.despesas);
    e.frete = V(c.frete);
    EXPECT_EQ(liquido(e), V(c.n)) << c.nome;
  }
}

TEST(VerificaSituacao, IcmsBaseRecomputeAndTheQuestion) {
  // Reduction 10 %, total 1100 (goods plus 100 of IPI): recomputed by itself the base
  // is 980 − 10 % of (1100 + 30 − 50) = 872; after Yes, 980 − 10 % of 980 = 882.
  struct Caso {
    double baseAtual;
    bool pergunta, atualizaBase;
    std::optional<bool> resposta;  // empty: no answer expected
    // Empty means the current base is kept.
    std::optional<money::Money> base;
  };
  // The question appears in one combination: a filled base, pergunta set and atualiza_base not
  // set. A base of 0 or an explicit request recalculates without asking, and a filled base with
  // neither flag stays.
  const Caso casos[] = {
      {0, false, false, std::nullopt, OV(872)},  {0, true, false, std::nullopt, OV(872)},
      {500, false, true, std::nullopt, OV(872)}, {500, true, true, std::nullopt, OV(872)},
      {500, false, false, std::nullopt, nada},   {500, true, false, true, OV(882)},
      {500, true, false, false, nada},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.icms.tipoReducao = 1;
    e.reducaoICMS = A(10);
    e.valorTotal = V(1100);
    e.baseICMS = V(c.baseAtual);
    e.valorICMS = V(60);
    e.pedidos.pergunta = c.pergunta;
    e.pedidos.atualiza_base = c.atualizaBase;
    // Stays empty unless the callback runs, so it shows independently of r.perguntou whether a
    // question was asked.
    QString perguntado;
    const auto r = VerificaSituacao(e, [&](const QString& texto) {
      perguntado = texto;
      // Where no question is expected the callback would answer Yes, so a stray question would
      // also alter the base, to 882 instead of 872 or no write.
      return c.resposta.value_or(true);
    });
    const auto rotulo = testing::Message()
                        << c.baseAtual << " " << c.pergunta << " " << c.atualizaBase;
    EXPECT_EQ(r.gravados.baseICMS, c.base) << rotulo;
    EXPECT_EQ(r.perguntou, c.resposta.has_value()) << rotulo;
    EXPECT_EQ(perguntado.isEmpty(), !c.resposta.has_value()) << rotulo;
    EXPECT_FALSE(r.gravados.valorICMS.has_value()) << rotulo;  // no value asked for
    EXPECT_FALSE(r.gravados.reducaoICMS.has_value()) << rotulo;
  }
  // Asks for the base question and the ICMS value together, to see which base the value uses after
  // a No.
  QString texto;
  auto e = item();
  e.baseICMS = V(500);
  e.pedidos.pergunta = true;
  e.pedidos.atualiza_valor_imposto = true;
  const auto nao = VerificaSituacao(e, [&](const QString& t) {
    texto = t;
    return false;
  });
  EXPECT_EQ(texto, QStringLiteral("Este item sofreu alterações que poderão refletir nos campos "
                                  "Base de Cálculo de ICMS e Valor Imposto! Deseja reprocessar "
                                  "o valor destes campos? "));
  // No keeps the base; the value asked for is the kept base's.
  EXPECT_FALSE(nao.gravados.baseICMS.has_value());
  // The base of 500 was kept, so the value is 12 % of 500 = 60.00, not 12 % of the net 980.
  EXPECT_EQ(nao.gravados.valorICMS, OV(60.00));
  // Without a callback the answer is No.
  EXPECT_FALSE(VerificaSituacao(e).gravados.baseICMS.has_value());
}

TEST(VerificaSituacao, ReducedBaseFromTheExactNetValue) {
  // n = 1.00 + half a cent of expenses; 50 % of it is 0.5025: 0.50, where a net value
  // rounded first would give 0.51.
  auto e = item();
  e.valorMercadoria = V(1.00);
  e.valorTotal = V(1.00);
  e.totalProdutos = V(2.00);
  e.descontos = V(0);
  e.frete = V(0);
  e.despesasAcessorias = V(0.01);
  e.icms.tipoReducao = 1;
  e.reducaoICMS = A(50);
  EXPECT_EQ(VerificaSituacao(e).gravados.baseICMS, OV(0.50));
  // A filled base forces the route through the question. Yes must reach the same 0.50 as the
  // automatic route, so neither may round the net value early.
  e.baseICMS = V(9);
  e.pedidos.pergunta = true;
  EXPECT_EQ(VerificaSituacao(e, [](const QString&) { return true; }).gravados.baseICMS, OV(0.50));
}

TEST(VerificaSituacao, IcmsControlsRateAndValueBySituation) {
  struct Caso {
    const char* nome;
    int tipo, tipoReducao;
    bool transferencia, regime;
    const char* situacao;
    bool atualizaValor;
    // For rate, reduction and value, empty means the column is not written. The current 2 %
    // reduction or value of 55 then stays.
    std::optional<money::Rate> aliquota, reducao;
    std::optional<money::Money> valor;
    EstadoCampo reducaoCampo;
    bool rateEditavel;
  };
  // With reduction the value is 12 % of 960.40 = 115.248, so 115.25. Non-taxed items get a zero
  // rate and value even when no value was requested. Situation 090 under a transfer or the special
  // regime is the exception: it takes the typed 7 % and writes a value on request alone, 980 x 7 %
  // = 68.60. A transfer with 041 falls back to the zeros.
  const Caso casos[] = {
      {"taxed with reduction", 1, 2, false, false, "020", true, nada, nada, OV(115.25), Ativo,
       false},
      {"taxed without reduction", 1, 0, false, false, "000", true, nada, OA(0), OV(117.60), Inativo,
       false},
      {"not taxed", 2, 1, false, false, "040", true, OA(0), OA(0), OV(0), Inativo, false},
      {"not taxed, no value asked", 3, 0, false, false, "090", false, OA(0), OA(0), OV(0), Inativo,
       false},
      {"transfer 090: typed rate, value kept", 3, 0, true, false, "090", false, OA(7), OA(0), nada,
       Inativo, true},
      {"special regime 090: value recomputed", 3, 0, false, true, "090", true, OA(7), OA(0),
       OV(68.60), Inativo, true},
      {"transfer other situation", 3, 0, true, false, "041", true, OA(0), OA(0), OV(0), Inativo,
       false},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.icms.tipoTributacao = c.tipo;
    e.icms.tipoReducao = c.tipoReducao;
    e.situacaoICMS = QString::fromLatin1(c.situacao);
    e.transferenciaICMS = c.transferencia;
    e.regimeEspecial = c.regime;
    e.reducaoICMS = A(2);
    e.valorICMS = V(55);
    // Differs from the item's own 12 %, so the result shows which of the two rates was used.
    e.aliquotaDigitada = A(7);
    e.pedidos.atualiza_valor_imposto = c.atualizaValor;
    const auto r = VerificaSituacao(e);
    // 980 − 2 % of 980 = 960.40 taxed with reduction, else the net value 980.
    EXPECT_EQ(r.gravados.baseICMS, c.tipoReducao && c.tipo == 1 ? OV(960.40) : OV(980)) << c.nome;
    EXPECT_EQ(r.gravados.aliquotaICMS, c.aliquota) << c.nome;
    EXPECT_EQ(r.gravados.reducaoICMS, c.reducao) << c.nome;
    EXPECT_EQ(r.gravados.valorICMS, c.valor) << c.nome;
    EXPECT_EQ(r.campos.reducaoICMS, c.reducaoCampo) << c.nome;
    // An empty state means the function says nothing about the control, not that it should be
    // disabled.
    EXPECT_EQ(r.campos.aliquotaICMS, c.rateEditavel ? std::optional(Ativo) : nada) << c.nome;
    EXPECT_EQ(r.campos.baseICMS, c.rateEditavel ? std::optional(Ativo) : nada) << c.nome;
    EXPECT_TRUE(r.verificaDifal) << c.nome;
    EXPECT_EQ(r.editor.tipoTributacao, c.tipo) << c.nome;
    EXPECT_EQ(r.editor.tipoReducao, c.tipoReducao) << c.nome;
    // The editor receives the situation code as it came in, whichever branch decided the rate.
    EXPECT_EQ(r.editor.codigoSituacao, e.situacaoICMS) << c.nome;
  }
  // A filled base on a non-taxed situation stays unless recomputation is asked.
  auto e = item();
  e.icms.tipoTributacao = 2;
  e.baseICMS = V(10);
  EXPECT_FALSE(VerificaSituacao(e).gravados.baseICMS.has_value());
  // The same filled base of 10 is replaced by the net 980 once recomputation is requested, even
  // though type 2 is not taxed.
  e.pedidos.atualiza_base = true;
  EXPECT_EQ(VerificaSituacao(e).gravados.baseICMS, OV(980));
}

TEST(VerificaSituacao, DeferralAndInternalRateControls) {
  struct Caso {
    int diferimento;
    bool fe;
    std::optional<money::Money> valor;
    std::optional<money::Rate> diferido;
    EstadoCampo campo, interna;
  };
  // Type 1 takes the deferred 25 % off: 117.60 x 0.75 = 88.20, and keeps the typed rate. Types 0
  // and 2 leave the full value, clear the deferral rate and close its field.
  const Caso casos[] = {
      {1, true, OV(88.20), nada, {true, CorCampo::Branca}, Ativo},  // 117.60 × 75 %
      {0, false, OV(117.60), OA(0), {false, CorCampo::Menu}, Inativo},
      {2, false, OV(117.60), OA(0), {false, CorCampo::Menu}, Inativo},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.icms.diferimento = c.diferimento;
    e.icmsDiferido = A(25);
    // The internal rate field is active in the row where this is true; the differential rate field
    // stays inactive in all three.
    e.cfopNaturezaFE = c.fe;
    e.pedidos.atualiza_valor_imposto = true;
    const auto r = VerificaSituacao(e);
    EXPECT_EQ(r.gravados.valorICMS, c.valor) << c.diferimento;
    EXPECT_EQ(r.gravados.icmsDiferido, c.diferido) << c.diferimento;
    EXPECT_EQ(r.campos.diferimento, c.campo) << c.diferimento;
    EXPECT_EQ(r.campos.aliquotaInterna, c.interna) << c.diferimento;
    EXPECT_EQ(r.campos.diferencialAliquota, Inativo) << c.diferimento;
    EXPECT_EQ(r.editor.diferimento, c.diferimento);
  }
}

TEST(VerificaSituacao, IpiByTaxType) {
  struct Caso {
    int tipo;
    bool base, valor;
    std::optional<money::Rate> aliquota;
    std::optional<money::Money> baseIPI, valorIPI;
  };
  // When base and value are requested together, the value uses the new base: 980 x 5 % = 49.00.
  // With the value alone it uses the stored one: 500 x 5 % = 25.00. Type 2 puts the typed IPI into
  // the base, 980 + 33.50 = 1013.50, and its rate becomes 0 even when nothing is requested.
  const Caso casos[] = {
      {1, true, true, nada, OV(980), OV(49.00)},  // new base 980 × 5 %
      {1, false, true, nada, nada, OV(25.00)},    // kept base 500 × 5 %
      {1, false, false, nada, nada, nada},
      {2, true, true, OA(0), OV(1013.50), OV(0)},  // net value plus the typed IPI
      {2, false, false, OA(0), nada, nada},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.tipoTributacaoIPI = c.tipo;
    e.aliquotaIPI = A(5);
    e.baseIPI = V(500);
    // For type 2 the base needs this typed amount although the same call writes the IPI value as
    // 0, so the base must take it before it is cleared.
    e.valorIPI = V(33.50);
    e.pedidos.atualiza_base_ipi = c.base;
    e.pedidos.atualiza_valor_ipi = c.valor;
    const auto r = VerificaSituacao(e);
    const auto rotulo = testing::Message() << c.tipo << " " << c.base << " " << c.valor;
    EXPECT_EQ(r.gravados.aliquotaIPI, c.aliquota) << rotulo;
    EXPECT_EQ(r.gravados.baseIPI, c.baseIPI) << rotulo;
    EXPECT_EQ(r.gravados.valorIPI, c.valorIPI) << rotulo;
  }
}

TEST(VerificaSituacao, SubstitutionAndRetainedFormats) {
  struct Caso {
    bool substituicao;
    int formato;
    double retido;
    EstadoCampo comCredito, semCredito, valorSem, retidos;
    bool vinculaRetido, zeraComCredito, limpaRetido;
    std::optional<money::Money> valorST;
  };
  // Substitution opens the group with credit and clears the retained values; without it the other
  // group opens and the values with credit are zeroed. Formats 1 and 2 also open the retained
  // fields and link the ST value to them, while 0 and 3 do not. The ST value is written as 0 just
  // for format 1 with nothing retained; with 5 retained it stays.
  const Caso casos[] = {
      {true, 1, 0, Ativo, Inativo, Inativo, Inativo, false, false, true, nada},
      {false, 1, 0, Inativo, Ativo, Ativo, Ativo, true, true, false, OV(0)},
      {false, 1, 5, Inativo, Ativo, Ativo, Ativo, true, true, false, nada},
      {false, 2, 0, Inativo, Ativo, Ativo, Ativo, true, true, false, nada},
      {false, 0, 0, Inativo, Ativo, Inativo, Inativo, false, true, false, nada},
      {false, 3, 0, Inativo, Ativo, Inativo, Inativo, false, true, false, nada},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.icms.substituicao = c.substituicao;
    e.formatoSTRetido = c.formato;
    e.valorSTRetido = V(c.retido);
    const auto r = VerificaSituacao(e);
    const auto rotulo = testing::Message() << c.substituicao << " " << c.formato << " " << c.retido;
    EXPECT_EQ(r.campos.grupoSTComCredito, c.comCredito) << rotulo;
    EXPECT_EQ(r.campos.grupoSTSemCredito, c.semCredito) << rotulo;
    EXPECT_EQ(r.campos.valorSTSemCredito, c.valorSem) << rotulo;
    EXPECT_EQ(r.campos.retidosST, c.retidos) << rotulo;
    EXPECT_EQ(r.campos.valorSTNoRetido, c.vinculaRetido) << rotulo;
    EXPECT_EQ(r.gravados.zeraSTComCredito, c.zeraComCredito) << rotulo;
    EXPECT_EQ(r.gravados.limpaSTRetido, c.limpaRetido) << rotulo;
    EXPECT_EQ(r.gravados.valorICMSST, c.valorST) << rotulo;
  }
}

TEST(VerificaSituacao, PisCofinsBasesAndValues) {
  struct Caso {
    const char* nome;
    int tipo;
    bool base;
    double destacado;
    bool liminar;
    std::optional<money::Money> basePis, baseCofins, valorPis, valorCofins;
  };
  // Rates 1.65 % and 7.6 %; kept bases 100 and 200; highlighted ICMS 117.60 and a
  // poverty fund of 20 (deducted from PIS for ICMS only, from COFINS for both).
  const Caso casos[] = {
      {"type 1, new bases", 1, true, 0, false, OV(980), OV(980), OV(16.17), OV(74.48)},
      {"type 3, kept bases", 3, false, 0, false, nada, nada, OV(1.65), OV(15.20)},
      {"type 2: values stay", 2, true, 0, false, OV(980), OV(980), nada, nada},
      {"highlighted ICMS without injunction", 1, true, 117.60, false, OV(980), OV(980), OV(16.17),
       OV(74.48)},
      {"highlighted ICMS excluded", 1, false, 117.60, true, OV(862.40), OV(842.40), OV(14.23),
       OV(64.02)},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.tipoTributacaoPisCofins = c.tipo;
    e.basePis = V(100);
    e.baseCofins = V(200);
    e.aliquotaPis = A(1.65);
    e.aliquotaCofins = A(7.6);
    e.icmsDestacado = V(c.destacado);
    e.valorCombatePobreza = V(20);
    // The first member is the injunction; without it the other four have no effect, as the row
    // with 117.60 highlighted and unchanged bases shows.
    e.exclusaoPisCofins = {c.liminar, true, true, false, true};
    e.pedidos.atualiza_base_pis_cofins = c.base;
    e.pedidos.atualiza_valor_pis = true;
    e.pedidos.atualiza_valor_cofins = true;
    const auto r = VerificaSituacao(e);
    EXPECT_EQ(r.gravados.basePis, c.basePis) << c.nome;
    EXPECT_EQ(r.gravados.baseCofins, c.baseCofins) << c.nome;
    EXPECT_EQ(r.gravados.valorPis, c.valorPis) << c.nome;
    EXPECT_EQ(r.gravados.valorCofins, c.valorCofins) << c.nome;
    // Type 3 computes its values like type 1 but gives no credit mark, so the mark cannot be
    // derived from whether a value was written.
    EXPECT_EQ(r.credito.pis, c.tipo == 1) << c.nome;
    EXPECT_EQ(r.credito.cofins, c.tipo == 1) << c.nome;
  }
}

TEST(VerificaSituacao, IssBaseAndValue) {
  auto e = item();
  e.baseISS = V(300);
  e.aliquotaISS = A(5);
  // The value alone uses the stored base, 300 x 5 % = 15.00, and the base is not rewritten.
  e.pedidos.atualiza_valor_iss = true;
  auto r = VerificaSituacao(e);
  EXPECT_FALSE(r.gravados.baseISS.has_value());
  EXPECT_EQ(r.gravados.valorISS, OV(15.00));
  // The value request is still set, so base and value come from one call and the value follows the
  // new base: 980 x 5 % = 49.00.
  e.pedidos.atualiza_base_iss = true;
  r = VerificaSituacao(e);
  EXPECT_EQ(r.gravados.baseISS, OV(980));
  EXPECT_EQ(r.gravados.valorISS, OV(49.00));
}

TEST(VerificaSituacao, CreditMarksFollowTheColumnsAndThePisCofinsType) {
  auto e = item();
  e.creditaICMS = 1;
  // A column marks its credit when it holds 1; the 2 here must leave the ST mark off.
  e.creditaICMSST = 2;
  e.creditaIPI = 1;
  e.tipoTributacaoPisCofins = 3;
  EXPECT_EQ(VerificaSituacao(e).credito, (MarcasCredito{true, false, true, false, false}));
  e.creditaICMS = 0;
  e.creditaICMSST = 1;
  // Type 1 turns both PIS and COFINS marks on, and type 3 above turns both off. The IPI column
  // still holds 1 from before, so its mark stays.
  e.tipoTributacaoPisCofins = 1;
  EXPECT_EQ(VerificaSituacao(e).credito, (MarcasCredito{false, true, true, true, true}));
}

TEST(VerificaSituacao, SpecialRegimeRelief) {
  struct Caso {
    const char* nome;
    bool pedido, regime, edicao;
    double aliquota, atual;
    std::optional<money::Money> icms, desoneracao, editorIcms, editorDesonerado;
  };
  // Base 980 at 12 % with a relief rate of 10 %: ICMS 105.84, relieved 11.76.
  const Caso casos[] = {
      {"relief computed", true, true, true, 10, 3, OV(105.84), OV(11.76), OV(105.84), OV(11.76)},
      {"rate 0 clears a relief", true, true, true, 0, 3, nada, OV(0), OV(0), OV(0)},
      {"rate 0, no relief", true, true, true, 0, 0, nada, nada, OV(0), OV(0)},
      {"not asked", false, true, true, 10, 3, nada, nada, nada, nada},
      {"no special regime", true, false, true, 10, 3, nada, nada, nada, nada},
      {"row not being edited", true, true, false, 10, 3, nada, nada, nada, nada},
  };
  for (const auto& c : casos) {
    auto e = item();
    e.regimeEspecial = c.regime;
    e.emEdicao = c.edicao;
    e.aliquotaDesoneracao = A(c.aliquota);
    e.valorDesoneracao = V(c.atual);
    e.pedidos.atualiza_valor_desoneracao = c.pedido;
    const auto r = VerificaSituacao(e);
    EXPECT_EQ(r.gravados.valorICMS, c.icms) << c.nome;
    EXPECT_EQ(r.gravados.valorDesoneracao, c.desoneracao) << c.nome;
    EXPECT_EQ(r.editor.valorICMSDesoneracao, c.editorIcms) << c.nome;
    EXPECT_EQ(r.editor.valorDesonerado, c.editorDesonerado) << c.nome;
  }
}

TEST(VerificaSituacao, NothingCarriedBetweenCalls) {
  // Calls that set every optional member, each followed on the same result by a call
  // that sets few: the second answer is the one a fresh call gives.
  auto tudo = item();
  tudo.icms.diferimento = 1;
  tudo.icms.substituicao = true;
  tudo.icmsDiferido = A(10);
  tudo.regimeEspecial = true;
  tudo.emEdicao = true;
  tudo.aliquotaDesoneracao = A(10);
  tudo.baseICMS = V(1);
  tudo.icmsDestacado = V(5);
  tudo.exclusaoPisCofins.liminar = true;
  tudo.sitTribNew = QStringLiteral("020");
  tudo.pedidos = {true, true, true, true, true, true, true, true, true, true, true};
  // Copied before atualiza_base is switched off below, so this item recalculates its base without
  // a question. The first item, with a filled base and pergunta set, goes through the question
  // instead.
  auto transferencia = tudo;
  // Replaces the whole ICMS situation, so the deferral and substitution set on the first item are
  // gone. With 090 and the special regime this reaches the typed-rate branch.
  transferencia.icms = {3, false, 0, 0};
  transferencia.tipoTributacaoIPI = 2;
  transferencia.situacaoICMS = QStringLiteral("090");
  transferencia.formatoSTRetido = 1;
  tudo.pedidos.atualiza_base = false;
  auto pouco = item();
  pouco.icms.tipoTributacao = 2;
  pouco.tipoTributacaoIPI = 2;
  pouco.formatoSTRetido = 3;
  pouco.valorMercadoria = V(10);
  pouco.sitTribNew = QStringLiteral("040");

  // Computed on a fresh result, this is the reference for the calls that reuse an already filled
  // one.
  const auto esperado = VerificaSituacao(pouco);
  for (const auto& antes : {tudo, transferencia}) {
    // Declared inside the loop so that each pair of calls starts from an empty result and shares
    // it between its two calls.
    ResultadoVerificaSituacao r;
    VerificaSituacao(
        antes, [](const QString&) { return true; }, r);
    // The overload that fills a given result must agree with the one that returns a new one.
    EXPECT_EQ(r, VerificaSituacao(antes, [](const QString&) { return true; }));
    // The situation passed in as sitTribNew comes back as the old one, ready for the next
    // comparison; both items carry 020.
    EXPECT_EQ(r.editor.sitTribOld, QStringLiteral("020"));
    VerificaSituacao(pouco, {}, r);
    // Whole-result equality catches any compared member left over from the first call, such as a
    // deferral rate, a relief value or a field state.
    EXPECT_EQ(r, esperado);
    EXPECT_EQ(r.editor.sitTribOld, QStringLiteral("040"));
  }
}
