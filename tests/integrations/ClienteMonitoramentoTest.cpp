// The trip window's REST client: the JSON look-up, the sequence allow-list, the token
// cache and its failures against the fake provider, and the window's log rows.

#include <gtest/gtest.h>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"
#include "platform/data/DatabaseError.h"
#include "tests/integrations/CenarioIntegracao.h"
#include "tests/support/FalhaInjetada.h"

using namespace integracoes;

// The table fixes the look-up's rules. A key matches whatever its case and the spaces around it,
// nested objects are searched, and an object found under the key counts as no value. An empty
// array is stepped over, while one holding a plain string ends the search with nothing. In the
// array of two objects the "9" is passed over and 15 comes from "b". A root array, cut-off JSON
// and HTML give an empty text, not an error. "ã" becomes one "?", so the replacement goes by
// character, not by UTF-8 byte.
TEST(ClienteMonitoramento, JsonLookUp) {
  const struct {
    const char *json, *chave, *valor;
  } casos[] = {
      {R"({"data": {"id": "42"}})", "id", "42"},
      {R"({"id": {"x": 1}})", "id", ""},
      {R"({"lista": [], "id": "7"})", "id", "7"},
      {R"({"lista": ["a"], "id": "7"})", "id", ""},
      {R"({"Success ": "true"})", "success", "true"},
      {R"({"a": [{"id": ""}, {"id": "9"}], "b": {"id": 15}})", "id", "15"},  // first non-empty
      {R"({"nome": "São Paulo"})", "nome", "S?o Paulo"},
      {R"([{"id": "1"}])", "id", ""},
      {R"({"id": "1")", "id", ""},
      {"<html>erro</html>", "id", ""},
      {R"({"ok": true, "n": 3.5})", "ok", "true"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(getCamposJsonString(QString::fromUtf8(c.json), QString::fromUtf8(c.chave)),
              QString::fromUtf8(c.valor));
  }
}

namespace {

// Adds a stopped clock, the trip state and a client wired to both on top of the base scenario,
// which supplies the database, session, fake provider and output used below. The tests set the
// state's layout to choose the provider, call the client, then read results back from the state,
// the output lines, the recorded requests and the log table.
class Cliente : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    // A skip raised in the base only returns from the base's own SetUp, so without this line the
    // rest would run on a scenario that was not prepared.
    if (IsSkipped()) return;
    estado.vSequencialRomaneio = 7001;
    // The client works on this very state object: tests change the layout after this point and
    // read the outcome from it. They reset it by assignment, which keeps the object in place.
    cliente = std::make_unique<ClienteMonitoramento>(sessao, estado, saida, relogio);
    // The "&" in the password is there for the form-encoding check, and the third value comes back
    // as the X-App-Trafegus header.
    cliente->setConfiguracao(
        {QStringLiteral("ravex-user"), QStringLiteral("ravex&pass"), QStringLiteral("123")});
    registraApi(
        {QStringLiteral("Authenticate=/auth/login"), QStringLiteral("BuscarVeiculo=/veiculos/")});
  }
  // The resource's pointer `minutos` before the clock, with a token stored.
  void tokenGuardado(int minutos) {
    // The age is written into the resource's pointer as local text, not into the token's row. With
    // the clock at 14:00:00, 119 minutes gives "10/03/2026 12:01:00" and 121 gives "10/03/2026
    // 11:59:00". The format must stay the one the client reads, since the pointer is a text column
    // to it.
    db->exec(QStringLiteral("UPDATE zorva_mat.integracao_api SET token = 'tok-antigo';"
                            "UPDATE zorva_mat.integracao_recurso SET ponteiro_integracao = '%1'"
                            " WHERE nome_recurso = 'Authenticate'")
                 .arg(relogio.now()
                          .addSecs(-60 * minutos)
                          .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
  }
  QString token() {
    // Reads the stored token, which can differ from the one in the trip state. A cleared token
    // compares equal to QString() whether it is null or empty, because Qt treats the two as equal.
    return db->scalar(
        QStringLiteral("SELECT token FROM zorva_mat.integracao_api WHERE id_integracao_api = 50"));
  }
  // Every logged text, to look for secrets in it.
  QString textosLog() {
    // concat_ws skips null columns, whereas joining with || would turn a whole row null and hide
    // its other texts. Over an empty table the aggregate is null, so a "does not contain" check
    // says something only where a row is known to exist.
    return db->scalar(
        QStringLiteral("SELECT string_agg(concat_ws('|', identificador, chave, situacao,"
                       " json_envio, json_retorno, mensagem_retorno), E'\\n')"
                       " FROM zorva_mat.integracao_log"));
  }

  // Declared before the client so that clock and state outlive it: members are destroyed in
  // reverse order.
  sys::FixedClock relogio{QDateTime(QDate(2026, 3, 10), QTime(14, 0, 0))};
  EstadoViagem estado;
  std::unique_ptr<ClienteMonitoramento> cliente;
};

}  // namespace

// Tries both sides of the two-hour limit, 119 and 121 minutes, to show that the age of the pointer
// decides between reusing the stored token and logging in.
TEST_F(Cliente, PathfindTokenIsKeptFor120Minutes) {
  fake::simularProvedorViagem(fake);
  estado.layout = QStringLiteral("P");
  tokenGuardado(119);
  EXPECT_TRUE(cliente->Autenticacao(QStringLiteral("Authenticate"), 50));
  EXPECT_TRUE(fake.requisicoes().empty());
  // Reuse still has to load the stored token into the state, as later requests take their bearer
  // from there.
  EXPECT_EQ(estado.accessToken, QStringLiteral("tok-antigo"));
  EXPECT_EQ(cliente->autenticador(), ClienteMonitoramento::Autenticador::Portador);

  tokenGuardado(121);
  // The lower-case name must find the resource registered as "Authenticate".
  EXPECT_TRUE(cliente->Autenticacao(QStringLiteral("authenticate"), 50));
  const auto rs = fake.requisicoes();
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].metodo, "POST");
  EXPECT_EQ(rs[0].alvo, "/auth/login");
  // Compared as text, so the order of the keys and the absence of spaces are fixed too.
  EXPECT_EQ(rs[0].corpo, R"({"operationCode":"OPER","userCode":"usr","uuid":"segredo-uuid-123"})");
  EXPECT_EQ(rs[0].cabecalho("Content-Type"), "application/json");
  // The first call left "tok-antigo" in the state with bearer mode on, so this shows that a login
  // does not send the expired token along.
  EXPECT_FALSE(rs[0].temCabecalho("Authorization"));
  EXPECT_EQ(estado.accessToken, QStringLiteral("tok-1"));
  EXPECT_EQ(token(), QStringLiteral("tok-1"));
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT identificador || '|' || situacao || '|' || chave"
                                      " FROM zorva_mat.integracao_log")),
            QStringLiteral("Atualização Token INCLUSÃO|Integração Concluida|7001"));
  // The uuid and the token stay out of the log.
  EXPECT_FALSE(textosLog().contains(QStringLiteral("segredo-uuid-123")));
  EXPECT_FALSE(textosLog().contains(QStringLiteral("tok-1")));
  // The mask has to be present: this tells a masked answer from one that was simply not logged.
  EXPECT_TRUE(textosLog().contains(QLatin1String(kMascara)));

  // The new token goes out as the bearer of the next request.
  cliente->executa({"GET", QString::fromStdString(fake.endereco("/x"))});
  EXPECT_EQ(fake.requisicoes().back().cabecalho("Authorization"), "Bearer tok-1");
  EXPECT_EQ(fake.requisicoes().back().cabecalho("Accept"),
            "application/json, text/plain; q=0.9, text/html;q=0.8,");
}

