#pragma once

// The webhook connection module: posts a JSON document to the webhook API of the
// integration registry (named by its name) under basic authentication and logs each
// exchange on a database connection of its own, whose rows stay when the shared
// session's work is rolled back. One instance per post.

#include <QString>
#include <memory>
#include <stdexcept>

#include "platform/net/HttpClient.h"
#include "platform/system/Clock.h"

namespace data {
class Session;
}

namespace webhooks {

// A failed exchange (RequestJson throws it after logging).
class ErroWebhook : public std::runtime_error {
 public:
  explicit ErroWebhook(const QString& m) : std::runtime_error(m.toStdString()) {}
};

// "Atenção Json fora do padrão esperado pelo Merovant ERP! Campos esperados: status e
// message, por favor verifique!"
QString TextoForaDoPadrao();

class TConexao {
 public:
  // The registry look-ups run on the shared session; the log rows on a connection of the
  // module's own, opened from the shared session's hand-over parameters (the
  // application role only).
  explicit TConexao(data::Session& compartilhada, const sys::Clock& relogio = sys::Clock::system(),
                    net::Timeouts timeouts = {10000, 60000});
  // With the log's connection given (tests).
  TConexao(data::Session& compartilhada, data::Session& conexao, const sys::Clock& relogio,
           net::Timeouts timeouts);
  ~TConexao();
  TConexao(const TConexao&) = delete;
  TConexao& operator=(const TConexao&) = delete;

  data::Session& Conexao();

  // A resource of that name (ignoring case) under an API whose name contains ANomeApi
  // (ignoring case) and that has an address.
  bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
  // The resource's service path, or the resource name when there is none.
  QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);

  // Sends AJson to the API whose name (upper-cased) is ANomeApi, at its url + "/" +
  // AServico, by the method of AOperacao ("I" POST, "U" PUT, "D" DELETE, "G" GET, any
  // other PATCH), and logs the exchange under the operation of AMetodoLog with chave =
  // Aid_integracao. AStatusCode gets the HTTP status.
  //   - No API of that name, or no address: the error object of "URL API não informado.",
  //     nothing sent or logged.
  //   - An HTTP error status: its body (a blank 403: the error object of "403 : Permissão
  //     negada"), logged with the status; no throw.
  //   - A 2xx answer that is a JSON object with "status" and "message" ("mensagem" is
  //     taken for "message"): logged; with AJsonRetorno other than "N" the answer itself,
  //     with "N" "OK" when its status is "OK", else a throw of its message (logged again
  //     with 404).
  //   - Any other answer: logged with 404 and thrown as TextoForaDoPadrao().
  //   - A refused connection: logged with 10061 and thrown; any other failure logged
  //     with 404 and thrown.
  QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                      const QString& Aid_integracao, const QString& AJson, int& AStatusCode,
                      const QString& AMetodoLog, const QString& AJsonRetorno);

  // One log row (webhook rules: earlier pending rows of the exchange resolved).
  void GravaLogIntegracao(const QString& AServico, const QString& ANomeApi, int operacao,
                          int status, const QString& chave, const QString& envio,
                          const QString& retorno, const QString& mensagem = {});

 private:
  data::Session& compartilhada_;
  std::unique_ptr<data::Session> propria_;
  data::Session* conexao_ = nullptr;
  const sys::Clock& relogio_;
  net::HttpClient http_;
};

}  // namespace webhooks
