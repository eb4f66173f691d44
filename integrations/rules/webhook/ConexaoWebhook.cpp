/*
 * Sends JSON to a registered API and turns each outcome into a returned text or an ErroWebhook,
 * with a log row for each exchange that gets as far as the network. Two database sessions are in
 * play: the registry queries use the shared one, while log rows go through Conexao(), which opens
 * the module's own session on first use. RequestJson drives the rest: it reads the address and
 * credentials, performs the HTTP call, checks the answer's shape, and calls GravaLogIntegracao
 * before it returns or throws. RecursoHabilitado and RetornaNomeServico are separate look-ups that
 * it does not call.
 */
#include "integrations/rules/webhook/ConexaoWebhook.h"

#include <nlohmann/json.hpp>

#include "integrations/rules/registro/ConexaoPropria.h"
#include "integrations/rules/registro/RegistroIntegracao.h"
#include "platform/data/Session.h"

namespace webhooks {

using ojson = nlohmann::ordered_json;
using namespace integracoes;

namespace {
void cabecalho(net::HttpRequest& r, const char* nome, const QByteArray& valor) {
  r.headers.append(qMakePair(QByteArray(nome), valor));
}
}  // namespace

QString TextoForaDoPadrao() {
  return QStringLiteral(
      "Atenção Json fora do padrão esperado pelo Merovant ERP! Campos esperados: status e "
      "message, por favor verifique!");
}

TConexao::TConexao(data::Session& compartilhada, const sys::Clock& relogio, net::Timeouts timeouts)
    : compartilhada_(compartilhada), relogio_(relogio), http_(timeouts) {}

// With conexao_ already set, Conexao() never opens a session, so propria_ stays empty and the
// destructor leaves the given connection open.
TConexao::TConexao(data::Session& compartilhada, data::Session& conexao, const sys::Clock& relogio,
                   net::Timeouts timeouts)
    : compartilhada_(compartilhada), conexao_(&conexao), relogio_(relogio), http_(timeouts) {}

TConexao::~TConexao() {
  if (propria_) propria_->close();
}

data::Session& TConexao::Conexao() {
  // The first call opens the session and later calls reuse it, so an instance that logs nothing
  // opens no second connection.
  if (conexao_) return *conexao_;
  propria_ = AbreConexaoPropria(&compartilhada_, PreparoConexao::Papel);
  conexao_ = propria_.get();
  return *conexao_;
}

// The API name is matched by containment here, whereas RequestJson compares the whole name: "abc"
// finds an API called "ABC Pedidos" here but not there.
bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) {
  const data::Result r = compartilhada_.exec(
      QStringLiteral(
          "SELECT 1 FROM zorva_mat.integracao_recurso r"
          "  JOIN zorva_mat.integracao_api a ON a.id_integracao_api = r.id_integracao_api"
          " WHERE upper(r.nome_recurso) = upper($1::text)"
          "   AND strpos(upper(a.nome), upper($2::text)) > 0 AND a.url IS NOT NULL LIMIT 1"),
      {{ANomeRecurso}, {ANomeApi}});
  return r.rowCount() > 0;
}

// Several resources may match, since the API name need only contain the argument; the lowest
// id_integracao_recurso wins, which keeps the choice stable between calls.
QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) {
  const data::Result r = compartilhada_.exec(
      QStringLiteral(
          "SELECT r.stored_procedure FROM zorva_mat.integracao_recurso r"
          "  JOIN zorva_mat.integracao_api a ON a.id_integracao_api = r.id_integracao_api"
          " WHERE upper(r.nome_recurso) = upper($1::text)"
          "   AND strpos(upper(a.nome), upper($2::text)) > 0 AND a.url IS NOT NULL"
          " ORDER BY r.id_integracao_recurso LIMIT 1"),
      {{ANomeRecurso}, {ANomeApi}});
  return r.rowCount() ? r.text(0, 0) : ANomeRecurso;
}