// Layout T succeeds without any exchange; the credentials travel with each request instead, in
// headers the caller appends.
TEST_F(Cliente, TrafegusUsesBasicAuthenticationAndNeverLogsIn) {
  fake::simularProvedorViagem(fake);
  estado.layout = QStringLiteral("T");
  EXPECT_TRUE(cliente->Autenticacao(QStringLiteral("Authenticate"), 50));
  EXPECT_TRUE(fake.requisicoes().empty());
  PedidoRest p{"GET", QString::fromStdString(fake.endereco("/veiculos/ABC1D23"))};
  p.cabecalhos.append(cliente->cabecalhoTrafegus());
  cliente->executa(p);
  const auto r = fake.requisicoes().back();
  // The pair is the one registered for the API, the same values the other layout sends as userCode
  // and uuid, and not the user and password given to setConfiguracao.
  EXPECT_EQ(r.cabecalho("Authorization"),
            "Basic " + QByteArray("usr:segredo-uuid-123").toBase64().toStdString());
  EXPECT_EQ(r.cabecalho("X-App-Trafegus"), "123");
  EXPECT_EQ(r.cabecalho("Content-Length"), "2");  // GET carries the empty object
  EXPECT_EQ(linhasLog(), 0);
}

TEST_F(Cliente, RavexPasswordGrantIsAFormPostLoggedAsAnEmptyObject) {
  fake::simularProvedorViagem(fake);
  db->exec(
      QStringLiteral("UPDATE zorva_mat.integracao_recurso SET stored_procedure = '/token'"
                     " WHERE nome_recurso = 'Authenticate'"));
  estado.layout = QStringLiteral("X");
  EXPECT_TRUE(cliente->Autenticacao(QStringLiteral("Authenticate"), 50));
  const auto r = fake.requisicoes().at(0);
  // The "&" must go out as %26; left bare, it would end the password at "ravex" and start another
  // field named "pass".
  EXPECT_EQ(r.corpo, "password=ravex%26pass&username=ravex-user&grant_type=password");
  EXPECT_EQ(r.cabecalho("Content-Type"), "application/x-www-form-urlencoded");
  // The form body holds the password, so an empty object stands in for it in the log. This also
  // rules out the encoded spelling, which the search for the plain password below would not match.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT json_envio FROM zorva_mat.integracao_log")),
            QStringLiteral("{}"));
  EXPECT_FALSE(textosLog().contains(QStringLiteral("ravex&pass")));
}

