// The integration registry: operation letters, status words per writer, the JSON texts,
// the three address rules, and the rows each of the three log writers leaves.

#include <gtest/gtest.h>

#include "integrations/rules/registro/RegistroIntegracao.h"
#include "tests/integrations/CenarioIntegracao.h"

using namespace integracoes;

// Each row sends one operation text through four functions. The accepted texts are matched
// case-sensitively: "U" gives code 1, while "u", "X" and the empty text all fall through to 4,
// PATCH. The JSON word does not follow the code one to one, since codes 1, 2 and 4 share "update".
TEST(RegistroIntegracao, OperationLetters) {
  const struct {
    const char* letra;
    int codigo;
    const char *metodo, *palavra, *json;
  } casos[] = {
      {"I", 0, "POST", "INCLUSÃO", "insert"},   {"Inclusao", 0, "POST", "INCLUSÃO", "insert"},
      {"U", 1, "PUT", "ALTERAÇÃO", "update"},   {"G", 2, "GET", "CONSULTA", "update"},
      {"D", 3, "DELETE", "EXCLUSÃO", "delete"}, {"X", 4, "PATCH", "PATCH", "update"},
      {"u", 4, "PATCH", "PATCH", "update"},     {"", 4, "PATCH", "PATCH", "update"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.letra);
    // The code found here feeds the next two checks, so one wrong mapping shows up as several
    // failures for the same letter. RetornaOperacao starts again from the letter itself.
    const int codigo = RetornaTipoOperacao(QString::fromUtf8(c.letra));
    EXPECT_EQ(codigo, c.codigo);
    EXPECT_EQ(MetodoOperacao(codigo), QByteArray(c.metodo));
    EXPECT_EQ(PalavraOperacao(codigo), QString::fromUtf8(c.palavra));
    EXPECT_EQ(RetornaOperacao(QString::fromUtf8(c.letra)), QString::fromUtf8(c.json));
  }
  // Code 7 lies outside the 0 to 4 that the table yields and has no word. QString equality treats
  // null and empty alike, so either result passes.
  EXPECT_EQ(PalavraOperacao(7), QString());
}

// The rows sit on the edges of the bands: 299 is still success and 300 is a client problem, 414 is
// the last client status and 415 is unknown, 511 is the last server status and 512 is unknown. The
// writers part only at 999, where the trip text is "Falha", and at 10061, which only the other two
// report as a refused connection.
TEST(RegistroIntegracao, StatusBandsPerWriter) {
  const QString ok = QStringLiteral("Integração Concluida"),
                cli = QStringLiteral("Integração Pendente (Cliente)"),
                srv = QStringLiteral("Integração Pendente (Servidor)"),
                desc = QStringLiteral("ERRO DESCONHECIDO"),
                rec = QStringLiteral("Conexão Recusada (Servidor não está online)"),
                falha = QStringLiteral("Integração Pendente (Falha)");
  const struct {
    int status;
    QString webhook, viagem;
  } casos[] = {
      {0, desc, desc},   {199, desc, desc},  {200, ok, ok},      {299, ok, ok},   {300, cli, cli},
      {414, cli, cli},   {415, desc, desc},  {499, desc, desc},  {500, srv, srv}, {511, srv, srv},
      {512, desc, desc}, {999, desc, falha}, {10061, rec, desc},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.status);
    // Webhook and Checkout share one expected column, so a change to the wording of just one of
    // them fails here.
    for (VarianteLog v : {VarianteLog::Webhook, VarianteLog::Checkout}) {
      const SituacaoLog s = SituacaoPorStatus(c.status, v);
      EXPECT_EQ(s.situacao, c.webhook);
      // 0 means nothing is left to resolve and holds for 200 to 299 only. Status 0, unknown codes
      // and 10061 all leave the row pending.
      EXPECT_EQ(s.resolve, c.status >= 200 && c.status <= 299 ? 0 : 1);
      // The summary hangs on the pending flag first. Among pending statuses only 10061 says that
      // no integration took place; 404 or 999 would say it has pending issues.
      EXPECT_EQ(s.resultado, s.resolve == 0      ? QStringLiteral("Integração OK")
                             : c.status == 10061 ? QStringLiteral("Não Houve Integração")
                                                 : QStringLiteral("Integração com pendências"));
    }
    // For the trip variant only the situation and the flag are compared, so its summary text is
    // not pinned by this test.
    const SituacaoLog t = SituacaoPorStatus(c.status, VarianteLog::Viagem);
    EXPECT_EQ(t.situacao, c.viagem);
    EXPECT_EQ(t.resolve, c.status >= 200 && c.status <= 299 ? 0 : 1);
  }
}

