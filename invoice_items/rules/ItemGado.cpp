/*
 * Recomputes the ICMS, IPI and PIS/COFINS of a livestock item from its tax situations, and checks
 * a CFOP's direction against two states. VerificaSituacao works on its own copy of the values and
 * hands it back with the field switches, so the caller's values change only if it stores the
 * result. The taxes run in a fixed order, because later steps read amounts that earlier ones have
 * just set or not yet cleared.
 */
#include "invoice_items/rules/ItemGado.h"

namespace item_gado {

namespace {
constexpr auto kBanco = money::Rounding::HalfAwayFromZero;
const Decimal kCentesimo = Decimal::emUnidades(1, 2);  // 1 / 100, exact
const Decimal kCem = Decimal::inteiro(100);

// To the cent, as a decimal.
Decimal centavos(const Decimal& d) { return d.arredondado(2, kBanco); }
}  // namespace

Resultado VerificaSituacao(const Situacoes& s, Valores v, const Pedido& p,
                           const std::function<bool()>& confirma) {
  Campos c;
  // Deferral.
  c.diferimento = s.diferimento == 1;
  // Cleared before the ICMS step, whose value formula reads the deferral.
  if (!c.diferimento) v.diferido = Decimal();

  // ICMS.
  const bool baseVazia = !v.baseIcms || v.baseIcms->zero();
  if (s.tipoIcms == 1) {
    c.reducao = s.tipoReducao != 0;
    if (!c.reducao) v.reducao = Decimal();
    c.icms = true;
    bool recalcula = baseVazia || p.atualiza;
    // The question is put only for a filled base with atualiza off; an empty confirma counts as a
    // no and keeps base and value.
    if (!recalcula && p.pergunta && confirma) recalcula = confirma();
    if (recalcula) {
      // The base is rounded before the value uses it: total 1000 with reduction 10 gives 900; at
      // rate 12 and deferral 50 the value is 108 x 0.5 = 54.
      const Decimal base = centavos(v.total - v.reducao * v.total * kCentesimo);
      v.baseIcms = base;
      v.valorIcms = centavos(v.aliquotaIcms * base * kCentesimo * (kCem - v.diferido) * kCentesimo);
    }
  } else {
    v.aliquotaIcms = Decimal();
    v.reducao = Decimal();
    if (baseVazia || p.atualiza) v.baseIcms = v.total;
    v.valorIcms = Decimal();
  }

  // IPI.
  if (s.tipoIpi == 1) {
    c.ipi = true;
    if (p.atualizaBaseIpi) v.baseIpi = v.total;
    // Uses the base as it now stands, so with atualizaBaseIpi off the held base is taxed.
    if (p.atualizaValorIpi) v.valorIpi = centavos(v.aliquotaIpi * v.baseIpi * kCentesimo);
  } else {
    v.aliquotaIpi = Decimal();
    // Must precede the next line, which may zero the IPI value added here.
    if (p.atualizaBaseIpi) v.baseIpi = v.total + v.valorIpi;
    if (p.atualizaValorIpi) v.valorIpi = Decimal();
  }

  // PIS/COFINS.
  c.pisCofins = s.tipoPisCofins == 1;
  if (p.atualizaPisCofins) {
    // A zero base is filled from the total even when basePisDoTotal is false.
    if (p.basePisDoTotal || v.basePis.zero()) v.basePis = v.total;
    if (c.pisCofins) {
      v.valorPis = centavos(v.aliquotaPis * v.basePis * kCentesimo);
      v.valorCofins = centavos(v.aliquotaCofins * v.basePis * kCentesimo);
    } else {
      v.aliquotaPis = v.aliquotaCofins = v.credPresumido = Decimal();
      v.valorPis = v.valorCofins = Decimal();
    }
  }
  return {v, c};
}

Decimal ValorTotal(const Decimal& valorUnitario, const Decimal& quantidade) {
  return centavos(valorUnitario * quantidade);
}

std::optional<QString> VerificaDirecaoCfop(const QString& ufEmpresa, const QString& ufFornecedor,
                                           const QString& tipo) {
  if (ufEmpresa == ufFornecedor && tipo != QLatin1String("DE"))
    return QStringLiteral("Não pode utilizar esta CFOP, pois não é de Dentro do Estado!");
  if (ufFornecedor == QLatin1String("EX") && tipo != QLatin1String("EI"))
    return QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !");
  // A supplier in "EX" is left out here because the check above has already settled it.
  if (ufEmpresa != ufFornecedor && tipo != QLatin1String("FE") &&
      ufFornecedor != QLatin1String("EX"))
    return QStringLiteral("Não pode utilizar esta CFOP, pois não é Fora do Estado!");
  return std::nullopt;
}

QString TipoNaturezaBusca(const QString& ufEmpresa, const QString& ufFornecedor) {
  if (ufEmpresa == ufFornecedor) return QStringLiteral("DE");
  return ufFornecedor == QLatin1String("EX") ? QStringLiteral("EI") : QStringLiteral("FE");
}

}  // namespace item_gado
