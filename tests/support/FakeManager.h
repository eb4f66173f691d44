#pragma once

// A fake emission manager on 127.0.0.1 (an ephemeral port) for tests and benchmarks.
// It records every request as it arrived (method, raw target, headers, raw body) and
// answers from the test's script: a list of rules (method and target prefix, first
// match wins) or one function for every request. An answer can be slow (it waits
// before answering) or dropped (the connection is closed after the headers). A request
// no rule matches gets 404.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace fake {

struct Requisicao {
  std::string metodo;
  std::string alvo;  // the raw request target: path and query string as sent
  std::vector<std::pair<std::string, std::string>> cabecalhos = {};
  std::string corpo;
  // The value of a header (name without regard to case); empty when absent.
  std::string cabecalho(const std::string& nome) const;
  bool temCabecalho(const std::string& nome) const;
};

struct Resposta {
  int status = 200;
  std::string tipo = "text/plain; charset=utf-8";
  std::string corpo;
  int atrasoMs = 0;       // waits this long before answering
  bool derrubar = false;  // sends the headers, then closes the connection
  // A long answer without holding it: `corpo` sent `repeticoes` times in a row, with its
  // length announced unless `semTamanho` (then in chunks).
  std::size_t repeticoes = 0;
  bool semTamanho = false;
  // Headers of the answer's own (a redirect's Location, say).
  std::vector<std::pair<std::string, std::string>> cabecalhos = {};
};

class FakeManager {
 public:
  using Roteiro = std::function<Resposta(const Requisicao&)>;

  FakeManager();
  ~FakeManager();
  FakeManager(const FakeManager&) = delete;
  FakeManager& operator=(const FakeManager&) = delete;

  int porta() const { return porta_; }

  // One more rule: requests with this method whose target starts with the prefix.
  void quando(const std::string& metodo, const std::string& prefixoAlvo, Resposta r);
  // Every request answered by one function (replaces the rules).
  void responder(Roteiro r);
  // Answers like a manager that authorises everything it receives: a send records the
  // batch number ("NumLote=") and the keys ("ID_A03=NFe{K}", names without regard to
  // case) of its text; the batch's consultation answers one authorised line per key;
  // a status, mode or resolve request answers as a manager in normal mode, and the
  // certificate expires in a year.
  void autorizarTudo(const std::string& delimitador = "|");
  // The same manager with each key's consultation line given by the test: `linha` gets
  // the number of the send the key came in (1 for the first), the key and its place in
  // the batch (from 1); an empty line leaves the key out of the answer. The status,
  // mode, resolve and discard answers are autorizarTudo's.
  using LinhaLote = std::function<std::string(int envio, const std::string& chave, int posicao)>;
  void responderLotes(LinhaLote linha, const std::string& delimitador = "|");

  // A manager of correction letters: the consultation of an NF-e answers `situacaoNFe`
  // ("AUTORIZADA" or another word); a letter's send answers `envio` with the number of
  // the send (1 for the first) and its decoded SeqEvento (by default the letter is
  // registered, status 135, protocol "1352600000000" + the send's number); an e-mail
  // answers "OK"; the PDF's address is one of this fake ("/pdf/{key}.pdf"), which
  // answers a small PDF; a print on a printer of the manager answers "OK".
  using EnvioCarta = std::function<std::string(int envio, const std::string& seqEvento)>;
  void cartasCorrecao(EnvioCarta envio = {}, const std::string& situacaoNFe = "AUTORIZADA",
                      const std::string& delimitador = "|");
  // A whole manager, for the demo and the tests of the NF-e road: it answers every
  // request the client sends and keeps what it was told of each NF-e. A send authorises
  // each key of the batch with a protocol and a date (now) of its own; consultations
  // (of a batch, by key, of a letter's fields, of the cancellation's XML) answer the
  // document as it stands; a cancel cancels an authorised NF-e with its own protocol and
  // date (a justification under 15 characters or a second cancel is refused); a
  // correction letter is registered when its sequence follows the last one; the XML,
  // print (its PDF on this manager, or "OK" on a printer), e-mail, resolve, voiding,
  // status and modes answer as the manager does. A key it never saw is taken as
  // authorised before it started when a request works on it (the demo's authorised
  // documents), and answers nothing to a consultation by key. A request it does not
  // serve gets the manager's error answer naming it.
  void simularManager(const std::string& delimitador = "|");
  // The point-of-sale coupons (ManagerCupons.cpp). A manager of NFC-e (and NF-e of a
  // coupon): a send ("arquivo" = the TX2 text) authorises the key of its ID_A03 line with
  // a protocol and a date of its own; a consultation by key answers that coupon's line
  // (nothing for a key it never received) and, asked for xmldestinatario, its wrapped XML;
  // a cancel ("protocol{d}135{d}message") cancels an authorised coupon; a voiding is
  // granted; resolve, discard, e-mail and prints answer "OK"; status and modes answer a
  // manager in normal mode that does not number documents itself.
  void simularCupons(const std::string& delimitador = "|");
  // The SAT instance at a terminal: a send (the whole body the encoded TX2 text) issues a
  // CF-e for its IdIntegracao ("protocol{d}key{d}06000{d}text"); the offline consultation
  // by IdIntegracao answers "key{d}{d}status{d}{d}yyyymmdd{d}hhmmss{d}number{d}..." or
  // "Nenhum registro foi encontrado"; a cancel of an issued key answers 07000.
  void simularSat(const std::string& delimitador = "|");
  // The address of a path on this manager ("http://127.0.0.1:{porta}" + caminho).
  std::string endereco(const std::string& caminho) const;
  // Serves a PDF of `paginas` pages at `caminho` (a rule: GET of that target) and answers
  // its address.
  std::string servirPdf(const std::string& caminho, int paginas);

