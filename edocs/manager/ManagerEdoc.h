#pragma once

// The client of the emission manager ("Manager eDoc"): every request form the
// electronic documents use, with its path, query string and body as the manager
// expects them. Values put into a query string or a form body are percent-encoded
// (net::encodeUrlValue), which leaves access keys, batch numbers, mode words and
// ordinary group names and CNPJs as they are and keeps any other value from changing
// the query or the form. Each request sends the identification header, Accept "*/*"
// and Content-Language "pt-br"; a POST sends its form as
// "application/x-www-form-urlencoded".
//
// A request that cannot reach the manager, times out, is dropped, is answered with an
// HTTP status other than 2xx or whose wait the user gave up throws ErroTransporte. The
// requests whose answers are always checked throw ErroManager on the manager's error
// answer; the others return the answer as it came and leave the check to the caller
// (ehRespostaErro, validaException). Every answer is bounded (LimitesResposta): a longer
// one is refused with ErroResposta before it is held whole. The answers of every checked
// request (the cancel, resolve, discard, print, PDF-address, mode, certificate, taxable
// unit, send and e-mail requests: one line of text; the cancellation's XML: nothing or
// one well-formed XML) are also read in the form each request expects; anything else (an
// empty body, an HTML page, garbage, NUL bytes) is an ErroResposta naming the request.
// Nothing here writes a log.
//
// Values that go into one line of a line-based request (the e-mail's text) lose their
// line breaks here whatever the caller did (semQuebraDeLinha); callers refuse or log
// them first.

#include <QString>
#include <QStringList>

#include "edocs/manager/ParametrosManager.h"
#include "platform/net/HttpClient.h"

namespace edocs {

// The largest answer accepted, in bytes: text answers (status, modes, consultations by
// key, cancel, resolve, print, e-mail…) and documents (an NF-e's XML, a batch's
// consultation that carries the XMLs, a PDF). ZORVA_EDOC_LIMITE_TEXTO_KB and
// ZORVA_EDOC_LIMITE_DOCUMENTO_KB (KiB) replace the defaults, 1 MiB and 64 MiB.
struct LimitesResposta {
  qint64 texto = qint64(1) << 20;
  qint64 documento = qint64(64) << 20;
  static LimitesResposta padrao();
};

// Told while a request waits for the manager, about every 50 ms: the request ("GET
// /ManagerAPIWeb/nfe/status") and the time it has waited. False gives up
// (ErroTransporte, TransportError::Cancelled). terminou() follows every request that
// was waited for.
class EsperaManager {
 public:
  virtual ~EsperaManager() = default;
  virtual bool aguardando(const QString& pedido, int decorridoMs) = 0;
  virtual void terminou() = 0;
};

// A value of one line of a line-based request: whether it holds a line break (CR, LF,
// vertical tab, form feed, NEL, the Unicode line and paragraph separators), and the
// value without them.
bool temQuebraDeLinha(const QString& valor);
QString semQuebraDeLinha(const QString& valor);

class ManagerEdoc {
 public:
  // ZORVA_EDOC_CONNECT_TIMEOUT and ZORVA_EDOC_TIMEOUT (seconds); 10 s to connect and
  // 120 s for the whole request by default (a batch is sent synchronously).
  static net::Timeouts timeoutsPadrao();

  explicit ManagerEdoc(ConexaoManager conexao = {}, net::Timeouts timeouts = timeoutsPadrao(),
                       LimitesResposta limites = LimitesResposta::padrao());

  const LimitesResposta& limites() const { return limites_; }
  void setLimites(LimitesResposta l) { limites_ = l; }
  // The window's wait (none: the request just blocks until it ends or times out). Not
  // owned.
  void setEspera(EsperaManager* espera) { espera_ = espera; }

  const ConexaoManager& conexao() const { return conexao_; }
  void setConexao(ConexaoManager c) { conexao_ = std::move(c); }
  net::HttpClient& http() { return http_; }

  // The manager's error answer: its upper-case form contains "EXCEPTION".
  static bool ehRespostaErro(const QString& resposta);
  // "Nome Mensagem" of "x{d}Nome{d}Mensagem": everything up to and including the first
  // delimiter dropped, the name up to the next one; without a second delimiter the
  // name is empty, without any delimiter the message is the whole answer.
  static QString mensagemErro(const QString& resposta, const QString& delimitador);
  // Throws ErroManager with mensagemErro when the answer is an error answer.
  void validaException(const QString& resposta) const;

  // GET ServerURL + caminho (path and query string, already encoded) / POST of a form
  // body; the answer decoded by its charset.
  QString get(const QString& caminho);
  QString post(const QString& caminho, const QByteArray& corpo);
  // A download from an address the manager gave (its PDFs): the document limit and the
  // window's wait apply. Transport failures and statuses are in the answer; an answer
  // over the limit is an ErroResposta.
  net::HttpResponse baixar(const QByteArray& endereco);

