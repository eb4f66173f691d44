/*
 * Carries one JSON exchange with the checkout API from its registry row to its log row.
 * RequestJson reads the API row, builds the authenticated request, sorts the answer into success,
 * expired link or failure, and passes the outcome to GravaLogIntegracao. Registry reads and log
 * writes go through the one session FDConnection yields, borrowed from the caller or opened on
 * first use. Inside RequestJson a failure travels as text in a local variable, and an empty text
 * means success. The token is sent as stored, so its renewal has to come before the exchange.
 */
#include "integrations/rules/checkout/ConexaoCheckout.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "integrations/rules/registro/ConexaoPropria.h"
#include "integrations/rules/registro/RegistroIntegracao.h"
#include "platform/data/Session.h"

namespace checkout {

using ojson = nlohmann::ordered_json;
using namespace integracoes;

namespace {
void cabecalho(net::HttpRequest& r, const char* nome, const QByteArray& valor) {
  r.headers.append(qMakePair(QByteArray(nome), valor));
}

// Whether a successful answer is what the checkout sends: a JSON object or array (an
// empty 204 says nothing and is taken).
bool respostaJson(const net::HttpResponse& a) {
  // Only a 204 may be empty; a 200 with an empty body goes on to the parser, which rejects it.
  if (a.status == 204 && a.body.trimmed().isEmpty()) return true;
  // The last argument makes a syntax error give a discarded value instead of throwing. Valid JSON
  // that is a bare scalar, such as 12 or "ok", is refused as well.
  const ojson j =
      ojson::parse(a.body.constData(), a.body.constData() + a.body.size(), nullptr, false);
  return !j.is_discarded() && (j.is_object() || j.is_array());
}

// The first bytes of an answer, readable in a log: NUL and other control characters
// become "?", at most 120 characters.
QString inicioResposta(const QByteArray& corpo) {
  // A UTF-8 character takes at most 4 bytes, so 480 bytes suffice for 120 characters and a large
  // page is never decoded whole.
  QString t = QString::fromUtf8(corpo.left(480)).left(120);
  for (QChar& c : t)
    if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter) c = u'?';
  // Both sizes are in UTF-8 bytes: a 500-byte ASCII body keeps 120 and gets the ellipsis, a
  // 20-byte one keeps all 20 and gets none.
  return corpo.size() > t.toUtf8().size() ? t + QStringLiteral("…") : t;
}
}  // namespace

// Surrounding blanks are dropped, so " 12 " gives 12.0, while "" and "12a" throw. LeApi and
// GravaLogIntegracao parse the key themselves because a bad key must not throw there.
double ChaveApi(const QString& AIdAPI) {
  bool ok = false;
  const qlonglong n = AIdAPI.trimmed().toLongLong(&ok);
  if (!ok)
    throw std::invalid_argument(
        QStringLiteral("'%1' is not a valid integer value").arg(AIdAPI).toStdString());
  return double(n);
}

// Nothing is opened here. The shared session and the clock are kept by address and must outlive
// this object.
TMerovantCheckoutConn::TMerovantCheckoutConn(data::Session* compartilhada,
                                             const sys::Clock& relogio, net::Timeouts timeouts)
    : compartilhada_(compartilhada), relogio_(relogio), http_(timeouts) {}

// With conexao_ set from the start and propria_ empty, FDConnection never opens a session and
// Fecha leaves the caller's one open.
TMerovantCheckoutConn::TMerovantCheckoutConn(data::Session& conexao, const sys::Clock& relogio,
                                             net::Timeouts timeouts)
    : conexao_(&conexao), relogio_(relogio), http_(timeouts) {}

TMerovantCheckoutConn::~TMerovantCheckoutConn() { Fecha(); }

data::Session& TMerovantCheckoutConn::FDConnection() {
  if (conexao_) return *conexao_;
  // conexao_ is set only after the opening succeeded, so when it throws both members stay empty
  // and the next call tries again.
  propria_ = AbreConexaoPropria(compartilhada_, PreparoConexao::PapelENls);
  conexao_ = propria_.get();
  return *conexao_;
}

// Acts only on a session opened here and may be called repeatedly. Clearing conexao_ avoids a
// dangling pointer and lets a later FDConnection open a new session.
void TMerovantCheckoutConn::Fecha() {
  if (propria_) {
    propria_->close();
    propria_.reset();
    conexao_ = nullptr;
  }
}

