/*
 * Gives the trip-monitoring members their access to a provider: registry parameters,
 * authentication, the HTTP request, the search in the JSON answer and the log row. Autenticacao
 * chooses Basic or bearer by the layout in the shared EstadoViagem and keeps the choice in the
 * client, where executa reads it for each request; it therefore runs before requests that need
 * credentials. When the stored token no longer counts, renovaToken fetches one through the same
 * executa, with authentication switched off meanwhile. Authentication failures are left in
 * EstadoViagem and shown as log lines, while executa reports its own by throwing ErroRest.
 */
#include "integrations/rules/monitoramento/ClienteMonitoramento.h"

#include <QUrl>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "integrations/rules/registro/RegistroIntegracao.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"

namespace integracoes {

using ojson = nlohmann::ordered_json;

// Stands in for the login's uuid and for a received token wherever text is logged or shown. Its
// fixed length tells nothing about the length of what it covers.
const char* const kMascara = "********";

namespace {
// The answers of the other clients are held to the same bound.
constexpr qint64 kMaximoResposta = 16 * 1024 * 1024;
}  // namespace

// PostgreSQL text cannot hold a NUL character, so each one becomes the six visible characters of
// its JSON escape. The parameter is a copy; the caller's text stays as it was.
QString TextoParaLog(QString texto) {
  texto.replace(QChar(0), QLatin1String("\\u0000"));
  return texto;
}

// Sets the four failure fields together so that none is left over from an earlier call. vErro is
// not touched: whoever gives up decides whether to set it.
void EstadoViagem::falha(int status, const QString& recurso, const QString& envio,
                         const QString& identificador) {
  vStatusCode = status;
  vRecurso = recurso;
  vJsonEnvio = envio;
  vIdentificador = identificador;
}

// Fifteen significant digits write a whole key without point or exponent: 123456.0 gives "123456".
// From 1e15 on the exponent form would appear.
QString ComoNumero(double v) { return QString::number(v, 'g', 15); }

QString TextoSemLogin() {
  return QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração");
}

QString TextoRecursoNaoParametrizado(const QString& recurso, double idApi) {
  return QStringLiteral("Atenção, recurso ") + recurso +
         QStringLiteral(" não parametrizado na API ") + ComoNumero(idApi) +
         QStringLiteral(", verifique no console de Integração.");
}

// The registry name arrives already upper-cased by the query in LeParametrosIntegracao, so only
// the requested name is raised here, and only its letters a to z. "viagem" matches "VIAGEM"; an
// accented letter is compared as it was passed.
bool NomeRecursoDifere(const QString& nomeRegistro, const QString& recurso) {
  QString asciiMaiusculo = recurso;
  for (QChar& c : asciiMaiusculo)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return nomeRegistro != asciiMaiusculo;
}

ConfiguracaoProvedores ConfiguracaoProvedores::le(data::Session& s) {
  // A SELECT without FROM gives one row, so the texts are read without a row count. Only the
  // Trafegus value is trimmed; user and password stay as stored, where a blank may belong to them.
  const data::Result r =
      s.exec(QStringLiteral("SELECT zorva_mat.configuracao_integracao('ravex_usuario'),"
                            "       zorva_mat.configuracao_integracao('ravex_senha'),"
                            "       zorva_mat.configuracao_integracao('trafegus_aplicacao')"));
  ConfiguracaoProvedores c;
  c.ravexUsuario = r.text(0, 0);
  c.ravexSenha = r.text(0, 1);
  c.trafegusAplicacao = r.text(0, 2).trimmed();
  return c;
}

// An unknown API and an API without that resource look the same to the caller: encontrado is not
// raised. Address and service path are joined without a separator, so "base/" and "viagem" give
// "base/viagem" and the slash must be in the data; coalesce keeps one null part from making the
// whole address null.
ParametrosIntegracao LeParametrosIntegracao(data::Session& s, double idApi,
                                            const QString& recurso) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT a.id_integracao_api, a.nome, trim(a.dominio), trim(a.usuario),"
          "       trim(zorva_mat.senha_integracao(a.id_integracao_api)),"
          "       trim(zorva_mat.token_integracao(a.id_integracao_api)), upper(r.nome_recurso),"
          "       coalesce(a.url, '') || coalesce(r.stored_procedure, ''),"
          "       r.id_integracao_recurso, r.ponteiro_integracao"
          "  FROM zorva_mat.integracao_api a"
          "  JOIN zorva_mat.integracao_recurso r ON r.id_integracao_api = a.id_integracao_api"
          " WHERE a.id_integracao_api = $1 AND upper(r.nome_recurso) = upper($2::text)"
          " ORDER BY r.id_integracao_recurso LIMIT 1"),
      {{idApi}, {recurso}});
  ParametrosIntegracao p;
  if (r.rowCount() == 0) return p;
  p.encontrado = true;
  p.id_integracao_api = r.value(0, 0).toDouble();
  p.integracao = r.text(0, 1);
  p.operador = r.text(0, 2);
  p.usuario = r.text(0, 3);
  p.senha = r.text(0, 4);
  // An empty text is a null one, as the host's database keeps it.
  p.usuarioNulo = p.usuario.isEmpty();
  p.senhaNula = p.senha.isEmpty();
  p.token = r.text(0, 5);
  p.nome_recurso = r.text(0, 6);
  p.recurso = r.text(0, 7);
  p.id_integracao_recurso = r.value(0, 8).toDouble();
  // The resource's pointer is kept as text; Autenticacao turns it into the time from which the
  // token's age is counted.
  p.dataInicial = r.text(0, 9);
  return p;
}

