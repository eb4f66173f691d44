/*
 * Plays the outside services a client talks to, as scripts for a FakeManager: trip providers, a
 * payment checkout and a webhook. A script takes one recorded request and returns its answer,
 * chosen from the method and from pieces of the path. Trip requests pass through a chain in which
 * each handler either fills the answer and returns true or declines and lets the next one try,
 * down to a general success answer. The trip state lives in objects shared with the installed
 * function, so each installation starts empty. The checkout's state is static and lasts as long as
 * the process.
 */
#include "tests/support/FakeParceiro.h"

#include "tests/support/FakeServicoViagem.h"

#include <atomic>
#include <cctype>
#include <map>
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
// The size test must come first: the subtraction is unsigned and would wrap for a text shorter
// than its ending.
bool terminaCom(const std::string& s, const std::string& fim) {
  return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
}
}  // namespace

namespace {
// Trafegus: the look-ups find what was registered before, registrations answer their
// code, a trip its code, a status change 201.
struct Trafegus {
  std::mutex m;
  // Holds kinds, not codes: after one POST of "veiculo", a look-up of any vehicle succeeds.
  std::set<std::string> registrados;
};

// True means `resposta` is filled; on false it is untouched and the caller goes on to the next
// handler. `n` is the caller's request number, used as the code in the answers.
bool trafegus(Trafegus& t, const Requisicao& r, const std::string& caminho, int n,
              Resposta& resposta) {
  const std::string raiz = "/trafegus/";
  const auto pos = caminho.find(raiz);
  if (pos == std::string::npos) return false;
  const std::string resto = caminho.substr(pos + raiz.size());
  // "veiculo/ABC" gives "veiculo"; without a slash, find returns npos and substr keeps the whole
  // rest.
  const std::string tipo = resto.substr(0, resto.find('/'));
  const std::string numero = std::to_string(n);
  if (tipo == "viagem") {
    if (r.metodo == "POST")
      resposta = json("{\"cod_viagem\":" + numero + "}");
    else
      resposta = json("{\"mensagem\":\"Status da viagem alterado\"}", 201);
    return true;
  }
  // Pairs the path's kind with the member that carries the code in the registration's answer. The
  // names don't follow from the kind ("ajudante" answers "codigo_embarcador"), so a new kind needs
  // its own row.
  static const std::pair<const char*, const char*> codigos[] = {
      {"veiculo", "codigo_veiculo"},
      {"motorista", "codigo_motorista"},
      {"ajudante", "codigo_embarcador"},
      {"transportador", "codigo_transportador"}};
  for (const auto& [nome, codigo] : codigos) {
    if (tipo != nome) continue;
    std::lock_guard lock(t.m);
    if (r.metodo == "POST") {
      t.registrados.insert(tipo);
      resposta = json(std::string("{\"") + codigo + "\":\"" + numero + "\"}");
    } else if (t.registrados.count(tipo)) {
      // The code is this request's number, not the one given at registration: a POST numbered 2
      // and a look-up numbered 5 answer "2" and "5".
      resposta = json("{\"codigo\":\"" + numero + "\"}");
    } else {
      resposta = json("{\"mensagem\":\"Registro não encontrado\"}", 404);
    }
    return true;
  }
  // An unknown kind under the prefix is declined, so it ends in one of the later answers of
  // `viagem`.
  return false;
}

// The Ravex router: the routes of a day (one route of the demo's truck), a route's
// orders (the demo's orders 7371 and 7372), and its cancellation.
bool roteirizador(const Requisicao& r, const std::string& caminho, int n, Resposta& resposta) {
  const std::string raiz = "/roteirizador/";
  const auto pos = caminho.find(raiz);
  if (pos == std::string::npos) return false;
  const std::string resto = caminho.substr(pos + raiz.size());
  // The method is tested before the path, so a PUT counts as a cancellation whatever its path ends
  // in.
  if (r.metodo == "PUT") {
    resposta = json("{\"success\":\"true\",\"data\":\"Roteirização cancelada\"}");
  } else if (terminaCom(resto, "/itens")) {
    resposta = json("{\"success\":\"true\",\"id\":" + std::to_string(n) +
                    ",\"data\":[{\"pedido\":{\"numero\":7371,\"ordemCarregamento\":1}},"
                    "{\"pedido\":{\"numero\":7372,\"ordemCarregamento\":2}}]}");
  } else {
    resposta =
        json("{\"success\":\"true\",\"id\":" + std::to_string(n) + ",\"data\":[{\"id\":\"R-" +
             std::to_string(n) +
             "\",\"distanciaAjustadaemMetros\":12345,\"veiculo\":{\"Placa\":\"QRS-4E56\"}}]}");
  }
  return true;
}

// The Ravex REST API: an invoiced trip is found by its identifier once it was sent, a
// delivery by its reference point once it was sent under that trip, a carrier always
// (by its document); every send answers {"success":true,"data":"<n>"}; a cancelled trip
// is forgotten.
struct Ravex {
  std::mutex m;
  std::map<std::string, std::string> viagens;  // identifier -> trip id
  std::set<std::string> entregas;              // trip id + "/" + reference point
};

// Finds the member only when it is written without blanks around the colon, and reads up to the
// next quote: {"identificador":"V1"} gives V1. An absent member gives an empty text.
std::string campoTexto(const std::string& corpo, const std::string& chave) {
  const std::string k = "\"" + chave + "\":\"";
  const auto i = corpo.find(k);
  if (i == std::string::npos) return {};
  const auto fim = corpo.find('"', i + k.size());
  return corpo.substr(i + k.size(), fim - i - k.size());
}

bool ravex(Ravex& x, const Requisicao& r, const std::string& caminho, int n, Resposta& resposta) {
  const auto pos = caminho.find("/ravex/");
  // Token requests are declined here so that the login answer in `viagem` serves them.
  if (pos == std::string::npos || terminaCom(caminho, "/token")) return false;
  // Skips the 6 characters of "/ravex" and keeps the slash after it, which the comparisons below
  // rely on: "/ravex/viagens-faturadas" leaves "/viagens-faturadas".
  const std::string resto = caminho.substr(pos + 6);
  const std::string numero = std::to_string(n);
  const std::string naoEncontrado = "{\"success\":false,\"message\":\"Registro não encontrado\"}";
  // One lock covers the whole choice, since the branches read and change both containers.
  std::lock_guard lock(x.m);
  auto depois = [&resto](const std::string& marca) {
    const auto i = resto.find(marca);
    return i == std::string::npos ? std::string() : resto.substr(i + marca.size());
  };
  if (r.metodo == "GET" && resto.rfind("/transportadoras/", 0) == 0) {
    resposta = json("{\"success\":true,\"id\":\"TR-" + numero + "\"}");
  } else if (r.metodo == "GET" && resto.rfind("/viagens-faturadas/identificador/", 0) == 0) {
    const auto v = x.viagens.find(depois("/identificador/"));
    resposta = v == x.viagens.end() ? json(naoEncontrado, 404)
                                    : json("{\"success\":true,\"data\":\"" + v->second + "\"}");
  } else if (r.metodo == "GET" && resto.find("/entregas/ponto/") != std::string::npos) {
    // 19 is the length of "/viagens-faturadas/", so "/viagens-faturadas/RX-3/entregas/ponto/P1"
    // gives the trip "RX-3". Together with the point it forms "RX-3/P1", the same key the
    // delivery's POST stores.
    const std::string viagem = resto.substr(19, resto.find("/entregas") - 19);
    resposta = x.entregas.count(viagem + "/" + depois("/entregas/ponto/"))
                   ? json("{\"success\":true,\"data\":\"" + numero + "\"}")
                   : json(naoEncontrado, 404);
  } else if (r.metodo == "PUT" && terminaCom(resto, "/cancelar") &&
             resto.rfind("/viagens-faturadas/", 0) == 0) {
    // A cancelled trip is no longer found by its identifier.
    const std::string viagem = resto.substr(19, resto.size() - 19 - 9);
    // The request names the trip id while the map is keyed by identifier, so the values are
    // searched. erase returns the next iterator, which keeps the loop valid after a removal.
    for (auto v = x.viagens.begin(); v != x.viagens.end();)
      v = v->second == viagem ? x.viagens.erase(v) : std::next(v);
    resposta = json("{\"success\":true,\"data\":\"Viagem cancelada\"}");
  } else {
    const std::string id = "RX-" + numero;
    // Stores the same id that is answered below, so a later look-up by identifier returns what the
    // sender was told. Sending an identifier again replaces its id.
    if (r.metodo == "POST" && resto == "/viagens-faturadas")
      x.viagens[campoTexto(r.corpo, "identificador")] = id;
    if (r.metodo == "POST" && terminaCom(resto, "/entregas")) {
      // Drops the 19 characters of the prefix and the 9 of "/entregas":
      // "/viagens-faturadas/RX-3/entregas" gives "RX-3".
      const std::string viagem = resto.substr(19, resto.size() - 19 - 9);
      x.entregas.insert(viagem + "/" + campoTexto(r.corpo, "pontoReferenciaId"));
    }
    resposta = json("{\"success\":true,\"data\":\"" + id + "\"}");
  }
  return true;
}

// The trip providers: the SOAP trip service, Trafegus, and the REST providers.
Resposta viagem(const std::shared_ptr<std::atomic<int>>& contador,
                const std::shared_ptr<std::atomic<int>>& soap, const std::shared_ptr<Trafegus>& t,
                const Requisicao& r, Ravex* rx = nullptr) {
  // SOAP requests have a count of their own, so they don't shift the numbers of the REST answers.
  if (ehSoap(r)) return atenderServicoViagem(r, ++*soap);
  // Look-ups and logins count too: a login numbered 1 followed by a trip's POST gives that trip
  // the code 2.
  const int n = ++*contador;
  const std::string caminho = r.alvo.substr(0, r.alvo.find('?'));
  Resposta resposta;
  // The handlers with a path prefix come before the tests on endings below, which would otherwise
  // take some of their requests.
  if (trafegus(*t, r, caminho, n, resposta)) return resposta;
  if (roteirizador(r, caminho, n, resposta)) return resposta;
  if (rx && ravex(*rx, r, caminho, n, resposta)) return resposta;
  // The token goes out under both names, for clients that read "token" and those that read
  // "access_token".
  if (r.metodo == "POST" && (terminaCom(caminho, "/auth/login") || terminaCom(caminho, "/token")))
    return json("{\"token\":\"tok-" + std::to_string(n) + "\",\"access_token\":\"tok-" +
                std::to_string(n) + "\",\"token_type\":\"bearer\"}");
  if (terminaCom(caminho, "/release"))
    return r.metodo == "GET" ? json("{\"status\":\"DONE\"}") : json("{}", 202);
  if (terminaCom(caminho, "/revert")) return json("{\"status\":\"REVERTED\"}");
  return json("{\"success\":\"true\",\"data\":\"" + std::to_string(n) + "\"}");
}

// The number of a JSON member written as a number or a text of digits ("" when absent).
std::string membro(const std::string& corpo, const std::string& chave) {
  // Skips blanks and an opening quote, then takes digits only: both "price":10050 and "price":
  // "10050" give 10050. A value that starts with another character gives an empty text.
  const std::string k = "\"" + chave + "\":";
  const auto i = corpo.find(k);
  if (i == std::string::npos) return {};
  std::size_t j = i + k.size();
  while (j < corpo.size() && (corpo[j] == ' ' || corpo[j] == '"')) ++j;
  std::size_t fim = j;
  while (fim < corpo.size() && std::isdigit(static_cast<unsigned char>(corpo[fim]))) ++fim;
  return corpo.substr(j, fim - j);
}

// The price is written as a bare JSON number, so an empty one becomes 0 to keep the text valid.
std::string link(const std::string& id, const std::string& preco) {
  return "{\"id\":\"" + id + "\",\"shortUrl\":\"https://checkout.exemplo/" + id +
         "\",\"price\":" + (preco.empty() ? "0" : preco) +
         ",\"expirationDate\":\"2099-12-31T23:59:59Z\"}";
}
}  // namespace

