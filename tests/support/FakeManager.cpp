/*
 * Runs a real HTTP server on a free loopback port, in a thread of its own, and gives the answers a
 * test has prepared. Each request is recorded first, then answered by the first matching prefix
 * rule, else by the script, else with a 404 that names it; after that the answer may be delayed,
 * cut off or repeated. One mutex guards the record, the rules, the script and the observer, and it
 * is released before the script or the observer is called. Setting a script empties the rules, so
 * rules have to be added after it. The remaining functions are ready scripts and the answer texts
 * they use.
 */
#include "tests/support/FakeManager.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <regex>
#include <stdexcept>
#include <thread>

namespace fake {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// cast is needed since tolower is undefined for a negative char, which an accented byte can be.
bool iguaisSemCaixa(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string maiusculas(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Header names are compared without regard to case, and the first match counts. A missing header
// and an empty one both give an empty text; temCabecalho tells them apart.
std::string Requisicao::cabecalho(const std::string& nome) const {
  for (const auto& [n, v] : cabecalhos)
    if (iguaisSemCaixa(n, nome)) return v;
  return {};
}

bool Requisicao::temCabecalho(const std::string& nome) const {
  return std::any_of(cabecalhos.begin(), cabecalhos.end(),
                     [&](const auto& h) { return iguaisSemCaixa(h.first, nome); });
}

FakeManager::FakeManager() : servidor_(std::make_unique<httplib::Server>()) {
  // Common path of all methods. The body comes as a separate argument because GET and the methods
  // that read it themselves obtain it differently.
  auto tratar = [this](const httplib::Request& req, const std::string& corpo,
                       httplib::Response& res) {
    Requisicao r;
    r.metodo = req.method;
    r.alvo = req.target;
    for (const auto& [n, v] : req.headers) r.cabecalhos.emplace_back(n, v);
    r.corpo = corpo;
    {
      // Recorded before the answer is chosen or delayed, so a test finds the request even when its
      // client gave up waiting. The lock ends with this block because atender takes the same
      // mutex.
      std::lock_guard lock(mutex_);
      recebidas_.push_back(r);
    }
    const Resposta resposta = atender(r);
    // Sleeps in steps of 10 ms, so the destructor does not have to sit through a long delay.
    for (int esperado = 0; esperado < resposta.atrasoMs && !parando_; esperado += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.status = resposta.status;
    for (const auto& [nome, valor] : resposta.cabecalhos) res.set_header(nome, valor);
    if (resposta.derrubar) {
      // Promises 100 bytes more than the body has and then stops without sending any: the client
      // sees a good status and a length, and then a broken connection.
      res.set_content_provider(resposta.corpo.size() + 100, resposta.tipo,
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    if (resposta.repeticoes > 0) {
      // The provider runs after this handler has returned, when resposta no longer exists, so the
      // piece is held by a shared pointer. A very long body can be sent this way without ever
      // being built in memory.
      const auto pedaco = std::make_shared<std::string>(resposta.corpo);
      const std::size_t total = pedaco->size() * resposta.repeticoes;
      auto enviar = [this, pedaco, total](size_t offset, httplib::DataSink& sink) {
        // Comes before the modulo below, which an empty piece would turn into a division by zero:
        // its total is 0, so it ends here.
        if (parando_ || offset >= total) return false;
        // With a piece of 10 bytes repeated 3 times and an offset of 13, dentro is 3 and n is the
        // smaller of 7 and 17, so the rest of the second piece is sent.
        const std::size_t dentro = offset % pedaco->size();
        const std::size_t n = std::min(pedaco->size() - dentro, total - offset);
        if (!sink.write(pedaco->data() + dentro, n)) return false;
        // Counted only after the write succeeded, so bytes refused by a client that has left are
        // not included.
        repetidos_ += n;
        return true;
      };
      if (resposta.semTamanho)
        res.set_chunked_content_provider(resposta.tipo,
                                         [enviar, total](size_t offset, httplib::DataSink& sink) {
                                           // A body without a length must be closed with done();
                                           // returning false here would break the connection
                                           // instead of ending the body.
                                           if (offset >= total) {
                                             sink.done();
                                             return true;
                                           }
                                           return enviar(offset, sink);
                                         });
      else
        res.set_content_provider(total, resposta.tipo,
                                 [enviar](size_t offset, size_t, httplib::DataSink& sink) {
                                   return enviar(offset, sink);
                                 });
      return;
    }
    res.set_content(resposta.corpo, resposta.tipo);
  };
  // The pattern takes any path, so an unexpected request is also recorded and gets the 404 with
  // its name.
  servidor_->Get(".*", [tratar](const httplib::Request& req, httplib::Response& res) {
    tratar(req, req.body, res);
  });
  // The body is read by the handler itself: the library refuses a form body of more than
  // 8 KB (a batch of a few NF-e) with 413 when it reads the form for us.
  const auto comCorpo = [tratar](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& leitor) {
    std::string corpo;
    // Called once for each part that arrives; returning true asks for the next one.
    leitor([&corpo](const char* dados, size_t n) {
      corpo.append(dados, n);
      return true;
    });
    tratar(req, corpo, res);
  };
  servidor_->Post(".*", comCorpo);
  // The REST partners also update, patch and delete, with a body.
  servidor_->Put(".*", comCorpo);
  servidor_->Patch(".*", comCorpo);
  servidor_->Delete(".*", comCorpo);
  servidor_->set_keep_alive_timeout(2);
  servidor_->set_tcp_nodelay(true);
  // Bound here and not in the thread, so the port is known before endereco can be called.
  porta_ = servidor_->bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("fake manager: no port on 127.0.0.1");
  // Listening blocks, hence the thread. The loop after it keeps the constructor from returning
  // before the server is running, so a test can send its first request at once.
  linha_ = std::thread([this] { servidor_->listen_after_bind(); });
  while (!servidor_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// parando_ comes first, so that delayed and repeated answers end soon; then the server stops, and
// the thread is joined, because destroying a thread that was not joined ends the program.
FakeManager::~FakeManager() {
  parando_ = true;
  servidor_->stop();
  linha_.join();
}

// Rules are tried in the order they were added and the first match wins: "/pdf" added before
// "/pdf/1" also answers for the latter.
void FakeManager::quando(const std::string& metodo, const std::string& prefixoAlvo, Resposta r) {
  std::lock_guard lock(mutex_);
  regras_.emplace_back(metodo, prefixoAlvo, std::move(r));
}

// Replaces the whole behaviour, rules included. The requests recorded so far stay; limpar removes
// those.
void FakeManager::responder(Roteiro r) {
  std::lock_guard lock(mutex_);
  regras_.clear();
  roteiro_ = std::move(r);
}

// Returns a copy, since the server's threads may add to the list while the test reads it.
std::vector<Requisicao> FakeManager::requisicoes() const {
  std::lock_guard lock(mutex_);
  return recebidas_;
}

std::string FakeManager::endereco(const std::string& caminho) const {
  return "http://127.0.0.1:" + std::to_string(porta_) + caminho;
}

// The path works as a prefix, like that of any rule, so longer paths that begin with it get the
// same PDF.
std::string FakeManager::servirPdf(const std::string& caminho, int paginas) {
  quando("GET", caminho, Resposta{200, "application/pdf", respostas::pdf(paginas)});
  return endereco(caminho);
}

// Rules, script and observer remain in force.
void FakeManager::limpar() {
  std::lock_guard lock(mutex_);
  recebidas_.clear();
}

// The observer is told once the answer is chosen, but before it is delayed or sent. It is copied
// under the lock and called outside it, so it may itself use methods that take the lock.
Resposta FakeManager::atender(const Requisicao& r) {
  Resposta resposta = atenderSemObservar(r);
  std::function<void(const Requisicao&, const Resposta&)> observador;
  {
    std::lock_guard lock(mutex_);
    observador = observador_;
  }
  if (observador) observador(r, resposta);
  return resposta;
}

void FakeManager::aoResponder(std::function<void(const Requisicao&, const Resposta&)> o) {
  std::lock_guard lock(mutex_);
  observador_ = std::move(o);
}

Resposta FakeManager::atenderSemObservar(const Requisicao& r) {
  Roteiro roteiro;
  {
    std::lock_guard lock(mutex_);
    // The target includes the query, so a prefix may reach into it. A target shorter than the
    // prefix simply does not match.
    for (const auto& [metodo, prefixo, resposta] : regras_)
      if (metodo == r.metodo && r.alvo.compare(0, prefixo.size(), prefixo) == 0) return resposta;
    roteiro = roteiro_;
  }
  // Called without the lock, so a script may add rules or read the requests. Two requests can
  // therefore be in a script at the same time, and scripts with state have to guard it themselves.
  if (roteiro) return roteiro(r);
  return {404, "text/plain; charset=utf-8", "not scripted: " + r.metodo + " " + r.alvo};
}

// Numbers the notes of each batch from 1 by their position and uses that as the number in the
// answer.
void FakeManager::autorizarTudo(const std::string& d) {
  responderLotes(
      [d](int, const std::string& chave, int numero) {
        return respostas::autorizada(chave, std::to_string(numero), d);
      },
      d);
}

void FakeManager::responderLotes(LinhaLote linhaDe, const std::string& d) {
  // Batch number to the count of its sending and its keys. All three are shared pointers because
  // the script is copied for each request; state held by value would start afresh every time.
  auto lotes = std::make_shared<std::map<std::string, std::pair<int, std::vector<std::string>>>>();
  auto envios = std::make_shared<int>(0);
  auto guarda = std::make_shared<std::mutex>();
  responder([lotes, envios, guarda, linhaDe, d](const Requisicao& r) -> Resposta {
    const std::string raiz = "/ManagerAPIWeb/nfe/";
    if (r.metodo == "POST" && r.alvo == raiz + "envia") {
      // Accepts the text alone or as the form field "arquivo=", whose name and sign are the 8
      // characters skipped.
      std::string texto = r.corpo.rfind("arquivo=", 0) == 0 ? r.corpo.substr(8) : r.corpo;
      texto = respostas::decodificar(texto);
      std::string lote;
      std::vector<std::string> chaves;
      size_t inicio = 0;
      // With <= the last line is read even without a line break; after it inicio is one past the
      // size and the loop ends.
      while (inicio <= texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos) fim = texto.size();
        std::string l = texto.substr(inicio, fim - inicio);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Only the names are compared in capitals; the values are cut from the original line,
        // whose positions are the same. "Id_A03=NFe3519" gives the key 3519, since the 10
        // characters skipped include NFe.
        const std::string m = maiusculas(l);
        if (m.rfind("NUMLOTE=", 0) == 0) lote = l.substr(8);
        if (m.rfind("ID_A03=NFE", 0) == 0) chaves.push_back(l.substr(10));
        inicio = fim + 1;
      }
      // A batch sent again takes the next sending number and its new keys replace the old ones.
      std::lock_guard lock(*guarda);
      (*lotes)[lote] = {++*envios, chaves};
      return {200, "text/plain; charset=utf-8", "OK"};
    }
    const std::string filtroLote = "&Filtro=lote=";
    if (r.metodo == "GET" && r.alvo.rfind(raiz + "consulta?", 0) == 0 &&
        r.alvo.find(filtroLote) != std::string::npos) {
      // Everything after the filter counts as the batch number, so the filter has to be the last
      // parameter.
      const std::string lote = r.alvo.substr(r.alvo.find(filtroLote) + filtroLote.size());
      std::string corpo;
      std::lock_guard lock(*guarda);
      const auto it = lotes->find(lote);
      // An unknown batch is not an error: it gets status 200 and an empty body.
      if (it != lotes->end()) {
        int numero = 1;
        for (const std::string& k : it->second.second) {
          // Called while guarda is held. An empty line leaves the note out of the answer, but its
          // number is used up: if the first of two is left out, the other is still number 2.
          const std::string l = linhaDe(it->second.first, k, numero++);
          if (!l.empty()) corpo += l + "\r\n";
        }
      }
      return {200, "text/plain; charset=utf-8", corpo};
    }
    if (r.metodo == "GET" && r.alvo == raiz + "status")
      return {200, "text/plain; charset=utf-8", respostas::status("Homologação", "Normal")};
    // Has to come before the general "modo" below, whose prefix matches this target too.
    if (r.metodo == "GET" && r.alvo.rfind(raiz + "modo?GETVENCIMENTOCERTIFICADO", 0) == 0)
      return {200, "text/plain; charset=utf-8", respostas::vencimentoCertificado(365)};
    if (r.alvo.rfind(raiz + "modo", 0) == 0 || r.alvo.rfind(raiz + "resolve", 0) == 0 ||
        r.alvo.rfind(raiz + "descarta", 0) == 0)
      return {200, "text/plain; charset=utf-8", "OK" + d + "Normal"};
    return {404, "text/plain; charset=utf-8", "not scripted: " + r.metodo + " " + r.alvo};
  });
}

void FakeManager::cartasCorrecao(EnvioCarta envio, const std::string& situacaoNFe,
                                 const std::string& d) {
  // Shared by the copies of the script, and atomic because requests may be served at the same
  // time.
  auto envios = std::make_shared<std::atomic<int>>(0);
  // Copied so that the script does not have to refer to this object.
  const int porta = porta_;
  responder([envio, situacaoNFe, d, envios, porta](const Requisicao& r) -> Resposta {
    const std::string raiz = "/ManagerAPIWeb/nfe/";
    const std::string texto = "text/plain; charset=utf-8";
    if (r.metodo == "GET" && r.alvo.rfind(raiz + "consulta?limite=1&", 0) == 0) {
      const std::string filtro = "&Filtro=chave=";
      const size_t p = r.alvo.find(filtro);
      const std::string chave = p == std::string::npos ? "" : r.alvo.substr(p + filtro.size());
      return {
          200, texto,
          respostas::consultaCarta(
              chave, situacaoNFe,
              situacaoNFe == "AUTORIZADA" ? "Autorizado o uso da NF-e" : "NF-e nao autorizada", d)};
    }
    if (r.metodo == "POST" && r.alvo == raiz + "envia") {
      // Counts the letters from 1. Without a function for the answer, each letter is registered,
      // and this count ends its protocol.
      const int n = ++*envios;
      const std::string seq = respostas::campo(r.corpo, "SeqEvento");
      return {200, texto,
              envio ? envio(n, seq)
                    : respostas::cartaRegistrada("1352600000000" + std::to_string(n), d)};
    }
    if (r.metodo == "POST" && r.alvo == raiz + "email") return {200, texto, "OK"};
    if (r.metodo == "GET" && r.alvo.rfind(raiz + "imprime?DOCUMENTO=CCE&ChaveNota=", 0) == 0) {
      // Without these parameters the request is a plain print and gets OK; with them it gets the
      // address of a PDF, which the branch for "/pdf/" then serves.
      if (r.alvo.find("&url=1&ModoImpressao=PDF") == std::string::npos) return {200, texto, "OK"};
      const std::string prefixo = raiz + "imprime?DOCUMENTO=CCE&ChaveNota=";
      // The key lies between the prefix and the next &, which exists because the check above found
      // one.
      const std::string chave =
          r.alvo.substr(prefixo.size(), r.alvo.find('&', prefixo.size()) - prefixo.size());
      return {200, texto, "http://127.0.0.1:" + std::to_string(porta) + "/pdf/" + chave + ".pdf"};
    }
    if (r.metodo == "GET" && r.alvo.rfind("/pdf/", 0) == 0)
      return {200, "application/pdf", "%PDF-1.4\n%fake\n"};
    return {404, texto, "not scripted: " + r.metodo + " " + r.alvo};
  });
}

namespace respostas {

std::string cartaRegistrada(const std::string& protocolo, const std::string& d) {
  return "AUTORIZADA" + d + protocolo + d + "135" + d + "Evento registrado e vinculado a NF-e";
}

// The second d leaves the protocol empty, so the code and the reason keep the places they have in
// cartaRegistrada.
std::string cartaRecusada(const std::string& cstat, const std::string& motivo,
                          const std::string& d) {
  return "REJEITADA" + d + d + cstat + d + motivo;
}

std::string consultaCarta(const std::string& chave, const std::string& situacao,
                          const std::string& motivo, const std::string& d) {
  return "135260000000001" + d + chave + d + motivo + d + situacao + d + "0" + d + d + d;
}

// Reads a form body as well as text with one field to a line, because both & and the line break
// separate. In "A=1&SeqEvento=2" the field SeqEvento gives 2. The value is not decoded, and a
// missing field gives an empty text.
std::string campo(const std::string& texto, const std::string& nome) {
  size_t inicio = 0;
  while (inicio <= texto.size()) {
    size_t fim = texto.find_first_of("&\n", inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string par = texto.substr(inicio, fim - inicio);
    if (!par.empty() && par.back() == '\r') par.pop_back();
    if (par.rfind(nome + "=", 0) == 0) return par.substr(nome.size() + 1);
    inicio = fim + 1;
  }
  return {};
}

std::string status(const std::string& ambiente, const std::string& modo, const std::string& scan,
                   const std::string& normal) {
  return "[Status]\r\nAMBIENTE=" + ambiente + "\r\nMODOATUAL=" + modo + "\r\nSCAN=" + scan +
         "\r\nNORMAL=" + normal + "\r\n[Estatística]\r\nEnviadas=0\r\n";
}

// The day is counted from now in local time, and the hour is fixed to the end of that day. A
// negative number gives a certificate that has expired.
std::string vencimentoCertificado(int dias) {
  const std::time_t t = std::time(nullptr) + std::time_t(dias) * 86400;
  std::tm tm{};
  localtime_r(&t, &tm);
  char texto[32];
  std::strftime(texto, sizeof texto, "%d/%m/%Y 23:59:59", &tm);
  return texto;
}

std::string pdf(int paginas) {
  std::string corpo = "%PDF-1.4\n";
  std::vector<size_t> posicoes;
  // The position is noted before the object is written, and the number is the count so far. The
  // header takes 9 bytes, so the catalog is object 1 at position 9.
  auto objeto = [&](const std::string& texto) {
    posicoes.push_back(corpo.size());
    corpo += std::to_string(posicoes.size()) + " 0 obj\n" + texto + "\nendobj\n";
  };
  objeto("<< /Type /Catalog /Pages 2 0 R >>");
  std::string filhas;
  // Objects 1 and 2 are the catalog and the page list, so pages begin at 3: two pages give "3 0 R
  // 4 0 R ".
  for (int i = 0; i < paginas; ++i) filhas += std::to_string(3 + i) + " 0 R ";
  objeto("<< /Type /Pages /Kids [" + filhas + "] /Count " + std::to_string(paginas) + " >>");
  for (int i = 0; i < paginas; ++i)
    objeto("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
  const size_t xref = corpo.size();
  // One more than the objects, because the table begins with the free entry 0; /Size in the
  // trailer counts it too.
  corpo += "xref\n0 " + std::to_string(posicoes.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t p : posicoes) {
    char linha[24];
    // An entry of the table must be exactly 20 bytes, which is why there is a blank before the
    // line break.
    std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", p);
    corpo += linha;
  }
  corpo += "trailer\n<< /Size " + std::to_string(posicoes.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return corpo;
}

// A single page with one line of text for each entry. Nothing is wrapped or moved to a second
// page: from 790 down in steps of 16, about fifty lines fit.
std::string pdfTexto(const std::vector<std::string>& linhas) {
  std::string conteudo = "BT /F1 11 Tf 56 790 Td 16 TL\n";
  for (const std::string& l : linhas) {
    std::string escapada;
    for (char c : l) {
      // Brackets delimit a text in PDF and the backslash escapes, so all three need a backslash
      // before them.
      if (c == '(' || c == ')' || c == '\\') escapada += '\\';
      escapada += c;
    }
    conteudo += "(" + escapada + ") Tj T*\n";
  }
  conteudo += "ET\n";
  std::string corpo = "%PDF-1.4\n";
  std::vector<size_t> posicoes;
  auto objeto = [&](const std::string& texto) {
    posicoes.push_back(corpo.size());
    corpo += std::to_string(posicoes.size()) + " 0 obj\n" + texto + "\nendobj\n";
  };
  objeto("<< /Type /Catalog /Pages 2 0 R >>");
  objeto("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  // Refers to the font as object 4 and the text as object 5, so the next two calls have to stay in
  // this order.
  objeto(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 "
      "R >> >> /Contents 5 0 R >>");
  objeto("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  objeto("<< /Length " + std::to_string(conteudo.size()) + " >>\nstream\n" + conteudo +
         "endstream");
  const size_t xref = corpo.size();
  corpo += "xref\n0 " + std::to_string(posicoes.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t p : posicoes) {
    char linha[24];
    std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", p);
    corpo += linha;
  }
  corpo += "trailer\n<< /Size " + std::to_string(posicoes.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return corpo;
}

std::string excecao(const std::string& nome, const std::string& mensagem, const std::string& d) {
  return "EXCEPTION" + d + nome + d + mensagem;
}

// The empty places between the separators count: the date is the ninth field, the number the
// tenth, the series the eleventh and the XML the thirteenth. None of the values may contain the
// separator.
std::string linha(const std::string& protocolo, const std::string& chave, const std::string& cstat,
                  const std::string& motivo, const std::string& situacao,
                  const std::string& dataAutorizacao, const std::string& numero,
                  const std::string& serie, const std::string& xml, const std::string& d) {
  return protocolo + d + chave + d + cstat + d + motivo + d + situacao + d + "N" + d + d + d +
         dataAutorizacao + d + numero + d + serie + d + d + xml;
}

std::string autorizada(const std::string& chave, const std::string& numero, const std::string& d) {
  const std::string xml =
      "<![CDATA[<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe" + chave + "\"/></NFe></nfeProc>]]>";
  return linha("141240000000001", chave, "100", "Autorizado o uso da NF-e", "AUTORIZADA",
               "15/01/2024 10:20:30", numero, "1", xml, d);
}

// Same places as in linha, but the eighth field now has the date of the cancellation and the
// twelfth its protocol, both empty there; the XML is left out.
std::string cancelada(const std::string& chave, const std::string& protocoloCancelamento,
                      const std::string& dataCancelamento, const std::string& d) {
  return "141240000000001" + d + chave + d + "101" + d + "Cancelamento de NF-e homologado" + d +
         "CANCELADA" + d + "N" + d + d + dataCancelamento + d + "15/01/2024 10:20:30" + d + "123" +
         d + "1" + d + protocoloCancelamento;
}

std::string cancelamento(const std::string& protocolo, const std::string& mensagem,
                         const std::string& d) {
  return "135" + d + protocolo + d + mensagem;
}

std::string inutilizacao(const std::string& protocolo, const std::string& mensagem) {
  return protocolo + "|102|102," + mensagem;
}

// No protocol, no date and no XML, unlike denegada, which keeps a protocol and a date.
std::string rejeitada(const std::string& chave, const std::string& cstat, const std::string& motivo,
                      const std::string& d) {
  return linha("", chave, cstat, motivo, "REJEITADA", "", "123", "1", {}, d);
}

std::string denegada(const std::string& chave, const std::string& d) {
  return linha("141240000000002", chave, "302",
               "Uso Denegado: Irregularidade fiscal do destinatario", "DENEGADA",
               "15/01/2024 10:20:30", "123", "1", {}, d);
}

std::string epecRegistrada(const std::string& chave, const std::string& d) {
  return linha("", chave, "124", "Evento EPEC RECEBIDO pelo Sistema de Registro de Eventos",
               "REGISTRADA", "", "123", "1", {}, d);
}

// A percent sign is decoded only when two hexadecimal digits follow; otherwise it stays as it is.
// "a%20b+c%" becomes "a b c%".
std::string decodificar(const std::string& v) {
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '+') {
      out += ' ';
    } else if (v[i] == '%' && i + 2 < v.size() &&
               std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
      out += char(std::stoi(v.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

}  // namespace respostas

}  // namespace fake
