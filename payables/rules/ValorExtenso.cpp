/*
 * Turns a money amount into Portuguese words. ValorExtenso checks the limit, takes the sign off
 * and splits the cents into reais and centavos. The reais go to inteiro, which cuts them into
 * groups of three digits and words each with grupo and escala; the centavos go to grupo directly.
 * The helpers do not check their ranges, so they rely on the limit check having come first.
 */
#include "payables/rules/ValorExtenso.h"

#include <QStringList>

namespace titulos {

namespace {

// Indexed by the number itself, 0 to 19; the empty entry keeps the positions aligned.
const char* const kUnidades[] = {"",       "um",        "dois",      "três",    "quatro",
                                 "cinco",  "seis",      "sete",      "oito",    "nove",
                                 "dez",    "onze",      "doze",      "treze",   "quatorze",
                                 "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1..999 in words.
QString grupo(int n) {
  if (n == 100) return QStringLiteral("cem");
  QStringList partes;
  if (n >= 100) partes << QString::fromUtf8(kCentenas[n / 100]);
  const int resto = n % 100;
  // From 20 on, the ten and the unit are separate words: 42 gives "quarenta e dois". Below 20 one
  // table entry covers both.
  if (resto >= 20) {
    partes << QString::fromUtf8(kDezenas[resto / 10]);
    if (resto % 10) partes << QString::fromUtf8(kUnidades[resto % 10]);
  } else if (resto > 0) {
    partes << QString::fromUtf8(kUnidades[resto]);
  }
  return partes.join(QStringLiteral(" e "));
}

// The scale word of group i (0 units, 1 thousands, ...) for a group value n.
QString escala(int i, int n) {
  switch (i) {
    case 1:
      return QStringLiteral("mil");
    case 2:
      return n == 1 ? QStringLiteral("milhão") : QStringLiteral("milhões");
    case 3:
      return n == 1 ? QStringLiteral("bilhão") : QStringLiteral("bilhões");
    case 4:
      return n == 1 ? QStringLiteral("trilhão") : QStringLiteral("trilhões");
    default:
      return {};
  }
}

// A whole number above zero in words.
QString inteiro(qint64 n) {
  int grupos[5] = {};
  // The lowest group comes first: 1 234 567 gives 567, 234, 1. Five groups are enough, as the
  // limit leaves at most 13 digits of reais.
  for (int i = 0; i < 5 && n > 0; ++i, n /= 1000) grupos[i] = int(n % 1000);
  QStringList partes;
  int ultimo = -1;  // the lowest group that is not zero
  for (int i = 0; i < 5; ++i)
    if (grupos[i]) {
      ultimo = i;
      break;
    }
  for (int i = 4; i >= 0; --i) {
    const int g = grupos[i];
    if (!g) continue;
    // A thousands group of 1 has no number word, so that 1 100 begins with "mil" and not "um mil".
    QString texto = i == 1 && g == 1 ? QString() : grupo(g);
    const QString s = escala(i, g);
    if (!s.isEmpty()) texto = texto.isEmpty() ? s : texto + QLatin1Char(' ') + s;
    // With 1 100 the last group is 100, so "cem" joins as "mil e cem"; with 1 234 it is 234 and
    // follows after a blank. The first group written never takes the " e ".
    if (!partes.isEmpty() && i == ultimo && (g < 100 || g % 100 == 0))
      partes.last() += QStringLiteral(" e ") + texto;
    else
      partes << texto;
  }
  return partes.join(QLatin1Char(' '));
}

}  // namespace

ValorSemExtenso::ValorSemExtenso(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()) {}

QString ValorExtenso(money::Money valor) {
  qint64 c = valor.cents();
  // Compared before any negation: the smallest 64-bit value has no positive counterpart.
  if (c > MaiorValorExtenso || c < -MaiorValorExtenso)
    throw ValorSemExtenso(QStringLiteral("Valor %1 acima do que um cheque ou boleto imprime "
                                         "por extenso (até 9.999.999.999.999,99).")
                              .arg(valor.formatted()));
  const bool negativo = c < 0;
  if (negativo) c = -c;
  const qint64 reais = c / 100;
  const int centavos = int(c % 100);
  QString texto;
  if (reais > 0) {
    texto = inteiro(reais);
    if (reais == 1)
      texto += QStringLiteral(" real");
    else if (reais >= 1'000'000 && reais % 1'000'000 == 0)
      texto += QStringLiteral(" de reais");
    else
      texto += QStringLiteral(" reais");
  }
  if (centavos > 0) {
    const QString cts = grupo(centavos) +
                        (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    texto = texto.isEmpty() ? cts : texto + QStringLiteral(" e ") + cts;
  }
  if (texto.isEmpty()) texto = QStringLiteral("zero reais");
  return negativo ? QStringLiteral("menos ") + texto : texto;
}

}  // namespace titulos
