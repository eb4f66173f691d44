#pragma once

// What the MDF-e runs get from the document manager's MDF-e page besides their
// edocs::Execucao (the session, the manager's client, the progress log): the processed
// rows ticked again, and the status display with its cool-down and the mode combo
// ("Normal", "Contingência") it sets. The page implements it; tests implement it with a
// recorder. What the page reads or asks for a run (the ticked MDF-e, the mode, the typed
// reason, the justification, the driver, the folder) is handed to the run as values.

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Session;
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

  // Reopens the page's query and ticks the processed rows again.
  virtual void marcarSelecionadosMDFe(const QList<MDFeSelecionado>& processados) = 0;

  // The mode combo as the status sets it: 0 "Normal", 1 "Contingência", and the
  // contingency reason's group shown or hidden.
  virtual void setIndiceModoMDFe(int indice) = 0;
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
};

// The MDF-e of the session's CLAUSULA_IN key 1, filled with `ids` first.
QList<MDFeSelecionado> lerMDFeSelecionados(data::Session& s, const QList<double>& ids);

}  // namespace mdfe
