// The emission-mode panel of the document manager against the fake manager and the
// database: the status display and its cool-down, failures that change nothing, the
// mode change, the FS-DA permission, the first contact, the EPEC indicator, the
// certificate strip and the numbering checks.

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "tests/edocs/AmbienteModoTeste.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDocValidaNumeroNota.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using edocs::CorLog;
using edocs::PainelModoEmissao;

// Runs the emission-mode panel by itself, over a test window that records questions, warnings, log
// lines and button states, and a fake manager that records requests. A test sets the manager's
// answer, calls a handler as a click or timer would, and compares the requests, the widgets and
// the window's records. The chosen mode and the status cool-down carry over between calls and
// decide whether a status request goes out, so tests reset them before a new reading. The last two
// tests leave the panel and check numbering functions and the number confirmation dialog.
const std::string kStatus = "/ManagerAPIWeb/nfe/status";
// Ends at the equals sign because the mode word follows it, as in Modo=SVCRS or Modo=Normal.
const std::string kMudarModo = "/ManagerAPIWeb/nfe/modo?Modo=";
const std::string kCertificado = "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO";

// Gives each test a new panel for company 1 in GO, with its mode combo already filled.
class PainelModo : public teste::AmbienteModo {
 protected:
  void SetUp() override {
    AmbienteModo::SetUp();
    // A skip in the base SetUp returns from that function alone, so it is tested here before
    // janela is dereferenced.
    if (IsSkipped()) return;
    painel = std::make_unique<PainelModoEmissao>(*janela, nullptr);
    edocs::ParametrosModoEmissao p;
    p.codigo_empresa = 1;
    p.uf_empresa = QStringLiteral("GO");
    // Splits into "A", a blank, "B" and an empty tail; the combo is expected to keep A and B.
    p.edoc_motivos_contingencia = QStringLiteral("A; ;B;");
    painel->setParametros(p);
    painel->carregarModosEmissaoNFe();
  }
  void TearDown() override {
    // The panel was built on a reference to the window, so it must go before the base class takes
    // its environment down.
    painel.reset();
    AmbienteModo::TearDown();
  }
  // Finds a widget by object name in the panel's four separate widget trees. Callers use the
  // result without a null check, so the name and T must match a real widget.
  template <class T>
  T* w(const char* nome) const {
    for (QWidget* raiz : {painel->grupoGerenciador(), painel->faixaAlerta(),
                          painel->painelFalhaComunicacao(), painel->faixaCertificado()}) {
      // findChild looks at descendants and not at the root itself, so the root's own name is
      // compared first. A root with the right name but another type gives null at once.
      if (raiz->objectName() == QLatin1String(nome)) return qobject_cast<T*>(raiz);
      if (T* x = raiz->findChild<T*>(QString::fromLatin1(nome))) return x;
    }
    return nullptr;
  }
  // The timers are children of the panel object, not of the four widget trees, so w() would not
  // find them.
  QTimer* timer(const char* nome) const {
    return painel->findChild<QTimer*>(QString::fromLatin1(nome));
  }
  QString texto(const char* label) const { return w<QLabel>(label)->text(); }
  QComboBox* combo() const { return w<QComboBox>("comboModo"); }
  // A status read that succeeds: labels and combo set, the cool-down running.
  void lerStatus(const std::string& modo) {
    // Forgets earlier requests, so a test can compare the complete list after this reading.
    fake.limpar();
    // The mode is captured by value because the fake keeps this function after lerStatus has
    // returned.
    fake.responder([modo](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain; charset=utf-8",
                            fake::respostas::status("Homologação", modo)};
    });
    // Ends a cool-down left by an earlier reading; during one, consultarStatusServico sends
    // nothing.
    painel->setStatusHabilitado(true);
    painel->consultarStatusServico();
  }

  std::unique_ptr<PainelModoEmissao> painel;
};

