#include "tests/support/FakeParceiro.h"

#include "tests/support/FakeServicoViagem.h"

#include <atomic>
#include <memory>

namespace fake {

Resposta json(const std::string& corpo, int status) {
  Resposta r;
  r.status = status;
  r.tipo = "application/json; charset=utf-8";
  r.corpo = corpo;
  return r;
}

namespace {
bool terminaCom(const std::string& s, const std::string& fim) {
  return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}
}  // namespace

void simularProvedorViagem(FakeManager& f) {
  auto contador = std::make_shared<std::atomic<int>>(0);
  auto soap = std::make_shared<std::atomic<int>>(0);
  f.responder([contador, soap](const Requisicao& r) {
    // The SOAP trip service lives beside the REST providers.
    if (ehSoap(r)) return atenderServicoViagem(r, ++*soap);
    const int n = ++*contador;
    const std::string caminho = r.alvo.substr(0, r.alvo.find('?'));
    if (r.metodo == "POST" && (terminaCom(caminho, "/auth/login") || terminaCom(caminho, "/token")))
      return json("{\"token\":\"tok-" + std::to_string(n) + "\",\"access_token\":\"tok-" +
                  std::to_string(n) + "\",\"token_type\":\"bearer\"}");
    if (terminaCom(caminho, "/release"))
      return r.metodo == "GET" ? json("{\"status\":\"DONE\"}") : json("{}", 202);
    return json("{\"success\":\"true\",\"data\":\"" + std::to_string(n) + "\"}");
  });
}

}  // namespace fake
