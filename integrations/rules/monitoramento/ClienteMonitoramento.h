#pragma once

// The trip-monitoring window's REST client and what every exchange of the window
// shares: its state fields (the failure fields among them), the registry look-ups, the
// authentication with its token cache, the request conventions, the progress log, the
// window's writer of the integration log, the look-up of a named value in a JSON answer
// and the sequence look-up. The window (TF_IntegracaoMonitoramentoViagens) owns one
// client; its members (the resource calls) run through it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include "edocs/manager/RetornoManager.h"
#include "platform/system/Clock.h"

namespace data {
class Session;
}
namespace net {
class HttpClient;
}

namespace integracoes {

using edocs::CorLog;

// The window's state fields that the operations and members read and set.
struct EstadoViagem {
  int vCodigoEmpresa = 0;
  double vSequencialRomaneio = 0;
  QString vForm;
  double vidRetornoRoteirizador = 0;
  int vIdApi = 0;
  QString actionButton;
  // The failure fields.
  int vStatusCode = 0;
  QString vRecurso;
  QString vJsonEnvio;
  QString vIdentificador;
  QString vJsonRetorno;
  bool vErro = false;
  bool vViagemFaturada = false;
  bool vExisteTransportadora = false;
  double vCodigoCliente = 0, vSequencialTipoCliente = 0, vSequencialPedido = 0,
         vSequencialProduto = 0, vSequencialItemPedido = 0, vSequencialNota = 0,
         vSequencialItemNota = 0;
  QString vIdRota;
  QString accessToken;
  // layout_integracao of the company's parameters ("P", "T", "X", …; empty without a row).
  QString layout;

  // Sets the four failure fields.
  void falha(int status, const QString& recurso, const QString& envio,
             const QString& identificador);
};

// Where the progress lines go: the window's own log or the document manager's.
class SaidaMonitoramento {
 public:
  virtual ~SaidaMonitoramento() = default;
  virtual void exibirLog(const QString& texto, CorLog cor) = 0;
};

// The settings of the providers that live outside the registry: the Ravex REST password
// grant and the Trafegus application code (zorva_mat.configuracao_integracao).
struct ConfiguracaoProvedores {
  QString ravexUsuario;
  QString ravexSenha;
  QString trafegusAplicacao;
  static ConfiguracaoProvedores le(data::Session& s);
};

// A resource of the registry as the window reads it (Q_ParametrosIntegracao).
struct ParametrosIntegracao {
  bool encontrado = false;
  double id_integracao_api = 0;
  QString integracao;             // the API's name
  QString operador;               // the API's dominio, trimmed
  QString usuario, senha, token;  // trimmed; null reads as empty
  bool usuarioNulo = true, senhaNula = true;
  QString nome_recurso;  // upper case
  QString recurso;       // url directly followed by stored_procedure
  double id_integracao_recurso = 0;
  QString dataInicial;  // ponteiro_integracao, "dd/MM/yyyy HH:mm:ss"
};
ParametrosIntegracao LeParametrosIntegracao(data::Session& s, double idApi, const QString& recurso);

// One request of a member, before the conventions are applied.
struct PedidoRest {
  QByteArray metodo = "GET";
  QString url;
  QByteArray corpo = "{}";
  QByteArray tipoConteudo = "application/json";
  QList<QPair<QByteArray, QByteArray>> cabecalhos;
};

struct RespostaRest {
  int status = 0;
  QString texto;
};

// An exchange that failed: no connection, a time-out, an answer of 500 or more. The
// status is 0 and the text empty when no answer came (and for the 5xx answers, whose
// text the client does not keep: they raise as the design's REST client does).
class ErroRest : public std::runtime_error {
 public:
  ErroRest(const QString& mensagem, int status = 0)
      : std::runtime_error(mensagem.toStdString()), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// The value of the first member named `chave` (trimmed, ignoring case), depth first;
// an array is searched in its first element only, and a first element that is not an
// object ends the search. Text outside ASCII reads as "?". Never throws: every problem
// gives an empty text.
QString getCamposJsonString(const QString& json, const QString& chave);

// The answer is a JSON document whose top is not an object (an array, a number…).
bool RespostaNaoObjeto(const QString& texto);

// The next value of one of the module's sequences; any other name, and any failure,
// is the error "Sequence <name> não existe!".
double Sequence(data::Session& s, const QString& nome);

// The mask put in place of a secret in the logged token exchanges.
extern const char* const kMascara;

// The text with each NUL written as "\u0000": a text column keeps no NUL, and the log
// shows what came. Every text of the integration log and of a red line of an answer goes
// through it.
QString TextoParaLog(QString texto);

class ClienteMonitoramento {
 public:
  ClienteMonitoramento(data::Session& sessao, EstadoViagem& estado, SaidaMonitoramento& saida,
                       const sys::Clock& relogio = sys::Clock::system());
  ~ClienteMonitoramento();

