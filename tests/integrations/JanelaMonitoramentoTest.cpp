// The trip-monitoring window as the document manager drives it: unseen, its lines in the
// manager's log while the manager is visible, the cancel confirmation, and the factory
// the manager's trip step calls (the SOAP layout not its to send), and the failure row
// each provider layout leaves behind a failed send.

#include <gtest/gtest.h>

#include <QTextEdit>

#include "edocs/rules/ContextoEdoc.h"
#include "integrations/hooks/MonitoramentoViagemJanela.h"
#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"
#include "platform/data/Query.h"
#include "platform/widgets/Dialogs.h"
#include "tests/integrations/CenarioIntegracao.h"
#include "tests/support/ModuloCarregado.h"

namespace {

struct LogGerente : edocs::LogProgresso {
  QStringList linhas;
  void exibirLog(const QString& t, edocs::CorLog) override { linhas << t; }
  void limparLog() override { linhas.clear(); }
};

class Janela : public cenario::Integracao {
 protected:
  void SetUp() override {
    Integracao::SetUp();
    if (IsSkipped()) return;
    fake::simularProvedorViagem(fake);
    registraApi({QStringLiteral("Authenticate=/auth/login")});
    db->exec(
        QStringLiteral("UPDATE zorva_ven.parametros SET layout_integracao = 'P',"
                       " id_api_carga_pathfind = 50 WHERE codigo_empresa = 1"));
    janela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(nullptr, &sessao);
    janela->estado().vCodigoEmpresa = 1;
    janela->estado().vSequencialRomaneio = 7001;
  }
  std::unique_ptr<TF_IntegracaoMonitoramentoViagens> janela;
};

}  // namespace

TEST_F(Janela, LinesGoToTheManagerWhileItIsVisible) {
  LogGerente gerente;
  bool visivel = true;
  janela->setLogGerente(&gerente, [&visivel] { return visivel; });
  janela->FormShow();
  EXPECT_EQ(janela->Q_Romaneio->recordCount(), 2);
  EXPECT_EQ(janela->estado().vIdApi, 50);
  janela->btn_EnviaClick();
  // The API has no resource for the load confirmation: after the login the operation
  // stops with its message and a failure row.
  ASSERT_GE(gerente.linhas.size(), 2);
  EXPECT_EQ(gerente.linhas.first(), QStringLiteral("Integração Monitoramento de Viagens.."));
  EXPECT_TRUE(janela->memoRetorno->toPlainText().isEmpty());
  EXPECT_EQ(fake.requisicoes().size(), 1u);
  EXPECT_FALSE(janela->isVisible());

  visivel = false;
  janela->btn_EnviaClick();
  EXPECT_TRUE(janela->memoRetorno->toPlainText().startsWith(
      QStringLiteral("Integração Monitoramento de Viagens..")));
}

TEST_F(Janela, CancelAnsweredNoDoesNothing) {
  widgets::ScriptedDialogs dialogos;
  dialogos.answer(widgets::MsgResult::No);
  janela->FormShow();
  janela->estado().vRecurso = QStringLiteral("antes");
  janela->btnCancelaClick();
  ASSERT_EQ(dialogos.messages().size(), 1);
  EXPECT_EQ(dialogos.messages()[0].text, QStringLiteral("Atenção! Confirma o cancelamento?!"));
  EXPECT_EQ(janela->estado().vRecurso, QStringLiteral("antes"));
  EXPECT_TRUE(janela->estado().actionButton.isEmpty());
  EXPECT_TRUE(fake.requisicoes().empty());
}

namespace {

struct CasoLayout {
  const char* layout;
  const char* coluna;  // the company's API column of the layout
  const char* linha;   // the failure row (%1: the provider's address)
  bool dica;           // the red line names the integration console
};

}  // namespace

