#pragma once

// The NFS-e service of the fake manager that plays a whole emission manager
// (FakeManager::simularManager). A send registers each RPS of its TX2 text (numbers,
// series and integration ids read from its "INCLUIRRPS" groups) under a handle of its own
// and answers one "handle{d}RPS registrado" line per RPS, or the manager's
// "EspdManNFSeJaExiste" line, naming rps(N) and série(S), for an RPS the company sent
// before; a resolve of a handle authorises its RPS (protocol and date of its own);
// consultations by handle, integration id or CNPJ, number and series answer the RPS's
// fields in the order the client asks for them (or "Nenhum registro encontrado"); a
// discard forgets the RPS; an e-mail answers "OK,E-mail enviado para {address}"; a print
// answers the address of a numbered RPS's PDF, or "OK" when the manager prints it itself.

#include <memory>
#include <string>

#include "tests/support/FakeManager.h"

namespace fake {

struct EstadoNFSe;
std::shared_ptr<EstadoNFSe> novoEstadoNFSe();
// One request under /ManagerAPIWeb/nfse/ (`operacao` is what follows it), on the state the
// caller keeps locked.
Resposta servicoNFSe(EstadoNFSe& e, const Requisicao& r, const std::string& operacao,
                     const std::string& d);

}  // namespace fake