TEST_F(PainelModo, StatusShownAndModeComboSet) {
  // In the EPEC case the button is disabled like in the others, but the cool-down timer does not
  // run, so no timer will enable it again.
  const struct {
    const char* modo;
    int indice;
    bool motivoVisivel, resfriamento;
  } casos[] = {
      {"Normal", 0, false, true}, {"FSDA", 1, true, true},  {"FS", 1, true, true},
      {"SVCRS", 2, true, true},   {"EPEC", 3, true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo);
    // Back to Normal first: after the FSDA case the combo would stand on a mode in which the
    // status is not consulted, and the FS case would send nothing.
    combo()->setCurrentIndex(0);
    lerStatus(c.modo);
    EXPECT_EQ(pedidos(), QStringList{QStringLiteral("GET ") + QString::fromStdString(kStatus)});
    EXPECT_EQ(texto("lblAmbiente"), QStringLiteral("Homologação"));
    EXPECT_EQ(texto("lblScan"), QStringLiteral("Servico SVC em operacao"));
    EXPECT_EQ(texto("lblSefaz"), QStringLiteral("Servico em operacao"));
    EXPECT_EQ(combo()->currentIndex(), c.indice);
    EXPECT_EQ(combo()->itemText(2), QStringLiteral("SVC-RS"));  // a company of Goiás
    // isHidden tells the widget's own state. isVisible would be false throughout, as the panel is
    // never shown on screen.
    EXPECT_EQ(!w<QGroupBox>("GroupBoxMotivoContingencia")->isHidden(), c.motivoVisivel);
    EXPECT_FALSE(w<QToolButton>("btnAtualizaStatus")->isEnabled());
    EXPECT_EQ(timer("TimerAtualizaStatus")->isActive(), c.resfriamento);
    EXPECT_TRUE(janela->linhas.isEmpty());  // the log is cleared after a reading
  }

  // An unknown mode word leaves the combo as it was but shows the labels.
  combo()->setCurrentIndex(2);
  fake.limpar();
  // The two status texts differ here, which shows that the label takes the words after the bar:
  // "108|Parado" gives "Parado".
  fake.responder([](const fake::Requisicao&) {
    return fake::Resposta{200, "text/plain",
                          fake::respostas::status("Producao", "XPTO", "108|Parado", "107|Ok")};
  });
  painel->setStatusHabilitado(true);
  painel->consultarStatusServico();
  EXPECT_EQ(combo()->currentIndex(), 2);
  EXPECT_EQ(texto("lblAmbiente"), QStringLiteral("Producao"));
  EXPECT_EQ(texto("lblScan"), QStringLiteral("Parado"));

  // During the cool-down the status is not consulted; its end enables the button.
  fake.limpar();
  painel->consultarStatusServico();
  EXPECT_TRUE(pedidos().isEmpty());
  // The handler is called directly, so the test need not wait for the timer.
  painel->TimerAtualizaStatusTimer();
  EXPECT_TRUE(w<QToolButton>("btnAtualizaStatus")->isEnabled());
  EXPECT_FALSE(timer("TimerAtualizaStatus")->isActive());

  // In FS-DA or EPEC the status is not consulted either.
  combo()->setCurrentIndex(3);
  painel->consultarStatusServico();
  EXPECT_TRUE(pedidos().isEmpty());

  // The motives: blanks left out, none chosen.
  auto* motivos = w<QComboBox>("ComboBoxMotivoContingencia");
  ASSERT_EQ(motivos->count(), 2);
  EXPECT_EQ(motivos->itemText(0), QStringLiteral("A"));
  EXPECT_EQ(motivos->itemText(1), QStringLiteral("B"));
  EXPECT_EQ(motivos->currentIndex(), -1);
  EXPECT_EQ(painel->motivoContingenciaSelecionado(), QString());
}

TEST_F(PainelModo, CompaniesOfCountry5860NeverConsultTheStatus) {
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET codigo_pais_empresa = 5860")));
  // Set again because SetUp gave the panel its parameters before the country changed.
  painel->setParametros({});
  // Both ways to a reading are tried, the button and the direct call, and neither may send a
  // request.
  painel->btnAtualizaStatusClick();
  painel->consultarStatusServico();
  EXPECT_TRUE(pedidos().isEmpty());
}