  data::Session& sessao() { return sessao_; }
  EstadoViagem& estado() { return estado_; }
  const sys::Clock& relogio() const { return relogio_; }

  void setConfiguracao(const ConfiguracaoProvedores& c) {
    config_ = c;
    configLida_ = true;
  }
  const ConfiguracaoProvedores& configuracao();

  // Called about every 50 ms while a request waits (the window repaints there); false
  // gives up the request.
  void setEspera(std::function<bool(int)> espera) { espera_ = std::move(espera); }
  // The request time-out after every reset (30 s; tests shorten it).
  void setTempoLimiteMs(int ms) { tempoLimiteMs_ = ms; }

  void exibirLog(const QString& texto, CorLog cor) { saida_.exibirLog(texto, cor); }

  // Sets the authentication for the company's layout: basic with the resource's user
  // and password for Trafegus and any other letter; the cached bearer token, renewed
  // after 120 minutes, for Pathfind ("P") and the Ravex REST API ("X"). False after a
  // failure, with its red line, the failure fields and vErro set.
  bool Autenticacao(const QString& ARecurso, double AIdAPI);

  // One exchange: the request reset to the defaults (method and body as given, 30 s,
  // the accept headers, the authentication set last), executed. A redirect is not
  // followed (its 3xx is the answer), and an answer longer than 16 MiB is refused before
  // it is held whole. Throws ErroRest without an answer (those refused among them) or for
  // a status of 500 or above.
  RespostaRest executa(const PedidoRest& pedido);

  // The Trafegus application code header, for the Trafegus members.
  QPair<QByteArray, QByteArray> cabecalhoTrafegus();

  // One row of the log for the resource of that name under the API, and the resource's
  // pointer moved to now; nothing when the registry has no such resource. Runs on the
  // shared session without a commit of its own; errors reach the caller.
  void GravaLogIntegracao(const QString& recurso, int operacao, const QString& identificador,
                          const QString& retorno, const QString& envio, const QString& chave,
                          int status, double idApi);

  // Q_ParametrosIntegracao opened for the API and the resource; the query then stands
  // on that resource (ultimoRecurso).
  ParametrosIntegracao parametros(double idApi, const QString& recurso);
  const QString& ultimoRecurso() const { return ultimoRecurso_; }

  // The authentication set by Autenticacao.
  enum class Autenticador { Nenhum, Basico, Portador };
  Autenticador autenticador() const { return autenticador_; }

 private:
  bool renovaToken(const ParametrosIntegracao& p, const QString& ARecurso, double AIdAPI);

  data::Session& sessao_;
  EstadoViagem& estado_;
  SaidaMonitoramento& saida_;
  const sys::Clock& relogio_;
  std::unique_ptr<net::HttpClient> http_;
  std::function<bool(int)> espera_;
  int tempoLimiteMs_ = 30000;
  ConfiguracaoProvedores config_;
  bool configLida_ = false;
  Autenticador autenticador_ = Autenticador::Nenhum;
  QString usuarioBasico_, senhaBasica_;
  QString ultimoRecurso_;
};

// The number a key is written as in the log and the messages ("12", "12.5").
QString ComoNumero(double v);

// The red texts of the registry checks, shared by the authentication and the members.
QString TextoSemLogin();
QString TextoRecursoNaoParametrizado(const QString& recurso, double idApi);
// True when the registry's upper-cased name differs from the resource asked for, upper-
// cased in the letters a to z only.
bool NomeRecursoDifere(const QString& nomeRegistro, const QString& recurso);

}  // namespace integracoes
