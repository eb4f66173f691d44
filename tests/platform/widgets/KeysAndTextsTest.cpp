/*
 * Tests the services that windows share: key handling, translated texts, field state colours,
 * scripted modal dialogs and file choosers. Each test builds its own small widgets, drives them
 * with simulated keys or direct calls, and reads back focus, properties or recorded calls. Some of
 * the state belongs to the whole process, namely the environment variables and the installed Qt
 * translation, so the tests that change it finish by putting back the environment or selecting
 * English.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "tests/platform/widgets/WidgetTestSupport.h"
#include "platform/data/MemDataSet.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/KeyNavigator.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/Translation.h"

using namespace widgets;

// F3 runs the look-up of the focused control (data-aware or registered), Esc runs
// the escape action, and without preview a control that uses Enter keeps it.
TEST(KeyNavigator, F3RunsTheFocusedLookupAndPreviewDecidesWhoSeesEnter) {
  data::MemDataSet m;
  m.setFieldDefs({{"COD", data::FieldType::Float}});
  m.open();
  m.appendRow({1.0});
  DataSource ds(&m);
  QDialog w;
  auto* l = new QVBoxLayout(&w);
  auto* code = new DbEdit(&w);
  code->bind(&ds, "COD");
  auto* plain = new QLineEdit(&w);
  auto* memo = new QPlainTextEdit(&w);
  auto* last = new QLineEdit(&w);
  // The list type is spelled out because the pointers have different classes. Tab order follows
  // the order of construction, which is the path Enter takes below: code, plain, memo, last.
  for (QWidget* c : std::initializer_list<QWidget*>{code, plain, memo, last}) l->addWidget(c);
  KeyPolicy p;
  p.memo = MemoEnter::LineBreak;
  auto* keys = new KeyNavigator(&w, p);
  QStringList ran;
  // A look-up can come from the data-aware control itself, as here, or be registered with the
  // navigator for a plain widget, as on the next line.
  code->onLookup = [&] { ran << "code"; };
  keys->setLookup(plain, [&] { ran << "plain"; });
  keys->escape = [&] { ran << "esc"; };
  widget_tests::showActive(w);

  code->setFocus();
  QTest::keyClick(code, Qt::Key_F3);
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), plain);
  QTest::keyClick(plain, Qt::Key_F3);
  QTest::keyClick(plain, Qt::Key_Escape);
  EXPECT_EQ(ran, (QStringList{"code", "plain", "esc"}));
  // QDialog closes on Esc by default, so a window still visible shows that the escape action took
  // the key instead.
  EXPECT_TRUE(w.isVisible());

  QTest::keyClick(plain, Qt::Key_Enter);  // keypad Enter too
  EXPECT_EQ(QApplication::focusWidget(), memo);
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), memo);
  // LineBreak leaves Enter to the memo: one press adds one line break and focus stays. The second
  // press, further down, makes it two.
  EXPECT_EQ(memo->toPlainText(), "\n");

  // Without preview, a line edit leaves Enter unused and the window moves on; the
  // memo uses it whatever the policy says.
  p.previewKeys = false;
  p.memo = MemoEnter::MoveOn;
  keys->setPolicy(p);
  QTest::keyClick(memo, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), memo);
  EXPECT_EQ(memo->toPlainText(), "\n\n");
  last->setFocus();
  code->setFocus();
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), plain);
}

// Texts are stored per object name and property, with the language number counting from 1 into the
// list: for B_Novo, 3 picks "&New". An empty entry, a list too short or a number out of range
// falls back to the first text, so B_Grava stays "&Grava" in language 2 and language 9 reads as 1.
TEST(Translation, SwitchesTextsAndMessagesByLanguageAndKeepsPortugueseForEmpty) {
  QWidget w;
  w.setObjectName("F_Teste");
  auto* b = new QPushButton("&Novo", &w);
  b->setObjectName("B_Novo");
  auto* g = new QPushButton("&Grava", &w);
  g->setObjectName("B_Grava");
  Translation t(&w);
  t.add("B_Novo", "text", {"&Novo", "&Nuevo", "&New"});
  t.add("B_Novo", "toolTip", {"Gravar e inserir um registro"});
  t.add("B_Grava", "text", {"&Grava", "", ""});
  // The root widget is addressed by its own object name, just like its children.
  t.add("F_Teste", "windowTitle", {"Título", "Título", "Title"});
  t.addMessage("IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?",
                         "Do you save record?"});
  // Language 1 comes after 3 and 2, so it also proves that the Portuguese texts return once others
  // have replaced them.
  struct Case {
    int lang;
    QString novo, grava, title, ids1;
  } cases[] = {
      {3, "&New", "&Grava", "Title", "Do you save record?"},
      {2, "&Nuevo", "&Grava", "Título", "Desea gravar el registro?"},
      {1, "&Novo", "&Grava", "Título", "Dados alterados. Deseja gravar o registro?"},
      {9, "&Novo", "&Grava", "Título", "Dados alterados. Deseja gravar o registro?"},
  };
  for (const auto& c : cases) {
    t.setLanguage(c.lang);
    EXPECT_EQ(b->text(), c.novo) << c.lang;
    EXPECT_EQ(b->toolTip(), "Gravar e inserir um registro");
    EXPECT_EQ(g->text(), c.grava);
    EXPECT_EQ(w.windowTitle(), c.title);
    EXPECT_EQ(t.message("IDS_1"), c.ids1);
  }
  // An unknown message id gives an empty string.
  EXPECT_EQ(t.message("IDS_9"), "");
}

// One edit passes through the states in turn, so each state must also undo the one before:
// Editable has to clear the read-only flag that Locked set. Locked and Disabled share a background
// but differ in flags, since Locked stays enabled and read-only while Disabled is not enabled and
// not read-only.
TEST(FieldColours, StatesSetTheColoursAndTheEditability) {
  QLineEdit e;
  struct Case {
    FieldState state;
    QColor background;
    bool enabled, readOnly;
  } cases[] = {
      {FieldState::Locked, QColor(0xD4, 0xD0, 0xC8), true, true},
      {FieldState::Editable, Qt::white, true, false},
      {FieldState::Highlighted, QColor(0xFF, 0xFF, 0xAE), true, false},
      {FieldState::Disabled, QColor(0xD4, 0xD0, 0xC8), false, false},
  };
  for (const auto& c : cases) {
    applyFieldState(&e, c.state);
    // The palette of a disabled widget answers from its Disabled colour group, so the last case
    // checks that the colour was set for that group too.
    EXPECT_EQ(e.palette().color(QPalette::Base), c.background) << int(c.state);
    EXPECT_EQ(e.isEnabled(), c.enabled) << int(c.state);
    EXPECT_EQ(e.isReadOnly(), c.readOnly) << int(c.state);
  }
}

TEST(ModalRunner, RunsAScriptInsideExecAndClosesTheNextModal) {
  QDialog d;
  auto* ok = new QPushButton("OK", &d);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  // The script runs while exec is blocking, so the dialog is already visible, and the click on OK
  // ends exec with Accepted.
  EXPECT_EQ(ModalRunner::run(d,
                             [&](QDialog& dlg) {
                               EXPECT_TRUE(dlg.isVisible());
                               ok->click();
                             }),
            QDialog::Accepted);
  // With no script nothing accepts the dialog, so the runner itself has to end exec, and the
  // result is Rejected.
  EXPECT_EQ(ModalRunner::run(d, nullptr), QDialog::Rejected);

  // Code that opens its own modal dialog.
  QString seen;
  // The first function blocks in its own exec and the second is handed that dialog. The second
  // only reads the title, so the runner must close the dialog for the call to return; true means
  // that a dialog did appear.
  const bool opened = ModalRunner::withNextModal(
      [] {
        QDialog inner;
        inner.setWindowTitle("interno");
        inner.exec();
      },
      [&](QDialog& dlg) { seen = dlg.windowTitle(); });
  EXPECT_TRUE(opened);
  EXPECT_EQ(seen, "interno");
}

TEST(Dialogs, FileChoosersAnswerFromTheScript) {
  ScriptedDialogs script;
  script.answerFile("/tmp/saida.xlsx");
  EXPECT_EQ(Dialogs::saveFile("Exportar", "/tmp", "Planilhas (*.xlsx)"), "/tmp/saida.xlsx");
  EXPECT_EQ(Dialogs::openFile("Abrir"), "");  // nothing queued: cancelled
  // A cancelled chooser is recorded as well, so both calls are listed.
  ASSERT_EQ(script.fileChoosers().size(), 2);
  EXPECT_TRUE(script.fileChoosers()[0].save);
  EXPECT_EQ(script.fileChoosers()[0].filter, "Planilhas (*.xlsx)");
  EXPECT_FALSE(script.fileChoosers()[1].save);
}

// Choosers start in the user's documents folder, with a proposed name there; a path
// given whole stays as given.
TEST(Dialogs, ChoosersStartInTheDocumentsFolder) {
  QTemporaryDir casa;
  const QByteArray antes = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
  // Both variables must change before the documents path is asked for, since on Unix
  // QStandardPaths works it out from them. With XDG_CONFIG_HOME unset, the user's folder settings
  // are looked up under the temporary home, so the machine's real ones have no effect.
  qputenv("HOME", QFile::encodeName(casa.path()));
  qunsetenv("XDG_CONFIG_HOME");
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Without the folder the home folder is the start.
  EXPECT_EQ(Dialogs::startPath({}), QDir::homePath());
  // writableLocation only names the folder and does not create it, which is why the check above
  // could see it missing.
  ASSERT_TRUE(QDir().mkpath(documentos));
  // Only a bare file name is joined to the documents folder. An absolute path and ".." count as
  // given whole and come back unchanged.
  const QList<std::pair<QString, QString>> casos{
      {"", documentos},
      {"Danfe 123.pdf", documentos + "/Danfe 123.pdf"},
      {"/srv/saida/nota.xml", "/srv/saida/nota.xml"},
      {"..", ".."},
  };
  for (const auto& [dir, inicio] : casos)
    EXPECT_EQ(Dialogs::startPath(dir), inicio) << dir.toStdString();
  ScriptedDialogs script;
  script.answerFile(documentos);
  EXPECT_EQ(Dialogs::chooseFolder("Selecione a pasta"), documentos);
  // Nothing is queued any more, so this chooser is cancelled. What matters is its recorded start,
  // which shows that the bare name was resolved before the chooser was called.
  Dialogs::saveFile("Salvar relatório", "Relatório.pdf", "Arquivos PDF (*.pdf)");
  ASSERT_EQ(script.fileChoosers().size(), 2);
  EXPECT_TRUE(script.fileChoosers()[0].folder);
  EXPECT_EQ(script.fileChoosers()[0].dir, documentos);
  EXPECT_FALSE(script.fileChoosers()[1].folder);
  EXPECT_EQ(script.fileChoosers()[1].dir, documentos + "/Relatório.pdf");
  qputenv("HOME", antes);
  // qgetenv returns an empty value for an unset variable, and in that case it stays unset.
  if (!config.isEmpty()) qputenv("XDG_CONFIG_HOME", config);
}

// Qt's own dialogs follow the session's language: Portuguese and Spanish from Qt's
// translations, English as Qt writes it; a change of language replaces the one before.
TEST(QtTranslation, FollowsTheSessionsLanguage) {
  // The lookup runs afresh at each call, so it sees the translation installed at that moment. Qt
  // returns the source text itself when no translation has an entry.
  const auto procurar = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
  ASSERT_TRUE(widgets::installQtTranslation(widgets::Portuguese));
  EXPECT_EQ(procurar(), "Procurar em:");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Save"), "&Salvar");
  ASSERT_TRUE(widgets::installQtTranslation(widgets::Spanish));
  const QString espanhol = procurar();
  EXPECT_NE(espanhol, "Look in:");
  // Differing from the Portuguese text as well proves that the earlier translation was replaced
  // and does not still answer.
  EXPECT_NE(espanhol, "Procurar em:");
  ASSERT_TRUE(widgets::installQtTranslation(widgets::English));
  EXPECT_EQ(procurar(), "Look in:");
}