bool TMerovantCheckoutConn::RecursoHabilitado(const QString& AIdAPI, const QString& ANomeRecurso) {
  const double id = ChaveApi(AIdAPI);
  const data::Result r = FDConnection().exec(
      QStringLiteral(
          "SELECT 1 FROM zorva_mat.integracao_recurso r"
          "  JOIN zorva_mat.integracao_api a ON a.id_integracao_api = r.id_integracao_api"
          " WHERE a.id_integracao_api = $1 AND a.url IS NOT NULL"
          "   AND upper(r.nome_recurso) = upper($2::text) LIMIT 1"),
      {{id}, {ANomeRecurso}});
  return r.rowCount() > 0;
}

QString TMerovantCheckoutConn::RetornaNomeServico(const QString& AIdAPI,
                                                  const QString& ANomeRecurso) {
  const double id = ChaveApi(AIdAPI);
  const data::Result r = FDConnection().exec(
      QStringLiteral(
          "SELECT r.stored_procedure FROM zorva_mat.integracao_recurso r"
          "  JOIN zorva_mat.integracao_api a ON a.id_integracao_api = r.id_integracao_api"
          " WHERE a.id_integracao_api = $1 AND a.url IS NOT NULL"
          "   AND upper(r.nome_recurso) = upper($2::text)"
          " ORDER BY r.id_integracao_recurso LIMIT 1"),
      {{id}, {ANomeRecurso}});
  // The fallback also applies when the API has no address, since the query then gives no row.
  // Among several resources of the same name the lowest id wins.
  return r.rowCount() ? r.text(0, 0) : ANomeRecurso;
}

// A key that is no number and a key without a row both come back with encontrado false, which
// RequestJson turns into its missing-URL error.
DadosApi TMerovantCheckoutConn::LeApi(const QString& AIdAPI) {
  DadosApi d;
  bool ok = false;
  const qlonglong id = AIdAPI.trimmed().toLongLong(&ok);
  if (!ok) return d;
  const data::Result r = FDConnection().exec(
      QStringLiteral("SELECT id_integracao_api, nome, url, trim(usuario),"
                     " trim(zorva_mat.senha_integracao(id_integracao_api)),"
                     " trim(zorva_mat.token_integracao(id_integracao_api)),"
                     " validade_token FROM zorva_mat.integracao_api WHERE id_integracao_api = $1"),
      {{double(id)}});
  if (r.rowCount() == 0) return d;
  d.encontrado = true;
  d.id_integracao_api = r.value(0, 0).toDouble();
  d.nome = r.text(0, 1);
  // Taken from the column itself, because a null and an empty address could look alike once read
  // as text.
  d.urlNula = r.isNull(0, 2);
  d.url = UrlRegistro(r.text(0, 2));
  d.usuario = r.text(0, 3);
  d.senha = r.text(0, 4);
  d.token = r.text(0, 5);
  if (!r.isNull(0, 6)) d.validade_token = r.value(0, 6).toDateTime();
  return d;
}

QString TMerovantCheckoutConn::RetornaLinkExpirado() const {
  const std::string agora =
      relogio_.now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
  // Built from the inside out: each assignment copies the finished inner object into its parent,
  // so a later change to pagamento would not show in the result. The ordered JSON type keeps the
  // members in the order written.
  ojson pagamento;
  pagamento["$id"] = "3";
  pagamento["price"] = "0";
  pagamento["numberOfPayments"] = "1";
  pagamento["createdDate"] = agora;
  pagamento["status"] = "EXPIRED";
  ojson pedido;
  pedido["$id"] = "2";
  pedido["orderNumber"] = "";
  pedido["createdDate"] = agora;
  pedido["payment"] = pagamento;
  ojson j;
  j["$id"] = "1";
  j["productId"] = "";
  j["createdDate"] = agora;
  j["orders"] = ojson::array({pedido});
  return QString::fromStdString(j.dump());
}

void TMerovantCheckoutConn::GravaLogIntegracao(const QString& AIdAPI, const QString& ARecurso,
                                               int operacao, int status, const QString& chave,
                                               const QString& envio, const QString& retorno) {
  try {
    if (ARecurso.isEmpty()) return;
    bool ok = false;
    const qlonglong id = AIdAPI.trimmed().toLongLong(&ok);
    if (!ok) return;
    // Opening the connection may fail too, so it happens inside the try.
    data::Session& s = FDConnection();
    const std::optional<double> recurso = RecursoPorApi(s, double(id), ARecurso);
    if (!recurso) return;
    EntradaLog e;
    e.idRecurso = *recurso;
    e.identificador = PalavraOperacao(operacao);
    e.chave = chave;
    e.status = status;
    e.envio = envio;
    e.retorno = retorno;
    IntegrationLog(s, PoliticaLog::checkout(), relogio_).grava(e);
  } catch (...) {
    // The exchange's result never depends on its log.
  }
}

