// The fake manager's point-of-sale services: the NFC-e (and NF-e of a coupon) of the
// emission manager (FakeManager::simularCupons) and the SAT instance at the terminal
// (FakeManager::simularSat). Each keeps what it was told of each coupon between requests.

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tests/support/FakeManager.h"

namespace fake {

namespace {

const std::string kTexto = "text/plain; charset=utf-8";

// Local time as dd/mm/yyyy hh:mm:ss. `localtime_r` fills a structure of this call's own instead of
// the buffer that `localtime` shares between threads.
std::string agoraBr() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char texto[40];
  std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M:%S", &tm);
  return texto;
}

// The value of a query parameter of a raw target, decoded.
std::string parametro(const std::string& alvo, const std::string& nome) {
  // Splits on '&' before decoding, so an encoded '&' inside a value does not cut it. The name is
  // compared as written, case included, and a missing name gives an empty string, the same as an
  // empty value.
  const auto q = alvo.find('?');
  if (q == std::string::npos) return {};
  std::string resto = alvo.substr(q + 1);
  std::size_t p = 0;
  // A target ending in '&' leaves `p` equal to the size, where `substr` is still valid and gives
  // an empty pair; the loop then leaves by the `break`.
  while (p <= resto.size()) {
    const auto e = resto.find('&', p);
    const std::string par = resto.substr(p, e == std::string::npos ? std::string::npos : e - p);
    // Only the first '=' separates, so "Filtro=chave=123" gives "chave=123", which the callers
    // split again.
    const auto igual = par.find('=');
    if (igual != std::string::npos && par.substr(0, igual) == nome)
      return respostas::decodificar(par.substr(igual + 1));
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return {};
}

// The value of a line "NOME=valor" of a text (name compared without case).
std::string linhaTx2(const std::string& texto, const std::string& nome) {
  std::size_t p = 0;
  while (p < texto.size()) {
    auto e = texto.find('\n', p);
    std::string l = texto.substr(p, e == std::string::npos ? std::string::npos : e - p);
    // Lines may end in CR LF; a CR left on would become part of the value and spoil the length
    // check on a key.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    const auto igual = l.find('=');
    // Equal lengths are required first, which keeps the loop below within both strings and stops a
    // longer name from matching by its beginning.
    if (igual != std::string::npos && igual == nome.size()) {
      bool iguais = true;
      for (std::size_t i = 0; i < igual; ++i)
        iguais = iguais && std::toupper(static_cast<unsigned char>(l[i])) ==
                               std::toupper(static_cast<unsigned char>(nome[i]));
      if (iguais) return l.substr(igual + 1);
    }
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return {};
}

// The cancellation fields stay empty until the coupon is cancelled; dates are kept already
// formatted for the answer.
struct CupomSimulado {
  std::string situacao;  // "AUTORIZADA", "CANCELADA"
  std::string protocolo, data, protocoloCancelamento, dataCancelamento;
};

}  // namespace

// Answers from a map of coupons by access key: `envia` fills it, `consulta` reads it and `cancela`
// changes it. `d` is the separator put between the fields of each answer.
void FakeManager::simularCupons(const std::string& d) {
  struct Estado {
    std::mutex mutex;
    std::map<std::string, CupomSimulado> cupons;
    long long seq = 0;
  };
  // Shared ownership keeps the state alive after this function returns, and copies of the handler
  // go on using the same coupons and counter.
  auto e = std::make_shared<Estado>();
  responder([e, d](const Requisicao& r) -> Resposta {
    const std::string& a = r.alvo;
    auto comeca = [&](const std::string& p) { return a.compare(0, p.size(), p) == 0; };
    // Both document types lead to the same branches and the same map, so a coupon sent as one can
    // be looked up as the other.
    auto tipo = [&](const std::string& op) {
      return comeca("/ManagerAPIWeb/nfce/" + op) || comeca("/ManagerAPIWeb/nfe/" + op);
    };
    // Held for the whole request, since the branches keep iterators and references into the map
    // while they build the answer.
    std::lock_guard lock(e->mutex);
    if (tipo("status")) return {200, kTexto, respostas::status("Homologação", "Normal")};
    // Must come before the plain "modo" test, which compares only the beginning and would take
    // this request too.
    if (tipo("modo?GetConfig=1")) return {200, kTexto, "NumeroAutomatico=0\r\nModo=Normal\r\n"};
    if (tipo("modo")) return {200, kTexto, "OK" + d + "Normal"};
    if (r.metodo == "POST" && tipo("envia")) {
      const std::string texto = respostas::decodificar(respostas::campo(r.corpo, "arquivo"));
      std::string id = linhaTx2(texto, "ID_A03");
      // The identifier may carry a prefix before the key, so the last 44 characters are taken:
      // "NFe" plus 44 digits is 47 long and loses its first 3. Only the length is checked
      // afterwards.
      const std::string chave = id.size() > 44 ? id.substr(id.size() - 44) : id;
      if (chave.size() != 44)
        return {200, kTexto, respostas::excecao("EspdManNFCeException", "TX2 sem chave", d)};
      // Sending a key again reuses its entry and authorises it anew, with a new protocol and date,
      // even if it had been cancelled.
      auto& c = e->cupons[chave];
      c.situacao = "AUTORIZADA";
      // Adding the counter to a ten-digit base keeps the width steady: the first protocol is
      // 135241000000001. Cancellations and voided numbers draw from the same counter.
      c.protocolo = "13524" + std::to_string(1000000000 + ++e->seq);
      c.data = agoraBr();
      return {200, kTexto, "OK" + d + chave};
    }
    if (r.metodo == "GET" && tipo("consulta")) {
      std::string filtro = parametro(a, "Filtro");
      // The filter is a condition such as "chave=KEY" with perhaps more after a space: what
      // precedes '=' and what follows the first space are cut. Without an '=' the whole text is
      // taken as the key.
      const auto igual = filtro.find('=');
      std::string chave = igual == std::string::npos ? filtro : filtro.substr(igual + 1);
      chave = chave.substr(0, chave.find(' '));
      const auto it = e->cupons.find(chave);
      // An unknown key gets an empty body with status 200, not an exception text.
      if (it == e->cupons.end()) return {200, kTexto, ""};
      const CupomSimulado& c = it->second;
      // Tested before the situation, so the XML comes back for a cancelled coupon as well.
      if (parametro(a, "Campos") == "xmldestinatario")
        return {200, kTexto, "<![CDATA[<nfeProc><NFe Id=\"NFe" + chave + "\"/></nfeProc>]]>"};
      if (c.situacao == "CANCELADA")
        return {200, kTexto,
                c.protocolo + d + chave + d + "101" + d + "Cancelamento de NF-e homologado" + d +
                    "CANCELADA" + d + "N" + d + d + c.dataCancelamento + d + c.data + d + "1" + d +
                    "1" + d + c.protocoloCancelamento + d};
      // Both lines have 13 fields, so positions hold across situations: the eighth is the
      // cancellation date, the twelfth the cancellation protocol (both empty here), and the
      // thirteenth holds the XML, which is empty on a cancelled coupon.
      return {200, kTexto,
              c.protocolo + d + chave + d + "100" + d + "Autorizado o uso da NF-e" + d +
                  "AUTORIZADA" + d + "N" + d + d + d + c.data + d + "1" + d + "1" + d + d +
                  "<![CDATA[<nfeProc><NFe Id=\"NFe" + chave + "\"/></nfeProc>]]>"};
    }
    if (r.metodo == "POST" && tipo("cancela")) {
      const std::string chave = respostas::decodificar(respostas::campo(r.corpo, "ChaveNota"));
      const auto it = e->cupons.find(chave);
      // Only an authorised coupon can be cancelled, so a second cancellation of the same key gets
      // the exception too.
      if (it == e->cupons.end() || it->second.situacao != "AUTORIZADA")
        return {200, kTexto,
                respostas::excecao("EspdManNFCeException", "Documento nao autorizado", d)};
      it->second.situacao = "CANCELADA";
      it->second.protocoloCancelamento = "13526" + std::to_string(1000000000 + ++e->seq);
      it->second.dataCancelamento = agoraBr();
      return {200, kTexto,
              it->second.protocoloCancelamento + d + "135" + d +
                  "Evento registrado e vinculado a NFC-e"};
    }
    if (r.metodo == "POST" && tipo("inutiliza"))
      return {200, kTexto,
              "135" + std::to_string(1000000000 + ++e->seq) + d + "102" + d +
                  "Inutilizacao de numero homologado"};
    if (r.metodo == "POST" && (tipo("resolve") || tipo("descarta") || tipo("email") ||
                               comeca("/ManagerAPIWeb/printmanager")))
      return {200, kTexto, "OK"};
    if (tipo("imprime")) return {200, kTexto, "OK"};
    // Anything else is refused inside a 200 answer that names the request, so the caller meets it
    // as a manager exception rather than an HTTP error.
    return {200, kTexto, respostas::excecao("EspdManException", "pedido não servido: " + a, d)};
  });
}

// Coupons are stored under the caller's IdIntegracao, which the offline query searches by, while
// the cancellation names the generated key.
void FakeManager::simularSat(const std::string& d) {
  struct Cfe {
    std::string chave, status, numero, data, hora;
  };
  struct Estado {
    std::mutex mutex;
    std::map<std::string, Cfe> cfes;  // by IdIntegracao
    long long seq = 0;
  };
  auto e = std::make_shared<Estado>();
  responder([e, d](const Requisicao& r) -> Resposta {
    const std::string& a = r.alvo;
    auto comeca = [&](const std::string& p) { return a.compare(0, p.size(), p) == 0; };
    std::lock_guard lock(e->mutex);
    if (r.metodo == "POST" && comeca("/ManagerAPIWeb/nfce/envia")) {
      // Here the whole body is the encoded text; there is no "arquivo" field to pick out first.
      const std::string texto = respostas::decodificar(r.corpo);
      const std::string id = linhaTx2(texto, "IdIntegracao");
      // The first character of the answer tells the outcome, "1" for a failure and "0" for a
      // success, so an empty identifier is refused before the counter moves.
      if (id.empty()) return {200, kTexto, "1" + d + d + "01999" + d + "Arquivo sem IdIntegracao"};
      Cfe c;
      const long long n = ++e->seq;
      char chave[64];  // 44 digits, with room for any value of the counter
      std::snprintf(chave, sizeof chave, "35240611111111111111590000000000000%09lld", n);
      c.chave = chave;
      c.status = "06000";
      c.numero = std::to_string(n);
      const std::time_t t = std::time(nullptr);
      std::tm tm{};
      localtime_r(&t, &tm);
      char data[16], hora[16];
      std::strftime(data, sizeof data, "%Y%m%d", &tm);
      std::strftime(hora, sizeof hora, "%H%M%S", &tm);
      c.data = data;
      c.hora = hora;
      // Sending the same identifier again replaces its coupon with one of a new number and key;
      // the former key can no longer be cancelled.
      e->cfes[id] = c;
      return {200, kTexto,
              "0" + std::to_string(n) + d + c.chave + d + "06000" + d + "Emitido com sucesso"};
    }
    if (comeca("/ManagerAPIWeb/nfce/consultaoffline")) {
      const std::string filtro = parametro(a, "filtro");
      // Without an '=', `find` gives npos and adding 1 wraps to 0, so the whole filter is used as
      // the identifier.
      const std::string id = filtro.substr(filtro.find('=') + 1);
      const auto it = e->cfes.find(id);
      if (it == e->cfes.end()) return {200, kTexto, "Nenhum registro foi encontrado"};
      const Cfe& c = it->second;
      return {200, kTexto,
              c.chave + d + "1" + d + c.status + d + "x" + d + c.data + d + c.hora + d + c.numero +
                  d + d + d + "CF-e-SAT"};
    }
    if (r.metodo == "POST" && comeca("/ManagerAPIWeb/nfce/cancela")) {
      const std::string chave = respostas::campo(respostas::decodificar(r.corpo), "chavenota");
      // The map is not ordered by key, hence the scan. Requiring "06000" makes a repeated
      // cancellation fall through to the "07098" answer below.
      for (auto& [id, c] : e->cfes)
        if (c.chave == chave && c.status == "06000") {
          c.status = "07000";
          // The cancellation takes a number from the counter that also numbers coupons: coupon 1,
          // its cancellation 2, next coupon 3.
          return {200, kTexto,
                  "0" + std::to_string(++e->seq) + d + "07000" + d + "Cupom cancelado com sucesso"};
        }
      return {200, kTexto, "0" + d + "07098" + d + "Cupom inexistente"};
    }
    if (comeca("/ManagerAPIWeb/nfce/imprime")) return {200, kTexto, "OK"};
    // Unlike the coupon service, an unknown request gets an HTTP error here.
    return {404, kTexto, "not served: " + a};
  });
}

}  // namespace fake
