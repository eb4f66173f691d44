// The commands of the document manager's MDF-e page: they belong to the other electronic
// documents, which build on this library; the module installs them before the first
// manager window opens. Until then (and with an empty function) the MDF-e page's commands
// do nothing.
#pragma once

#include <functional>

class TF_eDoc;

struct OperacoesPaginaMDFe {
  // After the MDF-e page was set up with its rows and the manager session: the MDF-e
  // modes, the status and the mode change, the page's own buttons.
  std::function<void(TF_eDoc&)> abrir;
  std::function<void(TF_eDoc&)> envia, resolve, cancela, encerra, reenvia, exporta, preview;
};

void InstalaOperacoesPaginaMDFe(OperacoesPaginaMDFe operacoes);
const OperacoesPaginaMDFe& operacoesPaginaMDFe();
