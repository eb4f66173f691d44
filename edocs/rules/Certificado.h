#pragma once

// The certificate's expiry as the manager reports it, and the manager's numbering
// setting.

#include <QDate>
#include <QString>
#include <QVariant>

namespace edocs {

struct AvisoCertificado {
  QString texto;            // lblInfoCertificado; empty when there is nothing to warn
  QString dataCertificado;  // lblInfoDataCertificado: the expiry as the manager sent it
  bool vermelho = false;    // the expiry shown in red
  QString erro;             // the error box's text when the answer cannot be read
};

// The answer of the expiry request ("DD/MM/YYYY HH24:MI:SS", or empty when the manager
// has no certificate) against the server's date. The warning period is
// qtdDiasNotificacao, 50 days when null: fewer days left than that (and more than
// none) warn "Faltam n Dia(s) …", none left "… Vence Hoje!", an expired one
// "… expirou!"; the period itself or more leaves the strip empty.
AvisoCertificado avaliarVencimentoCertificado(const QString& resposta, const QDate& hoje,
                                              const QVariant& qtdDiasNotificacao);

// The value of "NumeroAutomatico" among the name=value lines of a GetConfig answer (the
// name without regard to case); empty when absent.
QString numeroAutomatico(const QString& respostaConfiguracao);

}  // namespace edocs