namespace {

// Each UTF-16 unit above 0x7F becomes "?", so "São" turns into "S?o" and values found later carry
// the question mark. JSON's own syntax is ASCII, so the structure is unchanged.
QString asciiDobrado(const QString& texto) {
  QString s = texto;
  for (QChar& c : s)
    if (c.unicode() > 0x7F) c = u'?';
  return s;
}

// Strings lose their quotes and other values take their JSON spelling, so true and "true" both
// give "true" and a caller's comparison works with either. Null gives an empty text, which procura
// does not count as a find.
QString textoDoValor(const ojson& v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_null()) return {};
  return QString::fromStdString(v.dump());
}

// Para differs from Segue: it ends the entire search without a result, while Segue lets the next
// member be tried.
enum class Busca { Segue, Achou, Para };

// Searches depth first in document order. Keys are compared only where the value is a scalar; a
// key holding an object or array is entered, never matched. For "id",
// {"a":{"id":null},"b":[{"id":7}]} gives "7": the null is passed over, then the first element of b
// is searched.
Busca procura(const ojson& objeto, const QString& chave, QString& achado) {
  for (auto it = objeto.begin(); it != objeto.end(); ++it) {
    const ojson& v = it.value();
    Busca b = Busca::Segue;
    if (v.is_object()) {
      b = procura(v, chave, achado);
    } else if (v.is_array()) {
      if (v.empty()) continue;
      // An array starting with a scalar or another array stops everything: in {"x":[1],"id":5} the
      // search for "id" ends at x and finds nothing. An empty array is merely skipped.
      if (!v.front().is_object()) return Busca::Para;
      b = procura(v.front(), chave, achado);
    } else if (QString::fromStdString(it.key()).trimmed().compare(chave, Qt::CaseInsensitive) ==
               0) {
      const QString t = textoDoValor(v);
      // An empty value leaves b at Segue, so a later member with the same key can still supply the
      // result.
      if (!t.isEmpty()) {
        achado = t;
        return Busca::Achou;
      }
    }
    // Hands both Achou and Para up through every level of the recursion, so no outer object goes
    // on searching.
    if (b != Busca::Segue) return b;
  }
  return Busca::Segue;
}