// Each case makes the renewal fail in another way and expects the same ending: false, one red
// line, one pending log row and no stored token. An answer with status 200 but no usable token
// keeps its status and shows its body, while a 503 or a timeout leaves status 0 and an empty text.
TEST_F(Cliente, FailedRenewalsEndTheOperation) {
  estado.layout = QStringLiteral("P");
  // Well under the silent peer's 3000 ms delay, so that case ends by timeout.
  cliente->setTempoLimiteMs(400);
  // The preparation is a function because it must run inside the loop, after the fake has been
  // cleared; set up here, the routes would be wiped before use.
  const struct {
    const char* caso;
    std::function<void()> prepara;
    int status;
    const char* vermelha;
  } casos[] = {
      {"no token",
       [&] { fake.quando("POST", "/auth", fake::json(R"({"erro":"usuario invalido"})")); }, 200,
       R"(Erro ao executar {"erro":"usuario invalido"})"},
      {"503", [&] { fake.quando("POST", "/auth", fake::json("indisponivel", 503)); }, 0,
       "Erro ao executar "},
      {"html", [&] { fake.quando("POST", "/auth", fake::json("<html>Bad gateway</html>", 200)); },
       200, "Erro ao executar <html>Bad gateway</html>"},
      {"truncated", [&] { fake.quando("POST", "/auth", fake::json(R"({"token":"abc)")); }, 200,
       R"(Erro ao executar {"token":"abc)"},
      {"silent peer",
       [&] {
         auto r = fake::json("{}");
         r.atrasoMs = 3000;
         fake.quando("POST", "/auth", r);
       },
       0, "Erro ao executar "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    fake.limpar();
    fake.responder({});
    c.prepara();
    // Needed on each pass: the previous failure emptied the stored token, and 200 minutes is past
    // the limit, so a renewal is forced.
    tokenGuardado(200);
    saida.linhas.clear();
    // Starts from a blank state so that the fields checked below come from this pass. The reset
    // also wipes layout and sequence, hence the two lines after it.
    estado = EstadoViagem{};
    estado.layout = QStringLiteral("P");
    estado.vSequencialRomaneio = 7001;
    // Counts the whole log, while the later check counts failure rows alone. The two agree because
    // earlier passes left nothing but failure rows: the first goes from 0 to 1, the fifth from 4
    // to 5.
    const int antes = linhasLog();
    EXPECT_FALSE(cliente->Autenticacao(QStringLiteral("Authenticate"), 50));
    EXPECT_EQ(saida.vermelhas(), QStringList{QString::fromUtf8(c.vermelha)});
    EXPECT_EQ(estado.vStatusCode, c.status);
    EXPECT_EQ(estado.vRecurso, QStringLiteral("Authenticate"));
    EXPECT_EQ(estado.vIdentificador, QStringLiteral("Validação Token Pendente"));
    EXPECT_TRUE(estado.vErro);
    EXPECT_FALSE(estado.vJsonEnvio.contains(QStringLiteral("segredo-uuid-123")));
    EXPECT_EQ(linhasLog(QStringLiteral("identificador = 'Atualização Token Falha INCLUSÃO'"
                                       " AND situacao = 'Integração Pendente (Falha)'")),
              antes + 1);
    // The stale token is not taken as fresh by the next attempt.
    EXPECT_EQ(token(), QString());
  }
  EXPECT_FALSE(textosLog().contains(QStringLiteral("segredo-uuid-123")));
}

// A token that arrived but could not be stored or logged: the live token reaches no log
// row, no line and no failure field, the clerk is told why, and it is not used.
TEST_F(Cliente, ATokenThatCannotBeKeptStaysMasked) {
  // Each row names a table, an operation and a condition under which the database refuses the
  // write. "NEW.token IS NOT NULL" blocks storing a token but still lets it be cleared. The second
  // case refuses any log insert, the failure's row included; the third refuses the success row
  // alone.
  const struct {
    const char* caso;
    const char* tabela;
    const char* operacao;
    const char* condicao;
    bool falhaDaFalha;  // the failure's own log row fails as well: said on a red line
  } casos[] = {
      {"store", "zorva_mat.integracao_api", "UPDATE", "NEW.token IS NOT NULL", false},
      {"log", "zorva_mat.integracao_log", "INSERT", "true", true},
      {"success log only", "zorva_mat.integracao_log", "INSERT",
       "NEW.identificador = 'Atualização Token INCLUSÃO'", false},
  };
  fake::simularProvedorViagem(fake);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Empties the log so that the expected count is 1 in each pass, not a running total.
    db->exec(QStringLiteral("DELETE FROM zorva_mat.integracao_log"));
    tokenGuardado(200);
    saida.linhas.clear();
    estado = EstadoViagem{};
    estado.layout = QStringLiteral("P");
    estado.vSequencialRomaneio = 7001;
    // The provider numbers its tokens by request, and requests are not cleared between passes:
    // with none recorded the next token is "tok-1", then "tok-2". It must be worked out before the
    // call.
    const QString novo = QStringLiteral("tok-%1").arg(fake.requisicoes().size() + 1);
    {
      // The inner block ends the injected failure before the next pass, whose tokenGuardado writes
      // a non-null token and would itself meet the first case's condition.
      FalhaInjetada falha(*db, QString::fromUtf8(c.tabela), QString::fromUtf8(c.operacao),
                          QString::fromUtf8(c.condicao));
      // Starts as true so that an exception, which would skip the assignment, also fails the check
      // after it.
      bool ok = true;
      EXPECT_NO_THROW(ok = cliente->Autenticacao(QStringLiteral("Authenticate"), 50));
      EXPECT_FALSE(ok);
    }
    // Proves that a token really arrived, without which the masking checks below would pass for
    // nothing.
    ASSERT_EQ(fake.requisicoes().back().alvo, "/auth/login");
    QStringList vermelhas = saida.vermelhas();
    ASSERT_EQ(vermelhas.size(), c.falhaDaFalha ? 2 : 1) << vermelhas.join('\n').toStdString();
    // One arg() fills both %1 places, so the token must be masked under both of its keys.
    EXPECT_EQ(vermelhas[0],
              QStringLiteral(
                  R"(Erro ao executar {"token":"%1","access_token":"%1","token_type":"bearer"})")
                  .arg(QLatin1String(kMascara)));
    if (c.falhaDaFalha) {
      EXPECT_TRUE(
          vermelhas[1].startsWith(QStringLiteral("Não foi possível registrar a falha do token: ")));
    }
    EXPECT_TRUE(saida.tudo().contains(FalhaInjetada::texto()));
    EXPECT_FALSE(saida.tudo().contains(novo));
    EXPECT_FALSE(textosLog().contains(novo));
    EXPECT_FALSE(estado.vJsonEnvio.contains(novo));
    EXPECT_NE(estado.accessToken, novo);
    EXPECT_TRUE(estado.vErro);
    if (!c.falhaDaFalha) {
      EXPECT_EQ(linhasLog(QStringLiteral("identificador = 'Atualização Token Falha INCLUSÃO'")), 1);
    }
  }
}

// A hostile token answer ends the call on one red line, never on a database error that
// escapes: NUL bytes are quoted before they reach the log and the screen, a redirect is
// not followed, a huge or endless answer is refused before it is held.
TEST_F(Cliente, HostileTokenAnswersEndOnARedLine) {
  // One block of 1024 bytes sent many times over: 17 * 1024 blocks make 17 MiB, and the 512 * 1024
  // of the endless variant make 512 MiB.
  fake::Resposta enorme{200, "application/json", std::string(1024, 'x')};
  enorme.repeticoes = 17 * 1024;  // 17 MiB, past the bound
  fake::Resposta semFim = enorme;
  semFim.repeticoes = 512 * 1024;
  semFim.semTamanho = true;
  fake::Resposta redireciona{302, "text/plain", ""};
  redireciona.cabecalhos = {{"Location", "/auth/outro"}};
  const struct {
    const char* caso;
    fake::Resposta resposta;
    const char* vermelha;  // the red line's start
  } casos[] = {
      {"nul in the token", fake::json(std::string("{\"token\":\"ab\0cd\"}", 17)),
       "Erro ao executar {\"token\":\"ab\\u0000cd\"}"},
      {"nul bytes", fake::json(std::string(8, '\0')),
       "Erro ao executar \\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000"},
      {"garbage", fake::json(std::string("\x01\x7f#\0#", 5)), "Erro ao executar \x01\x7f#\\u0000#"},
      {"escaped nul", fake::json(R"({"token":"ab\u0000cd"})"),
       R"(Erro ao executar {"token":"ab\u0000cd"})"},
      {"empty", fake::json(""), "Erro ao executar "},
      {"huge", enorme, "Erro ao executar "},
      {"endless", semFim, "Erro ao executar "},
      {"redirect", redireciona, "Erro ao executar "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    fake.limpar();
    fake.responder([&](const fake::Requisicao& q) {
      // Following the redirect would bring a valid token and make the call succeed, so the
      // expected failure shows that it was not followed.
      if (q.alvo == "/auth/outro") return fake::json(R"({"token":"tok-desviado"})");
      return c.resposta;
    });
    tokenGuardado(200);
    saida.linhas.clear();
    estado = EstadoViagem{};
    estado.layout = QStringLiteral("P");
    estado.vSequencialRomaneio = 7001;
    const int antes = linhasLog();
    bool ok = true;
    EXPECT_NO_THROW(ok = cliente->Autenticacao(QStringLiteral("Authenticate"), 50));
    EXPECT_FALSE(ok);
    ASSERT_EQ(saida.vermelhas().size(), 1) << saida.vermelhas().join('\n').toStdString();
    // The whole line is compared, so for the huge, endless and redirect answers nothing of the
    // body is shown.
    EXPECT_EQ(saida.vermelhas()[0], QString::fromUtf8(c.vermelha));
    for (const auto& l : saida.linhas) EXPECT_FALSE(l.texto.contains(QChar(0)));
    EXPECT_EQ(fake.requisicoes().size(), 1u);  // the redirect not followed
    EXPECT_EQ(linhasLog(QStringLiteral("identificador = 'Atualização Token Falha INCLUSÃO'")),
              antes + 1);
    EXPECT_EQ(token(), QString());
    // 64 MiB is far below the 512 MiB on offer, so the endless answer must have been cut off
    // early; the 17 MiB one would pass even if sent in full.
    EXPECT_LT(fake.bytesRepetidosEnviados(), std::size_t(64) << 20);
  }
}

TEST_F(Cliente, RefusedConnectionGivesStatusZeroAndACause) {
  // Points the API at a loopback port where no listener is expected, so the connection is refused
  // at once.
  db->exec(QStringLiteral("UPDATE zorva_mat.integracao_api SET url = 'http://127.0.0.1:9'"));
  estado.layout = QStringLiteral("P");
  EXPECT_FALSE(cliente->Autenticacao(QStringLiteral("Authenticate"), 50));
  EXPECT_EQ(estado.vStatusCode, 0);
  ASSERT_EQ(saida.linhas.size(), 2);
  EXPECT_EQ(saida.linhas[0].texto, QStringLiteral("Erro ao executar "));
  // Only the method and address are fixed; the rest of the line is the network error's own
  // wording.
  EXPECT_TRUE(
      saida.linhas[1].texto.startsWith(QStringLiteral("POST http://127.0.0.1:9/auth/login")));
}

TEST_F(Cliente, RegistryChecks) {
  // With this layout a registered resource would succeed without a login, so the failures below
  // show that the registry is checked first.
  estado.layout = QStringLiteral("T");
  EXPECT_FALSE(cliente->Autenticacao(QStringLiteral("Login"), 50));  // no such resource
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral(
                "Atenção, recurso login não parametrizado no Console de Integração")});
  EXPECT_EQ(estado.vIdentificador, QStringLiteral("Autenticação Pendente"));
  // 999 marks a failure before any HTTP exchange, unlike the 0 of a failed connection.
  EXPECT_EQ(estado.vStatusCode, 999);

  // Now the name exists in the registry, yet the call must still fail, with the other message and
  // identifier.
  db->exec(
      QStringLiteral("UPDATE zorva_mat.integracao_recurso SET nome_recurso = 'Autenticação'"
                     " WHERE nome_recurso = 'Authenticate'"));
  saida.linhas.clear();
  EXPECT_FALSE(cliente->Autenticacao(QStringLiteral("autenticação"), 50));
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral("Atenção, recurso autenticação não parametrizado na API 50, "
                                       "verifique no console de Integração.")});
  EXPECT_EQ(estado.vIdentificador, QStringLiteral("Recurso Pendente"));
  EXPECT_TRUE(fake.requisicoes().empty());
}

