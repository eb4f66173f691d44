// The serial bar-code reader against a pseudo-terminal pair standing in for the reader:
// the stored settings of the company and workstation, a port that cannot be opened, a
// reading landing in the paying bank's entry edit, and a bank without one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QThread>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Session.h"
#include "payment_modality/windows/LeitorCodigoBarras.h"
#include "payment_modality/rules/TelaModalidade.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

using modalidade::ContextoModalidade;
using modalidade::LeitorCodigoBarras;
using modalidade::TelaMemoria;
using testing_support::TestDatabase;

// The reader's side of a pseudo-terminal: what the test writes to `mestre` arrives on
// the device `escravo` as a reader's line would.
struct Pty {
  int mestre = -1;
  QString escravo;
  Pty() {
    mestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre < 0 || grantpt(mestre) != 0 || unlockpt(mestre) != 0) return;
    escravo = QString::fromLocal8Bit(ptsname(mestre));
  }
  ~Pty() {
    if (mestre >= 0) close(mestre);
  }
  void escreve(const QByteArray& b) const {
    ASSERT_EQ(::write(mestre, b.data(), b.size()), b.size());
  }
};

class LeitorCodigoBarrasTest : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    sessao.adopt(conexao);
    registro.setFieldDefs({{QStringLiteral("CODIGO_BANCO_MODALIDADE"), data::FieldType::Float},
                           {QStringLiteral("MODALIDADE_PAGAMENTO"), data::FieldType::String}});
    registro.open();
    ctx.tela = &tela;
    ctx.registro = &registro;
    leitor = std::make_unique<LeitorCodigoBarras>(sessao);
    leitor->setContexto(&ctx);
  }
  void TearDown() override {
    leitor.reset();
    if (!db) return;
    sessao.drop();
    PQfinish(conexao);
  }
  void configura(const QString& porta, const QString& extras = {}) {
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "INSERT INTO zorva_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, "
            "bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, "
            "controle_fluxo_leitor) VALUES (1, 'CAIXA01', '%1', 9600, 8, 1, 'Nenhum', 'Nenhum')")
            .arg(porta)));
    if (!extras.isEmpty()) {
      ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_pcp.parametro_balanca SET ") + extras));
    }
  }
  void posiciona(int banco, const QString& modalidade) {
    registro.emptyDataSet();
    registro.appendRow({banco, modalidade});
    registro.first();
  }
  // Lets the port's notifier deliver what was written.
  static void espera(const std::function<bool()>& pronto) {
    QDeadlineTimer limite(5000);
    while (!pronto() && !limite.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  data::Session sessao;
  data::MemDataSet registro;
  TelaMemoria tela;
  ContextoModalidade ctx;
  std::unique_ptr<LeitorCodigoBarras> leitor;
};

TEST_F(LeitorCodigoBarrasTest, WithoutSettingsTheReaderIsOffWithoutAMessage) {
  widgets::ScriptedDialogs dialogos;
  leitor->AbreLeitorCodBar(1, QStringLiteral("caixa01"));
  EXPECT_FALSE(leitor->aberto());
  EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(LeitorCodigoBarrasTest, SettingsThatCannotBeUsedGiveTheMessageAndLeaveItClosed) {
  Pty pty;
  ASSERT_FALSE(pty.escravo.isEmpty());
  const struct {
    QString porta, extras;
  } casos[] = {
      {QStringLiteral("/dev/zorva-sem-leitor"), {}},
      {QStringLiteral("COM99"), {}},
      // One and a half stop bits do not exist on this system's serial lines.
      {pty.escravo, QStringLiteral("bits_parada_leitor = 1.5")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.porta.toStdString() + " " + c.extras.toStdString());
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM zorva_pcp.parametro_balanca")));
    configura(c.porta, c.extras);
    widgets::ScriptedDialogs dialogos;
    leitor->AbreLeitorCodBar(1, QStringLiteral("CAIXA01"));
    EXPECT_FALSE(leitor->aberto());
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages()[0].icon, widgets::MsgIcon::Error);
    EXPECT_EQ(dialogos.messages()[0].text, titulos::MsgFalhaLeitor);
  }
}

TEST_F(LeitorCodigoBarrasTest, AReadingThroughThePortLandsInThePayingBanksEdit) {
  Pty pty;
  ASSERT_FALSE(pty.escravo.isEmpty());
  // A pseudo-terminal keeps eight data bits and no parity whatever it is told.
  configura(pty.escravo, QStringLiteral("bits_segundos_leitor = 19200, bits_parada_leitor = 2, "
                                        "controle_fluxo_leitor = 'Hardware'"));
  bool luz = false;
  QObject::connect(leitor.get(), &LeitorCodigoBarras::conexaoMudou, [&](bool a) { luz = a; });
  widgets::ScriptedDialogs dialogos;
  leitor->AbreLeitorCodBar(1, QStringLiteral("caixa01"));
  ASSERT_TRUE(leitor->aberto()) << (dialogos.messages().isEmpty()
                                        ? std::string()
                                        : dialogos.messages()[0].text.toStdString());
  EXPECT_TRUE(luz);
  EXPECT_EQ(leitor->config().velocidade, 19200);
  EXPECT_EQ(leitor->config().bitsParada, titulos::BitsParadaSerial::Dois);
  EXPECT_EQ(leitor->config().controleFluxo, titulos::ControleFluxoSerial::Hardware);
  EXPECT_EQ(tela.legenda(QStringLiteral("lblCodBarBrasil")), titulos::TextoLeitorAtivado);

  const QString codigo = QStringLiteral("23793381286000782713695000063305975520000370000");
  const struct {
    int banco;
    const char* modalidade;
    const char* edit;
  } casos[] = {
      {33, "30", "edtCodBarSantander"},
      {33, "11", "edtCodBarraSantanderCtaTriComCodigoBarra"},
      {1, "31", "edtCodBarBB"},
      {756, "11", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.edit);
    posiciona(c.banco, QString::fromLatin1(c.modalidade));
    const QString edit = QString::fromLatin1(c.edit);
    // A reading in two pieces, with blanks around the digits, ended by CR LF.
    pty.escreve(QByteArray("  ") + codigo.left(20).toLatin1());
    pty.escreve(codigo.mid(20).toLatin1() + "  \r\n");
    espera([&] { return tela.texto(edit) == codigo; });
    EXPECT_EQ(tela.texto(edit), codigo);
  }
  EXPECT_TRUE(dialogos.messages().isEmpty());

  // Safra takes no readings: the no-bank message, nothing written.
  posiciona(422, QStringLiteral("30"));
  pty.escreve("34191090080123456789012345678901234567890123\r\n");
  espera([&] { return !dialogos.messages().isEmpty(); });
  ASSERT_EQ(dialogos.messages().size(), 1);
  EXPECT_EQ(dialogos.messages()[0].text, titulos::MsgLeitorSemBanco);
  EXPECT_TRUE(tela.texto(QStringLiteral("edtSafraCodBarraTT")).isEmpty());

  // A second showing of the editor closes and opens the port again.
  leitor->AbreLeitorCodBar(1, QStringLiteral("CAIXA01"));
  EXPECT_TRUE(leitor->aberto());
}

TEST_F(LeitorCodigoBarrasTest, TheSettingsDialogOpensThePortItNamesWithoutStoringIt) {
  Pty pty;
  ASSERT_FALSE(pty.escravo.isEmpty());
  widgets::ScriptedDialogs dialogos;
  auto digitaPorta = [](const QString& porta) {
    return [porta](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("edPorta"))->setText(porta);
      d.accept();
    };
  };
  // A port that cannot be opened: the reader stays off, without a message.
  EXPECT_TRUE(widgets::ModalRunner::withNextModal([&] { leitor->B_LeitorClick(nullptr); },
                                                  digitaPorta(QStringLiteral("/dev/zorva-nada"))));
  EXPECT_FALSE(leitor->aberto());
  EXPECT_TRUE(dialogos.messages().isEmpty());
  // The pseudo-terminal: open; the next showing applies the stored settings again
  // (none stored: closed).
  EXPECT_TRUE(widgets::ModalRunner::withNextModal([&] { leitor->B_LeitorClick(nullptr); },
                                                  digitaPorta(pty.escravo)));
  EXPECT_TRUE(leitor->aberto());
  leitor->AbreLeitorCodBar(1, QStringLiteral("CAIXA01"));
  EXPECT_FALSE(leitor->aberto());
  EXPECT_TRUE(dialogos.messages().isEmpty());
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_pcp.parametro_balanca")),
            QStringLiteral("0"));
}

}  // namespace
