#pragma once

// Gathers the traceability message of a manifest's sales orders from the database: the
// orders of enabled customer groups, the boxes shipped for each (once per outgoing
// invoice of the order), and the slaughter entries behind the boxes' PCP tables, read
// locally and, when the order's batches came from another unit of the group, over that
// unit's database link. The id list of the PCP tables travels as a bound array; a link
// name is used only when zorva_privado.link_banco knows it (zorva.conexao_link).

#include <QString>
#include <stdexcept>

#include "integrations/rules/safetrace/RegistrosSafeTrace.h"

namespace data {
class Session;
}

namespace safetrace {

class ErroSafeTrace : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The orders of the manifest (every qualifying order when `sequencialPedido` is 0), in
// order of their number.
QList<double> PedidosSafeTrace(data::Session& sessao, double sequencialRomaneio,
                               double sequencialPedido);

// Fills the record's orders. Raises the database's error, or a conversion error for an
// EAN, bar code or tax id that is empty or no number.
void MontaRomaneioSafeTrace(data::Session& sessao, romaneio& r, double sequencialPedido,
                            double sequencialRomaneio);
// A new record of the order; any error as ErroSafeTrace with
// "Erro na geração dos dados de Integração Safe Trace: " + its text.
romaneio CriaRomaneioSafeTrace(data::Session& sessao, double sequencialPedido,
                               double sequencialRomaneio);

}  // namespace safetrace