FakeManager::Roteiro provedorViagem() {
  // Held by shared_ptr because the state must outlive this call and be the same for every copy of
  // the returned function; atomics and mutexes can't be copied.
  auto contador = std::make_shared<std::atomic<int>>(0);
  auto soap = std::make_shared<std::atomic<int>>(0);
  auto t = std::make_shared<Trafegus>();
  auto rx = std::make_shared<Ravex>();
  return [contador, soap, t, rx](const Requisicao& r) {
    return viagem(contador, soap, t, r, rx.get());
  };
}

void simularProvedorViagem(FakeManager& f) { f.responder(provedorViagem()); }

Resposta atenderCheckout(const Requisicao& r) {
  // Shared by every fake in the process, so a test can't count on its first link being "L1".
  // Tokens draw on the same count: after "tok-1" the next link is "L2".
  static std::atomic<int> links{0};
  static std::mutex mutex;
  static std::map<std::string, std::string> precos;
  // Applies to the token request as well; only the header's presence is tested, not its value.
  if (!r.temCabecalho("Authorization")) return json("{\"message\":\"unauthorized\"}", 401);
  const std::string caminho = r.alvo.substr(0, r.alvo.find('?'));
  if (r.metodo == "POST" && terminaCom(caminho, "/token"))
    return json("{\"access_token\":\"tok-" + std::to_string(++links) +
                "\",\"token_type\":\"bearer\",\"expires_in\":3600}");
  if (terminaCom(caminho, "/capture")) return json("{\"status\":2}");
  if (terminaCom(caminho, "/void")) return json("{\"status\":5}");
  const auto l = caminho.find("/links");
  if (l != std::string::npos) {
    std::string resto = caminho.substr(l + 6);
    if (r.metodo == "POST" && resto.empty()) {
      const std::string id = "L" + std::to_string(++links);
      std::lock_guard<std::mutex> g(mutex);
      precos[id] = membro(r.corpo, "price");
      return json(link(id, precos[id]), 201);
    }
    if (!resto.empty() && resto[0] == '/') resto.erase(0, 1);
    const bool pagamentos = terminaCom(resto, "/payments");
    // 9 is the length of "/payments": "L2/payments" gives "L2".
    const std::string id = pagamentos ? resto.substr(0, resto.size() - 9) : resto;
    std::lock_guard<std::mutex> g(mutex);
    if (r.metodo == "PUT") precos[id] = membro(r.corpo, "price");
    if (r.metodo == "DELETE") return json("", 204);
    // An id without a stored price is taken as an existing link of 10000. Testing with count first
    // avoids the empty entry that operator[] would add.
    const std::string preco = precos.count(id) ? precos[id] : "10000";
    if (pagamentos)
      return json("{\"orders\":[{\"orderNumber\":\"O-" + id +
                  "\",\"payment\":{\"createdDate\":\"2026-03-10T10:00:00\",\"status\":\"Paid\","
                  "\"price\":" +
                  (preco.empty() ? "0" : preco) + "}}]}");
    return json(link(id, preco));
  }
  if (caminho.find("/orders/") != std::string::npos)
    return json(
        "{\"cart\":{\"items\":[{\"unitPrice\":10000}]},\"payment\":{\"createdDate\":"
        "\"2026-03-10T09:00:00\",\"finishedDate\":\"2026-03-10T10:00:00\",\"status\":"
        "\"Authorized\",\"authorizationCode\":\"A1\",\"brand\":\"Visa\"}}");
  return json("{\"message\":\"not found\"}", 404);
}