ojson analisa(const QString& texto) {
  return ojson::parse(asciiDobrado(texto).toStdString(), nullptr, false);
}

}  // namespace

// An absent key, an empty value, text that is no JSON and JSON that is no object all give an empty
// text; a caller cannot tell them apart by the result.
QString getCamposJsonString(const QString& json, const QString& chave) {
  try {
    const ojson j = analisa(json);
    if (j.is_discarded() || !j.is_object()) return {};
    QString achado;
    return procura(j, chave, achado) == Busca::Achou ? achado : QString();
  } catch (...) {
    return {};
  }
}

// True for [1] or "ok", false for an object, an HTML page or an empty text. ChamaRecurso treats
// true as a failed exchange and leaves the false cases to the member's success test.
bool RespostaNaoObjeto(const QString& texto) {
  try {
    const ojson j = ojson::parse(texto.toStdString(), nullptr, false);
    return !j.is_discarded() && !j.is_object();
  } catch (...) {
    return false;
  }
}

double Sequence(data::Session& s, const QString& nome) {
  // The names the module passes; nothing else reaches the statement.
  static const char* const permitidas[] = {
      "zorva_mat.sq_integracao_log",
      "zorva_ven.sq_romaneio",
      "zorva_ven.sq_retorno_roteirizador",
      "zorva_ven.sq_retorno_roteirizador_pedido",
      "zorva_ven.sq_retorno_roteirizador_incon",
      "zorva_ven.sq_pedido_integracao",
  };
  const QString n = nome.trimmed();
  const QString erro = QStringLiteral("Sequence ") + n + QStringLiteral(" não existe!");
  // The list is matched in lower case, so " ZORVA_VEN.SQ_ROMANEIO " is accepted, while the error
  // text keeps the trimmed name as the caller wrote it.
  const QString minusculo = n.toLower();
  bool permitida = false;
  for (const char* p : permitidas) permitida = permitida || minusculo == QLatin1String(p);
  if (!permitida) throw data::DatabaseError(QString(), erro, QString());
  // The manifests' numbers come from the sequence their key draws from.
  const QString sequencia = minusculo == QLatin1String("zorva_ven.sq_romaneio")
                                ? QStringLiteral("zorva_ven.seq_romaneio")
                                : minusculo;
  try {
    // PostgreSQL does not take a sequence number back on rollback, so gaps may occur and a number
    // drawn is not drawn again by a retry.
    return s.exec(QStringLiteral("SELECT nextval($1::regclass)"), {{sequencia}})
        .value(0, 0)
        .toDouble();
  } catch (const data::DatabaseError& e) {
    // A lost connection passes unchanged so that callers can still recognise its kind. Other
    // database errors get the "não existe" text, with the state code kept and the original message
    // passed along.
    if (e.kind() == data::ErrorKind::ConnectionLost) throw;
    throw data::DatabaseError(e.sqlState(), erro, e.message());
  }
}

// Session, state, output and clock are held by reference and must outlive the client.
ClienteMonitoramento::ClienteMonitoramento(data::Session& sessao, EstadoViagem& estado,
                                           SaidaMonitoramento& saida, const sys::Clock& relogio)
    : sessao_(sessao),
      estado_(estado),
      saida_(saida),
      relogio_(relogio),
      http_(std::make_unique<net::HttpClient>()) {}

// Defined here because the unique_ptr needs the complete net::HttpClient type to delete it.
ClienteMonitoramento::~ClienteMonitoramento() = default;

// Read once per client: a setting changed later is not seen by this one. The flag is raised after
// the read, so a failed read is tried again on the next call.
const ConfiguracaoProvedores& ClienteMonitoramento::configuracao() {
  if (!configLida_) {
    config_ = ConfiguracaoProvedores::le(sessao_);
    configLida_ = true;
  }
  return config_;
}