TEST_F(PainelModo, AStatusFailureChangesNothingAndIsLoggedInRed) {
  // A good reading first, so that there are labels and a combo position, 2 for SVCRS, which the
  // failures could spoil.
  lerStatus("SVCRS");
  // Four of the five cases answer with HTTP 200, so the failure has to be recognised from the
  // body; the third lacks just the statistics field.
  const struct {
    const char* nome;
    int status;
    std::string corpo;
    const char* mensagem;  // a part of the red line
  } casos[] = {
      {"lixo", 200, "<html>erro</html>", "AMBIENTE="},
      {"vazio", 200, "", "AMBIENTE="},
      {"sem estatística", 200, "AMBIENTE=H MODOATUAL=Normal SCAN=107|a NORMAL=107|b",
       "Estatística"},
      {"exceção do manager", 200, fake::respostas::excecao("EAccess", "Grupo inválido"),
       "EAccess Grupo inválido"},
      {"erro 500", 500, "falhou", "500"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fake.responder([&c](const fake::Requisicao&) {
      return fake::Resposta{c.status, "text/plain; charset=utf-8", c.corpo};
    });
    janela->linhas.clear();
    // The good reading left the status disabled, and without this the click would do nothing.
    painel->setStatusHabilitado(true);
    painel->btnAtualizaStatusClick();
    EXPECT_EQ(combo()->currentIndex(), 2);
    EXPECT_EQ(texto("lblSefaz"), QStringLiteral("Servico em operacao"));
    EXPECT_EQ(texto("lblAmbiente"), QStringLiteral("Homologação"));
    ASSERT_FALSE(janela->linhas.isEmpty());
    // The log is kept after a failure, whereas a good reading clears it: first the announcement,
    // last the red reason.
    EXPECT_EQ(janela->linhas.first().texto, QStringLiteral("Consultando Status do Serviço..."));
    EXPECT_EQ(janela->linhas.last().cor, CorLog::Vermelho);
    EXPECT_TRUE(janela->linhas.last().texto.contains(QString::fromUtf8(c.mensagem)))
        << janela->linhas.last().texto.toStdString();
  }
  // An unreachable manager too.
  edocs::ManagerEdoc fora(teste::conexaoTeste(teste::portaFechada()), {1000, 2000});
  // A second window keeps its own log, so the red line below cannot come from the cases above.
  teste::JanelaEdocTeste outra(*DataModule_Library->Database1, fora);
  PainelModoEmissao semManager(outra, nullptr);
  semManager.btnAtualizaStatusClick();
  ASSERT_FALSE(outra.linhas.isEmpty());
  EXPECT_EQ(outra.linhas.last().cor, CorLog::Vermelho);
}

TEST_F(PainelModo, ModeChangeAskedAndSentToTheManager) {
  responder("GET", kMudarModo, "OK|Modo alterado para SVCRS");
  // No: nothing is sent, the combo keeps the chosen item.
  janela->respostas = {false};
  painel->comboModoCloseUp(2);
  EXPECT_EQ(janela->perguntas,
            QStringList{QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")});
  EXPECT_TRUE(pedidos().isEmpty());
  EXPECT_EQ(combo()->currentIndex(), 2);

  // Yes: the manager's word, its answer logged, the motive asked for.
  janela->respostas = {true};
  painel->comboModoCloseUp(2);
  // Nothing was sent after the No, so this single request belongs to the Yes. The combo's "SVC-RS"
  // is sent as the manager's word SVCRS.
  EXPECT_EQ(pedidos(), QStringList{QStringLiteral("GET /ManagerAPIWeb/nfe/modo?Modo=SVCRS")});
  QStringList log;
  for (const auto& l : janela->linhas) log << l.texto;
  // The "OK|" mark is stripped from the answer before it is logged.
  EXPECT_EQ(log, (QStringList{QStringLiteral("Solicitando alteração de modo ..."),
                              QStringLiteral("recuperando retorno ..."),
                              QStringLiteral("Modo alterado para SVCRS")}));
  EXPECT_EQ(janela->informacoes,
            QStringList{QStringLiteral("Modo de Emissão alterado com sucesso para Contingência "
                                       "SVC-RS\nInforme o Motivo da Contingência.")});
  EXPECT_FALSE(w<QGroupBox>("GroupBoxMotivoContingencia")->isHidden());
  // The combo position is not the emission form: item 2, SVC-RS, is form 7 in the NF-e layout.
  EXPECT_EQ(painel->formaEmissaoSelecionadaNFe(), 7);

  // Back to Normal.
  fake.limpar();
  janela->informacoes.clear();
  painel->comboModoCloseUp(0);
  EXPECT_EQ(pedidos(), QStringList{QStringLiteral("GET /ManagerAPIWeb/nfe/modo?Modo=Normal")});
  EXPECT_EQ(janela->informacoes,
            QStringList{QStringLiteral("Modo de Emissão alterado com sucesso para Normal")});
  EXPECT_TRUE(w<QGroupBox>("GroupBoxMotivoContingencia")->isHidden());
}

TEST_F(PainelModo, ARefusedModeChangeShowsTheErrorAndReadsTheStatusAgain) {
  // The refusal arrives as an ordinary answer with an exception text, not as an HTTP error.
  responder("GET", kMudarModo, fake::respostas::excecao("EModo", "Modo EPEC nao habilitado"));
  responder("GET", kStatus, fake::respostas::status("Homologação", "Normal"));
  janela->respostas = {true};
  painel->comboModoCloseUp(3);
  EXPECT_EQ(janela->erros, QStringList{QStringLiteral(
                               "Problemas ao alterar Modo! Verifique a mensagem em vermelho "
                               "no campo Progresso!\nEModo Modo EPEC nao habilitado")});
  EXPECT_TRUE(janela->informacoes.isEmpty());
  // The status is read although EPEC was chosen, a mode in which consultarStatusServico by itself
  // sends nothing. Without this reading the combo would go on showing a mode that the manager
  // refused.
  EXPECT_EQ(pedidos(), (QStringList{QStringLiteral("GET /ManagerAPIWeb/nfe/modo?Modo=EPEC"),
                                    QStringLiteral("GET ") + QString::fromStdString(kStatus)}));
  // The combo shows the manager's real mode.
  EXPECT_EQ(combo()->currentIndex(), 0);
}

TEST_F(PainelModo, FsdaNotPermittedIsGreyedAndRefused) {
  // The value is pasted into the SQL, so "NULL" stores a null, which permits FS-DA, while a
  // missing row forbids it. The missing row must come last: after the DELETE an UPDATE would match
  // nothing, and the steps after the loop need FS-DA forbidden.
  const struct {
    const char* valor;  // the company's permite_contigencia_fsda; nullptr: no row
    bool permitido;
  } casos[] = {{"NULL", true}, {"1", true}, {"0", false}, {nullptr, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor ? c.valor : "sem linha");
    if (c.valor)
      ASSERT_TRUE(
          db->exec(QStringLiteral("UPDATE zorva_ven.parametros SET permite_contigencia_fsda = %1 "
                                  "WHERE codigo_empresa = 1")
                       .arg(QString::fromLatin1(c.valor))));
    else
      ASSERT_TRUE(
          db->exec(QStringLiteral("DELETE FROM zorva_ven.parametros WHERE codigo_empresa = 1")));
    // This call also rewrites the text of combo item 1, so it has to run before the text is
    // compared.
    EXPECT_EQ(painel->permiteContingenciaFSDA(1), c.permitido);
    EXPECT_EQ(combo()->itemText(1),
              c.permitido ? QStringLiteral("FS-DA") : QStringLiteral("FS-DA (Desabilitado)"));
  }
  // Not permitted: choosing FS-DA goes back to Normal with the warning; nothing is asked
  // or sent.
  combo()->setCurrentIndex(1);
  // The warning and the return to Normal both happen before the abort is thrown, which the checks
  // below confirm.
  EXPECT_THROW(painel->comboModoCloseUp(1), widgets::SilentAbort);
  EXPECT_EQ(combo()->currentIndex(), 0);
  EXPECT_EQ(
      janela->avisos,
      QStringList{QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais.")});
  EXPECT_TRUE(janela->perguntas.isEmpty());
  EXPECT_TRUE(pedidos().isEmpty());
}

TEST_F(PainelModo, FirstContact) {
  // The manager answers: no failure panel, the status read.
  responder("GET", kStatus, fake::respostas::status("Homologação", "Normal"));
  responder("GET", "/ManagerAPIWeb/nfe/modo", "Normal");
  painel->verificarModoManager();
  EXPECT_FALSE(painel->semControle());
  EXPECT_TRUE(painel->painelFalhaComunicacao()->isHidden());
  // The order matters: the mode request tests the contact, and the status is read once it has been
  // answered.
  EXPECT_EQ(pedidos(), (QStringList{QStringLiteral("GET /ManagerAPIWeb/nfe/modo"),
                                    QStringLiteral("GET ") + QString::fromStdString(kStatus)}));
  EXPECT_EQ(texto("lblAmbiente"), QStringLiteral("Homologação"));
  // A good contact does not touch the window's buttons at all, not even to enable them.
  EXPECT_TRUE(janela->habilitacoes.isEmpty());

  // It does not: no control, the failure panel instead of the group, buttons disabled.
  edocs::ManagerEdoc fora(teste::conexaoTeste(teste::portaFechada()), {1000, 2000});
  teste::JanelaEdocTeste outra(*DataModule_Library->Database1, fora);
  PainelModoEmissao p(outra, nullptr);
  p.verificarModoManager();
  EXPECT_TRUE(p.semControle());
  EXPECT_FALSE(p.painelFalhaComunicacao()->isHidden());
  EXPECT_TRUE(p.grupoGerenciador()->isHidden());
  // Searched from p, because w() looks in the fixture's own panel.
  auto* memo = p.painelFalhaComunicacao()->findChild<QTextEdit*>(
      QStringLiteral("MemoMensagemFalhaComunicacao"));
  EXPECT_EQ(memo->toPlainText().trimmed(),
            QStringLiteral(
                "Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo."));
  EXPECT_TRUE(memo->font().bold());
  EXPECT_EQ(memo->font().pointSize(), 12);
  // The first value of the pair is the one that changes: false while the failure panel is shown,
  // true once it is hidden.
  EXPECT_EQ(outra.habilitacoes, (QList<QPair<bool, bool>>{{false, true}}));
  // A long text is shown as it is, small and plain; hiding the panel enables the buttons.
  const QString longo(100, u'x');
  // Compared without trimming, unlike the default message, as the text must pass through
  // unchanged.
  p.exibirMensagemFalhaComunicacao(true, longo);
  EXPECT_EQ(memo->toPlainText(), longo);
  EXPECT_EQ(memo->font().pointSize(), 8);
  EXPECT_FALSE(memo->font().bold());
  p.exibirMensagemFalhaComunicacao(false, {});
  EXPECT_FALSE(p.grupoGerenciador()->isHidden());
  // The record accumulates, so the first pair is still there; replacing the message while the
  // panel was shown added none.
  EXPECT_EQ(outra.habilitacoes, (QList<QPair<bool, bool>>{{false, true}, {true, true}}));
}

TEST_F(PainelModo, AnExpiredCertificateInTheStatusAnswerStopsTheReading) {
  lerStatus("SVCRS");
  // The panel shows a part of this sentence: the leading "O" and everything after the time are cut
  // off, leaving "certificado vencido em" with date and time.
  fake.responder([](const fake::Requisicao&) {
    return fake::Resposta{200, "text/plain",
                          "EXCEPTION|ECert|O certificado vencido em 10/01/2025 09:00:00 deve ser "
                          "renovado"};
  });
  painel->setStatusHabilitado(true);
  painel->consultarStatusServico();
  EXPECT_FALSE(painel->painelFalhaComunicacao()->isHidden());
  auto* memo = w<QTextEdit>("MemoMensagemFalhaComunicacao");
  EXPECT_EQ(memo->toPlainText().trimmed(),
            QStringLiteral("Atenção! certificado vencido em 10/01/2025 09:00:00"));
  // The combo and labels still hold the SVCRS reading, so the expired certificate ended this one
  // before they were updated.
  EXPECT_EQ(combo()->currentIndex(), 2);
  EXPECT_EQ(texto("lblSefaz"), QStringLiteral("Servico em operacao"));
  // The next good answer hides the panel again.
  lerStatus("Normal");
  EXPECT_TRUE(painel->painelFalhaComunicacao()->isHidden());
  EXPECT_FALSE(painel->grupoGerenciador()->isHidden());
}

TEST_F(PainelModo, EpecIndicatorAndTimer) {
  // Three of company 1's NF-e wait in EPEC; another company's and an authorised one do not
  // count.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET forma_emissao = 1 WHERE forma_emissao = 4;"
      "UPDATE zorva_nfe.nota_fiscal SET forma_emissao = 4, situacao = 'P' WHERE id_nota_fiscal IN ("
      " SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE codigo_empresa = 1"
      "  AND substr(chave_acesso, 21, 2) = '55' ORDER BY id_nota_fiscal LIMIT 3);"
      "UPDATE zorva_nfe.nota_fiscal SET forma_emissao = 4, situacao = 'A' WHERE id_nota_fiscal = ("
      " SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE codigo_empresa = 1"
      "  AND substr(chave_acesso, 21, 2) = '55' ORDER BY id_nota_fiscal OFFSET 3 LIMIT 1);"
      "UPDATE zorva_nfe.nota_fiscal SET forma_emissao = 4, situacao = 'P' WHERE id_nota_fiscal = ("
      " SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE codigo_empresa <> 1"
      "  AND substr(chave_acesso, 21, 2) = '55' ORDER BY id_nota_fiscal LIMIT 1)")));
  edocs::ParametrosModoEmissao p;
  p.codigo_empresa = 1;
  p.ativa_controle_epec = 1;
  p.controle_epec_intervalo = 5;
  painel->setParametros(p);

  painel->HabilitarControleContingenciaEPEC(true);
  EXPECT_TRUE(timer("TimerStandBy")->isActive());
  // The interval is configured in minutes and the timer runs in milliseconds: 5 × 60 × 1000 =
  // 300000.
  EXPECT_EQ(timer("TimerStandBy")->interval(), 300000);
  painel->TimerStandByTimer();
  EXPECT_EQ(texto("lblTextoDocumentosPendentes"),
            QStringLiteral("Documentos em Contingência não Autorizados: 3 (Transmitir)"));
  EXPECT_FALSE(painel->faixaAlerta()->isHidden());
  EXPECT_TRUE(painel->faixaAlerta()->isEnabled());

  // In another mode the strip stays as it is; the list opens only in the Normal mode.
  combo()->setCurrentIndex(2);
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'A' "
                              "WHERE forma_emissao = 4")));
  painel->TrataIndicadoresContingencia();
  EXPECT_FALSE(painel->faixaAlerta()->isHidden());
  EXPECT_THROW(painel->btnContingenciaClick(), widgets::SilentAbort);
  EXPECT_EQ(janela->avisos,
            QStringList{QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar "
                                       "as transmissões. Por Favor Verifique")});

  // None pending: hidden.
  combo()->setCurrentIndex(0);
  // The same call as before, now in Normal mode, so the count goes from 3 to 0 and the strip is
  // hidden and disabled.
  painel->TrataIndicadoresContingencia();
  EXPECT_EQ(texto("lblTextoDocumentosPendentes"),
            QStringLiteral("Documentos em Contingência não Autorizados: 0 (Transmitir)"));
  EXPECT_TRUE(painel->faixaAlerta()->isHidden());
  EXPECT_FALSE(painel->faixaAlerta()->isEnabled());

  // Disarmed on request; no interval configured is a warning and an abort.
  painel->HabilitarControleContingenciaEPEC(false);
  EXPECT_FALSE(timer("TimerStandBy")->isActive());
  p.controle_epec_intervalo = 0;
  painel->setParametros(p);
  // Removes the warning of the transmission button, so the comparison sees the interval warning
  // alone.
  janela->avisos.clear();
  EXPECT_THROW(painel->HabilitarControleContingenciaEPEC(true), widgets::SilentAbort);
  EXPECT_EQ(janela->avisos,
            QStringList{QStringLiteral("Intervalo para o Controle de Contingência EPEC não "
                                       "configurado nos Parametros da NFe. Por favor Verique!")});
  EXPECT_FALSE(timer("TimerStandBy")->isActive());
  // The control off: stopped, and the indicator is not touched.
  p.ativa_controle_epec = 0;
  painel->setParametros(p);
  painel->HabilitarControleContingenciaEPEC(true);
  EXPECT_FALSE(timer("TimerStandBy")->isActive());
}

