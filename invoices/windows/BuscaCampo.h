// The look-ups of the header's fields run in the frame's search dialogs.
#pragma once

#include <QVariant>

#include "invoices/rules/NotasEntradaCampos.h"

// Runs the look-up in its global dialog: the picked value, null when cancelled.
// Errors of the statement propagate.
QVariant ExecutaBusca(const BuscaCampo& b);