TEST(RegistroIntegracao, JsonTextsAndAddresses) {
  // Quotes inside the message must come out escaped, or they would end the JSON string early.
  EXPECT_EQ(
      RetornaJsonErro(QStringLiteral("Recurso \"X\" ausente")),
      QStringLiteral(
          "{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"Recurso \\\"X\\\" ausente\"}"));
  // The id is written as a bare number with its text kept: "12.50" stays 12.50 and is not
  // shortened to 12.5.
  EXPECT_EQ(RetornaHeadJson(QStringLiteral("romaneio"), QStringLiteral("insert"),
                            QStringLiteral("12.50")),
            QStringLiteral(
                "{\"documento\":\"romaneio\",\"operacao\":\"insert\",\"id_integracao\":12.50}"));
  // A text that is no number cannot change the document.
  EXPECT_EQ(
      RetornaHeadJson(QStringLiteral("d"), QStringLiteral("update"), QStringLiteral("1,\"x\":2")),
      QStringLiteral("{\"documento\":\"d\",\"operacao\":\"update\",\"id_integracao\":null}"));

  // The webhook rule adds the slash only when the base lacks one, so both spellings of the base
  // give the same address.
  EXPECT_EQ(UrlWebhook(QStringLiteral("http://h/api/"), QStringLiteral("reclass")),
            QStringLiteral("http://h/api/reclass"));
  EXPECT_EQ(UrlWebhook(QStringLiteral("http://h/api"), QStringLiteral("reclass")),
            QStringLiteral("http://h/api/reclass"));
  EXPECT_EQ(
      UrlCheckout(QStringLiteral("http://h/v1/"), QStringLiteral("orders"), QStringLiteral("42")),
      QStringLiteral("http://h/v1/orders/42"));
  // Without a third argument the address ends at the resource, with no trailing slash.
  EXPECT_EQ(UrlCheckout(QStringLiteral("http://h/v1"), QStringLiteral("orders")),
            QStringLiteral("http://h/v1/orders"));
  // The trip rule is plain joining: the slash has to come with the path, and "login" without one
  // runs into "api".
  EXPECT_EQ(UrlViagem(QStringLiteral("http://h/api"), QStringLiteral("/login")),
            QStringLiteral("http://h/api/login"));
  EXPECT_EQ(UrlViagem(QStringLiteral("http://h/api"), QStringLiteral("login")),
            QStringLiteral("http://h/apilogin"));
}

namespace {

// Adds API 60 and its resource 600 to the base scenario; the tests below rely on those two ids.
class LogIntegracao : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    // A skip raised in the base SetUp only leaves that function, so this one must stop by itself
    // before it touches the database.
    if (IsSkipped()) return;
    db->exec(QStringLiteral(
        "INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url) VALUES"
        " (60, 'WEBHOOK RECLASS', 'http://127.0.0.1:9/');"
        "INSERT INTO zorva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
        " nome_recurso, stored_procedure) VALUES (600, 60, 'Reclassificacao', "
        "'produto/reclassificar')"));
  }
  // The column name is pasted into the SQL as text, so pass only literal column names.
  QString recurso(const char* coluna) {
    return db->scalar(QStringLiteral("SELECT %1 FROM zorva_mat.integracao_recurso"
                                     " WHERE id_integracao_recurso = 600")
                          .arg(QLatin1String(coluna)));
  }
  // Tests move this clock by hand, which makes the stored timestamps exact enough to compare as
  // text.
  sys::FixedClock relogio{QDateTime(QDate(2026, 3, 10), QTime(9, 0, 0))};
};

}  // namespace

