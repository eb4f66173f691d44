#include "invoice_items/rules/TributacaoItem.h"

namespace tributacao {

namespace {

constexpr qint64 Cem = Aliquota::Cem;
using int128 = __int128;

bool ehFormaUnica(const QString& forma) { return forma.trimmed() == QLatin1String("U"); }

}  // namespace

// ---------------------------------------------------------------------------
// Relieved ICMS

ICMSDesonerado CalculaValorICMSDesonerado(Valor base, Aliquota aliquota, Aliquota reducao) {
  // Both over the denominator 100 % × 100 %, so the relieved value is taken from the
  // unrounded ICMS.
  const int128 den = int128(Cem) * Cem;
  const int128 icms = int128(base.centavos) * (Cem - reducao.dezMilesimos) * aliquota.dezMilesimos;
  const int128 cheio = int128(base.centavos) * aliquota.dezMilesimos * Cem;
  return {ValorArredondado(icms, den, Arredondamento::MeioParaPar),
          ValorArredondado(cheio - icms, den, Arredondamento::MeioParaPar)};
}

Desoneracao CalculaDesoneracao(const EntradaDesoneracao& e) {
  Desoneracao r{e.valor, e.motivo, e.codigoAjusteAtual, false};
  const qint64 a = e.aliquotaDesoneracao.dezMilesimos;
  const auto modo = Arredondamento::MeioLongeDoZero;

  const auto simples = [&] { return ValorArredondado(int128(e.baseICMS.centavos) * a, Cem, modo); };
  const auto exigeAliquotaMenorQueCem = [&] {
    if (a >= Cem)
      throw ErroTributacao(QStringLiteral(
          "A alíquota de desoneração deve ser menor que 100%. Por favor verifique!"));
  };
  // m / (1 − a) × a
  const auto porDentro = [&] {
    exigeAliquotaMenorQueCem();
    return ValorArredondado(int128(e.mercadoria.centavos) * a, Cem - a, modo);
  };
  // m × (1 − a × (1 − r)) / (1 − a) − m, which is m × a × r / (1 − a)
  const auto porDentroReduzido = [&] {
    exigeAliquotaMenorQueCem();
    return ValorArredondado(int128(e.mercadoria.centavos) * a * e.reducaoICMS.dezMilesimos,
                            int128(Cem - a) * Cem, modo);
  };
  const auto motivo9 = [&](Valor v, bool comCodigo) {
    r.valor = v;
    if (v.centavos > 0) {
      r.motivo = 9;
      if (comCodigo) r.codigoAjuste = e.codigoAjuste;
    }
  };
  const auto limpa = [&] {
    if (r.valor.centavos > 0) {
      r.valor = Valor{};
      r.motivo.reset();
      r.codigoAjuste.clear();
    }
  };
  const auto regraDiferimento = [&] {
    if (e.diferimento == 0 && e.tipoReducao > 0) {
      if (e.reducaoICMS.dezMilesimos > 0)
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
  if (!metodoM && !metodoH && !metodoOP && m != QLatin1String("METODO_E")) return r;

  const bool temSuframa = !e.suframa.trimmed().isEmpty();
  if (metodoM || metodoH) {
    const bool suframaValida = temSuframa && e.dataEntrada.isValid() &&
                               e.validadeSuframa.isValid() && e.dataEntrada <= e.validadeSuframa;
    if (suframaValida || e.orgaoPublico) {
      r.valor = simples();
      if (r.valor.centavos > 0) r.motivo = (e.orgaoPublico && !temSuframa) ? 8 : 7;
      return r;
    }
  }
  if (metodoOP && temSuframa) return r;

  if (!(e.exigeBeneficio && a > 0 && e.beneficioCadastrado)) {
    limpa();
    return r;
  }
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

void verificaAliquotasDifal(Aliquota diferencial, Aliquota origem, Aliquota interna) {
  if (diferencial.dezMilesimos < 0 || origem.dezMilesimos < 0 || interna.dezMilesimos < 0)
    throw ErroTributacao(
        QStringLiteral("As alíquotas do DIFAL não podem ser negativas. Por favor verifique!"));
  if (interna.dezMilesimos >= Cem)
    throw ErroTributacao(
        QStringLiteral("A alíquota interna de ICMS deve ser menor que 100%. Por favor verifique!"));
}

}  // namespace

Aliquota CalculaPercentualDifal(Aliquota aliquotaICMS, Aliquota aliquotaOrigem) {
  const qint64 d = aliquotaICMS.dezMilesimos - aliquotaOrigem.dezMilesimos;
  return Aliquota{d < 0 ? -d : d};
}

Valor CalculaBaseDifal(const QString& forma, Valor mercadoria, Aliquota diferencial,
                       Aliquota aliquotaOrigem, Aliquota aliquotaInterna, bool liberaBase,
                       Valor baseAtual) {
  if (liberaBase) return baseAtual;
  verificaAliquotasDifal(diferencial, aliquotaOrigem, aliquotaInterna);
  if (ehFormaUnica(forma)) return mercadoria;
  return ValorArredondado(int128(mercadoria.centavos) * (Cem - aliquotaOrigem.dezMilesimos),
                          Cem - aliquotaInterna.dezMilesimos, Arredondamento::MeioLongeDoZero);
}

Valor CalculaValorDifal(const QString& forma, Valor mercadoria, Aliquota diferencial,
                        Aliquota aliquotaOrigem, Aliquota aliquotaInterna, Valor base) {
  verificaAliquotasDifal(diferencial, aliquotaOrigem, aliquotaInterna);
  const auto modo = Arredondamento::MeioLongeDoZero;
  if (ehFormaUnica(forma))
    return ValorArredondado(int128(base.centavos) * diferencial.dezMilesimos, Cem, modo);
  return ValorArredondado(int128(base.centavos) * aliquotaInterna.dezMilesimos -
                              int128(mercadoria.centavos) * aliquotaOrigem.dezMilesimos,
                          Cem, modo);
}

BaseValorDifal CalculaBaseValorDifal(const QString& forma, Valor mercadoria, Aliquota diferencial,
                                     Aliquota aliquotaOrigem, Aliquota aliquotaInterna,
                                     bool liberaBase, Valor baseAtual) {
  BaseValorDifal r;
  r.base = CalculaBaseDifal(forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna,
                            liberaBase, baseAtual);
  r.valor =
      CalculaValorDifal(forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna, r.base);
  return r;
}

PartilhaDifal CalculaDifalPartilha(const EntradaPartilhaDifal& e) {
  const auto par = Arredondamento::MeioParaPar;
  // percentual × valor / 100, to the even cent
  const auto R = [&](qint64 percentual, Valor v) {
    return ValorArredondado(int128(percentual) * v.centavos, Cem, par);
  };

  PartilhaDifal p;
  p.partilha = e.partilha.dezMilesimos == 0 ? Aliquota{Cem} : e.partilha;
  p.pobreza = e.pobreza.dezMilesimos > 0 ? e.pobreza : Aliquota{};
  const qint64 dest = e.destino.dezMilesimos, inter = e.interestadual.dezMilesimos;
  const qint64 red = e.reducaoDestino.dezMilesimos, share = p.partilha.dezMilesimos;
  const qint64 pov = p.pobreza.dezMilesimos;

  if (dest <= 0 || inter <= 0 || share <= 0) {
    p.calculado = true;
    return p;
  }
  if (e.mercadoria.centavos <= 0) return p;
  p.calculado = true;

  const Aliquota diff = CalculaPercentualDifal(e.destino, e.interestadual);
  const Valor B =
      CalculaBaseDifal(e.forma, e.mercadoria, diff, e.interestadual, e.destino, false, Valor{});
  Valor V = CalculaValorDifal(e.forma, e.mercadoria, diff, e.interestadual, e.destino, B);
  const Valor I = R(inter, e.mercadoria);  // the ICMS at the interstate rate

  if (ehFormaUnica(e.forma)) {
    p.baseDestino = B;
    p.baseCalculada = true;
    if (red > 0) {
      const Valor Bd =
          ValorArredondado(int128(B.centavos) * (Cem - red), Cem, Arredondamento::MeioLongeDoZero);
      V = R(dest, Bd) - I;
    }
    p.valorDestino = R(share, V);
    p.valorInicio = R(Cem - share, V);
    // The poverty fund over the stored base, before the destination's reduction.
    p.valorPobreza = pov > 0 ? R(pov, p.baseDestino) : Valor{};
    return p;
  }

  if (red <= 0 && pov <= 0) {
    p.baseDestino = B;
    p.baseCalculada = true;
  } else {
    Valor Bd = e.mercadoria - I;
    if (red > 0) Bd = R(Cem - red, Bd);
    qint64 k = dest + pov;
    if (k >= Cem && dest < Cem) k = dest;
    if (k >= Cem)
      throw ErroTributacao(QStringLiteral(
          "A alíquota de ICMS da UF de término deve ser menor que 100%. Por favor verifique!"));
    p.baseDestino = ValorArredondado(int128(Bd.centavos) * Cem, Cem - k, par);
    p.baseCalculada = true;
    V = R(k, p.baseDestino) - I;
  }
  p.valorPobreza = pov > 0 ? R(pov, e.mercadoria) : Valor{};
  const Valor liquido = V - p.valorPobreza;
  p.valorDestino = R(share, liquido);
  p.valorInicio = liquido - p.valorDestino;
  return p;
}

}  // namespace tributacao
