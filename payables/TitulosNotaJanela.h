// The payable-title windows behind the invoice header's title commands: a title list
// that is never shown, with its editor.
#pragma once

#include <memory>

#include "invoices/TitulosNota.h"

// One use of the windows (the list created with its editor; both released with the
// object).
std::unique_ptr<TitulosNota> CriaTitulosNota();

// The title list's editor factory (TF_Titulo_Pagar_Detalhe on the list's title),
// installed when the list has none yet.
void InstalaEditorTituloPagar();
