#pragma once

// A fake SOAP trip service over the fake peer of the tests: it reads the operation element
// by its local name, whatever the prefixes, and answers a SOAP 1.1 envelope in the
// namespace the request's operation element used. ImportarViagem and CancelarViagem are
// answered as a service that accepts everything; any operation can be given a scripted
// result.

#include <map>
#include <optional>
#include <string>

#include "tests/support/FakeManager.h"

namespace fake {

// The answer envelope of an operation: <Op>Response / <Op>Result with Id, Mensagem and
// Identificador, in the namespace `ns`.
Resposta retornoSoap(const std::string& ns, const std::string& operacao, int id,
                     const std::string& mensagem, const std::string& identificador);
// The answer envelope of any operation: <Op>Response in the namespace `ns`, holding
// <Op>Result with this inner XML, or nothing when there is no result.
Resposta respostaSoap(const std::string& ns, const std::string& operacao,
                      const std::optional<std::string>& resultado);
// The operation element of a request body (the first element of soap:Body): its local
// name and the namespace it is in; empty when the body is no SOAP envelope.
struct OperacaoSoap {
  std::string nome, ns;
};
OperacaoSoap operacaoSoap(const std::string& corpo);
// A service whose every operation answers the result scripted for it (inner XML of the
// result element; nullopt: a response without one). An operation not scripted gets a
// fault.
void roteirizarServicoViagem(FakeManager& f,
                             std::map<std::string, std::optional<std::string>> resultados);

// A soap:Fault with this faultstring, status 500.
Resposta faultSoap(const std::string& faultstring);

// The text of the first element with this local name in a request body ("" when none).
std::string elementoSoap(const std::string& corpo, const std::string& local);

// True when the request is a SOAP call (it carries a SOAPAction header).
bool ehSoap(const Requisicao& r);
// The answer of a service that accepts everything: ImportarViagem gets the trip id
// 1000 + n (n the number of the SOAP call) with "Viagem importada" and the request's
// Identificador; CancelarViagem gets its IdViagem back with "Viagem cancelada". Any other
// body gets a fault.
Resposta atenderServicoViagem(const Requisicao& r, int n);
void simularServicoViagem(FakeManager& f);

}  // namespace fake