TEST_F(PainelModo, CertificateStrip) {
  // Shows where the notice starts. With a null period, 30 days left gives a notice and 50 does
  // not; with a period of 5, 10 days left gives none. An empty answer is told in the strip without
  // red, while an unreadable one or an exception goes to an error box.
  const struct {
    const char* nome;
    int dias;  // from the server's date; below -1000: the answer is `corpo`
    std::string corpo;
    QVariant periodo;
    const char* faixa;  // nullptr: the strip stays empty
    bool vermelho;
    const char* erro;  // the start of the error box, nullptr when none
  } casos[] = {
      {"30 dias, período nulo",
       30,
       {},
       QVariant(),
       "Faltam 30 Dia(s) para vencer o Certificado Digital!",
       true,
       nullptr},
      {"exatamente o período", 50, {}, QVariant(), nullptr, false, nullptr},
      {"período próprio", 10, {}, QVariant(5), nullptr, false, nullptr},
      {"hoje", 0, {}, QVariant(), "O Certificado Digital Vence Hoje!", true, nullptr},
      {"vencido", -3, {}, QVariant(), "O Certificado Digital expirou!", true, nullptr},
      {"sem certificado", -9999, "", QVariant(), "Data de Validade do Certificado não encontrada!",
       false, nullptr},
      {"ilegível", -9999, "31/02/20xx", QVariant(), nullptr, false,
       "Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager "
       "eDoc!\n"},
      {"exceção", -9999, fake::respostas::excecao("ECert", "Certificado nao instalado"), QVariant(),
       nullptr, false,
       "Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager "
       "eDoc!\nECert Certificado nao instalado"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new panel per case, so a strip filled by one case cannot pass for the result of the next.
    PainelModoEmissao p(*janela, nullptr);
    edocs::ParametrosModoEmissao par;
    par.codigo_empresa = 1;
    par.qtd_dias_notificacao = c.periodo;
    p.setParametros(par);
    // The date comes from the database server. Taken from the local clock, it could differ by a
    // day around midnight and turn "expires today" into another case.
    const std::string corpo =
        c.dias > -1000
            ? db->scalar(QStringLiteral("SELECT to_char(sysdate() + %1 * interval '1 day', "
                                        "'DD/MM/YYYY') || ' 23:59:59'")
                             .arg(c.dias))
                  .toStdString()
            : c.corpo;
    fake.limpar();
    // The body is captured by reference, which holds because the request is made and answered
    // within this turn of the loop.
    fake.responder([&corpo](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain", corpo};
    });
    janela->erros.clear();
    p.VerificaVencimentoCertificado(QStringLiteral("nfe"));
    EXPECT_EQ(pedidos(), QStringList{QStringLiteral("GET ") + QString::fromStdString(kCertificado) +
                                     QStringLiteral("&Grupo=G&CNPJ=12345678000190")});
    auto* faixa = p.faixaCertificado()->findChild<QLabel*>(QStringLiteral("lblInfoCertificado"));
    // The date label lies in the manager group, not in the strip, so it is looked up from another
    // root.
    auto* data = p.grupoGerenciador()->findChild<QLabel*>(QStringLiteral("lblInfoDataCertificado"));
    EXPECT_EQ(faixa->text(), c.faixa ? QString::fromUtf8(c.faixa) : QString());
    EXPECT_EQ(p.faixaCertificado()->isHidden(), c.faixa == nullptr);
    EXPECT_EQ(data->styleSheet().contains(QLatin1String("#FF0000")), c.vermelho);
    if (c.dias > -1000) {
      // The date is shown exactly as the manager sent it, time included.
      EXPECT_EQ(data->text(), QString::fromStdString(corpo));
    }
    if (c.erro) {
      ASSERT_EQ(janela->erros.size(), 1);
      EXPECT_TRUE(janela->erros[0].startsWith(QString::fromUtf8(c.erro)))
          << janela->erros[0].toStdString();
    } else {
      EXPECT_TRUE(janela->erros.isEmpty());
    }
  }
}

TEST_F(PainelModo, NumberingTechnicalNotesAndDocumentType) {
  responder("GET", "/ManagerAPIWeb/nfe/modo?GetConfig=1",
            "Versao=4.00\r\nNumeroAutomatico=1\r\nSerie=1\r\n");
  // This configuration has no NumeroAutomatico line, so the CTE lookup must return an empty text
  // and not fail.
  responder("GET", "/ManagerAPIWeb/cte/modo?GetConfig=1", "Versao=4.00\r\n");
  EXPECT_EQ(edocs::consultarNumeroAutomatico(*manager, QStringLiteral("NFE")), QStringLiteral("1"));
  EXPECT_EQ(edocs::consultarNumeroAutomatico(*manager, QStringLiteral("CTE")), QString());
  EXPECT_EQ(edocs::consultarNumeroAutomatico(*manager, QStringLiteral("NFSE")), QString());
  // Three lookups but two requests: for NFSE the empty text is returned without asking the
  // manager.
  EXPECT_EQ(pedidos(), (QStringList{QStringLiteral("GET /ManagerAPIWeb/nfe/modo?GetConfig=1"),
                                    QStringLiteral("GET /ManagerAPIWeb/cte/modo?GetConfig=1")}));

  data::Session& s = *DataModule_Library->Database1;
  // The start date depends on the technical note and its version; the model and environment are
  // the same in both lookups.
  EXPECT_EQ(edocs::dataVigenciaNotaTecnicaBanco(s, QStringLiteral("2020.006"), QStringLiteral("55"),
                                                QStringLiteral("H"), 1.0, 1),
            QDateTime(QDate(2021, 4, 5), QTime(0, 0)));
  EXPECT_EQ(edocs::dataVigenciaNotaTecnicaBanco(s, QStringLiteral("2020.005"), QStringLiteral("55"),
                                                QStringLiteral("H"), 1.2, 1),
            QDateTime(QDate(2021, 5, 3), QTime(0, 0)));
  // An unknown note gives an invalid date, which a caller has to test for before comparing.
  EXPECT_FALSE(edocs::dataVigenciaNotaTecnicaBanco(
                   s, QStringLiteral("2099.001"), QStringLiteral("55"), QStringLiteral("H"), 1.0, 1)
                   .isValid());

  // RETURNING lets one statement change the row and hand back its id.
  const QString saida = db->scalar(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET tipo_documento = 1 WHERE id_nota_fiscal = "
      "(SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal) RETURNING id_nota_fiscal"));
  EXPECT_EQ(edocs::tipoDocumentoNFe(s, saida.toDouble()), 1);
  // An unknown id gives 0, the same value as a stored type 0, so the result does not tell whether
  // the NF-e exists.
  EXPECT_EQ(edocs::tipoDocumentoNFe(s, -1), 0);
}