void simularCheckout(FakeManager& f) { f.responder(&atenderCheckout); }

Resposta atenderWebhook(const Requisicao& r) {
  // rfind from position 0 tests the start of the value. An absent header reads as empty and gets
  // the 401 too; the credentials after "Basic " are not looked at.
  if (r.cabecalho("Authorization").rfind("Basic ", 0) != 0)
    return json("{\"status\":\"ERRO\",\"message\":\"unauthorized\"}", 401);
  return json("{\"status\":\"OK\",\"message\":\"Reclassificação recebida\"}");
}

// One fake serves all the partners, told apart by how the target begins. Checkout and webhook
// requests return before `viagem`, so they don't advance the trip numbers.
void simularParceiros(FakeManager& f) {
  auto contador = std::make_shared<std::atomic<int>>(0);
  auto soap = std::make_shared<std::atomic<int>>(0);
  auto t = std::make_shared<Trafegus>();
  auto rx = std::make_shared<Ravex>();
  f.responder([contador, soap, t, rx](const Requisicao& r) {
    if (r.alvo.rfind("/checkout", 0) == 0) return atenderCheckout(r);
    if (r.alvo.rfind("/webhook", 0) == 0) return atenderWebhook(r);
    return viagem(contador, soap, t, r, rx.get());
  });
}

}  // namespace fake
