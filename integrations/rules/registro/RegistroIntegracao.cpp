/*
 * Translates operation letters and HTTP statuses into the words the integration log stores, builds
 * the small JSON texts and addresses the clients send, looks up resource keys, and writes the log
 * rows. A client picks a PoliticaLog and hands it to IntegrationLog, whose grava() passes to
 * gravaLinha() and decides what happens to a database error. gravaLinha() turns the status into
 * words, inserts the row, then may settle earlier pending rows. The count of settled rows decides
 * whether the resource's pointer moves, so the insert, the update and the pointer call depend on
 * their order.
 */
#include "integrations/rules/registro/RegistroIntegracao.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "platform/data/Session.h"

namespace integracoes {

using ojson = nlohmann::ordered_json;

int RetornaTipoOperacao(const QString& operacao) {
  // Empty text gives a null QChar, which equals none of the letters, so it ends as Patch, as a
  // lower-case "i" does.
  const QChar c = operacao.isEmpty() ? QChar() : operacao.at(0);
  if (c == u'I') return Inclusao;
  if (c == u'U') return Alteracao;
  if (c == u'G') return Consulta;
  if (c == u'D') return Exclusao;
  return Patch;
}

QByteArray MetodoOperacao(int codigo) {
  switch (codigo) {
    case Inclusao:
      return "POST";
    case Alteracao:
      return "PUT";
    case Consulta:
      return "GET";
    case Exclusao:
      return "DELETE";
    default:
      return "PATCH";
  }
}

QString PalavraOperacao(int codigo) {
  switch (codigo) {
    case Inclusao:
      return QStringLiteral("INCLUSÃO");
    case Alteracao:
      return QStringLiteral("ALTERAÇÃO");
    case Consulta:
      return QStringLiteral("CONSULTA");
    case Exclusao:
      return QStringLiteral("EXCLUSÃO");
    case Patch:
      return QStringLiteral("PATCH");
    default:
      return {};
  }
}

QString RetornaOperacao(const QString& operacao) {
  // Works on the code, not the letter: "I" gives "insert" and "D" gives "delete", while "G" and
  // any unknown letter share "update" with "U".
  switch (RetornaTipoOperacao(operacao)) {
    case Inclusao:
      return QStringLiteral("insert");
    case Exclusao:
      return QStringLiteral("delete");
    default:
      return QStringLiteral("update");
  }
}

SituacaoLog SituacaoPorStatus(int status, VarianteLog variante) {
  // The ranges are tested from top to bottom and a status in none of them reaches the last return:
  // 204 is concluded with resolve 0, 404 is pending on the client, 503 on the server, and 450 is
  // unknown. Apart from the 2xx range, each result keeps resolve at 1, the value that gravaLinha()
  // looks for in earlier rows.
  const QString pendencias = QStringLiteral("Integração com pendências");
  if (status >= 200 && status <= 299)
    return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
  if (status >= 300 && status <= 414)
    return {QStringLiteral("Integração Pendente (Cliente)"), pendencias, 1};
  if (status >= 500 && status <= 511)
    return {QStringLiteral("Integração Pendente (Servidor)"), pendencias, 1};
  // 10061 and 999 depend on the variant: for a trip 10061 falls through to the unknown words, and
  // so does 999 for the other two.
  if (variante != VarianteLog::Viagem && status == 10061)
    return {QStringLiteral("Conexão Recusada (Servidor não está online)"),
            QStringLiteral("Não Houve Integração"), 1};
  if (variante == VarianteLog::Viagem && status == 999)
    return {QStringLiteral("Integração Pendente (Falha)"), pendencias, 1};
  return {QStringLiteral("ERRO DESCONHECIDO"), pendencias, 1};
}

QString RetornaJsonErro(const QString& mensagem) {
  ojson j;
  j["errorCode"] = "404";
  j["status"] = "Erro";
  // dump() quotes and escapes the message, and the ordered JSON type keeps the members in the
  // order they are assigned here.
  j["message"] = mensagem.toStdString();
  return QString::fromStdString(j.dump());
}

QString RetornaHeadJson(const QString& documento, const QString& operacao,
                        const QString& idIntegracao) {
  // The id keeps the text it is given ("12.50" stays "12.50"), so it is spliced after
  // checking that it is one JSON number and nothing else.
  static const QRegularExpression numero(
      QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
  // "-3" and "1e5" pass the pattern; "", "012" and "1." do not and become null, which keeps the
  // head parseable.
  const QString id = numero.match(idIntegracao).hasMatch() ? idIntegracao : QStringLiteral("null");
  return QStringLiteral("{\"documento\":") +
         QString::fromStdString(ojson(documento.toStdString()).dump()) +
         QStringLiteral(",\"operacao\":") +
         QString::fromStdString(ojson(operacao.toStdString()).dump()) +
         QStringLiteral(",\"id_integracao\":") + id + u'}';
}

QString UrlRegistro(const QString& url) {
  // Takes off a single slash, so "a/" becomes "a" but "a//" becomes "a/". UrlWebhook() and
  // UrlCheckout() rely on this to add their own separator without doubling it.
  return url.endsWith(u'/') ? url.left(url.size() - 1) : url;
}

QString UrlWebhook(const QString& url, const QString& caminho) {
  return UrlRegistro(url) + u'/' + caminho;
}

QString UrlCheckout(const QString& url, const QString& servico, const QString& parametro) {
  QString u = UrlRegistro(url) + u'/' + servico;
  if (!parametro.isEmpty()) u += u'/' + parametro;
  return u;
}

QString UrlViagem(const QString& url, const QString& storedProcedure) {
  return url + storedProcedure;
}

PoliticaLog PoliticaLog::webhook() {
  // Starts from the defaults of PoliticaLog, so the last message is still written and a database
  // error still reaches the caller.
  PoliticaLog p;
  p.variante = VarianteLog::Webhook;
  p.resolvePendentes = true;
  p.mensagemExplicita = true;
  return p;
}

PoliticaLog PoliticaLog::checkout() {
  PoliticaLog p;
  p.variante = VarianteLog::Checkout;
  p.engoleErros = true;
  return p;
}

PoliticaLog PoliticaLog::viagem() {
  PoliticaLog p;
  p.variante = VarianteLog::Viagem;
  p.gravaUltimaMensagem = false;
  return p;
}

std::optional<double> RecursoPorApi(data::Session& s, double idApi, const QString& nomeRecurso) {
  // Should two resources of the API share the name, the lowest key wins, which keeps the choice
  // stable between calls.
  const data::Result r = s.exec(
      QStringLiteral("SELECT r.id_integracao_recurso FROM zorva_mat.integracao_recurso r"
                     " WHERE r.id_integracao_api = $1 AND upper(r.nome_recurso) = upper($2::text)"
                     " ORDER BY r.id_integracao_recurso LIMIT 1"),
      {{idApi}, {nomeRecurso}});
  if (r.rowCount() == 0) return std::nullopt;
  return r.value(0, 0).toDouble();
}

// Works in two steps, path to name and then name to key. A null API name becomes '' in the first
// query, and strpos finds '' in any text, so the name then filters nothing.
std::optional<double> RecursoWebhook(data::Session& s, const QString& nomeApi,
                                     const QString& caminho) {
  // The resource's name from its path under an API of that name with an address; the
  // path itself when none matches.
  const data::Result n =
      s.exec(QStringLiteral(
                 "SELECT r.nome_recurso FROM zorva_mat.integracao_recurso r"
                 "  JOIN zorva_mat.integracao_api a ON a.id_integracao_api = r.id_integracao_api"
                 " WHERE upper(r.stored_procedure) = upper($1::text)"
                 "   AND strpos(upper(a.nome), coalesce(upper($2::text), '')) > 0"
                 "   AND a.url IS NOT NULL"
                 " ORDER BY r.id_integracao_recurso LIMIT 1"),
             {{caminho}, {nomeApi}});
  const QString nome = n.rowCount() ? n.text(0, 0) : caminho;
  // Here the path has to be contained in the stored one, not equal to it, and a resource with a
  // null path counts as ''.
  const data::Result r = s.exec(
      QStringLiteral("SELECT r.id_integracao_recurso FROM zorva_mat.integracao_recurso r"
                     " WHERE upper(r.nome_recurso) = upper($1::text)"
                     "   AND strpos(upper(coalesce(r.stored_procedure, '')), upper($2::text)) > 0"
                     " ORDER BY r.id_integracao_recurso LIMIT 1"),
      {{nome}, {caminho}});
  if (r.rowCount() == 0) return std::nullopt;
  return r.value(0, 0).toDouble();
}

QString TextoPonteiro(const QDateTime& t) {
  return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QDateTime LePonteiro(const QString& texto) {
  // Uses the same pattern as TextoPonteiro(), so the two must change together or stored pointers
  // stop being readable.
  return QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

IntegrationLog::IntegrationLog(data::Session& sessao, PoliticaLog politica,
                               const sys::Clock& relogio)
    : sessao_(sessao), politica_(politica), relogio_(relogio) {}

double IntegrationLog::grava(const EntradaLog& e) {
  // With engoleErros off the exception goes to the caller; with it on, anything thrown by
  // gravaLinha() becomes the key 0.
  if (!politica_.engoleErros) return gravaLinha(e);
  try {
    return gravaLinha(e);
  } catch (...) {
    return 0;
  }
}

double IntegrationLog::gravaLinha(const EntradaLog& e) {
  const SituacaoLog sit = SituacaoPorStatus(e.status, politica_.variante);
  // Read once, so the row's timestamp and the pointer text name the same moment.
  const QDateTime agora = relogio_.now();
  // The key is drawn before the insert because the update below and the return value need it too.
  const double id = sessao_.exec(QStringLiteral("SELECT nextval('zorva_mat.sq_integracao_log')"))
                        .value(0, 0)
                        .toDouble();

  // Without the policy flag, or with an empty message, the raw answer fills mensagem_retorno as
  // well as json_retorno.
  const QString mensagem =
      politica_.mensagemExplicita && !e.mensagem.isEmpty() ? e.mensagem : e.retorno;
  sessao_.exec(
      QStringLiteral("INSERT INTO zorva_mat.integracao_log (id_integracao_log,"
                     " id_integracao_recurso, timestamp_log, identificador, chave, situacao,"
                     " json_envio, json_retorno, mensagem_retorno, resolve_integracao)"
                     " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"),
      {{id},
       {e.idRecurso},
       {agora},
       {e.identificador},
       {e.chave},
       {sit.situacao},
       {e.envio},
       {e.retorno},
       {mensagem},
       {qlonglong(sit.resolve)}});

  // The earlier pending rows of the exchange point to the new one (inserted first: the
  // link is a foreign key).
  int resolvidas = 0;
  // The test on a lower key leaves the new row out, and IS NOT DISTINCT FROM lets a null key match
  // a null key. With rows 10 and 11 pending and 12 just inserted, both point to 12 and drop to 0,
  // while 12 keeps the value its own status gave it.
  if (politica_.resolvePendentes) {
    const data::Result r =
        sessao_.exec(QStringLiteral("UPDATE zorva_mat.integracao_log"
                                    "   SET id_resolve_integracao = $1, resolve_integracao = 0"
                                    " WHERE id_integracao_recurso = $2 AND id_integracao_log < $1"
                                    "   AND identificador IS NOT DISTINCT FROM $3::text"
                                    "   AND chave IS NOT DISTINCT FROM $4::text"
                                    "   AND resolve_integracao = 1"),
                     {{id}, {e.idRecurso}, {e.identificador}, {e.chave}});
    resolvidas = r.rowsAffected();
  }

  // A row that resolved earlier ones leaves the resource's status as it was.
  if (resolvidas == 0) {
    // The three-argument call stores the result words along with the pointer; the two-argument one
    // passes the time alone.
    if (politica_.gravaUltimaMensagem)
      sessao_.exec(QStringLiteral("SELECT zorva_mat.grava_ponteiro_recurso($3::numeric, $1::text,"
                                  " $2::text)"),
                   {{TextoPonteiro(agora)}, {sit.resultado}, {e.idRecurso}});
    else
      sessao_.exec(QStringLiteral("SELECT zorva_mat.grava_ponteiro_recurso($2::numeric, $1::text)"),
                   {{TextoPonteiro(agora)}, {e.idRecurso}});
  }
  return id;
}

}  // namespace integracoes
