#pragma once

// The CT-e runs on the document manager window's CT-e and trip pages: the window as the
// runs see it (JanelaCTeEdoc) and the installation of the page's commands, which read
// the ticked CT-e and the typed values, show the checks' refusals, ask their questions
// and only then start the runs.

#include "edocs_other/cte/JanelaCTe.h"

class TF_eDoc;
class TF_eDocImpressaoDocumentos;

namespace data {
class Session;
}

namespace cte {

class JanelaCTeEdoc : public JanelaCTe {
 public:
  explicit JanelaCTeEdoc(TF_eDoc& janela) : j_(janela) {}

  void marcarSelecionadosCTe(const QList<CTeSelecionado>& processados) override;
  int indiceModoCTe() override;
  void setIndiceModoCTe(int indice) override;
  void mostrarMotivoContingencia(bool visivel) override;
  bool statusHabilitado() override;
  void setStatusHabilitado(bool habilitado) override;
  void iniciarEsperaStatus() override;
  void mostrarStatus(const StatusCTe& status) override;
  void mostrarAmbiente(const QString& ambiente) override;
  bool verificaCertificadoVencido(const QString& resposta) override;

 private:
  TF_eDoc& j_;
};

// The freight letters and the fuelling orders of the document-printing dialog, for the
// CT-e `ids` (the manager's selection).
void ligaDocumentosCTe(TF_eDocImpressaoDocumentos& dialogo, data::Session& s,
                       const QList<double>& ids);

// Installs the CT-e page's commands (OperacoesPaginaCTe of the document manager).
void InstalaPaginaCTe();

}  // namespace cte
