#pragma once

// The integration registry shared by every partner client: the operation letters, the
// status words of a logged exchange, the JSON heads and error texts, the three ways the
// clients join a registry address with a resource path, and the log writer with its
// three policies (webhook, checkout, trip monitoring).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/system/Clock.h"

namespace data {
class Session;
}

namespace integracoes {

// ---- Operations ---------------------------------------------------------------------
// Callers name an operation by a letter; only its first character counts, in the case
// given: "I" 0, "U" 1, "G" 2, "D" 3, anything else 4.
enum TipoOperacao { Inclusao = 0, Alteracao = 1, Consulta = 2, Exclusao = 3, Patch = 4 };

int RetornaTipoOperacao(const QString& operacao);
// POST, PUT, GET, DELETE or PATCH for an operation code (PATCH for any other code).
QByteArray MetodoOperacao(int codigo);
// The word written to identificador: "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO",
// "PATCH"; empty for a code outside 0 to 4.
QString PalavraOperacao(int codigo);
// "insert", "update" or "delete", the operacao of a JSON head.
QString RetornaOperacao(const QString& operacao);

// ---- Status words -------------------------------------------------------------------
enum class VarianteLog { Webhook, Checkout, Viagem };

struct SituacaoLog {
  QString situacao;   // integracao_log.situacao
  QString resultado;  // integracao_recurso.ultima_mensagem
  int resolve = 1;    // integracao_log.resolve_integracao
};

// The words of an HTTP status (or 10061, a refused connection, for the webhook and the
// checkout; 999, a failure found by the trip window itself, for the trip variant).
SituacaoLog SituacaoPorStatus(int status, VarianteLog variante);

// ---- JSON texts ---------------------------------------------------------------------
// {"errorCode":"404","status":"Erro","message":<mensagem>}
QString RetornaJsonErro(const QString& mensagem);
// {"documento":<documento>,"operacao":<operacao>,"id_integracao":<id>}: the id goes out
// as the number it is written as; a text that is no JSON number goes out as null.
QString RetornaHeadJson(const QString& documento, const QString& operacao,
                        const QString& idIntegracao);

// ---- Addresses ----------------------------------------------------------------------
// The registry's url without one trailing "/".
QString UrlRegistro(const QString& url);
// The webhook's: url + "/" + path.
QString UrlWebhook(const QString& url, const QString& caminho);
// The checkout's: url + "/" + service [+ "/" + parameter].
QString UrlCheckout(const QString& url, const QString& servico, const QString& parametro = {});
// The trip window's: url directly followed by the resource path, no separator.
QString UrlViagem(const QString& url, const QString& storedProcedure);

// ---- The log writer -----------------------------------------------------------------

// How one client writes its rows.
struct PoliticaLog {
  VarianteLog variante = VarianteLog::Viagem;
  // Earlier pending rows of the same resource, identificador and chave are resolved by
  // the new row (webhook).
  bool resolvePendentes = false;
  // mensagem_retorno is the explicit message when one is given (webhook).
  bool mensagemExplicita = false;
  // ultima_mensagem is written along with ponteiro_integracao (webhook and checkout).
  bool gravaUltimaMensagem = true;
  // Database errors while logging are swallowed (checkout).
  bool engoleErros = false;

  static PoliticaLog webhook();
  static PoliticaLog checkout();
  static PoliticaLog viagem();
};

struct EntradaLog {
  double idRecurso = 0;  // integracao_recurso.id_integracao_recurso
  QString identificador;
  QString chave;
  int status = 0;
  QString envio;     // json_envio
  QString retorno;   // json_retorno
  QString mensagem;  // the webhook's explicit message
};

// The resource a client logs under: by API key and resource name (checkout, trip), or
// by API name and service path (webhook: the resource whose path matches under an API
// of that name with an address). Names are compared in upper case.
std::optional<double> RecursoPorApi(data::Session& s, double idApi, const QString& nomeRecurso);
std::optional<double> RecursoWebhook(data::Session& s, const QString& nomeApi,
                                     const QString& caminho);

// The local date-time text of the registry's pointer: "dd/MM/yyyy HH:mm:ss".
QString TextoPonteiro(const QDateTime& t);
// The pointer read back; invalid when the text is not in that pattern.
QDateTime LePonteiro(const QString& texto);

// Writes the rows on the session it is given: the webhook and the checkout give their
// own auto-committing connection (Session::autonomous), the trip window the shared one.
class IntegrationLog {
 public:
  IntegrationLog(data::Session& sessao, PoliticaLog politica,
                 const sys::Clock& relogio = sys::Clock::system());

  // One row; returns its key (0 when an error was swallowed).
  double grava(const EntradaLog& e);

 private:
  double gravaLinha(const EntradaLog& e);

  data::Session& sessao_;
  PoliticaLog politica_;
  const sys::Clock& relogio_;
};

}  // namespace integracoes