QString TMerovantCheckoutConn::RequestJson(const QString& AIdAPI, const QString& AOperacao,
                                           const QString& AServico, const QString& ARecurso,
                                           const QString& Aid_integracao, const QString& AJson,
                                           const QString& AParametro, int& AStatusCode,
                                           QString& AJsonRetorno, const QString& AMetodoLog,
                                           TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                           bool ADataVigente) {
  // AStatusCode is not reset here. It is written only for a missing URL or an answer that arrived;
  // otherwise the caller's value stays and is logged, so the caller gives it one beforehand.
  AJsonRetorno.clear();
  const int codigo = RetornaTipoOperacao(AOperacao);
  // AOperacao chooses the HTTP method, AMetodoLog only the operation word of the log row, so the
  // two may differ.
  const int codigoLog = RetornaTipoOperacao(AMetodoLog);
  QString conteudo;  // the answer as it came, for the log
  QString falha;
  bool semJson = false;  // a 2xx answer that was no JSON: logged as the server's fault
  try {
    const DadosApi api = LeApi(AIdAPI);
    if (!api.encontrado || api.urlNula) {
      AStatusCode = 500;
      AJsonRetorno = RetornaJsonErro(QStringLiteral("URL API não informado."));
      falha = QStringLiteral("URL API não informado.");
    } else {
      net::HttpRequest r;
      r.method = MetodoOperacao(codigo);
      r.url = UrlCheckout(api.url, AServico, AParametro).toUtf8();
      r.followRedirects = true;
      cabecalho(r, "Content-Type", "application/json");
      cabecalho(r, "Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
      cabecalho(r, "Accept-Charset", "UTF-8, *;q=0.8");
      cabecalho(r, "Authorization",
                AAutenticacao == TAutenticacao::BASIC
                    ? net::basicAuthorization(api.usuario, api.senha)
                    : net::bearerAuthorization(api.token));
      // The body goes with every method, GET and DELETE included.
      r.body = AJson.isEmpty() ? QByteArray("{}") : AJson.toUtf8();
      r.maxBodyBytes = 16 * 1024 * 1024;
      const net::HttpResponse a = http_.perform(r);
      if (!a.transportOk()) {
        // No answer arrived: what went wrong takes the place of the answer's content.
        falha = QStringLiteral("Erro ao executar ") + a.errorText;
      } else {
        // The raw answer is kept apart because AJsonRetorno may be replaced below, while a success
        // is logged with what really came.
        conteudo = a.text();
        AJsonRetorno = conteudo;
        AStatusCode = a.status;
        if (a.status > 299) {
          // For an expired link falha stays empty: the result is "OK", yet AStatusCode and the log
          // row keep 404. With ADataVigente set, the same answer is a failure.
          if (AVerificaVigencia && conteudo.isEmpty() && a.status == 404 && !ADataVigente)
            AJsonRetorno = RetornaLinkExpirado();
          else
            falha = QStringLiteral("Erro ao executar ") + conteudo;
        } else if (!respostaJson(a)) {
          semJson = true;
          // A page, garbage or nothing where the checkout answers JSON: no success.
          falha = QStringLiteral("Erro ao executar: o checkout respondeu %1 sem um JSON (\"%2\")")
                      .arg(a.status)
                      .arg(inicioResposta(a.body));
        }
      }
    }
  } catch (const std::exception& e) {
    falha = QString::fromUtf8(e.what());
  }

  if (falha.isEmpty()) {
    GravaLogIntegracao(AIdAPI, ARecurso, codigoLog, AStatusCode, Aid_integracao, AJson, conteudo);
    return QStringLiteral("OK");
  }
  const QString resultado = RetornaJsonErro(falha);
  // A 200 carrying an HTML page is logged as 502, while AStatusCode still tells the caller 200;
  // the returned text is what marks the failure.
  GravaLogIntegracao(AIdAPI, ARecurso, codigoLog, semJson ? 502 : AStatusCode, Aid_integracao,
                     AJson, resultado);
  return resultado;
}

}  // namespace checkout