TEST_F(Janela, EachProviderLayoutWritesTheButtonsFailureRow) {
  // The first resource each provider's send calls is registered and answers 500.
  db->exec(QStringLiteral(
      "INSERT INTO zorva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
      " nome_recurso, stored_procedure) VALUES"
      " (510, 50, 'confirmarCarregamento', '/routes/load-confirmation'),"
      " (511, 50, 'BuscarVeiculo', '/veiculo'),"
      " (512, 50, 'localizarViagemFaturadaIdentificador', '/viagem-faturada/');"
      "UPDATE zorva_ven.parametros SET codigo_pgr_padrao = 1 WHERE codigo_empresa = 1"));
  for (const char* caminho : {"/routes/load-confirmation", "/veiculo", "/viagem-faturada/"}) {
    fake.quando("POST", caminho, fake::json(R"({"message":"indisponivel"})", 500));
    fake.quando("GET", caminho, fake::json(R"({"message":"indisponivel"})", 500));
  }
  const CasoLayout casos[] = {
      // A member that aborts: the button's handler writes the row with the abort's text.
      {"P", "id_api_carga_pathfind",
       "confirmarCarregamento|Confirmação de Careregamento Pendente INCLUSÃO|7001|"
       "Operation aborted",
       true},
      {"T", "id_api_carga_trafegus",
       "BuscarVeiculo|BuscarVeiculo Placa: QRS4E56 INCLUSÃO|7001|Operation aborted", false},
      // A member that gives up without aborting writes the row itself.
      {"X", "id_api_ravex",
       "localizarViagemFaturadaIdentificador|Localiza Viagem Faturada Pendente INCLUSÃO|7001|"
       "GET %1/viagem-faturada/7001: HTTP 500",
       true}};
  for (const CasoLayout& c : casos) {
    SCOPED_TRACE(c.layout);
    db->exec(QStringLiteral("DELETE FROM zorva_mat.integracao_log"));
    db->exec(QStringLiteral("UPDATE zorva_ven.parametros SET layout_integracao = '%1',"
                            " id_api_carga_pathfind = NULL, id_api_carga_trafegus = NULL,"
                            " id_api_ravex = NULL WHERE codigo_empresa = 1")
                 .arg(QLatin1String(c.layout)));
    db->exec(QStringLiteral("UPDATE zorva_ven.parametros SET %1 = 50 WHERE codigo_empresa = 1")
                 .arg(QLatin1String(c.coluna)));
    db->exec(QStringLiteral("UPDATE zorva_mat.integracao_api SET token = NULL"));
    LogGerente gerente;
    janela->setLogGerente(&gerente, [] { return true; });
    janela->FormShow();
    janela->btn_EnviaClick();
    // Where the line sends the clerk to the integration console, the row is there:
    // under the resource called, with the load's key and what the call came back with.
    EXPECT_EQ(gerente.linhas.join(u'\n').contains(QStringLiteral("console de integração")), c.dica);
    EXPECT_EQ(db->scalar(QStringLiteral(
                  "SELECT concat_ws('|', r.nome_recurso, l.identificador, l.chave, l.json_retorno)"
                  "  FROM zorva_mat.integracao_log l"
                  "  JOIN zorva_mat.integracao_recurso r USING (id_integracao_recurso)"
                  " WHERE r.nome_recurso <> 'Authenticate'")),
              QString::fromUtf8(c.linha).replace(QStringLiteral("%1"),
                                                 QString::fromStdString(fake.endereco(""))));
  }
}

namespace {

// The factory on the loaded module, its window on the module's session.
class FabricaJanela : public ModuloCarregadoTeste {
 protected:
  void preparaBase() override {
    db->exec(
        QStringLiteral("UPDATE zorva_ven.parametros SET layout_integracao = 'R'"
                       " WHERE codigo_empresa = 1"));
  }
};

}  // namespace

TEST_F(FabricaJanela, TheSoapLayoutIsNotTheWindowsToSend) {
  if (parou()) return;
  LogGerente gerente;
  const edocs::ResultadoMonitoramentoViagem r = monitoramentoViagemJanela(
      nullptr, gerente, [] { return true; }, 7001, 1);
  EXPECT_FALSE(r.aplicavel);
  EXPECT_FALSE(r.viagemFaturada);
  EXPECT_TRUE(r.texto.isEmpty());
  EXPECT_TRUE(gerente.linhas.isEmpty()) << gerente.linhas.join(u'|').toStdString();
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.integracao_log")),
            QStringLiteral("0"));
}
