#pragma once

// Titles like the demo's receivables, one per slip form, for the workbench's slip
// previews and the slip benchmark.

#include <memory>

#include "bank_slips/layouts/FolhaBoleto.h"
#include "bank_slips/rules/qzCobranca.h"

namespace bancada {

// A filled title of the demo's company for a customer; `banco` picks the account's
// bank ("001", "341", "021", "104", "399" ...), `n` varies the numbers.
std::unique_ptr<cobranca::TqzTitulo> tituloDemonstracao(const QString& banco, int n = 1);
// A title that prints on the given form.
std::unique_ptr<cobranca::TqzTitulo> tituloDoFormulario(boletos::Formulario f, int n = 1);

}  // namespace bancada