TEST_F(Cliente, LogRowsOfTheWindow) {
  // Operation 2 adds "CONSULTA" to the identifier and 0 adds "INCLUSÃO". Status 404 leaves the row
  // pending on the client with resolve_integracao 1, and 201 closes it with 0. The lower-case
  // resource name is accepted.
  cliente->GravaLogIntegracao(
      QStringLiteral("buscarveiculo"), 2, QStringLiteral("BuscarVeiculo Placa: ABC1D23"),
      QStringLiteral("{\"codigo\":1}"), QStringLiteral("{}"), QStringLiteral("7001"), 404, 50);
  // With no identifier the operation word stands alone, without a leading space.
  cliente->GravaLogIntegracao(QStringLiteral("BuscarVeiculo"), 0, QString(), {}, {},
                              QStringLiteral("7001"), 201, 50);
  // An unregistered resource writes no row and raises nothing, which is why the result below has
  // two entries.
  cliente->GravaLogIntegracao(QStringLiteral("semRecurso"), 0, QStringLiteral("x"), {}, {}, {}, 200,
                              50);
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT string_agg(identificador || '|' || situacao || '|' ||"
                                      " resolve_integracao, ';' ORDER BY id_integracao_log)"
                                      " FROM zorva_mat.integracao_log")),
            QStringLiteral("BuscarVeiculo Placa: ABC1D23 CONSULTA|Integração Pendente (Cliente)|1;"
                           "INCLUSÃO|Integração Concluida|0"));
  // Logging also moves the resource's pointer to the client's clock, in the text format that the
  // token's age is read from.
  EXPECT_EQ(db->scalar(
                QStringLiteral("SELECT ponteiro_integracao FROM zorva_mat.integracao_recurso"
                               " WHERE nome_recurso = 'BuscarVeiculo' AND id_integracao_api = 50")),
            QStringLiteral("10/03/2026 14:00:00"));
}

