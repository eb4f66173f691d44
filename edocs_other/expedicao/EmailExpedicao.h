#pragma once

// The e-mails of shipped invoices, queued as notification rows for the outside mailer:
// the customer's expedition file (enviarArquivoExpedicaoEmail), attached to one notification
// per billing address of the customer, and the carrier's list of the invoices of each
// manifest it carries (EnviarEmailTransportadora). Both run after the send and the e-mail
// resend of the manifest page, write their progress to the window's log and raise nothing.
//
// A notification and its attachment are written in one unit of work: a mail is never
// queued without its file. The order number of the expedition e-mail is the mailed
// invoice's own; the company and the notification's key of a carrier e-mail are those of
// the group's own invoices.

#include <QList>
#include <QString>

#include "edocs/rules/ContextoEdoc.h"

namespace expedicao {

// What a run of the expedition files leaves: 1 when the last invoice's file was made and
// queued, and whether the company's auto-text was found.
struct EstadoExpedicao {
  int FcontrolaExibicaoMSGExpedicao = 0;
  bool vExisteAutoTexto = false;
};

// The invoices (the selection of the manifest page); the files are made in `pastaTemporaria`
// (a private folder of the run when empty) and removed after they were queued.
EstadoExpedicao enviarArquivoExpedicaoEmail(edocs::JanelaEdoc& janela,
                                            const QList<edocs::NFeSelecionada>& notas,
                                            const QString& pastaTemporaria = {});

// The carrier e-mails of the manifests of the authorised invoices of the selection, at
// most 10 invoices to an e-mail ("CONTINUE..." when the manifest has more).
void EnviarEmailTransportadora(edocs::JanelaEdoc& janela,
                               const QList<edocs::NFeSelecionada>& notas);

}  // namespace expedicao
