// The trip window's operations: the checks before every operation, the dispatch in the
// provider's order against the fake provider, the failure row, and the resource-call
// pattern with its ways of giving up.

#include <gtest/gtest.h>

#include "integrations/rules/monitoramento/ChamadaRecurso.h"
#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "platform/widgets/SilentAbort.h"
#include "tests/integrations/CenarioIntegracao.h"

using namespace integracoes;

namespace {

// Runs the operations without the window. The client is built on estado and saida, and the
// operations on that client, so a test sets estado, calls ops and then reads the outcome from
// estado, the lines in saida, the database and the requests the fake provider received.
class Operacoes : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here
    // before anything is built on the session.
    if (IsSkipped()) return;
    cliente = std::make_unique<ClienteMonitoramento>(sessao, estado, saida);
    cliente->setConfiguracao({});
    // Kept far below the 2000 ms delay of the time-out case further down, so that case runs into
    // the limit and ends quickly.
    cliente->setTempoLimiteMs(400);
    ops = std::make_unique<OperacoesViagem>(*cliente);
    estado.vCodigoEmpresa = 1;
    estado.vSequencialRomaneio = 7001;
  }
  // The arguments are pasted in as SQL text: a string value brings its own quotes, as in "'P'",
  // and NULL is written bare.
  void parametros(const char* layout, const char* pathfind, const char* trafegus, const char* pgr,
                  const char* ravex) {
    db->exec(QStringLiteral("UPDATE zorva_ven.parametros SET layout_integracao = %1,"
                            " id_api_carga_pathfind = %2, id_api_carga_trafegus = %3,"
                            " codigo_pgr_padrao = %4, id_api_ravex = %5 WHERE codigo_empresa = 1")
                 .arg(QString::fromLatin1(layout), QString::fromLatin1(pathfind),
                      QString::fromLatin1(trafegus), QString::fromLatin1(pgr),
                      QString::fromLatin1(ravex)));
  }
  // Takes SQL text as parametros does: "'2'" for a value, NULL for none.
  void status(const char* s) {
    db->exec(QStringLiteral("UPDATE zorva_ven.romaneio SET status_monitoramento = %1"
                            " WHERE sequencial_romaneio = 7001")
                 .arg(QString::fromLatin1(s)));
  }
  // The Pathfind members of a send, over the resource-call pattern.
  void instalaPathfind() {
    DescritorMembro confirma;
    confirma.palavra = QStringLiteral("confirmarCarregamento");
    confirma.metodo = "POST";
    confirma.corpo = [] { return QStringLiteral("[{\"routeId\":\"RT-7001\"}]"); };
    // Runs once the provider has accepted the call. The status '1' it writes is what the send test
    // reads back from the manifest.
    confirma.grava = [this](const QString&) {
      sessao.exec(
          QStringLiteral("UPDATE zorva_ven.romaneio SET status_monitoramento = '1'"
                         " WHERE sequencial_romaneio = 7001"));
    };
    // Names the log row of a successful call, which is stored with INCLUSÃO after it. pendente
    // takes its place when the call fails.
    confirma.identificadorLog = QStringLiteral("Confirmação de Carregamento");
    confirma.pendente = QStringLiteral("Confirmação de Carregamento Pendente");
    confirma.falhaAntes = QStringLiteral("Falha na confirmação: ");
    // The descriptor is captured by value because the installed member is called after this
    // function has returned and its locals are gone.
    ops->instalaMembro(QStringLiteral("ConfirmarCarregamento"),
                       [this, confirma](double api, const QString& r) {
                         return ChamaRecurso(*cliente, confirma, api, r);
                       });
    DescritorMembro libera;
    libera.palavra = QStringLiteral("consultarliberacaoViagem");
    libera.metodo = "POST";
    // Receives the registered path and returns the one to call: /routes/:idRoute/release becomes
    // /routes/RT-7001/release.
    libera.endereco = [](const QString& r) {
      return TrocaMarcador(r, QStringLiteral(":idRoute"), QStringLiteral("RT-7001"));
    };
    // Replaces the usual success rule: for this member only 202 counts, so even a 200 would be a
    // failure.
    libera.sucesso = [](int s, const QString&) { return s == 202; };
    libera.falhaAntes = QStringLiteral("Falha na liberação: ");
    ops->instalaMembro(QStringLiteral("LiberarViagem"),
                       [this, libera](double api, const QString& r) {
                         return ChamaRecurso(*cliente, libera, api, r);
                       });
  }
  EstadoViagem estado;
  // Declared after estado and before ops, so that destruction runs backwards through the chain:
  // the operations, then the client, then the state.
  std::unique_ptr<ClienteMonitoramento> cliente;
  std::unique_ptr<OperacoesViagem> ops;
};

}  // namespace