TEST(ValidaNumeroNota, TheTypedNumberMustBeTheExpectedOne) {
  // Leading zeros do not matter, "000123" equals 123, but the text must be a number as a whole:
  // "12a" is refused and quoted as typed, not cut to 12.
  const struct {
    const char* digitado;
    const char* erro;  // nullptr: accepted
  } casos[] = {
      {"", "É necessário informar o número da Nota!"},
      {"124",
       "O Número de Documento informado (124) não corresponde com a Sequencia correta de "
       "Numeração das Notas (123). Por favor, verifique!"},
      {"12a",
       "O Número de Documento informado (12a) não corresponde com a Sequencia correta de "
       "Numeração das Notas (123). Por favor, verifique!"},
      {"123", nullptr},
      {"000123", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    // New for each case and created before the dialog, so the message count starts at zero and
    // boxes raised by the dialog are caught.
    widgets::ScriptedDialogs dialogos;
    TF_eDocValidaNumeroNota d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Formulário de Confirmação"));
    // The expected number has to be set before the click, as the click compares the typed text
    // with it.
    d.v_numero_nota = 123;
    d.Edit1->setText(QString::fromUtf8(c.digitado));
    d.SpeedButton2Click();
    if (c.erro) {
      ASSERT_EQ(dialogos.messages().size(), 1);
      EXPECT_EQ(dialogos.messages()[0].icon, widgets::MsgIcon::Error);
      EXPECT_EQ(dialogos.messages()[0].text, QString::fromUtf8(c.erro));
      // The dialog is never executed. Its result starts as Rejected and becomes Accepted when the
      // click accepts it, so this shows that it was not accepted.
      EXPECT_NE(d.result(), QDialog::Accepted);
    } else {
      EXPECT_TRUE(dialogos.messages().isEmpty());
      EXPECT_EQ(d.result(), QDialog::Accepted);
    }
  }
}

}  // namespace
