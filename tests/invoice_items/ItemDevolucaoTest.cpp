/*
 * Table tests for the tax arithmetic of one invoice item: the line total, SUFRAMA validity, the
 * CFOP direction, the effect of the tax situation types and the full recomputation of ICMS, ST,
 * IPI, PIS and COFINS. The two larger tables describe a row by its differences: a lambda edits a
 * fresh expected result and, for the recomputation, another edits a fresh input. The rule then
 * runs once on that input and its fields are compared one by one. No state passes from row to row.
 */
#include "invoice_items/rules/ItemDevolucao.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace devolucao;

namespace {

money::Money V(double reais) { return money::Money::fromDouble(reais); }
money::Rate A(double percentual) { return money::Rate::fromDouble(percentual); }
Quantidade Q(double q) { return Quantidade::de(q); }
Preco P(double p) { return Preco::de(p); }
constexpr std::nullopt_t nada = std::nullopt;

// An absent value reads "-", so a field the rule leaves alone never compares equal to one it sets
// to 0.00.
QString texto(const std::optional<money::Money>& v) { return v ? v->text() : QStringLiteral("-"); }
QString texto(const std::optional<money::Rate>& a) {
  return a ? QString::number(a->toDouble()) : QStringLiteral("-");
}

}  // namespace

TEST(ItemDevolucao, LineTotal) {
  struct Caso {
    const char* nome;
    const char* ramo;
    const char* unidade;
    double quantidade, peso, preco, total;
  };
  const Caso casos[] = {
      {"FRIG by the KG with a weight: the weight", "FRIG", "KG", 3, 2.5, 4, 10.00},
      {"FRIG by the KG without weight: the quantity", "FRIG", "KG", 3, 0, 4, 12.00},
      {"another line by the KG: the quantity", "VARE", "KG", 3, 2.5, 4, 12.00},
      {"the unit is compared as written", "FRIG", "kg", 3, 2.5, 4, 12.00},
      {"SOAP is not FRIG here", "SOAP", "KG", 3, 2.5, 4, 12.00},
      {"half cent to the even cent, down", "VARE", "UN", 1, 0, 0.125, 0.12},
      {"half cent to the even cent, up", "VARE", "UN", 1, 0, 0.375, 0.38},
      {"half cent of a weighed line", "FRIG", "KG", 1, 2.5, 1.05, 2.62},
      {"ten-decimal price times a four-decimal quantity", "VARE", "UN", 1.2345, 0, 2.3456789012,
       2.90},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Quantity and weight have the same type, so the compiler would not notice them swapped. The
    // first row would: 3 taken as the weight gives 12.00 instead of 10.00.
    EXPECT_EQ(ValorTotal(QString::fromLatin1(c.ramo), QString::fromLatin1(c.unidade),
                         Q(c.quantidade), Q(c.peso), P(c.preco)),
              V(c.total));
  }
}

