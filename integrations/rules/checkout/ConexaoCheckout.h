#pragma once

// The card-payment checkout's connection module: a database connection of its own (its
// statements commit on their own), the checkout API's row of the integration registry,
// a JSON exchange under basic or bearer authentication, and the log of each exchange.
// One instance per checkout operation.

#include <QDateTime>
#include <QString>
#include <memory>

#include "platform/net/HttpClient.h"
#include "platform/system/Clock.h"

namespace data {
class Session;
}

namespace checkout {

enum class TAutenticacao { BASIC, OAUTH2 };

// The API row by key, its url without a trailing "/", user, password and token trimmed.
struct DadosApi {
  bool encontrado = false;
  double id_integracao_api = 0;
  QString nome, url, usuario, senha, token;
  bool urlNula = true;
  QDateTime validade_token;  // invalid when null
};

class TMerovantCheckoutConn {
 public:
  // The connection is opened on first use from the shared session's hand-over
  // parameters (integracoes::AbreConexaoPropria); `timeouts` of the REST client (30 s).
  explicit TMerovantCheckoutConn(data::Session* compartilhada,
                                 const sys::Clock& relogio = sys::Clock::system(),
                                 net::Timeouts timeouts = {10000, 30000});
  // On a connection that someone else opened (tests, a caller holding one already).
  TMerovantCheckoutConn(data::Session& conexao, const sys::Clock& relogio, net::Timeouts timeouts);
  ~TMerovantCheckoutConn();
  TMerovantCheckoutConn(const TMerovantCheckoutConn&) = delete;
  TMerovantCheckoutConn& operator=(const TMerovantCheckoutConn&) = delete;

  // The module's connection; fails with "Não foi possível conectar ao banco de dados."
  // when there are no credentials.
  data::Session& FDConnection();
  void Fecha();
  const sys::Clock& relogio() const { return relogio_; }

  // Whether the API with that key has an address and a resource of that name (ignoring
  // case). The key must be a whole number: any other text is a conversion error.
  bool RecursoHabilitado(const QString& AIdAPI, const QString& ANomeRecurso);
  // The resource's service path; the resource name when there is no such resource.
  QString RetornaNomeServico(const QString& AIdAPI, const QString& ANomeRecurso);
  DadosApi LeApi(const QString& AIdAPI);

  // Sends AJson to the API's url + "/" + AServico [+ "/" + AParametro] by the method of
  // the operation letter, under the authentication given, with a 30 s time-out; the
  // status goes to AStatusCode and the answer to AJsonRetorno. Logs the exchange under
  // the resource ARecurso (none when it has no registry row). Never throws: the result
  // is "OK" or the text of an error object (integracoes::RetornaJsonErro).
  //
  // With AVerificaVigencia set and ADataVigente clear, a 404 with an empty body is an
  // expired payment link: AJsonRetorno gets RetornaLinkExpirado() and the result is "OK".
  // A 2xx answer that is not a JSON object or array (a page, garbage, an empty body but
  // for a 204) is a failure whose error object quotes the answer's first bytes (control
  // characters as "?"), and that goes to the log as the server's failure (status 502:
  // "Integração Pendente (Servidor)").
  QString RequestJson(const QString& AIdAPI, const QString& AOperacao, const QString& AServico,
                      const QString& ARecurso, const QString& Aid_integracao, const QString& AJson,
                      const QString& AParametro, int& AStatusCode, QString& AJsonRetorno,
                      const QString& AMetodoLog, TAutenticacao AAutenticacao,
                      bool AVerificaVigencia, bool ADataVigente);

  // The answer of an expired payment link: {"$id":"1","productId":"","createdDate":T,
  // "orders":[{"$id":"2","orderNumber":"","createdDate":T,"payment":{"$id":"3",
  // "price":"0","numberOfPayments":"1","createdDate":T,"status":"EXPIRED"}}]}, T the
  // current time in UTC, ISO 8601 with milliseconds and "Z".
  QString RetornaLinkExpirado() const;

  // One log row (checkout rules: errors swallowed, earlier rows untouched).
  void GravaLogIntegracao(const QString& AIdAPI, const QString& ARecurso, int operacao, int status,
                          const QString& chave, const QString& envio, const QString& retorno);

 private:
  data::Session* compartilhada_ = nullptr;
  std::unique_ptr<data::Session> propria_;
  data::Session* conexao_ = nullptr;
  const sys::Clock& relogio_;
  net::HttpClient http_;
};

// The API key as a whole number; a text that is not one fails (std::invalid_argument).
double ChaveApi(const QString& AIdAPI);

}  // namespace checkout