// Three exchanges for the same document, 503, 404 and 200, form a chain: each new row closes the
// pending one before it, even when the new one failed too.
TEST_F(LogIntegracao, WebhookChainResolvesEarlierPendingRows) {
  const std::optional<double> id =
      RecursoWebhook(sessao, QStringLiteral("webhook"), QStringLiteral("produto/reclassificar"));
  // The id is dereferenced below, so the test has to stop here if no resource was found.
  ASSERT_TRUE(id.has_value());
  IntegrationLog log(sessao.autonomous(), PoliticaLog::webhook(), relogio);
  EntradaLog e{*id,
               QStringLiteral("INCLUSÃO"),
               QStringLiteral("77"),
               503,
               QStringLiteral("{}"),
               QStringLiteral("erro"),
               QStringLiteral("servidor fora")};
  const double a = log.grava(e);
  relogio.set(relogio.now().addSecs(60));
  e.status = 404;
  const double b = log.grava(e);
  relogio.set(relogio.now().addSecs(60));
  e.status = 200;
  // With the message empty, the stored return message falls back to the response text, which is
  // why the last row shows "erro".
  e.mensagem.clear();
  const double c = log.grava(e);

  // concat_ws skips NULLs, so a row that no later row resolved yields three parts instead of four.
  const auto linha = [&](double k) {
    return db->scalar(QStringLiteral("SELECT concat_ws('|', situacao, resolve_integracao,"
                                     " id_resolve_integracao, mensagem_retorno)"
                                     " FROM zorva_mat.integracao_log WHERE id_integracao_log = %1")
                          .arg(k));
  };
  // Row a was written as pending by its 503, yet reads 0 now and carries the id of b, the row that
  // closed it.
  EXPECT_EQ(linha(a), QStringLiteral("Integração Pendente (Servidor)|0|%1|servidor fora").arg(b));
  EXPECT_EQ(linha(b), QStringLiteral("Integração Pendente (Cliente)|0|%1|servidor fora").arg(c));
  EXPECT_EQ(linha(c), QStringLiteral("Integração Concluida|0|erro"));
  // Only the first exchange resolved nothing: the resource tells of it alone.
  EXPECT_EQ(recurso("ponteiro_integracao"), QStringLiteral("10/03/2026 09:00:00"));
  // Had the last write updated the resource, this would read "Integração OK" and the pointer
  // 09:02:00.
  EXPECT_EQ(recurso("ultima_mensagem"), QStringLiteral("Integração com pendências"));
}

TEST_F(LogIntegracao, CheckoutAndTripWritersKeepEveryRow) {
  IntegrationLog checkout(sessao.autonomous(), PoliticaLog::checkout(), relogio);
  EntradaLog e{600,
               QStringLiteral("CONSULTA"),
               QStringLiteral("5"),
               10061,
               QStringLiteral("{}"),
               QStringLiteral("recusado"),
               QStringLiteral("ignorada")};
  checkout.grava(e);
  e.status = 200;
  checkout.grava(e);
  // The 10061 row is still pending after the later 200, so this writer does not chain. The stored
  // message is the response, not the "ignorada" passed as message.
  EXPECT_EQ(linhasLog(QStringLiteral("resolve_integracao = 1 AND id_resolve_integracao IS NULL"
                                     " AND mensagem_retorno = 'recusado'")),
            1);
  EXPECT_EQ(recurso("ultima_mensagem"), QStringLiteral("Integração OK"));
  // A row it cannot write (no such resource) is swallowed.
  e.idRecurso = 999999;
  // The failure shows only as a returned id of 0, so a caller that needs the row must check it.
  EXPECT_EQ(checkout.grava(e), 0);

  // The trip window's writer moves only the pointer, and its errors reach the caller.
  db->exec(QStringLiteral("UPDATE zorva_mat.integracao_recurso SET ultima_mensagem = 'antes'"));
  IntegrationLog viagem(sessao, PoliticaLog::viagem(), relogio);
  // Set after the writer was built, yet the pointer shows 18:05:07: the clock is read at each
  // write.
  relogio.set(QDateTime(QDate(2026, 3, 11), QTime(18, 5, 7)));
  viagem.grava({600, QStringLiteral("x"), QStringLiteral("5"), 999, {}, {}, {}});
  EXPECT_EQ(recurso("ultima_mensagem"), QStringLiteral("antes"));
  EXPECT_EQ(recurso("ponteiro_integracao"), QStringLiteral("11/03/2026 18:05:07"));
  // The same missing resource that gave 0 from the checkout writer throws here.
  EXPECT_THROW(viagem.grava({999999, {}, {}, 200, {}, {}, {}}), std::exception);
}

TEST_F(LogIntegracao, WebhookResourceNeedsTheApiAddress) {
  // Part of the API name is enough and case does not matter: "RECLASS" here and "webhook" earlier
  // both find "WEBHOOK RECLASS". The path must match as well.
  EXPECT_TRUE(
      RecursoWebhook(sessao, QStringLiteral("RECLASS"), QStringLiteral("produto/reclassificar")));
  EXPECT_FALSE(RecursoWebhook(sessao, QStringLiteral("webhook"), QStringLiteral("outro/caminho")));
  // This lookup goes by API id and resource name, again ignoring case; the right name under API 61
  // finds nothing.
  EXPECT_TRUE(RecursoPorApi(sessao, 60, QStringLiteral("RECLASSIFICACAO")));
  EXPECT_FALSE(RecursoPorApi(sessao, 61, QStringLiteral("Reclassificacao")));
}