  // GET /{documento}/modo: the current mode (first contact). Not checked.
  QString modo(const QString& documento = QStringLiteral("nfe"));
  // GET /nfe/status: the status text. Not checked (the caller checks it unless the
  // mode read is EPEC).
  QString status();
  // GET /nfe/modo?Modo={palavra}. Checked.
  QString mudarModo(const QString& palavra);
  // GET /{documento}/modo?GetConfig=1: name=value lines. Not checked.
  QString configuracao(const QString& documento);
  // GET /{documento}/modo?GETVENCIMENTOCERTIFICADO&Grupo={g}&CNPJ={c}; for "nfse"
  // "&nomecidade={cidade}" comes first. Checked: one line, or nothing when the manager
  // knows no certificate.
  QString vencimentoCertificado(const QString& documento, const QString& cidade = {});
  // GET /nfe/modo?ImprimirUnidadeTributada=0|1. Checked.
  QString imprimirUnidadeTributada(bool imprimir);
  // GET /nfce/status. Not checked.
  QString statusNfce();
  // POST /nfe/envia, "arquivo=" + the batch's text (its lines joined by CR LF). Checked.
  QString envia(const QStringList& linhasLote);
  // GET /nfe/consulta of a batch: one line per NF-e, 13 fields (the document limit).
  // Not checked.
  QString consultaLote(qint64 lote);
  // GET /nfe/consulta of one key: one 12-field line. Not checked.
  QString consultaChave(const QString& chave);
  // POST /nfe/resolve and /nfe/descarta, "chaveNota=" + key. Checked; the answer is
  // one line of text ("OK|Normal").
  QString resolve(const QString& chave);
  QString descarta(const QString& chave);
  // GET /nfe/xml?ChaveNota={K}: the authorised XML (the document limit). Not checked.
  QString xml(const QString& chave);
  // POST /nfe/cancela, "ChaveNota={K}&Justificativa={J}&CNPJ={c}&Grupo={g}". Checked;
  // the answer is "cstat{d}protocol{d}message" with a three-digit cstat.
  QString cancela(const QString& chave, const QString& justificativa);
  // GET /nfe/consulta of the cancellation's XML (the document limit). Checked: empty
  // when the manager has none, else one well-formed XML (bare or in a CDATA section).
  QString xmlCancelamento(const QString& chave);
  // GET /nfe/imprime with url=1 and ModoImpressao=PDF: the address of the PDF. Checked;
  // the answer is one http or https address.
  QString enderecoPdf(const QString& chave);
  // GET /nfe/imprime on a printer of the manager (empty: its default). Checked; the
  // answer is one line of text.
  QString imprime(const QString& chave, const QString& impressora);
  // POST /nfe/inutiliza (/nfse/inutiliza for a service invoice's range):
  // "Grupo=…&CNPJ=…&Ano={yy}&Serie=…&NFIni=…&NFFin=…&Justificativa=…" (the year on two
  // digits: 2005 is "05"). Not checked:
  // the voiding has its own answer rule.
  QString inutiliza(bool servico, int ano2Digitos, const QString& serie, const QString& inicial,
                    const QString& final_, const QString& justificativa);
  // POST /nfe/email of one NF-e to one address: the whole text of the seven lines
  // (EmailDestinatario, ChaveNota, EmailCCo, EmailCC, Assunto, Texto, AnexaPDF; joined
  // by CR LF) encoded as one value. Checked.
  QString email(const QString& chave, const QString& destinatario, const QString& numero);
  // The correction letter's requests. Not checked: the letter's window reads the
  // manager's error answer by its own rule.
  // GET /nfe/consulta of the letter's fields of an NF-e.
  QString consultaCartaCorrecao(const QString& chave);
  // POST /nfe/envia of a letter: "DOCUMENTO=CCE&chavenota=…&dhEvento=…&orgao=…&SeqEvento=…
  // &correcao=…&lote=0&fuso=…&arquivo=" + those eight lines (joined by CR LF) encoded.
  // The correction's text is encoded in its own field too.
  QString enviaCartaCorrecao(const QString& chave, const QString& dhEvento, const QString& orgao,
                             int seqEvento, const QString& correcao, const QString& fuso);
  // GET /nfe/imprime?DOCUMENTO=CCE of the NF-e's last letter: the address of its PDF, or
  // printed on a printer of the manager.
  QString enderecoPdfCartaCorrecao(const QString& chave);
  QString imprimeCartaCorrecao(const QString& chave, const QString& impressora);

  // The Accept header ("*/*"; the correction letter's window sends "text/html, */*").
  void setAccept(const QByteArray& accept) { accept_ = accept; }

 private:
  // What an answer must look like, beyond the size limit.
  enum class Forma { Linha, LinhaOuVazia, Cancelamento, Endereco, Xml };

  net::HttpRequest pedido(const QByteArray& metodo, const QString& caminho) const;
  // "GET /ManagerAPIWeb/nfe/status": the request without its query string.
  QString nomePedido(const net::HttpRequest& r) const;
  net::HttpResponse executarBruto(net::HttpRequest r, qint64 limite);
  QString executar(const net::HttpRequest& r, qint64 limite);
  QString executar(const net::HttpRequest& r) { return executar(r, limites_.texto); }
  QString getDocumento(const QString& caminho) {
    return executar(pedido("GET", caminho), limites_.documento);
  }
  QString verificado(const QString& resposta) const;
  // validaException, then the answer's form; throws ErroResposta naming the request.
  QString conforme(const QString& resposta, Forma forma, const QByteArray& metodo,
                   const QString& caminho) const;

  ConexaoManager conexao_;
  net::HttpClient http_;
  LimitesResposta limites_;
  EsperaManager* espera_ = nullptr;
  QByteArray accept_ = "*/*";
};

}  // namespace edocs
