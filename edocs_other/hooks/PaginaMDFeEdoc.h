#pragma once

// The MDF-e runs on the document manager window's MDF-e page: the window as the runs see
// it (JanelaMDFeEdoc) and the installation of the page's commands, which read the ticked
// MDF-e and the typed values, show the checks' refusals, ask their questions and dialogs
// and only then start the runs.

#include "edocs_other/mdfe/JanelaMDFe.h"

class TF_eDoc;

namespace mdfe {

class JanelaMDFeEdoc : public JanelaMDFe {
 public:
  explicit JanelaMDFeEdoc(TF_eDoc& janela) : j_(janela) {}

  void marcarSelecionadosMDFe(const QList<MDFeSelecionado>& processados) override;
  void setIndiceModoMDFe(int indice) override;
  void mostrarMotivoContingencia(bool visivel) override;
  bool statusHabilitado() override;
  void setStatusHabilitado(bool habilitado) override;
  void iniciarEsperaStatus() override;
  void mostrarStatus(const QString& ambiente, const QString& sefaz) override;
  bool verificaCertificadoVencido(const QString& resposta) override;

 private:
  TF_eDoc& j_;
};

// The statement of the driver search: the employees whose function is the configured
// driver function.
QString instrucaoPesquisaCondutor();

// Installs the MDF-e page's commands (OperacoesPaginaMDFe of the document manager).
void InstalaPaginaMDFe();

}  // namespace mdfe
