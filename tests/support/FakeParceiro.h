#pragma once

// A fake trip-monitoring provider on 127.0.0.1, over the fake peer of the tests
// (FakeManager: requests recorded as they arrived, answers from a script).

#include <string>

#include "tests/support/FakeManager.h"

namespace fake {

// Answers as a provider that accepts everything: a login (POST to a path ending in
// "/auth/login", or a password grant "/token") answers a new token ({"token": …} and
// {"access_token": …}); a release request answers 202; a release look-up answers
// {"status":"DONE"}; anything else {"success":"true","data":"<n>"} with n the number of
// the request. A SOAP call (SOAPAction header) is answered by the fake trip service
// (FakeServicoViagem.h).
void simularProvedorViagem(FakeManager& f);

// A JSON answer of the given status.
Resposta json(const std::string& corpo, int status = 200);

}  // namespace fake
