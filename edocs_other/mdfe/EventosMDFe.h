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
// The events and outputs check the rights the NF-e cancellation checks.

#include <QList>
#include <QString>

#include "edocs_other/mdfe/JanelaMDFe.h"

namespace mdfe {

// "Cancela" on the MDF-e page: rights, selection, question, dialog, each ticked MDF-e.
void cancelarMDFeFacade(JanelaMDFe& janela);
bool verificaSelecaoCancelamentoMDFe(JanelaMDFe& janela, const QList<MDFeSelecionado>& selecao);
// One MDF-e; throws edocs::ErroEdoc after a failure of its request.
void cancelarMDFe(JanelaMDFe& janela, double id, const QString& justificativa);

// "Encerra" on the MDF-e page.
void encerrarFacade(JanelaMDFe& janela);
void encerrarMDFe(JanelaMDFe& janela, double id);

// "Inserir Condutor": the driver chosen in the search, included in each ticked MDF-e.
void inserirCondutorMDFe(JanelaMDFe& janela);

// "Reenvia": the e-mail of each ticked authorised or cancelled MDF-e to the billing
// addresses of the addressees of its documents and of its issuer.
void reenviarEmailMDFeFacade(JanelaMDFe& janela);
// The billing addresses an MDF-e's e-mail goes to, distinct, in order.
QStringList emailsMDFe(data::Session& s, double id);

// "Exporta": the XML of each ticked authorised or cancelled MDF-e into the chosen folder
// as {key}.xml.
void exportarXmlMDFeFacade(JanelaMDFe& janela);
void exportarXmlMDFe(JanelaMDFe& janela, const QString& chave, const QString& pasta);

// "Observações" of the page: the observations of the first ticked MDF-e, only while all
// ticked are in typing; false after the warning.
bool observacaoMDFe(JanelaMDFe& janela, double& id, QString& texto);

// "Preview": the PDFs of the ticked printable MDF-e (closed, authorised or cancelled,
// or sent in contingency) merged into one and opened.
void previewMDFe(JanelaMDFe& janela);

}  // namespace mdfe
