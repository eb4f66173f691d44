// The payable-title windows behind the invoice header's title commands: a title list
// that is never shown, with its editor.
#pragma once

#include <memory>

#include "invoices/hooks/TitulosNota.h"

// One use of the windows (the list created with its editor; both released with the
// object).
std::unique_ptr<TitulosNota> CriaTitulosNota();
