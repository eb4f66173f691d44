#include "invoice_items/rules/ItemDevolucao.h"

#include <cmath>

namespace devolucao {

namespace {

// A working amount: 1e-10 of a real.
using Montante = __int128;
constexpr qint64 MontantePorCentavo = 100'000'000;  // per cent

Montante arredonda(__int128 numerador, __int128 denominador) {
  return money::divideRounded(numerador, denominador, money::Rounding::HalfAwayFromZero);
}

Montante de(money::Money v) { return Montante(v.cents()) * MontantePorCentavo; }
Montante de(Preco p) { return p.unidades; }
money::Money valor(Montante m) {
  return money::Money{
      money::divideRounded(m, MontantePorCentavo, money::Rounding::HalfAwayFromZero)};
}

// m × q (a price times a quantity).
Montante vezes(Montante m, Quantidade q) { return arredonda(m * q.dezMilesimos, 10'000); }
// m × a / 100.
Montante percentual(Montante m, money::Rate a) {
  return arredonda(m * a.units(), money::Rate::Hundred);
}
// m × (1 − a / 100) and m × (1 + a / 100).
Montante menos(Montante m, money::Rate a) {
  return arredonda(m * (money::Rate::Hundred - a.units()), money::Rate::Hundred);
}
Montante mais(Montante m, money::Rate a) {
  return arredonda(m * (money::Rate::Hundred + a.units()), money::Rate::Hundred);
}

bool positivo(Quantidade q) { return q.dezMilesimos > 0; }
bool positivo(money::Rate a) { return a.units() > 0; }

// The quantity basis of the recomputation: the weight of an item sold by the "KG" with
// a weight above 0, the quantity otherwise.
Quantidade base(const QString& unidade, Quantidade quantidade, Quantidade peso) {
  return unidade == QLatin1String(UnidadeQuilo) && positivo(peso) ? peso : quantidade;
}

}  // namespace

Quantidade Quantidade::de(double q) { return Quantidade{std::llround(std::round(q * 1e8) / 1e4)}; }

Preco Preco::de(double reais) { return Preco{std::llround(reais * 1e10)}; }

money::Money ValorTotal(const QString& ramoAtividade, const QString& unidade, Quantidade quantidade,
                        Quantidade peso, Preco valorUnitario) {
  const bool porPeso = ramoAtividade == QLatin1String(RamoFrigorifico) &&
                       unidade == QLatin1String(UnidadeQuilo) && positivo(peso);
  const Quantidade q = porPeso ? peso : quantidade;
  // price (1e-10) × quantity (1e-4) is exact in 1e-14; a cent is 1e12 of those.
  return money::Money{money::divideRounded(__int128(valorUnitario.unidades) * q.dezMilesimos,
                                           1'000'000'000'000, money::Rounding::HalfEven)};
}

bool SuframaValida(const QString& suframa, const QDate& validade, const QDate& dia) {
  if (suframa.isEmpty() || !validade.isValid() || !dia.isValid()) return false;
  return dia <= validade;
}

QString RecusaDirecaoCfop(bool ehFrete, const QString& ufEmpresa, const QString& ufCliente,
                          const QString& tipoNatureza) {
  if (ehFrete) return {};
  const QLatin1String ex("EX");
  if (ufEmpresa == ufCliente && tipoNatureza != QLatin1String("DE"))
    return QStringLiteral("Não pode utilizar este CFOP, pois não é de Dentro do Estado!");
  if (ufCliente == ex && tipoNatureza != QLatin1String("EI"))
    return QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !");
  if (ufEmpresa != ufCliente && tipoNatureza != QLatin1String("FE") && ufCliente != ex)
    return QStringLiteral("Não pode utilizar este CFOP, pois não é Fora do Estado!");
  return {};
}

ResultadoSituacoes VerificaSituacaoTributaria(const EntradaSituacoes& e) {
  ResultadoSituacoes r;
  const TiposSituacao& t = e.tipos;
  r.tipoTributacaoIcms = t.tipoIcms;
  r.diferimento = t.diferimento == 1;
  if (t.tipoIcms == 1) {
    r.reducaoHabilitada = t.tipoReducao != 0;
    r.zeraReducao = !r.reducaoHabilitada;
    r.habilitaBaseIcms = true;
  } else {
    r.zeraReducao = true;
    r.zeraIcms = true;
  }
  r.substituicao = t.substituicao == 1;

  const Montante total = de(e.valorTotal);
  if (t.tipoIpi == 1) {
    if (e.atualiza) {
      r.baseIpi = e.valorTotal;
      r.valorIpi = valor(percentual(total, e.aliquotaIpi));
    }
  } else {
    r.aliquotaIpi = money::Rate{};
    if (e.atualiza) {
      r.baseIpi = e.valorTotal;
      r.valorIpi = money::Money{};
    }
  }
  if (e.atualiza) {
    r.basePis = e.valorTotal;
    if (t.tipoPisCofins == 1 || t.tipoPisCofins == 3) {
      r.valorPis = valor(percentual(total, e.aliquotaPis));
      r.valorCofins = valor(percentual(total, e.aliquotaCofins));
    } else {
      r.aliquotaPis = money::Rate{};
      r.aliquotaCofins = money::Rate{};
      r.valorPis = money::Money{};
      r.valorCofins = money::Money{};
    }
  }
  return r;
}

ResultadoRecalculo RecalculaImpostos(const EntradaRecalculo& e) {
  ResultadoRecalculo r;
  // 1, 2. The line total on the quantity basis.
  const Quantidade q = base(e.unidade, e.quantidade, e.peso);
  const Montante total = vezes(de(e.valorUnitario), q);
  r.valorTotal =
      money::Money{money::divideRounded(total, MontantePorCentavo, money::Rounding::HalfEven)};

  // 3, 4. The gross ICMS base: the reduction (not for a public body), the promotional
  // discount, then the insurance.
  Montante s = total;
  if (!e.vendaOrgaoPublico && positivo(e.aliquotaIcms) && positivo(e.reducaoBaseIcms))
    s = menos(total, e.reducaoBaseIcms);
  s = menos(s, e.descontoPromocional) + de(e.seguro);

  // 5. Without SUFRAMA at the sale, an IPI situation that is not taxed carries no IPI.
  money::Rate aliquotaIpi = e.aliquotaIpi;
  money::Money valorIpi = e.valorIpi;
  if (e.ipi && !e.suframaValidaItem && e.tipoTributacaoIpi != 1) {
    aliquotaIpi = money::Rate{};
    valorIpi = money::Money{};
    r.aliquotaIpi = aliquotaIpi;
    r.valorIpi = valorIpi;
  }

  // 6-8. Rate R, base B, amount V, IPI base I and amount P, aggregated IPI A, reduction D.
  money::Rate aliquota;
  Montante b = 0, v = 0, i = 0, p = 0, d = 0;
  if (!positivo(e.aliquotaIcms) || e.vendaOrgaoPublico) {
    b = s;
    if (e.beneficioPisCofins)
      b = s - percentual(s, e.aliquotaPis) - percentual(s, e.aliquotaCofins);
    if (e.suframaValidaNota) b = b - percentual(b, e.aliquotaIcms);
    i = b;
    p = percentual(i, aliquotaIpi);
  } else {
    aliquota = e.aliquotaIcms;
    b = s;
    i = s;
    v = percentual(s, aliquota);
    p = percentual(i, aliquotaIpi);
    if (e.ramoAtividade == QLatin1String(RamoFrigorifico) ||
        e.ramoAtividade == QLatin1String(RamoSaboaria)) {
      // The guideline price: a net unit price below it taxes the guideline amount.
      const Montante liquido =
          menos(menos(de(e.valorUnitario), e.descontoPromocional), e.descontoConcedido);
      const Montante g0 =
          menos(menos(vezes(de(e.valorUnitario), q), e.descontoPromocional), e.descontoConcedido);
      Montante g = 0;
      if (liquido >= de(e.valorUnitarioPauta)) {
        g = g0 + de(e.seguro);
        i = g;
        r.modalidadeIcms = 3;
      } else {
        i = g0;
        g = vezes(de(e.valorUnitarioPauta), q) + de(e.seguro);
        r.modalidadeIcms = 1;
      }
      p = percentual(i, aliquotaIpi);
      const Montante a = e.agregarIpiIcms ? p : 0;
      d = percentual(g, e.reducaoBaseIcms);
      b = g + a - d;
      v = percentual(b, aliquota);
    }
  }

  // 9. ICMS.
  money::Rate aliquotaIcmsLinha = e.aliquotaIcms;
  if (e.icms) {
    aliquotaIcmsLinha = aliquota;
    r.aliquotaIcms = aliquota;
    r.baseIcms = valor(b);
    const Montante tributado = e.tipoTributacaoIcms == 1 ? v : 0;
    r.valorIcms = valor(menos(tributado, e.icmsDiferido));
    r.baseIsentasOutras = valor(b);
    if (!e.vendaOrgaoPublico && d > 0) r.baseReducao = valor(d);
    r.valorDescontoIcmsIsento = e.tipoTributacaoIcms == 2
                                    ? valor(percentual(b, e.aliquotaDescontoIcmsIsento))
                                    : money::Money{};
  }

  // 10. IPI, unless SUFRAMA frees the invoice of it.
  if (e.ipi && !e.suframaValidaNota) {
    if (e.tipoTributacaoIpi == 1) {
      valorIpi = valor(p);
      r.valorIpi = valorIpi;
    }
    r.baseIpi = valor(i);
  }

  // 11. ICMS ST on the own operation O with the profit margin.
  if (e.st && e.substituicaoTributaria) {
    const Montante o =
        menos(menos(vezes(de(e.valorUnitario), q), e.descontoPromocional), e.descontoConcedido) +
        de(e.seguro);
    const Montante t =
        menos(menos(mais(o + de(e.frete) + de(valorIpi), e.margemLucro), e.reducaoIcmsSt),
              e.anulacaoProporcional);
    if (t > 0 && positivo(e.aliquotaIcmsSt)) {
      r.baseIcmsSt = valor(t);
      r.valorIcmsSt = valor(percentual(t, e.aliquotaIcmsSt) -
                            percentual(menos(o, e.reducaoIcmsSt), aliquotaIcmsLinha));
    }
  }

  // 12. PIS and COFINS per tax observation of the CFOP, on B less the ICMS amount V
  // before the taxed-type test and the deferral, when the invoice deducts it.
  for (const int tipo : e.observacoesPisCofins) {
    if (tipo == 3) {
      if (!e.pis) continue;
      const Montante base = e.deduzIcmsPis ? b - v : b;
      r.basePis = valor(base);
      r.valorPis = valor(percentual(base, e.aliquotaPis));
    } else if (e.cofins) {
      const Montante base = e.deduzIcmsCofins ? b - v : b;
      r.baseCofins = valor(base);
      r.valorCofins = valor(percentual(base, e.aliquotaCofins));
    }
  }
  return r;
}

}  // namespace devolucao
