#pragma once

// The NFS-e page of the document manager: service invoices sent to the city hall as RPS
// through the emission manager, consulted, resolved, discarded at the manager and
// e-mailed, and the status display of the page. Every run catches its own failures and
// writes them to the progress log in red; each change of an invoice's situation is
// committed on its own (the NF-e writers), so a failure later in a run keeps what was
// recorded before it.
//
// Send and resolve are refused, as for the NF-e, to a clerk who may only view invoices.
// An answer of the manager changes only an invoice of the run: a line whose integration id
// names another invoice, or that cannot be read, is logged and changes nothing.

#include <QList>
#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"

namespace nfse {

// What the NFS-e runs get from the window besides what every document run gets.
class JanelaNFSe {
 public:
  virtual ~JanelaNFSe() = default;

  virtual edocs::JanelaEdoc& edoc() = 0;
  // CLAUSULA_IN key 1 cleared and filled with the ticked rows of the page; the selection
  // read again.
  virtual QList<edocs::NFeSelecionada> selecionarNFSe() = 0;
  // The company's city and CNPJ (digits) of the window's parameters.
  virtual QString cidadeEmpresa() = 0;
  virtual QString cnpjEmpresa() = 0;
  // The printer choice shows the manager's default (its first item).
  virtual bool impressoraPadraoEscolhida() = 0;
  // The key dialog of an RPS the city registered (TF_eDocSetaChaveNFSe), modal.
  virtual void dialogoChaveNFSe(const QString& numeroRps) = 0;
  // The status button, and the status display of the page: "Produção", the mode combo on
  // its first item and disabled, no contingency motive, "-" for the services, the
  // cool-down timer stopped.
  virtual bool statusHabilitado() = 0;
  virtual void setStatusHabilitado(bool habilitado) = 0;
  virtual void mostrarStatusNFSe() = 0;
};

// One consultation line read: the answer, or why it cannot be applied.
struct RetornoNFSe {
  edocs::TRetornoManager retorno;
  QString problema;  // empty when the line was read
};

// nprotocolo, idintegracao, motivo, situacao, envemail, email, dtCancelamento,
// dtAutorizacao, nrps, serie, nprotcanc, separated by the delimiter. The situation word
// gives the local letter as for the NF-e; "REGISTRADA" and "PENDENTE" give D.
RetornoNFSe lerRetornoNFSe(const QString& linha, const QString& delimitador,
                           const edocs::DescreverSituacao& descrever = {});

// The answer applied to its invoice: A authorised, G denied, C cancelled, P processing,
// D discarded at the manager and back in typing.
void aplicarRetornoNFSe(JanelaNFSe& janela, const edocs::TRetornoManager& r);

// The manager's handle of the company's RPS of the invoice. Throws "NFSe não encontrada
// no Manager e-Doc! …" when the manager has none.
QString buscarHandleNFSe(JanelaNFSe& janela, double id);
// Discards the RPS at the manager; throws "Problemas ao descartar NFse do Manager e-Doc!"
// followed by the reason.
void descartarNFSe(JanelaNFSe& janela, double id);

// "Envia": the selection checked, the batch built, sent and answered, then the bank-slip
// step of the receivables (PassosReceber::gerenciarEnvioBoletos) and the rows ticked again.
void gerenciaEnvioNFSe(JanelaNFSe& janela);
// The batch: each invoice in processing with its RPS; one whose RPS cannot be written goes
// back to typing and leaves the selection (nothing is sent when none is left).
void montarLoteNFSe(JanelaNFSe& janela, QList<edocs::NFeSelecionada>& selecao);
// "Resolve": each invoice in processing consulted by its integration id, then by its RPS
// number and series, and its answer applied; one neither finds goes back to typing.
void gerenciaResolveNFSe(JanelaNFSe& janela);
void resolverNFSe(JanelaNFSe& janela, const QList<edocs::NFeSelecionada>& selecao);
// The status display (no request is made).
void consultarStatusServicoNFSe(JanelaNFSe& janela);
// "Reenvia": the e-mails of the authorised or cancelled invoices of the selection, after
// the question; gerenciaEnvioemailsNFSe sends them without check and question.
void gerenciaReenvioemailsNFSe(JanelaNFSe& janela);
bool verificaSelecaoReenviarEmailNFSe(JanelaNFSe& janela,
                                      const QList<edocs::NFeSelecionada>& selecao);
void gerenciaEnvioemailsNFSe(JanelaNFSe& janela, const QList<edocs::NFeSelecionada>& selecao);
void enviarEmailNFSe(JanelaNFSe& janela, double id, const QString& nome, const QString& numero,
                     const QVariant& entidade);

}  // namespace nfse
