/*
 * Decides on fiscal codes from plain values, without reading the database or changing a row. The
 * direction check and the search type apply the same state comparison, so a CFOP type offered by
 * one passes the other. The credit decision returns flags that AplicaCreditoCfop turns into column
 * changes.
 */
#include "invoice_items/rules/CodigosFiscaisItem.h"

#include <cmath>

namespace item_estoque {

QString RecusaDirecaoCfop(bool ehFrete, const QString& ufEmpresa, const QString& ufParceiro,
                          const QString& tipoNatureza) {
  if (ehFrete) return {};
  const QString ex = QString::fromLatin1(UfExterior);
  if (ufEmpresa == ufParceiro && tipoNatureza != QLatin1String("DE"))
    return QStringLiteral("Não pode utilizar esta CFOP, pois não é de Dentro do Estado!");
  if (ufParceiro == ex && tipoNatureza != QLatin1String("EI"))
    return QStringLiteral("Não pode utilizar esta CFOP, pois não é Exportação/Importação !");
  // The last term keeps partners abroad out of this test: for SP and "EX" with type "EI" the
  // states differ and the type is not "FE", so without it a valid code would be refused.
  if (ufEmpresa != ufParceiro && tipoNatureza != QLatin1String("FE") && ufParceiro != ex)
    return QStringLiteral("Não pode utilizar esta CFOP, pois não é Fora do Estado!");
  return {};
}

QString TipoNaturezaBusca(bool ehFrete, const QString& ufEmpresa, const QString& ufParceiro) {
  if (ehFrete) return {};
  if (ufEmpresa == ufParceiro) return QStringLiteral("DE");
  if (ufParceiro == QLatin1String(UfExterior)) return QStringLiteral("EI");
  return QStringLiteral("FE");
}

QVariant OperacaoDiefCfop(double valorIcmsSt, double valorIcmsStRetido,
                          const QVariant& operacaoStDief, const QVariant& operacaoStDiefSem) {
  return valorIcmsSt <= 0 && valorIcmsStRetido <= 0 ? operacaoStDiefSem : operacaoStDief;
}

QString TextoCfop(const QVariant& cfop) {
  if (cfop.isNull()) return {};
  bool ok = false;
  const double d = cfop.toDouble(&ok);
  // A numeric field's 1102.0 becomes "1102"; fractional or non-numeric content falls through to
  // its own text.
  if (ok && std::isfinite(d) && d == std::trunc(d)) return QString::number(qint64(d));
  return cfop.toString();
}

DecisaoCreditoCfop DecideCreditoCfop(const std::optional<CreditoCfop>& setup, const QVariant& cfop,
                                     double cfopAnterior, bool baseItemNula, bool tipoItemNulo) {
  DecisaoCreditoCfop d;
  if (!setup || setup->base.isNull() || setup->tipo.isNull()) {
    d.limpa = true;
    d.mensagem = QStringLiteral(
                     "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no "
                     "cadastro de Natureza de Operação, para o CFOP ") +
                 TextoCfop(cfop) + QStringLiteral("! Por favor, verifique!");
    return d;
  }
  // With 1102 unchanged, a null base and a type already chosen, just the base is taken from the
  // set-up.
  const bool mudou = cfop.toDouble() != cfopAnterior;
  d.tomaBase = mudou || baseItemNula;
  d.tomaTipo = mudou || tipoItemNulo;
  return d;
}

}  // namespace item_estoque
