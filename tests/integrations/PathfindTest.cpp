// Pathfind: the load confirmation and release of a manifest, the consultation and the
// reversal of the release through the window's operations, against the fake provider.

#include <gtest/gtest.h>

#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "integrations/rules/pathfind/MembrosPathfind.h"
#include "tests/integrations/CenarioIntegracao.h"

using namespace integracoes;

namespace {

// Presses the window's buttons on an OperacoesViagem wired to a database and a fake HTTP provider,
// then checks what a press leaves behind: the requests sent, the manifest's status_monitoramento,
// the lines shown to the user and the newest integration log row. SetUp builds the chain from the
// bottom up, with estado as the state that the client, the operations and the tests share. Inside
// a test the presses depend on one another, because the status left by one is where the next
// begins. A scripted answer has to be in place before the press that meets it.
class Pathfind : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    // A skip raised in the base SetUp only leaves that function, so without this return the rest
    // would run on for a test already given up.
    if (IsSkipped()) return;
    fake::simularProvedorViagem(fake);
    // Three names share the release path and differ in the log: a finished release is filed under
    // consultarliberacaoViagem, a refused one under liberarViagem, and a consultation answered
    // without JSON under consultaliberacaoViagem. The :idRoute placeholder becomes 77, the route
    // id stored on the orders below.
    registraApi({QStringLiteral("Authenticate=/auth/login"),
                 QStringLiteral("confirmarCarregamento=/routes/load-confirmation"),
                 QStringLiteral("consultarliberacaoViagem=/routes/:idRoute/release"),
                 QStringLiteral("liberarViagem=/routes/:idRoute/release"),
                 QStringLiteral("consultaliberacaoViagem=/routes/:idRoute/release"),
                 QStringLiteral("reverterliberacaoViagem=/routes/:idRoute/revert")});
    db->exec(
        QStringLiteral("UPDATE zorva_ven.parametros SET layout_integracao = 'P',"
                       " id_api_carga_pathfind = 50 WHERE codigo_empresa = 1;"
                       "UPDATE zorva_ven.pedido SET rota_monitoramento_id = '77'"
                       " WHERE sequencial_romaneio = 7001"));
    cliente = std::make_unique<ClienteMonitoramento>(sessao, estado, saida);
    cliente->setConfiguracao({});
    cliente->setTempoLimiteMs(400);
    ops = std::make_unique<OperacoesViagem>(*cliente);
    pathfind::InstalaMembros(*ops);
    estado.vCodigoEmpresa = 1;
    estado.vSequencialRomaneio = 7001;
    // Comes last because it needs the company code in estado and the parametros row as updated
    // above.
    ops->carregaParametros();
  }
  void botao(const char* acao, void (OperacoesViagem::*op)(const QString&, QString&, double)) {
    saida.linhas.clear();
    // Forgets the recorded requests but not the scripted answers: the tests call fake.quando
    // before botao, and the press still meets that answer.
    fake.limpar();
    ops->executaBotao(QLatin1String(acao), op, QLatin1String(acao) == QLatin1String("Envia"));
  }
  QString status() {
    return db->scalar(
        QStringLiteral("SELECT status_monitoramento FROM zorva_ven.romaneio"
                       " WHERE sequencial_romaneio = 7001"));
  }
  std::vector<std::string> alvos() {
    std::vector<std::string> r;
    for (const auto& q : fake.requisicoes()) r.push_back(q.metodo + " " + q.alvo);
    return r;
  }
  QString ultimaLinhaLog() {
    return db->scalar(
        QStringLiteral("SELECT concat_ws('|', r.nome_recurso, l.identificador, l.json_envio)"
                       "  FROM zorva_mat.integracao_log l JOIN zorva_mat.integracao_recurso r "
                       "USING (id_integracao_recurso)"
                       " ORDER BY l.id_integracao_log DESC LIMIT 1"));
  }
  // Declaration order matters: members are destroyed in reverse, so ops goes before the client it
  // was built on, and the client before estado.
  EstadoViagem estado;
  std::unique_ptr<ClienteMonitoramento> cliente;
  std::unique_ptr<OperacoesViagem> ops;
};

}  // namespace