// Each case sets up the company, the manifest status and the button pressed, then runs only the
// checks. An empty list of red lines means the operation may go on.
TEST_F(Operacoes, ChecksBeforeEveryOperation) {
  const QString semApi = QStringLiteral(
      "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
      "Parâmetros Comerciais, aba Sistema Monitoramento");
  const struct {
    // The first six fields are SQL text for parametros and status, while acao is the button's word
    // that the checks compare with the manifest's status.
    const char *layout, *pathfind, *trafegus, *pgr, *ravex, *status, *acao;
    // Extra SQL run before the case, or an empty string for none.
    const char* preparo;
    QStringList vermelhas;
    // What the checks leave in vRecurso and vIdentificador. Where two checks fail, the values are
    // those of the later one: the Pathfind case without an API has two red lines but ends with
    // "Validação Romaneio Pathfind" and 7001, not with the API check's "Parametrização".
    const char *recurso, *identificador;
  } casos[] = {
      {"'P'",
       "50",
       "NULL",
       "NULL",
       "NULL",
       "'2'",
       "Envia",
       "",
       {QStringLiteral("Viagem em Liberação, utilize a opção Resolve")},
       "Validação Romaneio Pathfind",
       "7001"},
      {"'P'",
       "NULL",
       "NULL",
       "NULL",
       "NULL",
       "'2'",
       "Envia",
       "",
       {semApi, QStringLiteral("Viagem em Liberação, utilize a opção Resolve")},
       "Validação Romaneio Pathfind",
       "7001"},
      {"'P'",
       "50",
       "NULL",
       "NULL",
       "NULL",
       "'0'",
       "Resolve",
       "",
       {QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia")},
       "Validação Romaneio Pathfind",
       "7001"},
      {"'P'",
       "50",
       "NULL",
       "NULL",
       "NULL",
       "'1'",
       "Cancela",
       "",
       {QStringLiteral("Atenção viagem não liberada!")},
       "Validação Romaneio ",
       "Viagem não liberada"},
      {"'P'",
       "50",
       "NULL",
       "NULL",
       "NULL",
       "'3'",
       "Envia",
       "",
       {QStringLiteral("Viagem Liberada")},
       "Validação Romaneio Pathfind",
       "7001"},
      {"'P'",
       "50",
       "NULL",
       "NULL",
       "NULL",
       "NULL",
       "Envia",
       "UPDATE zorva_ven.pedido SET rota_monitoramento_id = NULL WHERE sequencial_pedido = 7002",
       {QStringLiteral("Atenção, pedido 7002 não possui id de monitoramento informado ")},
       "Validação Romaneio",
       "Pedido sem id de monitoramento"},
      {"'P'",
       "50",
       "NULL",
       "NULL",
       "NULL",
       "'0'",
       "Envia",
       "UPDATE zorva_ven.pedido SET rota_monitoramento_poi = NULL WHERE sequencial_romaneio = 7001",
       {QStringLiteral("Atenção, pedido 7001 não possui poi de monitoramento informado ")},
       "Validação Romaneio",
       "Pedido sem poi de monitoramento"},
      {"'T'",
       "NULL",
       "50",
       "3",
       "NULL",
       "'1'",
       "Envia",
       "",
       {QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!")},
       "Validação Romaneio Trafegus",
       "7001"},
      {"'T'",
       "NULL",
       "50",
       "3",
       "NULL",
       "'2'",
       "Envia",
       "",
       {QStringLiteral("Atenção Viagem Enviada!")},
       "Validação Romaneio Trafegus",
       "7001"},
      {"'T'",
       "NULL",
       "50",
       "3",
       "NULL",
       "'3'",
       "Cancela",
       "",
       {QStringLiteral("Atenção, Viagem Cancelada")},
       "Validação Romaneio Trafegus",
       "7001"},
      {"'T'",
       "NULL",
       "50",
       "NULL",
       "NULL",
       "'0'",
       "Envia",
       "",
       {QStringLiteral(
           "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
           "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento")},
       "Parametrização",
       "Código PGR Padrão não encontrada"},
      {"'X'",
       "NULL",
       "NULL",
       "NULL",
       "NULL",
       "'2'",
       "Resolve",
       "",
       {semApi},
       "Parametrização",
       "API não encontrada"},
      {"'X'", "NULL", "NULL", "NULL", "50", "'0'", "Resolve", "", {}, "", ""},
      {"'R'",
       "NULL",
       "NULL",
       "NULL",
       "NULL",
       "'0'",
       "Resolve",
       "",
       {QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia")},
       "",
       "7001"},
      {"'P'", "50", "NULL", "NULL", "NULL", "'0'", "Envia", "", {}, "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.status + " " + c.acao + " " + c.preparo);
    // The cases share one database, and two of them blank a column of the orders. Both columns are
    // restored first, before preparo, or the gap would leak into the following cases.
    db->exec(
        QStringLiteral("UPDATE zorva_ven.pedido SET rota_monitoramento_id = 'RT-7001',"
                       " rota_monitoramento_poi = 'POI' WHERE sequencial_romaneio = 7001"));
    if (*c.preparo) db->exec(QString::fromLatin1(c.preparo));
    parametros(c.layout, c.pathfind, c.trafegus, c.pgr, c.ravex);
    status(c.status);
    // Clears the error, resource and status left by the previous case. The object is assigned to,
    // not replaced, so the client goes on working with the same state; company and manifest must
    // then be set again.
    estado = EstadoViagem{};
    estado.vCodigoEmpresa = 1;
    estado.vSequencialRomaneio = 7001;
    estado.actionButton = QString::fromLatin1(c.acao);
    saida.linhas.clear();
    // Has to come before the checks, which are given the layout and API id it loads into estado.
    ops->carregaParametros();
    const bool ok = ops->ValidaParametrizacao(estado.layout, estado.vIdApi);
    EXPECT_EQ(saida.vermelhas(), c.vermelhas);
    // The return value, vErro and the status code must agree: a single red line means false, true
    // and 999, none means true, false and 0.
    EXPECT_EQ(ok, c.vermelhas.isEmpty());
    EXPECT_EQ(estado.vErro, !c.vermelhas.isEmpty());
    EXPECT_EQ(estado.vRecurso, QString::fromUtf8(c.recurso));
    EXPECT_EQ(estado.vIdentificador, QString::fromUtf8(c.identificador));
    EXPECT_EQ(estado.vStatusCode, c.vermelhas.isEmpty() ? 0 : 999);
  }
  // Over all the cases the checks alone neither contact the provider nor write a log row.
  EXPECT_TRUE(fake.requisicoes().empty());
  EXPECT_EQ(linhasLog(), 0);
}

// Follows a whole send: the parameters are loaded, the button's operation logs in, and the two
// installed members run one after the other, each through ChamaRecurso.
TEST_F(Operacoes, PathfindSendCallsTheMembersInOrder) {
  fake::simularProvedorViagem(fake);
  // Each entry pairs a resource name with its path. The members find their path by that name, and
  // the release path still holds its :idRoute marker.
  registraApi({QStringLiteral("Authenticate=/auth/login"),
               QStringLiteral("confirmarCarregamento=/routes/load-confirmation"),
               QStringLiteral("consultarliberacaoViagem=/routes/:idRoute/release")});
  parametros("'P'", "50", "NULL", "NULL", "NULL");
  status("'0'");
  instalaPathfind();
  ops->carregaParametros();
  EXPECT_EQ(estado.vIdApi, 50);
  ops->executaBotao(QStringLiteral("Envia"), &OperacoesViagem::OperacaoEnvia, true);

  std::vector<std::string> alvos;
  for (const auto& r : fake.requisicoes()) alvos.push_back(r.metodo + " " + r.alvo);
  // The login comes first because the later calls need its token; the release follows the
  // confirmation.
  EXPECT_EQ(alvos, (std::vector<std::string>{"POST /auth/login", "POST /routes/load-confirmation",
                                             "POST /routes/RT-7001/release"}));
  EXPECT_EQ(fake.requisicoes()[1].corpo, R"([{"routeId":"RT-7001"}])");
  // The token handed out by the login call is still used two requests later, without a second
  // login.
  EXPECT_EQ(fake.requisicoes()[2].cabecalho("Authorization"), "Bearer tok-1");
  EXPECT_TRUE(estado.vViagemFaturada);
  EXPECT_TRUE(saida.vermelhas().isEmpty()) << saida.tudo().toStdString();
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT status_monitoramento FROM zorva_ven.romaneio"
                                      " WHERE sequencial_romaneio = 7001")),
            QStringLiteral("1"));
  // One row for each request, in the order written. The last reads just INCLUSÃO because the
  // release descriptor sets no identificadorLog.
  EXPECT_EQ(
      db->scalar(QStringLiteral("SELECT string_agg(identificador, ';' ORDER BY id_integracao_log)"
                                " FROM zorva_mat.integracao_log")),
      QStringLiteral("Atualização Token INCLUSÃO;Confirmação de Carregamento INCLUSÃO;INCLUSÃO"));
}

TEST_F(Operacoes, AMemberAbortWritesOneFailureRow) {
  fake::simularProvedorViagem(fake);
  // Set after the general simulation, so this 404 is what the confirmation gets. The release is
  // not even registered below, since the send must stop before reaching it.
  fake.quando("POST", "/routes/load-confirmation",
              fake::json(R"({"message":"rota inexistente"})", 404));
  registraApi({QStringLiteral("Authenticate=/auth/login"),
               QStringLiteral("confirmarCarregamento=/routes/load-confirmation")});
  parametros("'P'", "50", "NULL", "NULL", "NULL");
  status("'0'");
  instalaPathfind();
  ops->carregaParametros();
  ops->executaBotao(QStringLiteral("Envia"), &OperacoesViagem::OperacaoEnvia, true);

  // The red line is falhaAntes followed by the provider's answer as received; falhaDepois is not
  // set and adds nothing.
  EXPECT_EQ(
      saida.vermelhas(),
      QStringList{QStringLiteral("Falha na confirmação: {\"message\":\"rota inexistente\"}")});
  // The abort's own text comes last and in black, so the failure is shown in red only once, by the
  // member.
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Operation aborted"));
  EXPECT_EQ(saida.linhas.last().cor, CorLog::Preto);
  EXPECT_FALSE(estado.vViagemFaturada);
  // The row is found under the resource that was called, with the pendente text, the manifest as
  // key and the body sent. Its json_retorno holds the abort's text; the provider's answer appears
  // only in the red line.
  EXPECT_EQ(
      db->scalar(
          QStringLiteral("SELECT concat_ws('|', r.nome_recurso, l.identificador, l.situacao, "
                         "l.chave, l.json_envio,"
                         " l.json_retorno) FROM zorva_mat.integracao_log l"
                         " JOIN zorva_mat.integracao_recurso r USING (id_integracao_recurso)"
                         " WHERE l.identificador LIKE 'Confirmação de Carregamento Pendente%'")),
      QStringLiteral(
          "confirmarCarregamento|Confirmação de Carregamento Pendente INCLUSÃO|"
          "Integração Pendente (Cliente)|7001|[{\"routeId\":\"RT-7001\"}]|Operation aborted"));
}

// Company 99 is given no parameters here, so the API id stays 0 and no login resource can be
// found. The operation ends with that one message: no abort line follows and no row is logged.
TEST_F(Operacoes, ACompanyWithoutParametersEndsAtTheAuthentication) {
  estado.vCodigoEmpresa = 99;
  ops->carregaParametros();
  EXPECT_EQ(estado.vIdApi, 0);
  ops->executaBotao(QStringLiteral("Envia"), &OperacoesViagem::OperacaoEnvia, true);
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral(
                "Atenção, recurso login não parametrizado no Console de Integração")});
  EXPECT_EQ(saida.linhas.size(), 1);
  EXPECT_EQ(linhasLog(), 0);
}

