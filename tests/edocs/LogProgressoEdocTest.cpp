/*
 * Checks a log widget by reading back its text document: the helper turns each text block into a
 * line with its colour and weight, and the tests compare those with what was written. They cover
 * formatting and clearing, the warning box that appears once the country code is 5860, and focus
 * and event handling inside a real window.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QApplication>

#include "edocs/windows/LogProgressoEdoc.h"
#include "platform/widgets/Dialogs.h"

using edocs::CorLog;
using edocs::LogProgressoEdoc;

namespace {

struct Linha {
  QString texto;
  QColor cor;
  bool negrito;
};

// The cursor sits at the end of the block, so the format read is that of the line's last
// character. A line coloured only in part would show just its tail here.
QList<Linha> linhas(const LogProgressoEdoc& log) {
  QList<Linha> r;
  for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next()) {
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock);
    const QTextCharFormat f = c.charFormat();
    r << Linha{b.text(), f.foreground().color(), f.fontWeight() > QFont::Normal};
  }
  return r;
}

}  // namespace

TEST(LogProgressoEdoc, EachLineKeepsItsColourAndOnlyBlackIsRegular) {
  LogProgressoEdoc log;
  const struct {
    QString texto;
    CorLog cor;
    QColor esperada;
    bool negrito;
  } casos[] = {
      {QStringLiteral("Enviando lote 12"), CorLog::Preto, QColor(0, 0, 0), false},
      {QString(), CorLog::Vermelho, QColor(255, 0, 0), true},
      {QStringLiteral("NFe: 123 : Código 539  Rejeição"), CorLog::Vermelho, QColor(255, 0, 0),
       true},
      {QStringLiteral("NFe: 124 : Autorizado o uso da NF-e"), CorLog::Verde, QColor(0, 128, 0),
       true},
      {QStringLiteral("Consultando"), CorLog::Preto, QColor(0, 0, 0), false},
  };
  for (const auto& c : casos) log.exibirLog(c.texto, c.cor);
  const QList<Linha> l = linhas(log);
  ASSERT_EQ(l.size(), int(std::size(casos)));
  for (int i = 0; i < l.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l[i].texto, casos[i].texto);
    EXPECT_EQ(l[i].cor, casos[i].esperada);
    EXPECT_EQ(l[i].negrito, casos[i].negrito);
  }

  // A cleared QTextDocument still has one empty block. The next write must fill it rather than
  // append after it, or two lines would be counted.
  log.limparLog();
  log.exibirLog(QStringLiteral("de novo"));
  ASSERT_EQ(linhas(log).size(), 1);
  EXPECT_EQ(linhas(log)[0].texto, QStringLiteral("de novo"));
}

TEST(LogProgressoEdoc, In5860EveryNonEmptyLineIsAlsoAWarning) {
  widgets::ScriptedDialogs dialogs;
  LogProgressoEdoc log;
  log.exibirLog(QStringLiteral("sem caixa"));
  log.setCodigoPaisEmpresa(5860);
  log.exibirLog(QString());
  log.exibirLog(QStringLiteral("Lote enviado"), CorLog::Verde);
  // Three writes give one warning: the first came before 5860 was set and the second was empty.
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo "
                           "o erro retornado.\rLote enviado"));
}

TEST(LogProgressoEdoc, TakesTheFocusOnlyOnScreenAndLetsPendingEventsRun) {
  QWidget janela;
  auto* outro = new QTextEdit(&janela);
  auto* log = new LogProgressoEdoc(&janela);
  auto* layout = new QVBoxLayout(&janela);
  layout->addWidget(outro);
  layout->addWidget(log);

  // Not shown yet: the line is written, nothing takes the focus.
  log->exibirLog(QStringLiteral("antes de abrir"));
  EXPECT_FALSE(log->hasFocus());

  janela.show();
  QApplication::setActiveWindow(&janela);
  outro->setFocus();
  bool rodou = false;
  // A zero timer fires only when events are processed, and the test runs no loop itself, so
  // exibirLog must do it.
  QTimer::singleShot(0, &janela, [&] { rodou = true; });
  log->exibirLog(QStringLiteral("depois"));
  EXPECT_TRUE(rodou);
  EXPECT_EQ(janela.focusWidget(), log);
  EXPECT_EQ(linhas(*log).size(), 2);
}
