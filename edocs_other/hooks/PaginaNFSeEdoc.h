#pragma once

// The NFS-e runs on the document manager window's NFS-e page: the window as the runs see
// it (JanelaNFSeEdoc) and the installation of the page's commands.

#include "edocs_other/nfse/OperacoesNFSe.h"

class TF_eDoc;

namespace nfse {

class JanelaNFSeEdoc : public JanelaNFSe {
 public:
  explicit JanelaNFSeEdoc(TF_eDoc& janela) : j_(janela) {}

  edocs::JanelaEdoc& edoc() override;
  QList<edocs::NFeSelecionada> selecionarNFSe() override;
  QString cidadeEmpresa() override;
  QString cnpjEmpresa() override;
  bool impressoraPadraoEscolhida() override;
  void dialogoChaveNFSe(const QString& numeroRps) override;
  bool statusHabilitado() override;
  void setStatusHabilitado(bool habilitado) override;
  void mostrarStatusNFSe() override;

 private:
  TF_eDoc& j_;
};

// Installs the NFS-e page's commands (OperacoesPaginaNFSe of the document manager).
void InstalaPaginaNFSe();

}  // namespace nfse
