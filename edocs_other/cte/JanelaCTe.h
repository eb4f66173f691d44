#pragma once

// What the CT-e runs get from the document manager window besides what every document
// run gets (edocs::JanelaEdoc: the session, the manager's client, the log and the
// messages): the ticked CT-e, the CT-e mode combo and its contingency reason, the status
// display with its cool-down, and the cancellation dialog. The window's CT-e page
// implements it; tests implement it with a recorder.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "edocs_other/cte/ModoEmissaoCTe.h"

namespace data {
class Session;
}
namespace edocs {
class JanelaEdoc;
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

  virtual edocs::JanelaEdoc& edoc() = 0;

  // The ids of the ticked rows of the CT-e page (or the trip page).
  virtual QList<double> idsMarcados() = 0;
  // Reopens the page's query and ticks the processed rows again.
  virtual void marcarSelecionadosCTe(const QList<CTeSelecionado>& processados) = 0;

  // The mode combo: its index (-1 none) and the typed contingency reason.
  virtual int indiceModoCTe() = 0;
  virtual void setIndiceModoCTe(int indice) = 0;
  virtual QString motivoContingenciaSelecionado() = 0;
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

  // The trip of the romaneio the page follows has CT-e (Q_VerificaFat_NFe_CTe has a row).
  virtual bool viagemDoRomaneio() { return false; }
  // The window runs without control of the fiscal document (FSemControle, set by its
  // caller).
  virtual bool semControleFiscal() { return false; }

  // The cancellation dialog: false when not confirmed; else the typed justification.
  virtual bool dialogoCancelamento(QString& justificativa) = 0;
  // The DACTE previews: the folder the manager's PDFs are downloaded to, the merged file
  // `nome` of them opened for the user, and the conference copies of the CT-e the manager
  // does not print (not authorised), shown.
  virtual QString pastaTemporaria() { return {}; }
  virtual void abrirPdfs(const QStringList& /*arquivos*/, const QString& /*nome*/) {}
  virtual void mostrarConferencia(const QList<double>& /*ids*/) {}
};

// The selected CT-e of the session's CLAUSULA_IN key 1, filled with `ids` first.
QList<CTeSelecionado> selecionarCTe(JanelaCTe& janela);
QList<CTeSelecionado> lerCTeSelecionados(data::Session& s, const QList<double>& ids);

}  // namespace cte
