#pragma once

// The workbench's openings of the reports the manager's "Documentos" button shows: the
// return vouchers of an NF-e and the list of stubs still out of loads.

#include <QVariant>
#include <functional>

namespace bancada {

// --key: the NF-e (id_nota_fiscal); default the demo's 95003.
void abreVouchersEdoc(const QVariant& chave, const std::function<void()>& pronto);
// --key: loads (sequencial_romaneio) separated by commas; default the demo's 501.
void abreCanhotosPendentesEdoc(const QVariant& chave, const std::function<void()>& pronto);

}  // namespace bancada
