/*
 * Checks modal message boxes along two paths. While a ScriptedDialogs object is alive, each call
 * to Dialogs is recorded in it and answered from its queue, and no box needs driving. With no
 * script active, a real QMessageBox opens and blocks, so a timer queued beforehand reads and
 * presses its buttons from inside the box's own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/widgets/Dialogs.h"

using namespace widgets;

TEST(Dialogs, ScriptRecordsEveryMessageAndAnswersInOrder) {
  ScriptedDialogs script;
  script.answer(MsgResult::No);
  script.answer(MsgResult::Cancel);

  EXPECT_FALSE(Dialogs::confirm(QStringLiteral("Deseja excluir registro?")));
  EXPECT_EQ(Dialogs::message(MsgIcon::Confirmation, QStringLiteral("Gravar"),
                             QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                             MsgButtons::YesNoCancel),
            MsgResult::Cancel);
  // Queue empty: the first button of the set answers.
  EXPECT_EQ(Dialogs::message(MsgIcon::Warning, {}, QStringLiteral("x"), MsgButtons::OkCancel),
            MsgResult::Ok);
  // Still on the empty queue: confirm asks with YesNo, whose first button is Yes, so it returns
  // true.
  EXPECT_TRUE(Dialogs::confirm(QStringLiteral("y")));
  Dialogs::error(QStringLiteral("falhou"));

  const auto& m = script.messages();
  ASSERT_EQ(m.size(), 5);
  EXPECT_EQ(m[0].icon, MsgIcon::Confirmation);
  EXPECT_EQ(m[0].caption, QStringLiteral("Confirmação"));
  EXPECT_EQ(m[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(m[0].answer, MsgResult::No);
  EXPECT_EQ(m[1].caption, QStringLiteral("Gravar"));  // a given caption is kept
  EXPECT_EQ(m[1].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
  EXPECT_EQ(m[2].caption, QStringLiteral("Atenção"));
  EXPECT_EQ(m[3].answer, MsgResult::Yes);
  EXPECT_EQ(m[4].icon, MsgIcon::Error);
  EXPECT_EQ(m[4].caption, QStringLiteral("Erro"));
  EXPECT_EQ(m[4].text, QStringLiteral("falhou"));
}

TEST(Dialogs, NestedScriptAnswersAndTheOuterOneComesBack) {
  ScriptedDialogs outer;
  {
    ScriptedDialogs inner;
    Dialogs::information(QStringLiteral("dentro"));
    EXPECT_EQ(inner.messages().size(), 1);
  }
  // The inner script's destructor has put the outer one back, so this message lands there. The
  // outer count of 1 also proves that "dentro" did not leak into it.
  Dialogs::information(QStringLiteral("fora"));
  ASSERT_EQ(outer.messages().size(), 1);
  EXPECT_EQ(outer.messages()[0].caption, QStringLiteral("Informação"));
  EXPECT_EQ(outer.messages()[0].text, QStringLiteral("fora"));
}

// The real box: Portuguese buttons, the clicked one is the answer, Esc picks Cancel.
TEST(Dialogs, RealBoxShowsPortugueseButtonsAndReturnsTheClickedOne) {
  // A script left active would answer in place of the box, and the timer below would find no modal
  // widget.
  ASSERT_EQ(ScriptedDialogs::active(), nullptr);
  struct Case {
    MsgButtons buttons;
    QStringList captions;
    QString click;  // empty: press Esc
    MsgResult expected;
  };
  // Esc depends on the set: Cancel where there is one, No for YesNo, and Ok when OK is the only
  // button.
  const Case cases[] = {
      {MsgButtons::YesNoCancel, {"&Sim", "&Não", "Cancelar"}, "&Não", MsgResult::No},
      {MsgButtons::YesNoCancel, {"&Sim", "&Não", "Cancelar"}, {}, MsgResult::Cancel},
      {MsgButtons::YesNo, {"&Sim", "&Não"}, "&Sim", MsgResult::Yes},
      {MsgButtons::YesNo, {"&Sim", "&Não"}, {}, MsgResult::No},
      {MsgButtons::OkCancel, {"OK", "Cancelar"}, "OK", MsgResult::Ok},
      {MsgButtons::Ok, {"OK"}, {}, MsgResult::Ok},
  };
  for (const auto& c : cases) {
    QStringList seen;
    QString title;
    // Must be queued before the call to message, which does not return until the box closes. The
    // zero delay fires once the box's event loop runs.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      title = box->windowTitle();
      for (QAbstractButton* b : box->buttons()) seen << b->text();
      if (c.click.isEmpty()) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text() == c.click) b->click();
    });
    const MsgResult r =
        Dialogs::message(MsgIcon::Confirmation, {}, QStringLiteral("Pergunta"), c.buttons);
    // The order of buttons in a QMessageBox varies with the platform's style, so both lists are
    // sorted and only the captions count.
    seen.sort();
    QStringList want = c.captions;
    want.sort();
    EXPECT_EQ(seen, want) << c.click.toStdString();
    EXPECT_EQ(title, QStringLiteral("Confirmação"));
    EXPECT_EQ(r, c.expected) << c.click.toStdString();
  }
}