void TConexao::GravaLogIntegracao(const QString& AServico, const QString& ANomeApi, int operacao,
                                  int status, const QString& chave, const QString& envio,
                                  const QString& retorno, const QString& mensagem) {
  data::Session& s = Conexao();
  const std::optional<double> recurso = RecursoWebhook(s, ANomeApi, AServico);
  // Without a matching resource there is no id to attach the row to, so the exchange goes unlogged
  // and the caller is not told.
  if (!recurso) return;
  EntradaLog e;
  e.idRecurso = *recurso;
  e.identificador = PalavraOperacao(operacao);
  e.chave = chave;
  e.status = status;
  e.envio = envio;
  e.retorno = retorno;
  e.mensagem = mensagem;
  IntegrationLog(s, PoliticaLog::webhook(), relogio_).grava(e);
}

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao,
                              const QString& AServico, const QString& Aid_integracao,
                              const QString& AJson, int& AStatusCode, const QString& AMetodoLog,
                              const QString& AJsonRetorno) {
  // The two codes are independent: AOperacao picks the HTTP method and AMetodoLog only the word
  // written in the log, so a POST can be logged under another operation.
  const int codigo = RetornaTipoOperacao(AOperacao);
  const int codigoLog = RetornaTipoOperacao(AMetodoLog);
  QString lembrada;  // an answer out of the expected format
  // A failed exchange: logged (with the remembered answer and the error as its message
  // when there is one), then thrown.
  const auto falha = [&](int status, const QString& erro) {
    const QString resultado = lembrada.isEmpty() ? RetornaJsonErro(erro) : lembrada;
    GravaLogIntegracao(AServico, ANomeApi, codigoLog, status, Aid_integracao, AJson, resultado,
                       lembrada.isEmpty() ? QString() : erro);
    throw ErroWebhook(erro);
  };
  try {
    const data::Result api = compartilhada_.exec(
        QStringLiteral(
            "SELECT url, trim(usuario), trim(zorva_mat.senha_integracao(id_integracao_api))"
            "  FROM zorva_mat.integracao_api"
            " WHERE upper(nome) = upper($1::text) ORDER BY id_integracao_api LIMIT 1"),
        {{ANomeApi}});
    // This return comes before AStatusCode is assigned, so the caller's variable keeps its earlier
    // value; the same holds when the transport fails below.
    if (api.rowCount() == 0 || api.isNull(0, 0))
      return RetornaJsonErro(QStringLiteral("URL API não informado."));

    net::HttpRequest r;
    r.method = MetodoOperacao(codigo);
    r.url = UrlWebhook(api.text(0, 0), AServico).toUtf8();
    cabecalho(r, "Content-Type", "application/json");
    cabecalho(r, "Content-Encoding", "UTF-8");
    cabecalho(r, "Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    cabecalho(r, "User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    cabecalho(r, "Authorization", net::basicAuthorization(api.text(0, 1), api.text(0, 2)));
    r.body = AJson.toUtf8();
    r.maxBodyBytes = 16 * 1024 * 1024;
    const net::HttpResponse a = http_.perform(r);
    // falha throws, so the lines below run only when there is an HTTP answer to read.
    if (!a.transportOk()) falha(a.error == net::TransportError::Connect ? 10061 : 404, a.errorText);
    AStatusCode = a.status;
    QString resposta = a.text();
    // Redirect codes land here along with 4xx and 5xx, and their bodies are not checked as JSON.
    // Only a blank 403 gets a substitute text; a blank 500 is returned blank.
    if (a.status >= 300) {
      // The partner refused: its error body goes back to the caller and into the log.
      const QString resultado = a.status == 403 && resposta.trimmed().isEmpty()
                                    ? RetornaJsonErro(QStringLiteral("403 : Permissão negada"))
                                    : resposta;
      GravaLogIntegracao(AServico, ANomeApi, codigoLog, a.status, Aid_integracao, AJson, resultado);
      return resultado;
    }
    const int i = resposta.indexOf(QStringLiteral("\"mensagem\""));
    // The 10 is the length of "mensagem" with its two quotes. The swap is made on the text before
    // parsing, so the logged and returned answers carry "message" too; only the first occurrence
    // changes.
    if (i >= 0) resposta.replace(i, 10, QStringLiteral("\"message\""));

    // The false argument makes a syntax error yield a discarded value instead of an exception, so
    // malformed text and a wrong shape share the branch below.
    const ojson j = ojson::parse(resposta.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("status") || !j.contains("message")) {
      // Must be set before falha runs: it makes the log keep the partner's raw answer, with the
      // error text in the message column, instead of a generated error object.
      lembrada = resposta;
      falha(404, TextoForaDoPadrao());
    }
    GravaLogIntegracao(AServico, ANomeApi, codigoLog, AStatusCode, Aid_integracao, AJson, resposta);
    if (AJsonRetorno != QLatin1String("N")) return resposta;
    // Gives strings without their quotes and any other value as its JSON text, so a numeric status
    // 1 becomes "1" and can be compared as text.
    const auto texto = [](const ojson& v) {
      return v.is_string() ? QString::fromStdString(v.get<std::string>())
                           : QString::fromStdString(v.dump());
    };
    const QString status = texto(j["status"]);
    // The comparison is case-sensitive, so "ok" counts as a failure.
    if (status != QLatin1String("OK")) falha(404, texto(j["message"]));
    return status;
  } catch (const ErroWebhook&) {
    // falha has already logged this error. ErroWebhook is also a std::exception, so without this
    // clause the next one would log it a second time.
    throw;
  } catch (const std::exception& e) {
    const QString erro = QString::fromUtf8(e.what());
    // A failure while logging is swallowed here so that the caller still receives the error that
    // ended the exchange.
    try {
      GravaLogIntegracao(AServico, ANomeApi, codigoLog, 404, Aid_integracao, AJson,
                         RetornaJsonErro(erro));
    } catch (...) {
    }
    throw ErroWebhook(erro);
  }
}

}  // namespace webhooks
