/*
 * Fills the table of partner calls with three adapters, which turn the manager's arguments into
 * the form the trip and traceability rules take. The two trip adapters pair a protocol number with
 * a text, while the traceability one returns nothing and reports through an error dialog.
 */
#include "integrations/hooks/ParceirosNFeIntegracoes.h"

#include "integrations/rules/ravex/IntegracaoMonitoramento.h"
#include "integrations/rules/safetrace/IntegracaoSafeTrace.h"
#include "platform/widgets/Dialogs.h"

namespace {

edocs::RetornoParceiro enviaViagem(data::Session& sessao, qlonglong romaneio, int empresa) {
  QString envio, retorno;
  // Stays -1 unless the send changes it, the same number the cancel adapter returns when it gives
  // up early.
  int protocolo = -1;
  const QString texto =
      ravex::EnviaViagemRavex(sessao, envio, retorno, protocolo, empresa, double(romaneio), true);
  return {protocolo, texto};
}

// The manager passes the manifest's number as the identifier and an empty CNPJ.
edocs::RetornoParceiro cancelaViagem(data::Session& sessao, const QString& protocoloEnvio,
                                     qlonglong romaneio, int empresa) {
  // Surrounding blanks are tolerated, but an empty or non-numeric protocol stops here, before the
  // service is called: " 123 " gives 123, while "12a" returns -1 with the message.
  bool ok = false;
  const int idViagem = protocoloEnvio.trimmed().toInt(&ok);
  if (!ok)
    return {-1, QStringLiteral("Falha no envio do XML. Erro: o romaneio não tem o protocolo da "
                               "viagem enviada")};
  QString retorno;
  int protocolo = -1;
  const QString texto = ravex::CancelaViagemRavex(sessao, idViagem, QString::number(romaneio),
                                                  QString(), empresa, retorno, protocolo, true);
  return {protocolo, texto};
}

// The traceability library configured for this installation, loaded once per manifest.
void integraSafeTrace(data::Session& sessao, qlonglong romaneio, int empresa) {
  // A local object, so the transport lasts exactly as long as this one send.
  safetrace::TransporteBiblioteca transporte(safetrace::TransporteBiblioteca::caminhoConfigurado());
  safetrace::IntegraSafeTrace(sessao, transporte, true, double(romaneio), empresa,
                              [](const QString& aviso) { widgets::Dialogs::error(aviso); });
}

}  // namespace

edocs::ParceirosNFe parceirosNFeIntegracoes() {
  edocs::ParceirosNFe p;
  p.enviarViagem = &enviaViagem;
  p.cancelarViagem = &cancelaViagem;
  p.integrarSafeTrace = &integraSafeTrace;
  return p;
}
