// An amount in Portuguese words, as receipts print it: the reais, then the centavos.
//
//   ValorExtenso(Valor::emCentavos(100101)) == "mil e um reais e um centavo"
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
// - up to 999 999 999 999 999,99 (trillions), more than any title amount.
#pragma once

#include <QString>

#include "payables/Dinheiro.h"

namespace titulos {

QString ValorExtenso(Valor valor);

}  // namespace titulos
