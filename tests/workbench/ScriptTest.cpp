// The unattended closing of the host and the workbench: windows that a step still running
// shows after the closing are closed too, and a window that will not close ends the run
// as failed instead of hanging it.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDialog>
#include <QTimer>

#include "host/HostSupport.h"

namespace {

// A box that neither closes nor is rejected (a window busy with its work).
class Teimosa : public QDialog {
 public:
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// The closing fires while a step of the window asks two questions in turn: the second,
// shown after the closing, is closed as well and the window's loop ends.
TEST(HostScript, ClosesTheWindowsAStepShowsAfterTheClosing) {
  host::Script script({}, {}, 100, 1000, true);
  QDialog janela;
  janela.setObjectName(QStringLiteral("F_Janela"));
  QStringList perguntas;
  QTimer::singleShot(0, &janela, [&] {
    for (const char* nome : {"F_Primeira", "F_Segunda"}) {
      QDialog d(&janela);
      d.setObjectName(QString::fromLatin1(nome));
      perguntas << d.objectName();
      d.exec();
    }
  });
  script.start();
  janela.exec();
  EXPECT_EQ(perguntas, (QStringList{QStringLiteral("F_Primeira"), QStringLiteral("F_Segunda")}));
  EXPECT_FALSE(janela.isVisible());
  EXPECT_FALSE(script.failed());
}

// A window that refuses to close after the closing fails the run and ends the loops.
TEST(HostScript, AWindowThatWillNotCloseFailsTheRun) {
  host::Script script({}, {}, 0, 1000, true);
  Teimosa caixa;
  caixa.setObjectName(QStringLiteral("F_Teimosa"));
  script.start();
  caixa.exec();
  EXPECT_TRUE(script.failed());
}

}  // namespace
