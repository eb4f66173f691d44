// An amount in Portuguese words, as receipts print it: the reais, then the centavos.
//
//   ValorExtenso(money::Money(100101)) == "mil e um reais e um centavo"
//
// Rules kept here:
// - the whole part is followed by "real" (one) or "reais"; "de reais" after a round
//   million, billion or trillion ("um milhão de reais");
// - the cents by "centavo" (one) or "centavos"; cents alone have no reais ("cinquenta
//   centavos"); reais and cents are joined by " e ";
// - zero is "zero reais"; a negative amount starts with "menos ";
// - inside a group of three digits every part is joined by " e " ("cento e vinte e
//   três"); 100 is "cem", 1 000 "mil" (never "um mil");
// - groups are written one after the other, separated by a blank, and the last group
//   is joined by " e " when it is below one hundred or a round hundred ("mil e cem",
//   "um milhão e um", "mil duzentos e cinquenta");
// - up to 9 999 999 999 999,99 (numeric(15,2), the largest amount a title holds);
//   a larger amount, either sign, cannot be printed on a cheque or a slip and is
//   refused with ValorSemExtenso.
#pragma once

#include <QString>

#include <stdexcept>

#include "platform/money/Money.h"

namespace titulos {

// The amount is beyond what ValorExtenso writes; what() is the message for the user.
class ValorSemExtenso : public std::runtime_error {
 public:
  explicit ValorSemExtenso(const QString& mensagem);
};

// The largest amount, in cents, written in words.
inline constexpr qint64 MaiorValorExtenso = 999'999'999'999'999;

QString ValorExtenso(money::Money valor);

}  // namespace titulos
