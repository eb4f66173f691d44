/*
 * Computes the relieved ICMS, the relief decision of an item and the DIFAL base, value and
 * sharing, all as integer arithmetic on cents and rate units. Products are formed in 128 bits and
 * divided once by fromRatio, so each amount is rounded from an exact ratio. CalculaDesoneracao
 * starts from the item's present relief and changes it only along the branches of its method.
 * CalculaDifalPartilha builds on CalculaPercentualDifal, CalculaBaseDifal and CalculaValorDifal,
 * then splits the value between the two states. Rates that would make a divisor zero or negative
 * end in ErroTributacao before the division.
 */
#include "invoice_items/rules/TributacaoItem.h"

namespace tributacao {

namespace {

// 100 % in the units of Rate, which keep four decimals of a percent: 18 % is 180000 and Cem is
// 1000000.
constexpr qint64 Cem = money::Rate::Hundred;
using int128 = __int128;

// Surrounding blanks are ignored but case is not: "u" takes the double-base path.
bool ehFormaUnica(const QString& forma) { return forma.trimmed() == QLatin1String("U"); }

}  // namespace

// ---------------------------------------------------------------------------
// Relieved ICMS

ICMSDesonerado CalculaValorICMSDesonerado(money::Money base, money::Rate aliquota,
                                          money::Rate reducao) {
  // Both over the denominator 100 % × 100 %, so the relieved value is taken from the
  // unrounded ICMS.
  const int128 den = int128(Cem) * Cem;
  // Base 1000.00, rate 18 %, reduction 10 %: 100000 × 900000 × 180000 over 10^12 is 16200 cents,
  // and the relieved part is 18000 − 16200 = 1800. The product alone can pass 64 bits, hence
  // int128.
  const int128 icms = int128(base.cents()) * (Cem - reducao.units()) * aliquota.units();
  const int128 cheio = int128(base.cents()) * aliquota.units() * Cem;
  return {money::Money::fromRatio(icms, den, money::Rounding::HalfEven),
          money::Money::fromRatio(cheio - icms, den, money::Rounding::HalfEven)};
}

Desoneracao CalculaDesoneracao(const EntradaDesoneracao& e) {
  // Every early return below hands back this copy, so a path that decides nothing keeps the item's
  // value, motive and code.
  Desoneracao r{e.valor, e.motivo, e.codigoAjusteAtual, false};
  const qint64 a = e.aliquotaDesoneracao.units();
  const auto modo = money::Rounding::HalfAwayFromZero;

  const auto simples = [&] {
    return money::Money::fromRatio(int128(e.baseICMS.cents()) * a, Cem, modo);
  };
  const auto exigeAliquotaMenorQueCem = [&] {
    if (a >= Cem)
      throw ErroTributacao(QStringLiteral(
          "A alíquota de desoneração deve ser menor que 100%. Por favor verifique!"));
  };
  // m / (1 − a) × a
  const auto porDentro = [&] {
    exigeAliquotaMenorQueCem();
    // Goods of 880.00 at 12 % give 880.00 × 0.12 / 0.88 = 120.00. The check above keeps the
    // divisor positive.
    return money::Money::fromRatio(int128(e.mercadoria.cents()) * a, Cem - a, modo);
  };
  // m × (1 − a × (1 − r)) / (1 − a) − m, which is m × a × r / (1 − a)
  const auto porDentroReduzido = [&] {
    exigeAliquotaMenorQueCem();
    // With the same 880.00 at 12 % and a 50 % reduction the result is 60.00. The extra Cem in the
    // divisor cancels the scale of the second rate.
    return money::Money::fromRatio(int128(e.mercadoria.cents()) * a * e.reducaoICMS.units(),
                                   int128(Cem - a) * Cem, modo);
  };
  // The value is stored even when it is zero, but motive and code change only for a positive
  // value.
  const auto motivo9 = [&](money::Money v, bool comCodigo) {
    r.valor = v;
    if (v.cents() > 0) {
      r.motivo = 9;
      if (comCodigo) r.codigoAjuste = e.codigoAjuste;
    }
  };
  // Acts only on a positive standing value; with a value of zero, motive and code stay as they
  // were.
  const auto limpa = [&] {
    if (r.valor.cents() > 0) {
      r.valor = money::Money{};
      r.motivo.reset();
      r.codigoAjuste.clear();
    }
  };
  // Without deferral, a reduction type above 0 needs a positive reduction rate to give relief.
  // Deferral 1 grosses up on the full goods value. The remaining combinations clear the relief.
  const auto regraDiferimento = [&] {
    if (e.diferimento == 0 && e.tipoReducao > 0) {
      if (e.reducaoICMS.units() > 0)
        motivo9(porDentroReduzido(), true);
      else
        limpa();
    } else if (e.diferimento == 1) {
      motivo9(porDentro(), true);
    } else {
      limpa();
    }
  };

  const QString& m = e.metodo;
  const bool metodoM = m == QLatin1String("METODO_M");
  const bool metodoH = m == QLatin1String("METODO_H");
  const bool metodoOP = m == QLatin1String("METODO_O") || m == QLatin1String("METODO_P");
  // A method outside these five leaves the relief untouched.
  if (!metodoM && !metodoH && !metodoOP && m != QLatin1String("METODO_E")) return r;

  const bool temSuframa = !e.suframa.trimmed().isEmpty();
  if (metodoM || metodoH) {
    // Both dates must be valid before they are compared; an entry at the exact end of the validity
    // still counts.
    const bool suframaValida = temSuframa && e.dataEntrada.isValid() &&
                               e.validadeSuframa.isValid() && e.dataEntrada <= e.validadeSuframa;
    if (suframaValida || e.orgaoPublico) {
      r.valor = simples();
      // A public body that also has a registration gets 7; 8 is for one without a registration.
      if (r.valor.cents() > 0) r.motivo = (e.orgaoPublico && !temSuframa) ? 8 : 7;
      return r;
    }
  }
  if (metodoOP && temSuframa) return r;

  // From here relief needs all three conditions; failing one clears what the item had instead of
  // keeping it.
  if (!(e.exigeBeneficio && a > 0 && e.beneficioCadastrado)) {
    limpa();
    return r;
  }
  // For METODO_M, no resolution means the plain rate over the ICMS base, without an adjustment
  // code. With a resolution, tax type 1 follows the deferral rule and the other types gross up.
  if (metodoM) {
    const bool resolucao = e.resolucao != 0;
    if (e.tipoTributacao == 2) {
      if (resolucao)
        motivo9(porDentro(), true);
      else
        motivo9(simples(), false);
    } else if (!resolucao) {
      motivo9(simples(), false);
    } else if (e.tipoTributacao == 1) {
      regraDiferimento();
    } else {
      motivo9(porDentro(), true);
    }
  } else if (e.resolucao == 1) {
    // Methods E, H, O and P reach this only with resolution exactly 1; otherwise the relief
    // stands.
    if (e.tipoTributacao == 1)
      regraDiferimento();
    else
      motivo9(porDentro(), true);
  }
  return r;
}

// ---------------------------------------------------------------------------
// DIFAL

namespace {

void verificaAliquotasDifal(money::Rate diferencial, money::Rate origem, money::Rate interna) {
  if (diferencial.units() < 0 || origem.units() < 0 || interna.units() < 0)
    throw ErroTributacao(
        QStringLiteral("As alíquotas do DIFAL não podem ser negativas. Por favor verifique!"));
  // CalculaBaseDifal divides by 100 % minus this rate, so 100 % itself is already refused.
  if (interna.units() >= Cem)
    throw ErroTributacao(
        QStringLiteral("A alíquota interna de ICMS deve ser menor que 100%. Por favor verifique!"));
}

}  // namespace

money::Rate CalculaPercentualDifal(money::Rate aliquotaICMS, money::Rate aliquotaOrigem) {
  const qint64 d = aliquotaICMS.units() - aliquotaOrigem.units();
  return money::Rate{d < 0 ? -d : d};
}

money::Money CalculaBaseDifal(const QString& forma, money::Money mercadoria,
                              money::Rate diferencial, money::Rate aliquotaOrigem,
                              money::Rate aliquotaInterna, bool liberaBase,
                              money::Money baseAtual) {
  // Returns before the rates are checked, so a released base comes back even with rates that would
  // otherwise be refused.
  if (liberaBase) return baseAtual;
  verificaAliquotasDifal(diferencial, aliquotaOrigem, aliquotaInterna);
  if (ehFormaUnica(forma)) return mercadoria;
  // Goods 1000.00, origin 12 %, internal 18 %: 880.00 / 0.82 = 1073.17.
  return money::Money::fromRatio(int128(mercadoria.cents()) * (Cem - aliquotaOrigem.units()),
                                 Cem - aliquotaInterna.units(), money::Rounding::HalfAwayFromZero);
}

money::Money CalculaValorDifal(const QString& forma, money::Money mercadoria,
                               money::Rate diferencial, money::Rate aliquotaOrigem,
                               money::Rate aliquotaInterna, money::Money base) {
  verificaAliquotasDifal(diferencial, aliquotaOrigem, aliquotaInterna);
  const auto modo = money::Rounding::HalfAwayFromZero;
  if (ehFormaUnica(forma))
    return money::Money::fromRatio(int128(base.cents()) * diferencial.units(), Cem, modo);
  // The subtraction comes before the only rounding: 1073.17 × 18 % − 1000.00 × 12 % = 73.1706,
  // stored as 73.17.
  return money::Money::fromRatio(int128(base.cents()) * aliquotaInterna.units() -
                                     int128(mercadoria.cents()) * aliquotaOrigem.units(),
                                 Cem, modo);
}

BaseValorDifal CalculaBaseValorDifal(const QString& forma, money::Money mercadoria,
                                     money::Rate diferencial, money::Rate aliquotaOrigem,
                                     money::Rate aliquotaInterna, bool liberaBase,
                                     money::Money baseAtual) {
  BaseValorDifal r;
  r.base = CalculaBaseDifal(forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna,
                            liberaBase, baseAtual);
  // Uses the base just decided, so a released base also drives the value.
  r.valor =
      CalculaValorDifal(forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna, r.base);
  return r;
}

PartilhaDifal CalculaDifalPartilha(const EntradaPartilhaDifal& e) {
  const auto par = money::Rounding::HalfEven;
  // percentual × valor / 100, to the even cent
  const auto R = [&](qint64 percentual, money::Money v) {
    return money::Money::fromRatio(int128(percentual) * v.cents(), Cem, par);
  };

  PartilhaDifal p;
  p.partilha = e.partilha.units() == 0 ? money::Rate{Cem} : e.partilha;
  p.pobreza = e.pobreza.units() > 0 ? e.pobreza : money::Rate{};
  const qint64 dest = e.destino.units(), inter = e.interestadual.units();
  const qint64 red = e.reducaoDestino.units(), share = p.partilha.units();
  const qint64 pov = p.pobreza.units();

  // A missing rate counts as a finished computation with zero amounts and no base. The test
  // precedes the one on the goods value, so it wins when both apply.
  if (dest <= 0 || inter <= 0 || share <= 0) {
    p.calculado = true;
    return p;
  }
  if (e.mercadoria.cents() <= 0) return p;
  p.calculado = true;

  const money::Rate diff = CalculaPercentualDifal(e.destino, e.interestadual);
  const money::Money B = CalculaBaseDifal(e.forma, e.mercadoria, diff, e.interestadual, e.destino,
                                          false, money::Money{});
  money::Money V = CalculaValorDifal(e.forma, e.mercadoria, diff, e.interestadual, e.destino, B);
  const money::Money I = R(inter, e.mercadoria);  // the ICMS at the interstate rate

  if (ehFormaUnica(e.forma)) {
    p.baseDestino = B;
    p.baseCalculada = true;
    if (red > 0) {
      // The reduction affects only the value; baseDestino keeps the full B. With B 1000.00,
      // reduction 10 %, destination 18 % and interstate 12 %, V = 162.00 − 120.00 = 42.00.
      const money::Money Bd = money::Money::fromRatio(int128(B.cents()) * (Cem - red), Cem,
                                                      money::Rounding::HalfAwayFromZero);
      V = R(dest, Bd) - I;
    }
    p.valorDestino = R(share, V);
    p.valorInicio = R(Cem - share, V);
    // The poverty fund over the stored base, before the destination's reduction.
    p.valorPobreza = pov > 0 ? R(pov, p.baseDestino) : money::Money{};
    return p;
  }

  if (red <= 0 && pov <= 0) {
    p.baseDestino = B;
    p.baseCalculada = true;
  } else {
    // Order matters: take the interstate ICMS out, reduce, then gross up by the destination rate
    // plus the poverty fund.
    money::Money Bd = e.mercadoria - I;
    if (red > 0) Bd = R(Cem - red, Bd);
    qint64 k = dest + pov;
    // When only the fund pushes the sum to 100 %, the gross-up falls back to the destination rate:
    // 99 % + 2 % uses 99 %.
    if (k >= Cem && dest < Cem) k = dest;
    if (k >= Cem)
      throw ErroTributacao(QStringLiteral(
          "A alíquota de ICMS da UF de término deve ser menor que 100%. Por favor verifique!"));
    // Goods 1000.00, interstate 12 %, destination 18 %, fund 2 %, no reduction: 880.00 / 0.80 =
    // 1100.00, and V = 220.00 − 120.00 = 100.00.
    p.baseDestino = money::Money::fromRatio(int128(Bd.cents()) * Cem, Cem - k, par);
    p.baseCalculada = true;
    V = R(k, p.baseDestino) - I;
  }
  // Here the fund is taken over the goods value, not the base, and leaves V before the sharing:
  // 100.00 − 20.00 = 80.00 to share.
  p.valorPobreza = pov > 0 ? R(pov, e.mercadoria) : money::Money{};
  const money::Money liquido = V - p.valorPobreza;
  p.valorDestino = R(share, liquido);
  // The origin takes the remainder, so both parts add up exactly: 0.05 shared at 50 % gives 0.02
  // and 0.03.
  p.valorInicio = liquido - p.valorDestino;
  return p;
}

}  // namespace tributacao
