/*
 * Checks one note's exit date against the billing date and answers with the refusal text, or an
 * empty string when it passes. The state of the date is judged before the dates are compared, so a
 * closed or unopened date is reported even when the dates also differ.
 */
#include "edocs/rules/DataFaturamento.h"

namespace edocs {

namespace {

QString texto(const QDate& data) { return data.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

QString validarDataFaturamento(const QVariant& situacao, const QDate& dataFaturamento,
                               const QDate& dataSaida) {
  // Null, empty and blank states fall together and are refused as not opened.
  const QString s = situacao.isNull() ? QString() : situacao.toString().trimmed();
  if (s.isEmpty() || s == QLatin1String("P"))
    return QStringLiteral(
        "Operação não permitida! A Data de Faturamento escolhida não foi aberta! ");
  if (s == QLatin1String("F"))
    return QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! ");
  // Past this point the state is open. For a billing date of the 10th, an exit on the 9th is
  // refused here and one on the 11th by the next check.
  if (dataSaida < dataFaturamento)
    return QStringLiteral(
               "Operação não permitida! A nota selecionada não pertence a mesma data de "
               "faturamento escolhida na tela principal! (Data Saída Nota: ") +
           texto(dataSaida) + QStringLiteral(" Data de Faturamento: ") + texto(dataFaturamento) +
           QStringLiteral(")");
  if (dataSaida > dataFaturamento)
    return QStringLiteral("A Data Movimento ") + texto(dataSaida) +
           QStringLiteral(" maior que a Data do Faturamento ") + texto(dataFaturamento);
  return {};
}

}  // namespace edocs
