#pragma once

// The NFS-e page of the document manager window: its commands (the checks shown, the
// question asked, then the run, and what follows the run), the status display, and the
// window as the runs see it while they go on (JanelaNFSeEdoc).

#include "edocs_other/nfse/OperacoesNFSe.h"

class TF_eDoc;

namespace nfse {

class JanelaNFSeEdoc : public JanelaNFSe {
 public:
  explicit JanelaNFSeEdoc(TF_eDoc& janela) : j_(janela) {}

  void dialogoChaveNFSe(const QString& numeroRps) override;
  void marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>& processadas) override;
  void habilitaBotoes(bool habilitar, bool reabilitarExtras) override;

 private:
  TF_eDoc& j_;
};

// Installs the NFS-e page's commands (OperacoesPaginaNFSe of the document manager).
void InstalaPaginaNFSe();

}  // namespace nfse
