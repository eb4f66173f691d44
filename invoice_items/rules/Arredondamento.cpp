#include "invoice_items/rules/Arredondamento.h"

#include <cmath>
#include <stdexcept>

namespace tributacao {

// A double near a decimal (2.675 is stored as 2.67499...) is first brought to that
// decimal, so a half typed in the field is a half here.
Valor Valor::de(double reais) { return Valor{std::llround(std::round(reais * 1e6) / 1e4)}; }

QString Valor::texto() const {
  const qint64 a = centavos < 0 ? -centavos : centavos;
  return QStringLiteral("%1%2.%3")
      .arg(centavos < 0 ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

Aliquota Aliquota::de(double percentual) {
  return Aliquota{std::llround(std::round(percentual * 1e8) / 1e4)};
}

qint64 DivideArredondando(__int128 numerador, __int128 denominador, Arredondamento modo) {
  if (denominador == 0) throw std::logic_error("DivideArredondando: division by zero");
  if (denominador < 0) {
    numerador = -numerador;
    denominador = -denominador;
  }
  const bool negativo = numerador < 0;
  const __int128 n = negativo ? -numerador : numerador;
  __int128 q = n / denominador;
  const __int128 resto2 = (n % denominador) * 2;
  if (resto2 > denominador ||
      (resto2 == denominador && (modo == Arredondamento::MeioLongeDoZero || q % 2 != 0)))
    ++q;
  return qint64(negativo ? -q : q);
}

}  // namespace tributacao