TEST(ItemDevolucao, SuframaAndCfopDirection) {
  const QDate dia(2026, 3, 10);
  // The second argument is the last valid day and the third the day being checked. The last day
  // itself still counts; an empty number or a null date is refused.
  EXPECT_TRUE(SuframaValida(QStringLiteral("123"), dia, dia));
  EXPECT_TRUE(SuframaValida(QStringLiteral("123"), dia.addDays(1), dia));
  EXPECT_FALSE(SuframaValida(QStringLiteral("123"), dia.addDays(-1), dia));
  EXPECT_FALSE(SuframaValida(QString(), dia, dia));
  EXPECT_FALSE(SuframaValida(QStringLiteral("123"), QDate(), dia));

  // The expected rule: within one state the type must be DE, with a client in EX it must be EI,
  // and between two different states FE.
  struct Caso {
    // Freight switches the check off: SP to SP with FE is refused without it and accepted with it.
    bool frete;
    const char *ufEmpresa, *ufCliente, *tipo, *texto;
  };
  const Caso casos[] = {
      {false, "SP", "SP", "FE", "Não pode utilizar este CFOP, pois não é de Dentro do Estado!"},
      {false, "SP", "EX", "FE", "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
      {false, "SP", "MG", "DE", "Não pode utilizar este CFOP, pois não é Fora do Estado!"},
      {false, "SP", "MG", "FE", ""},
      {false, "SP", "EX", "EI", ""},
      {true, "SP", "SP", "FE", ""},
  };
  // An empty text stands for an accepted CFOP. The comparison is exact, down to "este" in two of
  // the messages, "esta" in the export one and the space before its exclamation mark.
  for (const Caso& c : casos)
    EXPECT_EQ(RecusaDirecaoCfop(c.frete, QString::fromLatin1(c.ufEmpresa),
                                QString::fromLatin1(c.ufCliente), QString::fromLatin1(c.tipo)),
              QString::fromUtf8(c.texto))
        << c.ufEmpresa << "/" << c.ufCliente << " " << c.tipo;
}

TEST(ItemDevolucao, TaxSituations) {
  struct Caso {
    const char* nome;
    // Filled by position. Read against the expectations, the numbers are the ICMS type, the
    // reduction type, substitution, deferral, the IPI type and the PIS/COFINS type.
    TiposSituacao tipos;
    bool atualiza;
    // Receives a default-built result, so whatever a row does not set is checked against its
    // default.
    std::function<void(ResultadoSituacoes&)> espera;
  };
  // Total 200.00, IPI 10 %, PIS 1.65 %, COFINS 7.6 %.
  auto base = [](ResultadoSituacoes& r) {
    // No rate is set here: with a taxed type the result carries none and the entered rate stays in
    // force.
    r.baseIpi = V(200);
    r.valorIpi = V(20);
    r.basePis = V(200);
    r.valorPis = V(3.30);
    r.valorCofins = V(15.20);
  };
  const Caso casos[] = {
      {"taxed ICMS with a reduction type, taxed IPI and PIS",
       {1, 2, 0, 0, 1, 1},
       true,
       [&](ResultadoSituacoes& r) {
         base(r);
         r.tipoTributacaoIcms = 1;
         // Needs a taxed ICMS as well as a reduction type. The exempt row below also has a
         // reduction type, 1, and still expects the reduction zeroed.
         r.reducaoHabilitada = true;
         r.habilitaBaseIcms = true;
       }},
      {"taxed ICMS without reduction: the reduction is zeroed",
       {1, 0, 0, 1, 1, 3},
       true,
       [&](ResultadoSituacoes& r) {
         base(r);
         r.tipoTributacaoIcms = 1;
         r.diferimento = true;
         r.zeraReducao = true;
         r.habilitaBaseIcms = true;
       }},
      {"exempt ICMS with substitution, untaxed IPI, untaxed PIS",
       {2, 1, 1, 0, 2, 2},
       true,
       [&](ResultadoSituacoes& r) {
         r.tipoTributacaoIcms = 2;
         r.zeraReducao = true;
         r.zeraIcms = true;
         r.substituicao = true;
         r.aliquotaIpi = A(0);
         // An untaxed IPI or PIS still reports the whole 200.00 as its base, while the rates and
         // values go to zero.
         r.baseIpi = V(200);
         r.valorIpi = V(0);
         r.basePis = V(200);
         r.aliquotaPis = A(0);
         r.aliquotaCofins = A(0);
         r.valorPis = V(0);
         r.valorCofins = V(0);
       }},
      {"without refresh only the untaxed IPI rate is zeroed",
       {0, 0, 0, 0, 2, 2},
       false,
       [&](ResultadoSituacoes& r) {
         // The two ICMS flags are raised even without refresh, but bases and values stay unset.
         // PIS type 2 zeroes no rate here, although the same type does so in the row above, which
         // has refresh on.
         r.zeraReducao = true;
         r.zeraIcms = true;
         r.aliquotaIpi = A(0);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EntradaSituacoes e;
    e.tipos = c.tipos;
    e.valorTotal = V(200);
    e.aliquotaIpi = A(10);
    e.aliquotaPis = A(1.65);
    e.aliquotaCofins = A(7.6);
    e.atualiza = c.atualiza;
    ResultadoSituacoes esperado;
    c.espera(esperado);
    const ResultadoSituacoes r = VerificaSituacaoTributaria(e);
    EXPECT_EQ(r.tipoTributacaoIcms, esperado.tipoTributacaoIcms);
    EXPECT_EQ(r.diferimento, esperado.diferimento);
    EXPECT_EQ(r.reducaoHabilitada, esperado.reducaoHabilitada);
    EXPECT_EQ(r.habilitaBaseIcms, esperado.habilitaBaseIcms);
    EXPECT_EQ(r.zeraReducao, esperado.zeraReducao);
    EXPECT_EQ(r.zeraIcms, esperado.zeraIcms);
    EXPECT_EQ(r.substituicao, esperado.substituicao);
    EXPECT_EQ(texto(r.aliquotaIpi), texto(esperado.aliquotaIpi));
    EXPECT_EQ(texto(r.baseIpi), texto(esperado.baseIpi));
    EXPECT_EQ(texto(r.valorIpi), texto(esperado.valorIpi));
    EXPECT_EQ(texto(r.aliquotaPis), texto(esperado.aliquotaPis));
    EXPECT_EQ(texto(r.aliquotaCofins), texto(esperado.aliquotaCofins));
    EXPECT_EQ(texto(r.basePis), texto(esperado.basePis));
    EXPECT_EQ(texto(r.valorPis), texto(esperado.valorPis));
    EXPECT_EQ(texto(r.valorCofins), texto(esperado.valorCofins));
  }
}

namespace {

// Ten units at 10.00 (total 100.00), taxed ICMS 12 %, taxed IPI 10 %, PIS 1.65 % and
// COFINS 7.6 % with one observation each on the CFOP.
EntradaRecalculo item() {
  EntradaRecalculo e;
  e.ramoAtividade = QStringLiteral("VARE");
  e.unidade = QStringLiteral("UN");
  e.quantidade = Q(10);
  e.valorUnitario = P(10);
  e.tipoTributacaoIcms = 1;
  e.tipoTributacaoIpi = 1;
  e.aliquotaIcms = A(12);
  e.aliquotaIpi = A(10);
  e.aliquotaPis = A(1.65);
  e.aliquotaCofins = A(7.6);
  // With this list empty the rule leaves the PIS and COFINS results unset, even though the rates
  // are filled.
  e.observacoesPisCofins = {3, 4};
  return e;
}

// What the ordinary item gives.
ResultadoRecalculo comum() {
  // The IPI rate, the reduction base, the two ICMS ST fields and the modality are not set, so they
  // are expected at their defaults unless a row names them.
  ResultadoRecalculo r;
  r.valorTotal = V(100);
  r.aliquotaIcms = A(12);
  r.baseIcms = V(100);
  r.valorIcms = V(12);
  r.baseIsentasOutras = V(100);
  // Expected as a written zero, not as an unset field, even though this item is not exempt.
  r.valorDescontoIcmsIsento = V(0);
  r.valorIpi = V(10);
  r.baseIpi = V(100);
  r.basePis = V(100);
  r.valorPis = V(1.65);
  r.baseCofins = V(100);
  r.valorCofins = V(7.60);
  return r;
}

}  // namespace

TEST(ItemDevolucao, Recomputation) {
  struct Caso {
    const char* nome;
    // Because rows state only differences, a change to item() or comum() shifts every row that
    // does not override the field concerned.
    std::function<void(EntradaRecalculo&)> prepara;
    std::function<void(ResultadoRecalculo&)> espera;
  };
  const Caso casos[] = {
      {"ordinary sale", [](EntradaRecalculo&) {}, [](ResultadoRecalculo&) {}},
      {"reduction, promotional discount and insurance in the base",
       [](EntradaRecalculo& e) {
         e.reducaoBaseIcms = A(20);
         e.descontoPromocional = A(5);
         // The insurance is added after the reduction and the discount: 100 × 0.8 × 0.95 = 76,
         // plus 3 is 79. Adding it first would give 103 × 0.76 = 78.28.
         e.seguro = V(3);
       },
       // S = 100 × 0.8 × 0.95 + 3 = 79; V = 9.48; the IPI on S.
       [](ResultadoRecalculo& r) {
         r.baseIcms = r.baseIsentasOutras = V(79);
         r.valorIcms = V(9.48);
         r.valorIpi = V(7.90);
         r.baseIpi = V(79);
         r.basePis = r.baseCofins = V(79);
         r.valorPis = V(1.30);  // 1.3035
         r.valorCofins = V(6.00);
       }},
      {"public body: no ICMS, no reduction, the PIS/COFINS benefit",
       [](EntradaRecalculo& e) {
         e.vendaOrgaoPublico = true;
         e.reducaoBaseIcms = A(20);
         e.beneficioPisCofins = true;
       },
       // B = 100 − 1.65 − 7.60 = 90.75; P = 9.075.
       [](ResultadoRecalculo& r) {
         // The 20 % reduction is not applied. PIS and COFINS on the full 100 are deducted once,
         // then both taxes are calculated again on 90.75, which is why the results are lower than
         // the amounts deducted.
         r.aliquotaIcms = A(0);
         r.baseIcms = r.baseIsentasOutras = V(90.75);
         r.valorIcms = V(0);
         r.valorIpi = V(9.08);
         r.baseIpi = V(90.75);
         r.basePis = r.baseCofins = V(90.75);
         r.valorPis = V(1.50);     // 1.497375
         r.valorCofins = V(6.90);  // 6.897
       }},
      {"SUFRAMA: the ICMS rate out of the base, the IPI left alone",
       [](EntradaRecalculo& e) {
         e.vendaOrgaoPublico = true;
         e.suframaValidaItem = e.suframaValidaNota = true;
         e.tipoTributacaoIpi = 2;
         e.valorIpi = V(10);
       },
       [](ResultadoRecalculo& r) {
         // The 12 % has to be used before the rate is reported as 0: 100 − 12 = 88. With the rate
         // already at 0 the base would stay at 100.
         r.aliquotaIcms = A(0);
         r.baseIcms = r.baseIsentasOutras = V(88);
         r.valorIcms = V(0);
         // Nothing is returned for the IPI, so the 10.00 held by the item is not replaced. The
         // next row has the same untaxed IPI without SUFRAMA and gets zeros.
         r.valorIpi = nada;
         r.baseIpi = nada;
         r.basePis = r.baseCofins = V(88);
         r.valorPis = V(1.45);     // 1.452
         r.valorCofins = V(6.69);  // 6.688
       }},
      {"without SUFRAMA an untaxed IPI is zeroed",
       [](EntradaRecalculo& e) {
         e.tipoTributacaoIpi = 2;
         e.valorIpi = V(10);
       },
       [](ResultadoRecalculo& r) {
         // The IPI base is still expected at 100.00, from comum().
         r.aliquotaIpi = A(0);
         r.valorIpi = V(0);
       }},
      {"guideline price above the net price (FRIG by the KG)",
       [](EntradaRecalculo& e) {
         e.ramoAtividade = QStringLiteral("FRIG");
         e.unidade = QStringLiteral("KG");
         // The weight replaces the quantity of 10 kept from item(): 20 × 5 holds the total at
         // 100.00, where the quantity would give 50.00.
         e.peso = Q(20);
         e.valorUnitario = P(5);
         e.valorUnitarioPauta = P(6);
         e.seguro = V(2);
         e.reducaoBaseIcms = A(10);
         e.aliquotaIpi = A(0);
       },
       // G = 6 × 20 + 2 = 122, D = 12.20, B = 109.80, V = 13.176; I = 100.
       [](ResultadoRecalculo& r) {
         // Modality 1 goes with a guideline price above the net price, 6 against 5. ICMS, PIS and
         // COFINS then rest on the guideline value, while the IPI base stays at 5 × 20 = 100,
         // without insurance or reduction.
         r.modalidadeIcms = 1;
         r.baseIcms = r.baseIsentasOutras = V(109.80);
         r.valorIcms = V(13.18);
         r.baseReducao = V(12.20);
         r.valorIpi = V(0);
         r.baseIpi = V(100);
         r.basePis = r.baseCofins = V(109.80);
         r.valorPis = V(1.81);     // 1.8117
         r.valorCofins = V(8.34);  // 8.3448
       }},
      {"guideline price below the net price (SOAP), the IPI aggregated",
       [](EntradaRecalculo& e) {
         e.ramoAtividade = QStringLiteral("SOAP");
         // The two discounts are applied one after the other: 10 × 0.90 × 0.95 = 8.55, not 15 % at
         // once, which would be 8.50.
         e.descontoPromocional = A(10);
         e.descontoConcedido = A(5);
         e.valorUnitarioPauta = P(8);
         e.seguro = V(1);
         e.agregarIpiIcms = true;
         e.aliquotaIcms = A(18);
       },
       // N = 8.55; G = I = 85.50 + 1 = 86.50; P = A = 8.65; B = 95.15; V = 17.127.
       [](ResultadoRecalculo& r) {
         // Modality 3, since 8.55 is above the guideline price of 8. The IPI is calculated on
         // 86.50 first and then joins the base of ICMS, PIS and COFINS: 86.50 + 8.65 = 95.15.
         r.modalidadeIcms = 3;
         r.aliquotaIcms = A(18);
         r.baseIcms = r.baseIsentasOutras = V(95.15);
         r.valorIcms = V(17.13);
         r.valorIpi = V(8.65);
         r.baseIpi = V(86.50);
         r.basePis = r.baseCofins = V(95.15);
         r.valorPis = V(1.57);     // 1.569975
         r.valorCofins = V(7.23);  // 7.2314
       }},
      {"a net price equal to the guideline price is the operation value",
       [](EntradaRecalculo& e) {
         e.ramoAtividade = QStringLiteral("SOAP");
         // Equal prices count as the operation value, so modality 1 needs a guideline price
         // strictly above the net one.
         e.valorUnitarioPauta = P(10);
       },
       [](ResultadoRecalculo& r) { r.modalidadeIcms = 3; }},
      {"ICMS ST with margin, ST reduction and freight",
       [](EntradaRecalculo& e) {
         e.substituicaoTributaria = true;
         e.aliquotaIcmsSt = A(18);
         e.reducaoIcmsSt = A(10);
         e.margemLucro = A(40);
         // The freight enters the ST base only; the ICMS, IPI, PIS and COFINS bases stay at
         // 100.00.
         e.frete = V(5);
       },
       // T = (100 + 5 + 10) × 1.4 × 0.9 = 144.90; 26.082 − 12 % of 90 = 15.282.
       [](ResultadoRecalculo& r) {
         r.baseIcmsSt = V(144.90);
         // The ICMS credited against the ST is itself cut by the ST reduction: 12 % of 90 = 10.80,
         // not the 12.00 reported in valorIcms.
         r.valorIcmsSt = V(15.28);
       }},
      {"ST asked for a situation without substitution: nothing",
       [](EntradaRecalculo& e) {
         e.aliquotaIcmsSt = A(18);
         e.margemLucro = A(40);
       },
       [](ResultadoRecalculo&) {}},
      {"exempt ICMS: no value, the exempt discount on the base",
       [](EntradaRecalculo& e) {
         e.tipoTributacaoIcms = 2;
         e.aliquotaDescontoIcmsIsento = A(7);
       },
       [](ResultadoRecalculo& r) {
         // The base of 100.00 and the 12 % rate are still reported for an exempt item, and the
         // discount is 7 % of that base.
         r.valorIcms = V(0);
         r.valorDescontoIcmsIsento = V(7);
       }},
      {"full deferral: no ICMS, the PIS base still less the undeferred amount",
       [](EntradaRecalculo& e) {
         e.icmsDiferido = A(100);
         e.deduzIcmsPis = true;
       },
       [](ResultadoRecalculo& r) {
         r.valorIcms = V(0);
         // 100 less the 12.00 of ICMS before deferral, although valorIcms is 0. The COFINS base
         // stays at 100.00, as the deduction was asked for PIS alone.
         r.basePis = V(88);
         r.valorPis = V(1.45);
       }},
      {"a CFOP without observations leaves PIS and COFINS alone",
       [](EntradaRecalculo& e) { e.observacoesPisCofins = {}; },
       [](ResultadoRecalculo& r) { r.basePis = r.valorPis = r.baseCofins = r.valorCofins = nada; }},
      {"ICMS, ST and IPI only", [](EntradaRecalculo& e) { e.pis = e.cofins = false; },
       [](ResultadoRecalculo& r) { r.basePis = r.valorPis = r.baseCofins = r.valorCofins = nada; }},
      {"a half cent of the unrounded total to the even cent",
       [](EntradaRecalculo& e) {
         e.quantidade = Q(1);
         e.valorUnitario = P(0.125);
         e.observacoesPisCofins = {};
         e.aliquotaIpi = A(0);
       },
       [](ResultadoRecalculo& r) {
         // The total goes to the even cent, but the taxes start from the unrounded 0.125: 12 % of
         // it is 0.015, hence 0.02. Starting from 0.12 would give 0.0144, hence 0.01.
         r.valorTotal = V(0.12);
         r.baseIcms = r.baseIsentasOutras = V(0.13);  // the base is not rounded first
         r.valorIcms = V(0.02);                       // 0.015
         r.valorIpi = V(0);
         r.baseIpi = V(0.13);
         r.basePis = r.valorPis = r.baseCofins = r.valorCofins = nada;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EntradaRecalculo e = item();
    c.prepara(e);
    ResultadoRecalculo x = comum();
    c.espera(x);
    const ResultadoRecalculo r = RecalculaImpostos(e);
    // This field is plain Money, not optional, so it is compared directly and its text is added to
    // make a failure readable.
    EXPECT_EQ(r.valorTotal, x.valorTotal) << r.valorTotal.text().toStdString();
    EXPECT_EQ(texto(r.aliquotaIcms), texto(x.aliquotaIcms));
    EXPECT_EQ(texto(r.baseIcms), texto(x.baseIcms));
    EXPECT_EQ(texto(r.valorIcms), texto(x.valorIcms));
    EXPECT_EQ(texto(r.baseIsentasOutras), texto(x.baseIsentasOutras));
    EXPECT_EQ(texto(r.baseReducao), texto(x.baseReducao));
    EXPECT_EQ(texto(r.valorDescontoIcmsIsento), texto(x.valorDescontoIcmsIsento));
    EXPECT_EQ(r.modalidadeIcms, x.modalidadeIcms);
    EXPECT_EQ(texto(r.aliquotaIpi), texto(x.aliquotaIpi));
    EXPECT_EQ(texto(r.valorIpi), texto(x.valorIpi));
    EXPECT_EQ(texto(r.baseIpi), texto(x.baseIpi));
    EXPECT_EQ(texto(r.baseIcmsSt), texto(x.baseIcmsSt));
    EXPECT_EQ(texto(r.valorIcmsSt), texto(x.valorIcmsSt));
    EXPECT_EQ(texto(r.basePis), texto(x.basePis));
    EXPECT_EQ(texto(r.valorPis), texto(x.valorPis));
    EXPECT_EQ(texto(r.baseCofins), texto(x.baseCofins));
    EXPECT_EQ(texto(r.valorCofins), texto(x.valorCofins));
  }
}