TEST_F(Cliente, SequencesOfTheModuleOnly) {
  // Spaces around the name and its case do not matter, but what remains must be a known sequence.
  EXPECT_GT(Sequence(sessao, QStringLiteral(" zorva_mat.sq_integracao_log ")), 0);
  EXPECT_GT(Sequence(sessao, QStringLiteral("zorva_ven.SQ_PEDIDO_INTEGRACAO")), 0);
  EXPECT_GT(Sequence(sessao, QStringLiteral("ZORVA_VEN.SQ_RETORNO_ROTEIRIZADOR")), 0);
  // A known name with more text behind it, an object of another schema and an unknown sequence in
  // a known schema are each refused.
  for (const char* nome : {"zorva_mat.sq_integracao_log; DROP TABLE x", "pg_catalog.pg_class",
                           "ZORVA_VEN.SQ_NENHUMA"}) {
    SCOPED_TRACE(nome);
    try {
      Sequence(sessao, QString::fromUtf8(nome));
      ADD_FAILURE() << "no error";
    } catch (const data::DatabaseError& e) {
      // The message quotes the name as the caller wrote it, with its capitals kept.
      EXPECT_EQ(e.message(), QStringLiteral("Sequence ") + QString::fromUtf8(nome) +
                                 QStringLiteral(" não existe!"));
    }
  }
}
