#include "tests/support/FakeParceiro.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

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

namespace {

// Trafegus: the look-ups find what was registered before, registrations answer their
// code, a trip its code, a status change 201.
struct Trafegus {
  std::mutex m;
  std::set<std::string> registrados;
};

bool trafegus(Trafegus& t, const Requisicao& r, const std::string& caminho, int n, Resposta& resposta) {
  const std::string raiz = "/trafegus/";
  const auto pos = caminho.find(raiz);
  if (pos == std::string::npos) return false;
  const std::string resto = caminho.substr(pos + raiz.size());
  const std::string tipo = resto.substr(0, resto.find('/'));
  const std::string numero = std::to_string(n);
  if (tipo == "viagem") {
    if (r.metodo == "POST") resposta = json("{\"cod_viagem\":" + numero + "}");
    else resposta = json("{\"mensagem\":\"Status da viagem alterado\"}", 201);
    return true;
  }
  static const std::pair<const char*, const char*> codigos[] = {
      {"veiculo", "codigo_veiculo"}, {"motorista", "codigo_motorista"},
      {"ajudante", "codigo_embarcador"}, {"transportador", "codigo_transportador"}};
  for (const auto& [nome, codigo] : codigos) {
    if (tipo != nome) continue;
    std::lock_guard lock(t.m);
    if (r.metodo == "POST") {
      t.registrados.insert(tipo);
      resposta = json(std::string("{\"") + codigo + "\":\"" + numero + "\"}");
    } else if (t.registrados.count(tipo)) {
      resposta = json("{\"codigo\":\"" + numero + "\"}");
    } else {
      resposta = json("{\"mensagem\":\"Registro não encontrado\"}", 404);
    }
    return true;
  }
  return false;
}

}  // namespace

void simularProvedorViagem(FakeManager& f) {
  auto contador = std::make_shared<std::atomic<int>>(0);
  auto t = std::make_shared<Trafegus>();
  f.responder([contador, t](const Requisicao& r) {
    const int n = ++*contador;
    const std::string caminho = r.alvo.substr(0, r.alvo.find('?'));
    Resposta resposta;
    if (trafegus(*t, r, caminho, n, resposta)) return resposta;
    if (r.metodo == "POST" && (terminaCom(caminho, "/auth/login") || terminaCom(caminho, "/token")))
      return json("{\"token\":\"tok-" + std::to_string(n) + "\",\"access_token\":\"tok-" +
                  std::to_string(n) + "\",\"token_type\":\"bearer\"}");
    if (terminaCom(caminho, "/release"))
      return r.metodo == "GET" ? json("{\"status\":\"DONE\"}") : json("{}", 202);
    if (terminaCom(caminho, "/revert")) return json("{\"status\":\"REVERTED\"}");
    return json("{\"success\":\"true\",\"data\":\"" + std::to_string(n) + "\"}");
  });
}

}  // namespace fake
