#include "invoice_items/rules/VerificaSituacao.h"

#include "invoice_items/rules/TributacaoItem.h"

#include <QLatin1StringView>

#include <cstdint>

namespace tributacao {

namespace {

constexpr qint64 Cem = money::Rate::Hundred;

inline bool cabe64(__int128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

struct QuocienteResto {
  __int128 q;
  __int128 r;  // 0 <= r < divisor
};

// Floor division by a positive divisor, in 64 bits when both fit.
inline QuocienteResto divideChao(__int128 a, __int128 b) {
  __int128 q, r;
  if (cabe64(a) && cabe64(b)) {
    const qint64 a64 = qint64(a), b64 = qint64(b);
    q = a64 / b64;
    r = a64 % b64;
  } else {
    q = a / b;
    r = a % b;
  }
  if (r < 0) {
    --q;
    r += b;
  }
  return {q, r};
}

// (z + fr / den) / m rounded to a whole number, halves away from zero; 0 <= fr < den,
// den > 0, m > 0. The fraction only decides whether the half is reached, so the
// value is exact without multiplying z by den.
inline qint64 arredondaMisto(__int128 z, __int128 fr, __int128 den, __int128 m) {
  const bool negativo = z < 0;
  if (negativo) {  // −(z + f) = (−z − 1) + (1 − f)
    if (fr == 0) {
      z = -z;
    } else {
      z = -z - 1;
      fr = den - fr;
    }
  }
  const __int128 w = 2 * z + m + (2 * fr >= den ? 1 : 0);
  const __int128 q = divideChao(w, 2 * m).q;
  return qint64(negativo ? -q : q);
}

// num / den (den > 0) to the cent, halves away from zero.
inline money::Money divideValor(__int128 num, __int128 den) {
  const bool negativo = num < 0;
  const __int128 q = divideChao(2 * (negativo ? -num : num) + den, 2 * den).q;
  return money::Money{qint64(negativo ? -q : q)};
}

// amount × rate / 100, to the cent.
inline money::Money aplica(money::Money v, money::Rate a) {
  return divideValor(__int128(v.cents()) * a.units(), Cem);
}

// The ICMS value over a base: base × rate / 100 × (1 − deferral / 100), to the cent.
inline money::Money valorICMS(money::Money base, money::Rate aliquota, money::Rate diferido) {
  return divideValor(__int128(base.cents()) * aliquota.units() * (Cem - diferido.units()),
                     __int128(Cem) * Cem);
}

// The item's net share of the invoice's expenses, freight and discount (d − q), as
// an exact fraction: inteiro + resto / den, 0 <= resto < den.
struct Parcela {
  __int128 inteiro = 0;
  __int128 resto = 0;
  __int128 den = 1;
};

// numerador / divisor as a fraction over a positive divisor.
inline QuocienteResto fracao(__int128 numerador, __int128& divisor) {
  if (divisor < 0) {
    numerador = -numerador;
    divisor = -divisor;
  }
  return divideChao(numerador, divisor);
}

Parcela parcelaDaNota(const EntradaVerificaSituacao& e) {
  const __int128 m = e.valorMercadoria.cents();
  // Discount and expenses are shared over products plus services, freight over the
  // products alone. A divisor of 0 spreads nothing: that share is 0 (q = d = 0 when
  // products + services is 0), never a division by zero.
  __int128 produtosServicos = __int128(e.totalProdutos.cents()) + e.valorServico.cents();
  __int128 produtos = e.totalProdutos.cents();
  __int128 sobreTotal = 0;  // expenses − discount, spread over products + services
  if (produtosServicos != 0) {
    if (e.despesasAcessorias.cents() > 0) sobreTotal += e.despesasAcessorias.cents();
    if (e.descontos.cents() > 0) sobreTotal -= e.descontos.cents();
  }
  const __int128 frete = produtos != 0 && e.frete.cents() > 0 ? e.frete.cents() : 0;
  if (sobreTotal == 0) produtosServicos = 1;
  if (frete == 0) produtos = 1;

  const QuocienteResto a = fracao(m * sobreTotal, produtosServicos);
  const QuocienteResto b = fracao(m * frete, produtos);
  Parcela p;
  p.inteiro = a.q + b.q;
  if (produtosServicos == 1 && produtos == 1) return p;
  p.den = produtosServicos * produtos;
  p.resto = a.r * produtos + b.r * produtosServicos;
  if (p.resto >= p.den) {
    p.resto -= p.den;
    ++p.inteiro;
  }
  return p;
}

// m + X − reduction × (total + X) / 100, to the cent, with X the net share: the
// ICMS base with its reduction. With total = m it is n − reduction × n / 100.
money::Money baseReduzida(money::Money m, money::Money total, const Parcela& x,
                          money::Rate reducao) {
  const __int128 red = reducao.units();
  const __int128 k = Cem - red;
  const QuocienteResto f = divideChao(x.resto * k, x.den);
  const __int128 z = __int128(Cem) * m.cents() - red * total.cents() + x.inteiro * k + f.q;
  return money::Money{arredondaMisto(z, f.r, x.den, Cem)};
}

constexpr EstadoCampo Ativo{true, CorCampo::Janela};
constexpr EstadoCampo Inativo{false, CorCampo::Cinza};

}  // namespace

QString PerguntaReprocessarICMS() {
  return QStringLiteral(
      "Este item sofreu alterações que poderão refletir nos campos Base de Cálculo de ICMS e "
      "Valor Imposto! Deseja reprocessar o valor destes campos? ");
}

void VerificaSituacao(const EntradaVerificaSituacao& e,
                      const std::function<bool(const QString&)>& confirma,
                      ResultadoVerificaSituacao& r) {
  // Reset in place: every member not assigned below on every path goes back to its
  // default (no temporary result, no string released and taken again).
  const PedidosVerificaSituacao& p = e.pedidos;
  ValoresGravados& g = r.gravados;
  EstadosCampos& c = r.campos;
  g = ValoresGravados{};
  c.aliquotaICMS.reset();
  c.baseICMS.reset();
  c.valorSTNoRetido = false;
  r.editor.valorICMSDesoneracao.reset();
  r.editor.valorDesonerado.reset();
  r.perguntou = false;
  r.confirmou = false;
  r.verificaDifal = true;

  // The ICMS situation's row, kept by the editor.
  r.editor.tipoTributacao = e.icms.tipoTributacao;
  r.editor.diferimento = e.icms.diferimento;
  r.editor.tipoReducao = e.icms.tipoReducao;
  r.editor.codigoSituacao = e.situacaoICMS;

  // The DIFAL group's internal rate is typed only for a CFOP of nature "FE".
  c.aliquotaInterna = e.cfopNaturezaFE ? Ativo : Inativo;
  c.diferencialAliquota = Inativo;

  // Deferral.
  money::Rate diferido = e.icmsDiferido;
  if (e.icms.diferimento == 1) {
    c.diferimento = {true, CorCampo::Branca};
  } else {
    c.diferimento = {false, CorCampo::Menu};
    diferido = money::Rate{};
    g.icmsDiferido = diferido;
  }

  // Shares of the invoice and the net value n = m + d − q.
  const Parcela x = parcelaDaNota(e);
  const money::Money m = e.valorMercadoria;
  // n + ajuste rounded once (the half of n + ajuste goes away from zero, not the
  // half of the share alone).
  const auto liquido = [&](money::Money ajuste) {
    return money::Money{arredondaMisto(x.inteiro + m.cents() + ajuste.cents(), x.resto, x.den, 1)};
  };
  const money::Money n = liquido(money::Money{});

  // ICMS.
  money::Money base = e.baseICMS;
  money::Rate aliquota = e.aliquotaICMS;
  if (e.icms.tipoTributacao == 1) {
    money::Rate reducao = e.reducaoICMS;
    if (e.icms.tipoReducao != 0) {
      c.reducaoICMS = Ativo;
    } else {
      c.reducaoICMS = Inativo;
      reducao = money::Rate{};
      g.reducaoICMS = reducao;
    }
    if (base.cents() == 0 || p.atualiza_base) {
      base = baseReduzida(m, e.valorTotal, x, reducao);
      g.baseICMS = base;
    } else if (p.pergunta) {
      r.perguntou = true;
      r.confirmou = confirma && confirma(PerguntaReprocessarICMS());
      if (r.confirmou) {
        // Here the net value stands in both terms: n − reduction × n / 100.
        base = baseReduzida(m, m, x, reducao);
        g.baseICMS = base;
      }
    }
    if (p.atualiza_valor_imposto) {
      g.valorICMS = valorICMS(base, aliquota, diferido);
    }
  } else {
    c.reducaoICMS = Inativo;
    const bool transferencia = e.transferenciaICMS || e.regimeEspecial;
    const bool digitada = transferencia && e.situacaoICMS == QLatin1StringView("090");
    if (digitada) {
      aliquota = e.aliquotaDigitada;
      c.aliquotaICMS = Ativo;
      c.baseICMS = Ativo;
    } else {
      aliquota = money::Rate{};
    }
    g.aliquotaICMS = aliquota;
    g.reducaoICMS = money::Rate{};
    if (base.cents() == 0 || p.atualiza_base) {
      base = n;
      g.baseICMS = base;
    }
    if (!digitada) {
      g.valorICMS = money::Money{};
    }
    if (p.atualiza_valor_imposto && transferencia) {
      g.valorICMS = valorICMS(base, aliquota, diferido);
    }
  }

  // IPI.
  if (e.tipoTributacaoIPI == 1) {
    money::Money baseIPI = e.baseIPI;
    if (p.atualiza_base_ipi) {
      baseIPI = n;
      g.baseIPI = baseIPI;
    }
    if (p.atualiza_valor_ipi) g.valorIPI = aplica(baseIPI, e.aliquotaIPI);
  } else {
    g.aliquotaIPI = money::Rate{};
    // The IPI typed for the item is part of the base.
    if (p.atualiza_base_ipi) g.baseIPI = liquido(e.valorIPI);
    if (p.atualiza_valor_ipi) g.valorIPI = money::Money{};
  }

  // Substitution.
  if (e.icms.substituicao) {
    c.grupoSTComCredito = Ativo;
    c.grupoSTSemCredito = Inativo;
    c.valorSTSemCredito = Inativo;
    c.retidosST = Inativo;
    g.limpaSTRetido = true;
  } else {
    c.grupoSTComCredito = Inativo;
    g.zeraSTComCredito = true;
    c.grupoSTSemCredito = Ativo;
    c.valorSTSemCredito = Ativo;
    if (e.formatoSTRetido == 1 || e.formatoSTRetido == 2) {
      c.retidosST = Ativo;
      c.valorSTNoRetido = true;
      if (e.formatoSTRetido == 1 && e.valorSTRetido.cents() == 0) g.valorICMSST = money::Money{};
    } else {
      c.retidosST = Inativo;
      c.valorSTSemCredito = Inativo;
    }
  }

  // PIS and COFINS bases.
  money::Money basePis = e.basePis;
  money::Money baseCofins = e.baseCofins;
  if (p.atualiza_base_pis_cofins) {
    basePis = n;
    baseCofins = basePis;
  }
  if (e.icmsDestacado.cents() > 0 && e.exclusaoPisCofins.liminar) {
    // The highlighted ICMS and the poverty-fund value taken out of the net value.
    const ExclusaoBasePisCofins& d = e.exclusaoPisCofins;
    const money::Money zero{};
    basePis = liquido(zero - (d.deduzIcmsPis ? e.icmsDestacado : zero) -
                      (d.deduzFecpPis ? e.valorCombatePobreza : zero));
    baseCofins = liquido(zero - (d.deduzIcmsCofins ? e.icmsDestacado : zero) -
                         (d.deduzFecpCofins ? e.valorCombatePobreza : zero));
    g.basePis = basePis;
    g.baseCofins = baseCofins;
  } else if (p.atualiza_base_pis_cofins) {
    g.basePis = basePis;
    g.baseCofins = baseCofins;
  }

  // PIS and COFINS values.
  if (e.tipoTributacaoPisCofins == 1 || e.tipoTributacaoPisCofins == 3) {
    if (p.atualiza_valor_pis) g.valorPis = aplica(basePis, e.aliquotaPis);
    if (p.atualiza_valor_cofins) g.valorCofins = aplica(baseCofins, e.aliquotaCofins);
  }

  // ISS.
  money::Money baseISS = e.baseISS;
  if (p.atualiza_base_iss) {
    baseISS = n;
    g.baseISS = baseISS;
  }
  if (p.atualiza_valor_iss) g.valorISS = aplica(baseISS, e.aliquotaISS);

  // Credit marks.
  r.credito.icms = e.creditaICMS == 1;
  r.credito.icmsST = e.creditaICMSST == 1;
  r.credito.ipi = e.creditaIPI == 1;
  r.credito.pis = e.tipoTributacaoPisCofins == 1;
  r.credito.cofins = r.credito.pis;

  r.editor.sitTribOld = e.sitTribNew;

  // The special-regime relief, through the relief rate.
  if (p.atualiza_valor_desoneracao && e.regimeEspecial && e.emEdicao) {
    r.editor.valorICMSDesoneracao = money::Money{};
    r.editor.valorDesonerado = money::Money{};
    money::Money desoneracao = e.valorDesoneracao;
    if (e.aliquotaDesoneracao.units() > 0) {
      const ICMSDesonerado d = CalculaValorICMSDesonerado(base, aliquota, e.aliquotaDesoneracao);
      r.editor.valorICMSDesoneracao = d.icms;
      r.editor.valorDesonerado = d.desonerado;
      g.valorICMS = d.icms;
      desoneracao = d.desonerado;
      g.valorDesoneracao = desoneracao;
    }
    if (e.aliquotaDesoneracao.units() == 0 && desoneracao.cents() > 0)
      g.valorDesoneracao = money::Money{};
  }
}

ResultadoVerificaSituacao VerificaSituacao(const EntradaVerificaSituacao& e,
                                           const std::function<bool(const QString&)>& confirma) {
  ResultadoVerificaSituacao r;
  VerificaSituacao(e, confirma, r);
  return r;
}

}  // namespace tributacao
