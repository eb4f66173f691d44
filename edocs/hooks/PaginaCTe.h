// The commands of the document manager's CT-e page: they belong to the other electronic
// documents, which build on this library; the module installs them before the first
// manager window opens. Until then (and with an empty function) the CT-e page's commands
// do nothing.
#pragma once

#include <functional>

class TF_eDoc;

struct OperacoesPaginaCTe {
  // After the CT-e page was set up with its rows and the manager session: the CT-e modes,
  // the status and the mode change of the CT-e.
  std::function<void(TF_eDoc&)> abrir;
  std::function<void(TF_eDoc&)> envia, resolve, cancela;
  // The outputs: the XML export and the e-mail of the ticked CT-e.
  std::function<void(TF_eDoc&)> exporta, reenvia;
  // The printouts of the ticked CT-e: printed (imprime) or shown (preview).
  std::function<void(TF_eDoc&)> imprime, preview;
  // "Documentos": the document-printing dialog of the ticked CT-e.
  std::function<void(TF_eDoc&)> documentos;
  // The load page's romaneio (romaneio, 0) or a trip (0, trip) followed to the manifest
  // that carries it: the MDF-e page shows when there is one.
  std::function<void(TF_eDoc&, int romaneio, int viagem)> verificarViagemRomaneio;
};

void InstalaOperacoesPaginaCTe(OperacoesPaginaCTe operacoes);
const OperacoesPaginaCTe& operacoesPaginaCTe();
