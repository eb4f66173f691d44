/*
 * Compares the number typed by the user with the expected one and returns either an empty string
 * or the refusal text.
 */
#include "edocs/rules/NumeroNotaImpressa.h"

#include <QLocale>

namespace edocs {

QString recusaNumeroNota(const QString& digitado, double esperado) {
  const QString texto = digitado.trimmed();
  if (texto.isEmpty()) return QStringLiteral("É necessário informar o número da Nota!");
  bool ok = false;
  double numero = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto, &ok);
  // Plain notation is tried only when the Brazilian reading fails; text that neither accepts ends
  // in the mismatch refusal.
  if (!ok) numero = texto.toDouble(&ok);
  if (ok && numero == esperado) return {};
  return QStringLiteral("O Número de Documento informado (") + digitado +
         QStringLiteral(") não corresponde com a Sequencia correta de Numeração das Notas (") +
         QString::number(esperado, 'g', 15) + QStringLiteral("). Por favor, verifique!");
}

}  // namespace edocs
