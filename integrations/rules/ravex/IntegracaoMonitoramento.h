#pragma once

// The SOAP trip service's send and cancel of one shipping manifest (the Ravex trip
// service, integration layout "R"). Both read the company's parameters themselves and,
// apart from a failure to read them, raise nothing: they return the message text and set
// the protocol, the answer's Id (-1 until an answer came; below 1 a refusal).
//
// The wire's decimals come from a locale-free formatter; nothing of the application's
// number format is touched.

#include <QString>

#include "platform/net/HttpClient.h"

namespace data {
class Session;
}

namespace ravex {

// The transport's time-outs of both steps (ZORVA_VIAGEM_SOAP_CONNECT_TIMEOUT and
// ZORVA_VIAGEM_SOAP_TIMEOUT, in seconds, override the defaults).
net::Timeouts TimeoutsViagemSoap();

// Builds the manifest's trip, keeps the copies of the request (its password empty) and of
// the answer, calls ImportarViagem and, with `atualiza`, records the outcome in the
// manifest: "A" with date, user and protocol for an Id of 1 or more, else "P".
// Result: Id + " - " + Mensagem, "" when the integration is off or of another layout,
// a settings message when one is missing, or "Falha no envio do XML. Erro: " + text.
QString EnviaViagemRavex(data::Session& sessao, QString& copiaEnvio, QString& copiaRetorno,
                         int& protocolo, int codigoEmpresa, double sequencialRomaneio,
                         bool atualiza, net::Timeouts timeouts = TimeoutsViagemSoap());

// Cancels the trip `idViagem` at the service; with `atualiza`, an answer Id of 1 or more
// marks the manifest `identificador` "C" with date and user. The identifier is read as
// the manifest's number before the service is called, so that a trip is never cancelled
// there without being marked here.
QString CancelaViagemRavex(data::Session& sessao, int idViagem, const QString& identificador,
                           const QString& cnpj, int codigoEmpresa, QString& copiaRetorno,
                           int& protocolo, bool atualiza,
                           net::Timeouts timeouts = TimeoutsViagemSoap());

// The two updates of the manifest row.
void AtualizaRomaneioEnvioMonitoramento(data::Session& sessao, const QString& copiaEnvio,
                                        const QString& copiaRetorno, int protocolo,
                                        double sequencialRomaneio);
// Runs only for a protocol of 1 or more: a refused cancel leaves the row as it was.
void AtualizaRomaneioCancelamentoMonitoramento(data::Session& sessao, int protocolo,
                                               double sequencialRomaneio);

}  // namespace ravex
