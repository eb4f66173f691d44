/*
 * Answers the NFS-e requests from a table of RPS held in memory by handle. novoEstadoNFSe makes
 * that state once, and servicoNFSe then takes each request through a chain of tests on method and
 * operation, where the first match answers. A send fills the table, a resolve and a discard change
 * it by handle, and a consultation searches it. The state takes no lock of its own here.
 */
#include "tests/support/ManagerNFSe.h"

#include <ctime>
#include <map>
#include <vector>

namespace fake {

// The default situation and motive are what a consultation shows until a resolve; protocol and
// date stay empty until then.
struct RpsSimulado {
  std::string cnpj, numero, serie, idIntegracao;
  std::string situacao = "REGISTRADA";
  std::string motivo = "RPS registrado, aguardando o processamento da prefeitura";
  std::string protocolo, dataAutorizacao;
};

// The counter only grows, so a discarded RPS's handle is not given out again in the same run.
struct EstadoNFSe {
  std::map<long long, RpsSimulado> rps;  // by handle
  long long proximoHandle = 0;
};

std::shared_ptr<EstadoNFSe> novoEstadoNFSe() {
  auto e = std::make_shared<EstadoNFSe>();
  // A clock of 1700001234 gives 1234 * 100 + 1 = 123401. The lowest start is 1, so 0, which atoll
  // makes of text without digits, is never a handle.
  e->proximoHandle = (static_cast<long long>(std::time(nullptr)) % 10000) * 100 + 1;
  return e;
}

namespace {

const std::string kTexto = "text/plain; charset=utf-8";

// Refusals go out with status 200 too: the client tells them by the EXCEPTION in the body.
Resposta texto(const std::string& corpo) { return {200, kTexto, corpo}; }

std::string agora() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char s[32];
  std::strftime(s, sizeof s, "%d/%m/%Y %H:%M:%S", &tm);
  return s;
}

// The value of `nome` in the filter of a consultation ("...Filtro=cnpj=1+and+nrps=2").
std::string filtro(const std::string& alvo, const std::string& nome) {
  const size_t f = alvo.find("Filtro=");
  if (f == std::string::npos) return {};
  // The filter is read to the end of the target, so it has to be the last parameter.
  const std::string resto = alvo.substr(f + 7);
  size_t i = 0;
  while (i <= resto.size()) {
    size_t fim = resto.find("+and+", i);
    if (fim == std::string::npos) fim = resto.size();
    const std::string par = resto.substr(i, fim - i);
    if (par.rfind(nome + "=", 0) == 0) return respostas::decodificar(par.substr(nome.size() + 1));
    // Skips the five characters of "+and+": in "cnpj=1+and+nrps=2" the first part ends at 6 and
    // the next starts at 11. After the last part this passes the end and stops the loop.
    i = fim + 5;
  }
  return {};
}

// The value of the query parameter `nome` ("...&NumRPS=301&...").
std::string parametro(const std::string& alvo, const std::string& nome) {
  const size_t q = alvo.find('?');
  if (q == std::string::npos) return {};
  size_t i = q + 1;
  while (i <= alvo.size()) {
    size_t fim = alvo.find('&', i);
    if (fim == std::string::npos) fim = alvo.size();
    const std::string par = alvo.substr(i, fim - i);
    // The name must open its part, so a longer name that merely ends the same way does not match.
    if (par.rfind(nome + "=", 0) == 0) return respostas::decodificar(par.substr(nome.size() + 1));
    i = fim + 1;
  }
  return {};
}

// Empty text is refused, which also catches a missing parameter.
bool soDigitos(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string cnpjDoCookie(const Requisicao& r) {
  const std::string c = r.cabecalho("Cookie");
  const size_t i = c.find("cnpj=");
  if (i == std::string::npos) return {};
  const size_t fim = c.find_first_of("&;", i);
  // In "cnpj=123;x=1" the end is at 8, so 8 - 0 - 5 = 3 characters are taken.
  return c.substr(i + 5, fim == std::string::npos ? std::string::npos : fim - i - 5);
}

// Eleven fields in a fixed order; the empty ones still need their delimiters, or the later fields
// would shift.
std::string linha(const RpsSimulado& x, const std::string& d) {
  return x.protocolo + d + x.idIntegracao + d + x.motivo + d + x.situacao + d + "N" + d + "" + d +
         "" + d + x.dataAutorizacao + d + x.numero + d + x.serie + d + "";
}

std::vector<std::string> linhas(const std::string& t) {
  std::vector<std::string> l;
  size_t i = 0;
  while (i < t.size()) {
    size_t fim = t.find('\n', i);
    if (fim == std::string::npos) fim = t.size();
    std::string s = t.substr(i, fim - i);
    // Without its "\r" a line can be compared whole with "INCLUIRRPS" and "SALVARRPS".
    if (!s.empty() && s.back() == '\r') s.pop_back();
    l.push_back(s);
    i = fim + 1;
  }
  return l;
}

}  // namespace

Resposta servicoNFSe(EstadoNFSe& e, const Requisicao& r, const std::string& operacao,
                     const std::string& d) {
  // Gives the first match in handle order, as a pointer into the map, or null.
  auto achar = [&](auto&& cond) -> RpsSimulado* {
    for (auto& [h, x] : e.rps)
      if (cond(h, x)) return &x;
    return nullptr;
  };
  if (r.metodo == "POST" && operacao == "envia") {
    const std::string lote = respostas::decodificar(respostas::campo(r.corpo, "arquivo"));
    const std::string cnpj = cnpjDoCookie(r);
    std::string corpo;
    RpsSimulado atual;
    bool dentro = false;
    for (const std::string& l : linhas(lote)) {
      if (l == "INCLUIRRPS") {
        // Starts from a blank RPS so that nothing of the previous group is carried over.
        atual = RpsSimulado{};
        atual.cnpj = cnpj;
        dentro = true;
      } else if (l == "SALVARRPS" && dentro) {
        dentro = false;
        // CNPJ, number and series together identify an RPS. Each one is stored as soon as its
        // group closes, so a repeat inside the same batch is caught as well.
        const RpsSimulado* existe = achar([&](long long, const RpsSimulado& x) {
          return x.cnpj == atual.cnpj && x.numero == atual.numero && x.serie == atual.serie;
        });
        if (existe) {
          corpo += "EXCEPTION" + d + "EspdManNFSeJaExisteException" + d + "O RPS rps(" +
                   atual.numero + ") série(" + atual.serie + ") já existe no Manager\r\n";
          // A refused RPS takes no handle and does not stop the rest of the batch.
          continue;
        }
        const long long h = e.proximoHandle++;
        e.rps[h] = atual;
        corpo += std::to_string(h) + d + "RPS registrado\r\n";
      } else if (dentro) {
        const size_t igual = l.find('=');
        if (igual == std::string::npos) continue;
        // Cuts at the first "=", so the value may hold others.
        const std::string nome = l.substr(0, igual), valor = l.substr(igual + 1);
        if (nome == "NumeroRps" || nome == "Numerort") atual.numero = valor;
        if (nome == "SerieRps" || nome == "codigoseriert") atual.serie = valor;
        if (nome == "idIntegracao") atual.idIntegracao = valor;
      }
    }
    return texto(corpo);
  }
  if (r.metodo == "POST" && operacao == "resolve") {
    const long long h = std::atoll(respostas::campo(r.corpo, "Handle").c_str());
    auto it = e.rps.find(h);
    if (it == e.rps.end())
      return texto("EXCEPTION" + d + "EspdManNFSeHandleNotFoundException" + d +
                   "Handle nao encontrado: " + std::to_string(h));
    RpsSimulado& x = it->second;
    // A second resolve keeps the first protocol and date.
    if (x.situacao != "AUTORIZADA") {
      x.situacao = "AUTORIZADA";
      x.motivo = "NFS-e autorizada pela prefeitura";
      x.protocolo = "NFSE" + std::to_string(h);
      x.dataAutorizacao = agora();
    }
    return texto("OK");
  }
  if (r.metodo == "POST" && operacao == "descarta") {
    const long long h = std::atoll(respostas::campo(r.corpo, "handle").c_str());
    // erase answers how many entries it removed, so 0 means an unknown handle. Once gone, the same
    // number and series can be sent again.
    if (e.rps.erase(h) == 0)
      return texto("EXCEPTION" + d + "EspdManNFSeDescartaException" + d +
                   "Handle nao encontrado: " + std::to_string(h));
    return texto("OK");
  }
  if (r.metodo == "POST" && operacao == "email") {
    const std::string form = respostas::decodificar(r.corpo);
    const std::string destino = respostas::campo(form, "EmailTomador");
    const long long h = std::atoll(respostas::campo(form, "Handle").c_str());
    if (!e.rps.count(h) || destino.empty())
      return texto("EXCEPTION" + d + "EspdManNFSeEmailException" + d +
                   "NFS-e ou destinatario invalido");
    return texto("OK,E-mail enviado para " + destino);
  }
  if (r.metodo == "GET" && operacao.rfind("imprime?", 0) == 0) {
    // The address of the RPS's PDF on this manager (any numbered RPS: the demo's
    // authorised ones were sent before it started).
    const std::string numero = parametro(r.alvo, "NumRPS"), serie = parametro(r.alvo, "SerieRPS");
    // Digits alone keep "-" out of both values, and the PDF's name is later split at its first
    // "-".
    if (!soDigitos(numero) || !soDigitos(serie))
      return texto("EXCEPTION" + d + "EspdManNFSeImprimeException" + d + "RPS invalido: " + numero +
                   "/" + serie);
    // Printed on the manager's own printer: nothing more to say.
    if (parametro(r.alvo, "ModoImpressao") == "Impressora") return texto("OK");
    return texto("http://" + r.cabecalho("Host") + "/pdf/nfse-" + numero + "-" + serie + ".pdf");
  }
  if (r.metodo == "GET" && operacao.rfind("consulta", 0) == 0) {
    const std::string& alvo = r.alvo;
    const std::string handle = filtro(alvo, "handle"), id = filtro(alvo, "idintegracao");
    const std::string cnpj = filtro(alvo, "cnpj"), nrps = filtro(alvo, "nrps"),
                      serie = filtro(alvo, "serie");
    // Handles are positive, so -1 can stand for nothing found. The loop runs on to the end, so of
    // several matches the highest handle, the latest sent, wins.
    long long achado = -1;
    for (const auto& [h, x] : e.rps) {
      // The handle is tried before the number, and the number before the integration id. A number
      // needs its CNPJ to match, an id only when a CNPJ is given, and no filter matches nothing.
      const bool ok = !handle.empty() ? std::to_string(h) == handle
                      : !nrps.empty() ? x.cnpj == cnpj && x.numero == nrps && x.serie == serie
                      : !id.empty()   ? x.idIntegracao == id && (cnpj.empty() || x.cnpj == cnpj)
                                      : false;
      if (ok) achado = h;
    }
    if (achado < 0) return texto("Nenhum registro encontrado");
    // The "&" makes this match only when the handle is the sole field asked for.
    if (alvo.find("Campos=handle&") != std::string::npos) return texto(std::to_string(achado));
    return texto(linha(e.rps[achado], d));
  }
  return texto(respostas::excecao(
      "EspdManNotSupportedException",
      "Pedido nao atendido pelo Manager de demonstracao: " + r.metodo + " " + r.alvo, d));
}

}  // namespace fake
