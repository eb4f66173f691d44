// What the document manager asks of the partners after an NF-e send or cancel: the SOAP
// trip service's send and cancel of a shipping manifest and the traceability send of
// one. They belong to the integrations, which build on this library; the module
// installs them at load. While one is not installed the manager records the call and
// sends nothing.
#pragma once

#include <QString>
#include <functional>

#include "edocs/rules/PassosExternos.h"

namespace data {
class Session;
}

namespace edocs {

struct ParceirosNFe {
  std::function<RetornoParceiro(data::Session&, qlonglong romaneio, int empresa)> enviarViagem;
  // `protocolo`: the manifest's protocolo_envio_moni, the trip's id at the service.
  std::function<RetornoParceiro(data::Session&, const QString& protocolo, qlonglong romaneio,
                                int empresa)>
      cancelarViagem;
  // Raises the failure's message.
  std::function<void(data::Session&, qlonglong romaneio, int empresa)> integrarSafeTrace;
};

void InstalaParceirosNFe(ParceirosNFe parceiros);
const ParceirosNFe& ParceirosNFeInstalados();

}  // namespace edocs