QPair<QByteArray, QByteArray> ClienteMonitoramento::cabecalhoTrafegus() {
  return qMakePair(QByteArray("X-App-Trafegus"), configuracao().trafegusAplicacao.toUtf8());
}

// Returns every answer below 500, including redirects and 4xx, for the caller to judge. No answer,
// or a 5xx, throws ErroRest instead, so the caller's RespostaRest keeps its initial values and the
// cause is only in the exception's text.
RespostaRest ClienteMonitoramento::executa(const PedidoRest& pedido) {
  net::HttpRequest r;
  r.method = pedido.metodo;
  r.url = pedido.url.toUtf8();
  // A redirect is the provider's answer, never followed (the credentials would go with
  // it); an answer is held up to the bound, past it the exchange fails.
  r.followRedirects = false;
  r.maxBodyBytes = kMaximoResposta;
  r.headers.append(qMakePair(QByteArray("Accept"),
                             QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,")));
  r.headers.append(qMakePair(QByteArray("Accept-Charset"), QByteArray("UTF-8, *;q=0.8")));
  if (!pedido.corpo.isEmpty())
    r.headers.append(qMakePair(QByteArray("Content-Type"), pedido.tipoConteudo));
  for (const auto& h : pedido.cabecalhos) r.headers.append(h);
  // With Nenhum neither branch applies and no Authorization header is sent. The bearer token is
  // read from the state at sending time, so a renewed one takes effect without further steps.
  if (autenticador_ == Autenticador::Basico)
    r.headers.append(qMakePair(QByteArray("Authorization"),
                               net::basicAuthorization(usuarioBasico_, senhaBasica_)));
  else if (autenticador_ == Autenticador::Portador)
    r.headers.append(
        qMakePair(QByteArray("Authorization"), net::bearerAuthorization(estado_.accessToken)));
  r.body = pedido.corpo;
  r.keepWaiting = espera_;
  // The first limit never exceeds 10 seconds nor the total: a limit of 30000 gives 10000 and
  // 30000, one of 5000 gives 5000 twice.
  http_->setTimeouts({std::min(10000, tempoLimiteMs_), tempoLimiteMs_});
  const net::HttpResponse a = http_->perform(r);
  if (!a.transportOk()) throw ErroRest(a.errorText);
  // The message names method, address and status but leaves out query string and user information,
  // because callers show it on screen and may log it.
  if (a.status >= 500)
    throw ErroRest(QStringLiteral("%1 %2: HTTP %3")
                       .arg(QString::fromLatin1(pedido.metodo),
                            QUrl(pedido.url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo))
                       .arg(a.status));
  return {a.status, a.text()};
}

ParametrosIntegracao ClienteMonitoramento::parametros(double idApi, const QString& recurso) {
  ParametrosIntegracao p = LeParametrosIntegracao(sessao_, idApi, recurso);
  // GravaLogIntegracao also looks its resource up through here, so writing a log row changes the
  // remembered name too.
  ultimoRecurso_ = p.nome_recurso;
  return p;
}

void ClienteMonitoramento::GravaLogIntegracao(const QString& recurso, int operacao,
                                              const QString& identificador, const QString& retorno,
                                              const QString& envio, const QString& chave,
                                              int status, double idApi) {
  const QString palavra = PalavraOperacao(operacao);
  QString ident = identificador;
  // The operation word follows the identifier after a blank, or stands alone when the identifier
  // is empty; without a word the identifier is used as given.
  if (!palavra.isEmpty())
    ident = identificador.isEmpty() ? palavra : identificador + u' ' + palavra;
  // The registry is read again to get the resource's id, and an unregistered resource gets no row.
  // An error of this look-up is not caught here and reaches the caller.
  const ParametrosIntegracao p = parametros(idApi, recurso);
  if (!p.encontrado) return;
  EntradaLog e;
  e.idRecurso = p.id_integracao_recurso;
  e.identificador = TextoParaLog(ident);
  e.chave = TextoParaLog(chave);
  e.status = status;
  e.envio = TextoParaLog(envio);
  e.retorno = TextoParaLog(retorno);
  IntegrationLog(sessao_, PoliticaLog::viagem(), relogio_).grava(e);
}

bool ClienteMonitoramento::Autenticacao(const QString& ARecurso, double AIdAPI) {
  const ParametrosIntegracao p = parametros(AIdAPI, ARecurso);
  if (!p.encontrado || p.usuarioNulo || p.senhaNula) {
    estado_.falha(999, QStringLiteral("Authenticate"), {}, QStringLiteral("Autenticação Pendente"));
    exibirLog(TextoSemLogin(), CorLog::Vermelho);
    estado_.vErro = true;
    return false;
  }
  if (NomeRecursoDifere(p.nome_recurso, ARecurso)) {
    estado_.falha(999, QStringLiteral("Authenticate"), {}, QStringLiteral("Recurso Pendente"));
    exibirLog(TextoRecursoNaoParametrizado(ARecurso, AIdAPI), CorLog::Vermelho);
    estado_.vErro = true;
    return false;
  }
  const QString layout = estado_.layout;
  // Layouts other than P and X send user and password with each request, so nothing is asked of
  // the provider here: true means the credentials exist, not that they were accepted.
  if (layout != QLatin1String("P") && layout != QLatin1String("X")) {
    usuarioBasico_ = p.usuario;
    senhaBasica_ = p.senha;
    autenticador_ = Autenticador::Basico;
    return true;
  }

  // The stored token counts for 120 minutes after the last logged token exchange.
  bool resultado = true;
  const QDateTime ponteiro = LePonteiro(p.dataInicial);
  // The limit itself still counts: with a pointer of 10:00 the token is used up to 12:00:00 and
  // renewed after that. An empty token or an unreadable pointer also leads to renewal.
  const bool valido =
      !p.token.isEmpty() && ponteiro.isValid() && relogio_.now() <= ponteiro.addSecs(120 * 60);
  if (valido)
    estado_.accessToken = p.token;
  else
    resultado = renovaToken(p, ARecurso, AIdAPI);
  // Has to follow the renewal, which leaves the client at Nenhum; set earlier, it would be undone
  // and later requests would go out without the token.
  autenticador_ = Autenticador::Portador;
  return resultado;
}

// Fetches, stores and logs a new token, returning true only when all three worked. Layout X sends
// a form with the configured Ravex user and password; otherwise the registry's operator, user and
// password go as JSON. On failure it fills the state, shows the cause, sets vErro and returns
// false without throwing the exchange's error.
bool ClienteMonitoramento::renovaToken(const ParametrosIntegracao& p, const QString& ARecurso,
                                       double AIdAPI) {
  const bool ravex = estado_.layout == QLatin1String("X");
  PedidoRest pedido;
  pedido.metodo = "POST";
  pedido.url = p.recurso;
  QString envio;  // the request as logged
  QString envioMascara;
  if (ravex) {
    const ConfiguracaoProvedores& c = configuracao();
    pedido.tipoConteudo = "application/x-www-form-urlencoded";
    // Encoding keeps a "&" or "=" inside a value from splitting the form: "a&b" travels as
    // "a%26b".
    pedido.corpo = "password=" + net::encodeUrlValue(c.ravexSenha) +
                   "&username=" + net::encodeUrlValue(c.ravexUsuario) + "&grant_type=password";
    envio = envioMascara = QStringLiteral("{}");
  } else {
    ojson j;
    j["operationCode"] = p.operador.toStdString();
    j["userCode"] = p.usuario.toStdString();
    j["uuid"] = p.senha.toStdString();
    // The real body is taken before the uuid is masked in the same object; the other way round the
    // provider would receive the asterisks.
    envio = QString::fromStdString(j.dump());
    j["uuid"] = kMascara;
    envioMascara = QString::fromStdString(j.dump());
    pedido.corpo = envio.toUtf8();
  }
  // The password grant and the login's uuid never reach the log or a message.
  autenticador_ = Autenticador::Nenhum;
  const QString chave = ComoNumero(estado_.vSequencialRomaneio);
  // Declared outside the try because the failure path needs whatever the exchange had produced by
  // then.
  RespostaRest resposta;
  QString motivo;
  QString token;
  try {
    resposta = executa(pedido);
    const ojson j = ojson::parse(resposta.texto.toStdString(), nullptr, false);
    const char* membro = ravex ? "access_token" : "token";
    // Success is judged by the token and not by the status: a refusal in JSON without this member,
    // or with one that is no text, leaves token empty and fails below.
    if (!j.is_discarded() && j.is_object() && j.contains(membro) && j[membro].is_string())
      token = QString::fromStdString(j[membro].get<std::string>()).trimmed();
    // From here on the answer is only kept masked: whatever fails next (the store, the
    // log) must not put the live token in a log row or on the clerk's screen.
    if (!token.isEmpty()) resposta.texto.replace(token, QLatin1String(kMascara));
    // A token goes into a header and a column as it came: control characters (NUL
    // among them) make it none.
    if (std::any_of(token.begin(), token.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
      token.clear();
    if (token.isEmpty()) throw ErroRest(QString(), resposta.status);
    // The placeholders are numbered by the bound list, token first and API key second, although
    // the function takes the key first. The state receives the token only after storing and
    // logging, so a failure of either leaves the previous accessToken in place.
    sessao_.exec(QStringLiteral("SELECT zorva_mat.grava_token_integracao($2::numeric, $1::text)"),
                 {{token}, {p.id_integracao_api}});
    GravaLogIntegracao(ARecurso, 0, QStringLiteral("Atualização Token"), resposta.texto,
                       envioMascara, chave, resposta.status, AIdAPI);
    estado_.accessToken = token;
    return true;
  } catch (const ErroRest& e) {
    motivo = QString::fromStdString(e.what());
  } catch (const data::DatabaseError& e) {
    motivo = e.message();
  } catch (const std::exception& e) {
    motivo = QString::fromUtf8(e.what());
  }
  // A database error may quote the value it was given, so the token is masked in the cause before
  // it is shown.
  if (!token.isEmpty()) motivo.replace(token, QLatin1String(kMascara));
  estado_.falha(resposta.status, QStringLiteral("Authenticate"), envioMascara,
                QStringLiteral("Validação Token Pendente"));
  exibirLog(QStringLiteral("Erro ao executar ") + TextoParaLog(resposta.texto), CorLog::Vermelho);
  // The line above quotes the answer only; why it failed follows it: the transport's own
  // words (no header value, no query string), or the failure of storing or logging a
  // token that did arrive.
  if (!motivo.isEmpty()) exibirLog(TextoParaLog(motivo), CorLog::Preto);
  estado_.vErro = true;
  // A try of its own, since the database may be what failed above and these two statements could
  // fail again. With the token set to null, the next Autenticacao finds it empty and renews
  // whatever the pointer says.
  try {
    // A token that could not be renewed is not kept as if it were fresh: the next
    // operation asks for a new one instead of sending the stale one for two more hours.
    sessao_.exec(QStringLiteral("SELECT zorva_mat.grava_token_integracao($1::numeric, NULL::text)"),
                 {{p.id_integracao_api}});
    GravaLogIntegracao(ARecurso, 0, QStringLiteral("Atualização Token Falha"), resposta.texto,
                       envioMascara, chave, 999, AIdAPI);
  } catch (const std::exception& e) {
    // The call ends as it failed, on a red line; the database's refusal is said, not
    // thrown past it.
    exibirLog(QStringLiteral("Não foi possível registrar a falha do token: ") +
                  TextoParaLog(QString::fromUtf8(e.what())),
              CorLog::Vermelho);
  }
  return false;
}

}  // namespace integracoes
