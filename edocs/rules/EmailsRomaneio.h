// The e-mails of the manifest page after a send and after an e-mail resend: the carriers'
// lists of invoices and the customers' expedition files. They belong to the other
// electronic documents, which build on this library; the module installs them. Until then
// nothing is sent.
#pragma once

#include <QList>
#include <functional>

#include "edocs/rules/ContextoEdoc.h"

using EmailsRomaneio = std::function<void(edocs::JanelaEdoc&, const QList<edocs::NFeSelecionada>&)>;

void InstalaEmailsRomaneio(EmailsRomaneio emails);
// Runs the installed e-mails on the selection read again (its situations as they are now),
// only while the manifest page is shown.
void enviarEmailsRomaneio(edocs::JanelaEdoc& janela);
