/*
 * Keeps the installed function in a local static, empty at first; installing again replaces it.
 */
#include "invoices/hooks/CartaCorrecaoNota.h"

namespace {
CartaCorrecaoNota& cartas() {
  static CartaCorrecaoNota c;
  return c;
}
}  // namespace

void InstalaCartaCorrecaoNota(CartaCorrecaoNota c) { cartas() = std::move(c); }

const CartaCorrecaoNota& CartaCorrecaoNotaInstalada() { return cartas(); }
