// What the ledger account of a cost line's commitment does to the line's cost object when
// the company keeps the unified chart of accounts (the commitment is then an account).
#pragma once

#include <QtGlobal>

enum class ObjetoCustoConta {
  Preenche,  // the account's only cost object, locked
  Libera,    // the user chooses (unless the line's origin locks it)
  Limpa,     // no cost centre: no cost object
};

// The account's POSSUI_CENTRO_CUSTO and POSSUI_OBJETO_CUSTO: with a cost centre and one
// cost object the object is the account's; with a cost centre otherwise, the user's;
// without a cost centre, none.
ObjetoCustoConta objetoCustoDaConta(int possuiCentroCusto, qint64 possuiObjetoCusto);
