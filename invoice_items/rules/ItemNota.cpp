/*
 * Computes an incoming item's total and tax values, and turns tax situation types into effects on
 * the fields. Products stay exact decimals until the final conversion to money, so each result is
 * rounded only once.
 */
#include "invoice_items/rules/ItemNota.h"

namespace item_nota {

namespace {
constexpr auto kBanco = money::Rounding::HalfAwayFromZero;
const Decimal kCem = Decimal::inteiro(100);

// a x b / 100 to the cent.
money::Money percentual(const Decimal& a, const Decimal& b) {
  // Dividing by 100 is exact: two more decimals.
  const Decimal p = a * b * Decimal::emUnidades(1, 2);
  return p.valor(kBanco);
}
}  // namespace

Decimal ValorTotal(const QString& unidade, const Decimal& valorUnitario, const Decimal& quantidade,
                   const Decimal& peso) {
  return valorUnitario * (unidade == QLatin1String("KG") ? peso : quantidade);
}

money::Money ValorTotalItem(const Decimal& valorTotal) { return valorTotal.valor(kBanco); }

money::Money ValorIcms(const Decimal& total, const Decimal& aliquota, const Decimal& diferido) {
  Decimal v = total * aliquota * Decimal::emUnidades(1, 2);
  // Total 1000 at rate 18 gives 180; a deferral of 33.33 leaves 66.67% of it, 120.006, stored as
  // 120.01. The test keeps a negative deferral from raising the value.
  if (diferido > Decimal()) v = v * (kCem - diferido) * Decimal::emUnidades(1, 2);
  return v.valor(kBanco);
}

money::Money ValorAliquota(const Decimal& base, const Decimal& aliquota) {
  return percentual(base, aliquota);
}

EfeitoSituacao EfeitoSituacaoIcms(std::optional<int> tipo) {
  // A missing ICMS type leaves the fields alone, whereas a missing IPI type zeroes and disables
  // them.
  if (!tipo) return EfeitoSituacao::Nenhum;
  return *tipo == 1 ? EfeitoSituacao::Habilita : EfeitoSituacao::ZeraEDesabilita;
}

EfeitoSituacao EfeitoSituacaoIpi(std::optional<int> tipo) {
  return tipo && *tipo == 1 ? EfeitoSituacao::Habilita : EfeitoSituacao::ZeraEDesabilita;
}

EfeitoSituacao EfeitoSituacaoPisCofins(int tipo) {
  return tipo == 2 ? EfeitoSituacao::ZeraEDesabilita : EfeitoSituacao::Habilita;
}

std::optional<QString> VerificaSituacaoIpi(const QVariant& descricao) {
  // A description that is found but empty is refused just like a null one.
  if (!descricao.isNull() && !descricao.toString().isEmpty()) return std::nullopt;
  return QStringLiteral("Situação Tributária do IPI inválida!");
}

}  // namespace item_nota
