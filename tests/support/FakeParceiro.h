#pragma once

// A fake trip-monitoring provider on 127.0.0.1, over the fake peer of the tests
// (FakeManager: requests recorded as they arrived, answers from a script).

#include <string>

#include "tests/support/FakeManager.h"

namespace fake {

// Answers as a provider that accepts everything: a login (POST to a path ending in
// "/auth/login", or a password grant "/token") answers a new token ({"token": …} and
// {"access_token": …}); a release request answers 202; a release look-up answers
// {"status":"DONE"}; a release reversal {"status":"REVERTED"}; under "/trafegus/" the
// look-ups of vehicles, drivers, helpers and carriers find what was registered before
// (else 404), registrations answer their code, a trip its "cod_viagem" and a status
// change 201; under "/roteirizador/" a GET answers one route of the truck "QRS-4E56"
// (12345 m), a GET ending in "/itens" the orders 7371 and 7372, a PUT a cancellation;
// under "/ravex/" an invoiced trip is found by its identifier
// (".../viagens-faturadas/identificador/{id}") once it was sent and a delivery by its
// reference point (".../{trip}/entregas/ponto/{point}") once it was sent under that trip,
// else 404 {"success":false}, a carrier look-up (".../transportadoras/...") finds
// {"success":true,"id":"TR-<n>"}, and every send answers {"success":true,"data":"RX-<n>"};
// anything else {"success":"true","data":"<n>"} with n the number of the
// request. A SOAP call (SOAPAction header) is answered by the fake trip service
// (FakeServicoViagem.h).
void simularProvedorViagem(FakeManager& f);
// The same provider as a script, for a test that answers some requests itself first.
FakeManager::Roteiro provedorViagem();

// A fake payment-link checkout (paths under "/checkout"): a POST to ".../token" answers a
// bearer token for an hour; a POST to ".../links" creates link L<n> of the body's price
// ({"id","shortUrl","price","expirationDate"}), a PUT or GET of ".../links/{id}" answers
// that link, a DELETE 204; ".../links/{id}/payments" answers one paid order "O-{id}" of
// the link's price; a GET of ".../orders/{number}" answers an authorised payment of
// 10000 cents; a PUT of ".../capture" answers {"status":2} and of ".../void"
// {"status":5}. A request without "Authorization" gets 401.
void simularCheckout(FakeManager& f);
fake::Resposta atenderCheckout(const Requisicao& r);

// A fake webhook (paths under "/webhook"): every request with basic authentication
// answers {"status":"OK","message":"Reclassificação recebida"}, one without 401.
fake::Resposta atenderWebhook(const Requisicao& r);

// The demo's partner: "/checkout..." the checkout, "/webhook..." the webhook, anything
// else the trip provider.
void simularParceiros(FakeManager& f);

// A JSON answer of the given status.
Resposta json(const std::string& corpo, int status = 200);

}  // namespace fake
