/*
 * Writes an amount in Portuguese words by rounding it to whole cents, splitting the integer part
 * into groups of three digits and naming each group from the highest down. Centena words one
 * group; ValorPorExtenso adds the scale names, the joins, the currency, the cents and the sign.
 */
#include "frame/routines/Extenso.h"

#include <algorithm>

#include <QStringList>

#include <cmath>

namespace {

// Takes 0 to 999. 234 splits into 2 and 34 and gives "duzentos e trinta e quatro"; 100 alone is
// "cem", while 101 is "cento e um". Zero gives an empty text.
QString Centena(int n) {
  static const char* const unidades[] = {"",       "um",      "dois",     "três",     "quatro",
                                         "cinco",  "seis",    "sete",     "oito",     "nove",
                                         "dez",    "onze",    "doze",     "treze",    "quatorze",
                                         "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
  static const char* const dezenas[] = {"", "dez", "vinte", "trinta", "quarenta", "cinquenta",
                                        "sessenta", "setenta", "oitenta", "noventa"};
  static const char* const centenas[] = {"", "cento", "duzentos", "trezentos", "quatrocentos",
                                         "quinhentos", "seiscentos", "setecentos", "oitocentos",
                                         "novecentos"};
  if (n == 0) return {};
  if (n == 100) return QStringLiteral("cem");
  QStringList partes;
  const int c = n / 100, r = n % 100;
  if (c > 0) partes << QString::fromUtf8(centenas[c]);
  if (r > 0 && r < 20) {
    partes << QString::fromUtf8(unidades[r]);
  } else if (r >= 20) {
    partes << QString::fromUtf8(dezenas[r / 10]);
    if (r % 10) partes << QString::fromUtf8(unidades[r % 10]);
  }
  return partes.join(QStringLiteral(" e "));
}

}  // namespace

QString ValorPorExtenso(double valor) {
  // Rounding once, in cents, lets a carry reach the integer part: 1.999 becomes 200 cents, "dois
  // reais".
  const long long centavosTotal = std::llround(std::fabs(valor) * 100.0);
  long long inteiro = centavosTotal / 100;
  const int centavos = int(centavosTotal % 100);
  static const char* const singular[] = {"", "mil", "milhão", "bilhão", "trilhão"};
  static const char* const plural[] = {"", "mil", "milhões", "bilhões", "trilhões"};
  QList<int> grupos;  // units first
  // 1234 gives {234, 1}; zero gives no group. The scale tables name five groups, up to the
  // trillions.
  for (long long resto = inteiro; resto > 0; resto /= 1000) grupos << int(resto % 1000);
  QString texto;
  for (int i = int(grupos.size()) - 1; i >= 0; --i) {
    const int g = grupos[i];
    if (g == 0) continue;
    QString palavra;
    if (i == 0) palavra = Centena(g);
    else if (i == 1) palavra = g == 1 ? QStringLiteral("mil") : Centena(g) + QStringLiteral(" mil");
    else palavra = Centena(g) + u' ' + QString::fromUtf8(g == 1 ? singular[i] : plural[i]);
    // In 1500000 the group 500 is round and only zeros follow, so it joins with " e ". In 1001100
    // the thousands group takes a blank because 100 still follows: "um milhão mil e cem".
    if (texto.isEmpty()) texto = palavra;
    else if ((g < 100 || g % 100 == 0) && std::all_of(grupos.begin(), grupos.begin() + i,
                                                       [](int abaixo) { return abaixo == 0; }))
      texto += QStringLiteral(" e ") + palavra;
    else texto += u' ' + palavra;
  }
  QString moeda;
  // Left empty for cents alone, so that 0.50 reads "cinquenta centavos".
  if (inteiro == 0) moeda = centavos == 0 ? QStringLiteral("zero reais") : QString();
  else if (inteiro == 1) moeda = QStringLiteral("um real");
  else if (grupos.size() >= 3 && grupos[0] == 0 && grupos[1] == 0) moeda = texto + QStringLiteral(" de reais");
  else moeda = texto + QStringLiteral(" reais");
  if (centavos > 0) {
    const QString c = Centena(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    moeda = moeda.isEmpty() ? c : moeda + QStringLiteral(" e ") + c;
  }
  // A negative amount is never written as the positive one.
  if (valor < 0 && centavosTotal > 0) moeda = QStringLiteral("menos ") + moeda;
  return moeda;
}