// Follows status_monitoramento through its whole course: 2 once released, still 2 while the
// provider answers PROCESSING, 3 when done, still 3 after a 409, and 0 after the reversal.
TEST_F(Pathfind, ConfirmReleaseConsultAndRevert) {
  botao("Envia", &OperacoesViagem::OperacaoEnvia);
  EXPECT_EQ(alvos(), (std::vector<std::string>{"POST /auth/login", "POST /routes/load-confirmation",
                                               "POST /routes/77/release"}));
  EXPECT_EQ(fake.requisicoes()[1].corpo, R"([{"idRoute":"77","pois":["POI-1","POI-2"]}])");
  EXPECT_EQ(fake.requisicoes()[2].corpo, "{}");
  EXPECT_EQ(status(), QStringLiteral("2"));
  EXPECT_TRUE(estado.vViagemFaturada);
  ASSERT_FALSE(saida.linhas.isEmpty());
  EXPECT_EQ(saida.linhas.last().cor, CorLog::Destaque);
  EXPECT_TRUE(saida.linhas.last().texto.startsWith(QStringLiteral("Liberação de Viagem enviada")));
  // The release sends just "{}", so json_envio holds the address instead of a body.
  EXPECT_EQ(ultimaLinhaLog(),
            QStringLiteral("consultarliberacaoViagem|Liberação de Viagem Concluído INCLUSÃO|"
                           "Apenas url: ") +
                QString::fromStdString(fake.endereco("/routes/77/release")));

  // Pending, then done.
  fake.quando("GET", "/routes/77/release", fake::json(R"({"status":"PROCESSING"})"));
  botao("Resolve", &OperacoesViagem::OperacaoResolve);
  EXPECT_EQ(saida.linhas.last().texto,
            QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"));
  EXPECT_EQ(status(), QStringLiteral("2"));
  // Installing the standard provider again replaces the PROCESSING answer scripted above;
  // otherwise the second Resolve would stay pending too.
  fake::simularProvedorViagem(fake);
  botao("Resolve", &OperacoesViagem::OperacaoResolve);
  EXPECT_EQ(alvos().back(), "GET /routes/77/release");
  EXPECT_EQ(status(), QStringLiteral("3"));

  // A refused reversal keeps the state; a reverted one goes back to 0.
  fake.quando("POST", "/routes/77/revert", fake::json(R"({"status":"CONFLICT"})", 409));
  botao("Cancela", &OperacoesViagem::OperacaoCancela);
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral("statuscode: 409 error: {\"status\":\"CONFLICT\"}")});
  EXPECT_EQ(status(), QStringLiteral("3"));
  fake::simularProvedorViagem(fake);
  // Scripted after the standard provider is back, since that call would replace it.
  fake.quando("POST", "/routes/77/revert", fake::json(R"({"status":"REVERTED"})"));
  botao("Cancela", &OperacoesViagem::OperacaoCancela);
  EXPECT_EQ(status(), QStringLiteral("0"));
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Liberação de Viagem Cancelada"));
}

TEST_F(Pathfind, LoadArrayWithoutRoutePoints) {
  db->exec(
      QStringLiteral("UPDATE zorva_ven.pedido SET rota_monitoramento_poi = NULL WHERE "
                     "sequencial_romaneio = 7001"));
  // Without points the route id goes out empty as well, although the orders still hold 77. The
  // body remains an array with one object, and it is built straight from the database with no
  // request.
  EXPECT_EQ(pathfind::CorpoCarregamento(sessao, 1, 7001),
            QStringLiteral(R"([{"idRoute":"","pois":[]}])"));
}

TEST_F(Pathfind, FailuresOfTheRelease) {
  const QString url = QString::fromStdString(fake.endereco("/routes/77/release"));
  // The release answered 200: only 202 counts.
  fake.quando("POST", "/routes/77/release", fake::json("{}"));
  botao("Envia", &OperacoesViagem::OperacaoEnvia);
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral("Atenção! Falha na Liberação da Viagem - {}")});
  EXPECT_EQ(saida.linhas.last().texto, QStringLiteral("Operation aborted"));
  // Status 1 marks the half-way point: the load confirmation went through but the release did not,
  // so it stops short of the 2 of a full send.
  EXPECT_EQ(status(), QStringLiteral("1"));
  EXPECT_FALSE(estado.vViagemFaturada);
  EXPECT_EQ(
      ultimaLinhaLog(),
      QStringLiteral("liberarViagem|Liberação de Viagem Pendente INCLUSÃO|Apenas url: ") + url);

  // A consultation answered with no JSON: the member's word names no resource of the
  // registry, so the failure row goes to the resource it was called with.
  db->exec(QStringLiteral(
      "UPDATE zorva_ven.romaneio SET status_monitoramento = '2' WHERE sequencial_romaneio = 7001"));
  fake::simularProvedorViagem(fake);
  // The lambda is called on the spot to build an answer where just the body is set; the plain text
  // "aguarde" cannot be parsed as JSON, which is what makes this consultation a failure.
  fake.quando("GET", "/routes/77/release", [] {
    fake::Resposta r;
    r.corpo = "aguarde";
    return r;
  }());
  botao("Resolve", &OperacoesViagem::OperacaoResolve);
  EXPECT_EQ(saida.vermelhas(),
            QStringList{QStringLiteral("Atenção! Falha na Liberação da Viagem - aguarde")});
  EXPECT_EQ(estado.vRecurso, QStringLiteral("ConsultarLiberacaoViagem"));
  EXPECT_EQ(ultimaLinhaLog(),
            QStringLiteral("consultaliberacaoViagem|Processo de Liberação de Viagem Pendente "
                           "INCLUSÃO|Apenas url: ") +
                url);
  // A failed consultation does not move the status, just as a pending one does not.
  EXPECT_EQ(status(), QStringLiteral("2"));
}
