/*
 * Tests the narrowest case first: 1 and 1 gives Preenche, 1 and 3 Libera, 0 and 1 Limpa.
 */
#include "invoices/rules/ContaObjetoCusto.h"

ObjetoCustoConta objetoCustoDaConta(int possuiCentroCusto, qint64 possuiObjetoCusto) {
  if (possuiCentroCusto == 1 && possuiObjetoCusto == 1) return ObjetoCustoConta::Preenche;
  if (possuiCentroCusto != 0) return ObjetoCustoConta::Libera;
  return ObjetoCustoConta::Limpa;
}
