// The trip-monitoring window as the document manager drives it: unseen, its lines in the
// manager's log while the manager is visible, the cancel confirmation, and the factory
// the manager's trip step calls.

#include <gtest/gtest.h>

#include <QTextEdit>

#include "edocs/rules/ContextoEdoc.h"
#include "integrations/hooks/MonitoramentoViagemJanela.h"
#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"
#include "platform/data/Query.h"
#include "platform/widgets/Dialogs.h"
#include "tests/integrations/CenarioIntegracao.h"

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
