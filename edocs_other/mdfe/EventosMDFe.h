#pragma once

// The events of an authorised MDF-e (cancellation, closing, inclusion of a driver) and
// its outputs (e-mail, XML export, PDF preview) on the MDF-e page of the document
// manager. Each event runs in one unit of work on the shared session that is committed
// only after the manager accepted the event:
// - cancellation: the MDF-e goes to "P" (committed at once) before its request; accepted
//   (135) stores protocol, justification, user and "C", then the cancellation's XML and
//   date; refused, back to "A" with the manager's message; no answer, the manager's error
//   answer or an answer that cannot be read: rolled back, then the key is consulted and
//   what the manager holds is recorded (cancelled, still authorised, or "P" for the
//   Resolve);
// - closing: accepted, the MDF-e is read back from the manager and stored "E";
// - driver: the driver's row is written in the unit and committed after the manager
//   accepted the event.
// An event the manager accepted whose commit the database does not confirm is reported
// in doubt, in red and in the error box, naming the key to consult (Resolve).
// The page checks the rights the NF-e cancellation checks before the events and the
// e-mail, asks its questions and opens its dialogs; the runs hand back the messages
// (warnings and error boxes) for it to show.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/mdfe/JanelaMDFe.h"

namespace mdfe {

// A run over the ticked MDF-e: a failure ticks them again and ends in red (an empty red
// line, then the message).
void naSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                   const QList<MDFeSelecionado>& selecao, const std::function<void()>& passos);

// The cancellation's check: only authorised (or closed) MDF-e, something ticked.
edocs::Verificacao verificaSelecaoCancelamentoMDFe(const QList<MDFeSelecionado>& selecao);
// "Cancela" after the page's rights, check, question, dialog and justification: the
// status, each ticked MDF-e, the rows ticked again; the messages to show come back.
QList<edocs::Recusa> cancelarSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                         const QList<MDFeSelecionado>& selecao,
                                         const QString& justificativa);
// One MDF-e; its messages are added to `mensagens`. Throws edocs::ErroEdoc after a
// failure of its request.
void cancelarMDFe(const edocs::Execucao& e, double id, const QString& justificativa,
                  QList<edocs::Recusa>& mensagens);

// "Encerra": something ticked.
edocs::Verificacao verificaSelecaoEncerramentoMDFe(const QList<MDFeSelecionado>& selecao);
// "Encerra" after the page's rights, question and check: the status, each ticked MDF-e,
// the rows ticked again; the messages to show come back.
QList<edocs::Recusa> encerrarSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                         const QList<MDFeSelecionado>& selecao);
void encerrarMDFe(const edocs::Execucao& e, double id, QList<edocs::Recusa>& mensagens);

// "Inserir Condutor" after the page's rights and driver search: the employee `codigo`
// included as driver in each ticked MDF-e (the `ids`); the messages to show come back.
QList<edocs::Recusa> inserirCondutorMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                         const QString& codigo, const QList<double>& ids);

// "Reenvia": only authorised or cancelled MDF-e, something ticked.
edocs::Verificacao verificaSelecaoEmailMDFe(const QList<MDFeSelecionado>& selecao);
// "Reenvia" after the page's rights, check and question: the e-mail of each ticked MDF-e
// to the billing addresses of the addressees of its documents and of its issuer.
void reenviarEmailMDFe(const edocs::Execucao& e, const QList<MDFeSelecionado>& selecao);
// The billing addresses an MDF-e's e-mail goes to, distinct, in order.
QStringList emailsMDFe(data::Session& s, double id);

// "Exporta": only authorised or cancelled MDF-e, something ticked.
edocs::Verificacao verificaSelecaoExportaXMLMDFe(const QList<MDFeSelecionado>& selecao);
// "Exporta" after the page's check, question and folder: the XML of each ticked MDF-e
// into `pasta` as {key}.xml. A failure ends the run in red; its error box comes back.
edocs::Verificacao exportarXmlSelecaoMDFe(const edocs::Execucao& e,
                                          const QList<MDFeSelecionado>& selecao,
                                          const QString& pasta);
// One MDF-e's XML; throws "Problemas ao exportar XML!" with its reason.
void exportarXmlMDFe(const edocs::Execucao& e, const QString& chave, const QString& pasta);

// "Observações" of the page: something ticked, all ticked in typing.
edocs::Verificacao verificaSelecaoObservacaoMDFe(const QList<MDFeSelecionado>& selecao);
// The observations of an MDF-e.
QString observacaoMDFe(data::Session& s, double id);

// "Preview": something ticked.
edocs::Verificacao verificaSelecaoImpressaoMDFe(const QList<MDFeSelecionado>& selecao);
// "Preview" after its check: the PDFs of the printable MDF-e (closed, authorised or
// cancelled, or sent in contingency) downloaded into `pasta`, for the page to merge into
// `nome` and open, with the messages to show before; a download that fails ends the run
// in red with nothing to open.
struct PreviewMDFe {
  QStringList arquivos;
  QString nome;
  QList<edocs::Recusa> mensagens;
};
PreviewMDFe previewMDFe(const edocs::Execucao& e, const QList<MDFeSelecionado>& selecao,
                        const QString& pasta);

}  // namespace mdfe
