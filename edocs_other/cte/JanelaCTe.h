#pragma once

// What the CT-e runs get from the document manager's CT-e page besides their
// edocs::Execucao (the session, the manager's client, the progress log): the processed
// rows ticked again, and the status display with its cool-down and the mode combo it
// sets. The page implements it; tests implement it with a recorder. What the page reads
// for a run (the ticked CT-e, the mode, the typed reason) is handed to the run as values.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "edocs_other/cte/ModoEmissaoCTe.h"

namespace data {
class Session;
}
namespace cte {

// One row of the selected CT-e (the ids under CLAUSULA_IN key 1).
struct CTeSelecionado {
  double id_cte = 0;
  QString serie;
  QString especie;
  QVariant numero_documento;
  QString situacao;
  QString chave_acesso;
  int forma_emissao = 1;
  int tomador_papel = 0;
  int codigo_empresa = 0;
  int fechado = 0;
  int documento_manual = 0;
  int documento_emitido_fora_sistema = 0;
  int cte_importado_terceiro = 0;  // null reads as 0
  QString numeroTexto() const { return numero_documento.toString(); }
};

class JanelaCTe {
 public:
  virtual ~JanelaCTe() = default;

  // Reopens the page's query and ticks the processed rows again.
  virtual void marcarSelecionadosCTe(const QList<CTeSelecionado>& processados) = 0;

  // The mode combo as the status and the manager's configuration set it: its index (-1
  // none), and the contingency reason's group shown or hidden.
  virtual int indiceModoCTe() = 0;
  virtual void setIndiceModoCTe(int indice) = 0;
  virtual void mostrarMotivoContingencia(bool visivel) = 0;

  // The status button (disabled while a request runs and during its cool-down), the
  // cool-down timer (which enables the button again when it fires) and the labels.
  virtual bool statusHabilitado() = 0;
  virtual void setStatusHabilitado(bool habilitado) = 0;
  virtual void iniciarEsperaStatus() = 0;
  virtual void mostrarStatus(const StatusCTe& status) = 0;
  virtual void mostrarAmbiente(const QString& ambiente) = 0;
  // An expired certificate in an answer: shown on the window's failure panel; true when
  // it was.
  virtual bool verificaCertificadoVencido(const QString& resposta) = 0;
};

// The selected CT-e of the session's CLAUSULA_IN key 1, filled with `ids` first.
QList<CTeSelecionado> lerCTeSelecionados(data::Session& s, const QList<double>& ids);

}  // namespace cte