TEST_F(Operacoes, HiddenOperationsNeedTheirOpener) {
  fake::simularProvedorViagem(fake);
  registraApi({QStringLiteral("Authenticate=/token")});
  parametros("'X'", "NULL", "NULL", "NULL", "50");
  ops->carregaParametros();
  // Acts as a tripwire: the member must not be reached, so merely being called fails the test.
  ops->instalaMembro(QStringLiteral("enviarPedido"), [](double, const QString&) -> bool {
    ADD_FAILURE() << "sent without the order window";
    return true;
  });
  ops->executaBotao(QStringLiteral("Envia Pedido"), &OperacoesViagem::OperacaoEnviaPedido, false);
  // Only the login went out; the failure is told in black and logged.
  ASSERT_EQ(fake.requisicoes().size(), 1u);
  EXPECT_TRUE(saida.linhas.last().texto.startsWith(QStringLiteral("Operação disponível apenas")));
  // The text shown to the user is also stored as the row's json_retorno, in exactly one row.
  EXPECT_EQ(linhasLog(QStringLiteral("json_retorno LIKE 'Operação disponível apenas%'")), 1);
}

// Takes one descriptor through success, four failed answers and the registry gaps, changing only
// desistencia on the way. The steps build on each other: the id stored by one is what the next
// expects to find replaced or untouched.
TEST_F(Operacoes, ResourceCallGivesUpInTheMembersWay) {
  fake::simularProvedorViagem(fake);
  registraApi({QStringLiteral("enviarViagemFaturada=/viagens/:id_viagem"),
               QStringLiteral("Localização=/x")});
  DescritorMembro m;
  // Not the name the call is made with, which is enviarViagemFaturada; this word is what a failure
  // leaves in vRecurso.
  m.palavra = QStringLiteral("enviarViagem");
  m.metodo = "POST";
  // The id holds a slash, a question mark, an ampersand, a space and a hash, each of which could
  // change the meaning of a URL if left as it is.
  m.endereco = [](const QString& r) {
    return TrocaMarcador(r, QStringLiteral(":id_viagem"), QStringLiteral("a/b?c&d #1"));
  };
  // Judges the body as well as the HTTP status: a 200 carrying "success":"false" is refused below.
  m.sucesso = &SucessoRavex;
  m.grava = [this](const QString& resposta) {
    sessao.exec(QStringLiteral("UPDATE zorva_ven.romaneio SET id_viagem_monitoramento = $1"
                               " WHERE sequencial_romaneio = 7001"),
                {{getCamposJsonString(resposta, QStringLiteral("data"))}});
  };
  m.pendente = QStringLiteral("Envio da Viagem Pendente");
  m.falhaAntes = QStringLiteral("Atenção! Falha no Envio da Viagem - ");
  m.falhaDepois = QStringLiteral(", verique no console de integração");
  // Chooses how a failure ends: FalsoComErro returns false and sets vErro, Falso returns false,
  // and Aborta throws SilentAbort.
  m.desistencia = Desistencia::FalsoComErro;
  const QString recurso = QStringLiteral("enviarViagemFaturada");
  auto viagem = [this] {
    // A null id is turned into a visible mark, so that it cannot be confused with an empty string.
    return db->scalar(
        QStringLiteral("SELECT coalesce(id_viagem_monitoramento, '<nulo>')"
                       " FROM zorva_ven.romaneio WHERE sequencial_romaneio = 7001"));
  };

  // The value placed in the path cannot change the request.
  ASSERT_TRUE(ChamaRecurso(*cliente, m, 50, recurso)) << saida.tudo().toStdString();
  ASSERT_FALSE(fake.requisicoes().empty());
  EXPECT_EQ(fake.requisicoes().back().alvo, "/viagens/a%2Fb%3Fc%26d%20%231");
  // An encoded line break stays inside the path and cannot begin a header line of its own.
  EXPECT_EQ(ValorUrl(QStringLiteral("1\r\nHost: x")), QStringLiteral("1%0D%0AHost%3A%20x"));
  EXPECT_EQ(viagem(), QStringLiteral("1"));

  // A success without "data" stores no id.
  fake.quando("POST", "/viagens", fake::json(R"({"success":"true"})"));
  EXPECT_TRUE(ChamaRecurso(*cliente, m, 50, recurso));
  // The missing field is stored as null, replacing the 1 from the call before.
  EXPECT_EQ(viagem(), QStringLiteral("<nulo>"));

  // The red line quotes the answer only when its body was judged. For a 502 or a time-out there is
  // nothing between falhaAntes and falhaDepois, and vStatusCode is 0, not 502.
  const struct {
    const char* caso;
    fake::Resposta resposta;
    const char* vermelha;
    int status;
  } falhas[] = {
      {"array", fake::json(R"([{"success":"true"}])"),
       R"(Atenção! Falha no Envio da Viagem - [{"success":"true"}], verique no console de integração)",
       200},
      {"refused", fake::json(R"({"success":"false"})"),
       R"(Atenção! Falha no Envio da Viagem - {"success":"false"}, verique no console de integração)",
       200},
      {"5xx", fake::json("<html>erro</html>", 502),
       "Atenção! Falha no Envio da Viagem - , verique no console de integração", 0},
      {"time-out",
       [] {
         auto r = fake::json("{}");
         // Five times the 400 ms limit set in SetUp.
         r.atrasoMs = 2000;
         return r;
       }(),
       "Atenção! Falha no Envio da Viagem - , verique no console de integração", 0},
  };
  for (const auto& f : falhas) {
    SCOPED_TRACE(f.caso);
    fake.responder({});
    fake.quando("POST", "/viagens", f.resposta);
    saida.linhas.clear();
    // Reset by hand, or the true left by one case would satisfy the check in the next.
    estado.vErro = false;
    EXPECT_FALSE(ChamaRecurso(*cliente, m, 50, recurso));
    EXPECT_EQ(saida.vermelhas(), QStringList{QString::fromUtf8(f.vermelha)});
    EXPECT_EQ(estado.vStatusCode, f.status);
    EXPECT_EQ(estado.vRecurso, QStringLiteral("enviarViagem"));
    EXPECT_EQ(estado.vIdentificador, QStringLiteral("Envio da Viagem Pendente"));
    // The descriptor has no corpo, so an empty JSON object is what is sent and recorded.
    EXPECT_EQ(estado.vJsonEnvio, QStringLiteral("{}"));
    EXPECT_TRUE(estado.vErro);
    // grava does not run on a failure, so the column keeps the null from the step before the loop.
    EXPECT_EQ(viagem(), QStringLiteral("<nulo>"));
  }

  // Registry gaps send nothing; an abort member raises after its red line.
  fake.limpar();
  m.desistencia = Desistencia::Aborta;
  saida.linhas.clear();
  EXPECT_THROW(ChamaRecurso(*cliente, m, 50, QStringLiteral("semRegistro")), widgets::SilentAbort);
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral(
                "Atenção, recurso login não parametrizado no Console de Integração")});
  EXPECT_EQ(estado.vRecurso, QStringLiteral("enviarViagem"));
  saida.linhas.clear();
  m.desistencia = Desistencia::Falso;
  // Differs from the registered "Localização" only in its first letter, yet the call ends as a
  // pending resource.
  EXPECT_FALSE(ChamaRecurso(*cliente, m, 50, QStringLiteral("localização")));
  EXPECT_EQ(estado.vIdentificador, QStringLiteral("Recurso Pendente"));
  // The resource is registered this time, but without a user the authentication gives up first:
  // the identifier changes, the status is 999 and not even the login goes out.
  db->exec(QStringLiteral("UPDATE zorva_mat.integracao_api SET usuario = NULL"));
  EXPECT_FALSE(ChamaRecurso(*cliente, m, 50, recurso));
  EXPECT_EQ(estado.vIdentificador, QStringLiteral("Autenticação Pendente"));
  EXPECT_EQ(estado.vStatusCode, 999);
  EXPECT_TRUE(fake.requisicoes().empty());
}