  // Told of every request with the answer it is about to get (on the fake's thread),
  // after the script decided it: a test acts at that moment (a database connection lost
  // while the manager accepts).
  void aoResponder(std::function<void(const Requisicao&, const Resposta&)> observador);

  std::vector<Requisicao> requisicoes() const;
  void limpar();
  // Bytes of repeated answers (Resposta::repeticoes) sent so far.
  std::size_t bytesRepetidosEnviados() const { return repetidos_; }

 private:
  Resposta atender(const Requisicao& r);
  Resposta atenderSemObservar(const Requisicao& r);

  std::unique_ptr<httplib::Server> servidor_;
  std::thread linha_;
  int porta_ = 0;
  mutable std::mutex mutex_;
  std::vector<Requisicao> recebidas_;
  std::vector<std::tuple<std::string, std::string, Resposta>> regras_;
  Roteiro roteiro_;
  std::function<void(const Requisicao&, const Resposta&)> observador_;
  std::atomic<bool> parando_{false};
  std::atomic<std::size_t> repetidos_{0};
};

// Texts of the manager's answers, for scripts.
namespace respostas {

// The ini-like status text ("[Status]", AMBIENTE=, MODOATUAL=, SCAN=, NORMAL=,
// "[Estatística]"), lines joined by CR LF.
std::string status(const std::string& ambiente, const std::string& modo,
                   const std::string& scan = "107|Servico SVC em operacao",
                   const std::string& normal = "107|Servico em operacao");

// The certificate's expiry as the manager tells it ("DD/MM/YYYY 23:59:59"), `dias` days
// from this machine's date.
std::string vencimentoCertificado(int dias);

// A small valid PDF of empty A4 pages.
std::string pdf(int paginas);
// A one-page A4 PDF with these lines of text (ASCII) from its top.
std::string pdfTexto(const std::vector<std::string>& linhas);

// "EXCEPTION{d}{nome}{d}{mensagem}".
std::string excecao(const std::string& nome, const std::string& mensagem,
                    const std::string& d = "|");

// One consultation line of 13 fields (the last the wrapped XML, or empty).
std::string linha(const std::string& protocolo, const std::string& chave, const std::string& cstat,
                  const std::string& motivo, const std::string& situacao,
                  const std::string& dataAutorizacao, const std::string& numero,
                  const std::string& serie, const std::string& xml = {},
                  const std::string& d = "|");

std::string autorizada(const std::string& chave, const std::string& numero = "123",
                       const std::string& d = "|");
std::string rejeitada(const std::string& chave, const std::string& cstat, const std::string& motivo,
                      const std::string& d = "|");
std::string denegada(const std::string& chave, const std::string& d = "|");
// An EPEC registration: " EPEC " in the line, cstat 124.
std::string epecRegistrada(const std::string& chave, const std::string& d = "|");

// A consultation line of a cancelled NF-e (cstat 101), with the cancellation's date
// ("dd/mm/yyyy hh:mm:ss") and protocol.
std::string cancelada(const std::string& chave, const std::string& protocoloCancelamento,
                      const std::string& dataCancelamento, const std::string& d = "|");
// The answer to a cancel request: cstat, protocol, then the manager's message.
std::string cancelamento(const std::string& protocolo, const std::string& mensagem,
                         const std::string& d = "|");
// The answer to a granted voiding: the protocol, "|102|" and, after a comma, the message.
std::string inutilizacao(const std::string& protocolo, const std::string& mensagem);
// A correction letter's send: registered ("AUTORIZADA{d}{protocolo}{d}135{d}Evento
// registrado e vinculado a NF-e") or refused ("REJEITADA{d}{d}{cstat}{d}{motivo}").
std::string cartaRegistrada(const std::string& protocolo, const std::string& d = "|");
std::string cartaRecusada(const std::string& cstat, const std::string& motivo,
                          const std::string& d = "|");
// The consultation of an NF-e for a letter: nprotenvio, chave, motivo, situacao, ...
std::string consultaCarta(const std::string& chave, const std::string& situacao,
                          const std::string& motivo, const std::string& d = "|");
// The value of one field of a decoded form text ("a=1&b=2" or lines "a=1\r\nb=2").
std::string campo(const std::string& texto, const std::string& nome);

// Percent-decoding of a form value ("+" is a blank too).
std::string decodificar(const std::string& v);

}  // namespace respostas

}  // namespace fake
