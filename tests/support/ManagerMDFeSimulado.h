#pragma once

// The MDF-e service of the fake manager that plays a whole emission manager
// (FakeManager::simularManager): every MDF-e it is told of keeps its situation,
// protocols and dates between requests, so that a manifest can be sent, consulted,
// resolved, closed, cancelled, given a driver, mailed, exported and printed in any order.
// The status, mode and certificate requests of /mdfe/ are the whole manager's; the mode it
// is in decides the send: in contingency an MDF-e is only registered (the answer carries
// 999 and the key first), and a resolve once the manager is back in normal mode
// authorises it.

#include <functional>
#include <optional>
#include <string>

#include "tests/support/FakeManager.h"

namespace fake {

// Answers the MDF-e requests ("/ManagerAPIWeb/mdfe/..." but its status and modes, and the
// PDFs "/pdf/mdfe-{key}.pdf" it gives the address of); nothing for any other request.
// `porta` is the fake's port, for the PDFs' addresses; `modo` answers the manager's mode
// of emission as it was last set ("Normal" when not given). Not thread-safe: the caller
// holds its lock around each call.
using ServicoSimulado = std::function<std::optional<Resposta>(const Requisicao&)>;
ServicoSimulado servicoMDFeSimulado(const std::string& delimitador, int porta,
                                    std::function<std::string()> modo = {});

// A consultation line of an MDF-e: protocol, key, cstat, motive, situation, e-mail flag,
// addresses, cancellation date, authorisation date, number, series, cancellation
// protocol, closing date, closing protocol.
std::string linhaMDFe(const std::string& protocolo, const std::string& chave,
                      const std::string& cstat, const std::string& motivo,
                      const std::string& situacao, const std::string& dataAutorizacao,
                      const std::string& dataCancelamento = {},
                      const std::string& dataEncerramento = {},
                      const std::string& protocoloEncerramento = {}, const std::string& d = "|");

}  // namespace fake
