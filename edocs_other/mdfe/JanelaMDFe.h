#pragma once

// What the MDF-e runs get from the document manager window besides what every document
// run gets (edocs::JanelaEdoc: the session, the manager's client, the log and the
// messages): the ticked MDF-e, the MDF-e mode combo ("Normal", "Contingência") and its
// contingency reason, the status display with its cool-down, the cancellation dialog,
// the driver search, the export folder, the temporary folder and the opening of the merged PDFs.
// The window's MDF-e page implements it; tests implement it with a recorder.

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Session;
}
namespace edocs {
class JanelaEdoc;
}

namespace mdfe {

// One row of the selected MDF-e (the ids under CLAUSULA_IN key 1).
struct MDFeSelecionado {
  double id_mdfe = 0;
  QVariant numero_mdfe;
  QString serie;
  QString situacao;  // situacao_mdfe
  QString chave_acesso;
  int forma_emissao = 1;
  int codigo_empresa = 0;
  QString numeroTexto() const { return numero_mdfe.toString(); }
};

class JanelaMDFe {
 public:
  virtual ~JanelaMDFe() = default;

  virtual edocs::JanelaEdoc& edoc() = 0;

  // The ids of the ticked rows of the MDF-e page.
  virtual QList<double> idsMarcados() = 0;
  // Reopens the page's query and ticks the processed rows again.
  virtual void marcarSelecionadosMDFe(const QList<MDFeSelecionado>& processados) = 0;

  // The mode combo: 0 "Normal", 1 "Contingência" (-1 none); the typed contingency reason.
  virtual int indiceModoMDFe() = 0;
  virtual void setIndiceModoMDFe(int indice) = 0;
  virtual QString motivoContingenciaSelecionado() = 0;
  virtual void mostrarMotivoContingencia(bool visivel) = 0;

  // The status button (disabled while a request runs and during its cool-down), the
  // cool-down timer (which enables the button again when it fires) and the labels.
  virtual bool statusHabilitado() = 0;
  virtual void setStatusHabilitado(bool habilitado) = 0;
  virtual void iniciarEsperaStatus() = 0;
  virtual void mostrarStatus(const QString& ambiente, const QString& sefaz) = 0;
  // An expired certificate in an answer: shown on the window's failure panel; true when
  // it was.
  virtual bool verificaCertificadoVencido(const QString& resposta) = 0;

  // The cancellation dialog: false when not confirmed; else the typed justification.
  virtual bool dialogoCancelamento(QString& justificativa) = 0;
  // The driver search: the chosen employee's code, empty when none was chosen.
  virtual QString escolherCondutor() = 0;
  // The folder of an XML export; empty when none was chosen.
  virtual QString escolherPasta() = 0;
  // The module's private temporary folder (the downloaded PDFs).
  virtual QString pastaTemporaria() = 0;
  // Merges the PDFs, in order, into one file of that name in the temporary folder and
  // opens it with the desktop's program for it.
  virtual void abrirPdfs(const QStringList& arquivos, const QString& nome) = 0;
};

// The MDF-e of the session's CLAUSULA_IN key 1, filled with `ids` first.
QList<MDFeSelecionado> lerMDFeSelecionados(data::Session& s, const QList<double>& ids);
// The ticked MDF-e of the page (selecionarMDFe).
QList<MDFeSelecionado> selecionarMDFe(JanelaMDFe& janela);

}  // namespace mdfe
