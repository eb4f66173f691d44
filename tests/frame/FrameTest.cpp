// Frame pieces that need no database: the clock rule, parameter readings, the grid
// localisation file, exception routing and the life of the library's objects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/bases/GridLocalizer.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Erro.h"
#include "frame/U_Library.h"
#include "frame/bases/WindowChrome.h"
#include "platform/system/FileError.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"

using namespace frame;

TEST(ServerClock, ThreeHoursApartIsTheInclusiveLimit) {
  // Late in the evening on purpose: three hours ahead is 02:30 of the next day and still agrees,
  // so the dates must count along with the times.
  const QDateTime local(QDate(2026, 3, 10), QTime(23, 30, 0));
  struct Case {
    qint64 serverMinusLocalSecs;
    bool agrees;
  };
  // The last case gives 21:30 of the day before. The times of day are only two hours apart, so
  // comparing them without their dates would wrongly accept it.
  const Case cases[] = {
      {0, true},
      {3 * 3600, true},       // server exactly 3 h ahead
      {-3 * 3600, true},      // exactly 3 h behind
      {3 * 3600 + 1, false},  // one second more either way
      {-3 * 3600 - 1, false},
      {5 * 3600, false},
      {-26 * 3600, false},  // a day off across midnight
  };
  for (const auto& c : cases)
    EXPECT_EQ(serverClockAgrees(local.addSecs(c.serverMinusLocalSecs), local), c.agrees)
        << c.serverMinusLocalSecs;

  // Wall-clock readings: a zone tag on one side does not shift the comparison.
  const QDateTime morning(QDate(2026, 3, 10), QTime(10, 0, 0));
  // Both sides are compared by the digits they show: 13:00 against 10:00 is exactly three hours,
  // tag or no tag. Comparing instants would make the outcome depend on the machine's zone; at
  // UTC-3, for example, 13:00:01 UTC is one second from 10:00 local and the next check would fail.
  EXPECT_TRUE(serverClockAgrees(QDateTime(morning.date(), QTime(13, 0, 0), Qt::UTC), morning));
  EXPECT_FALSE(serverClockAgrees(QDateTime(morning.date(), QTime(13, 0, 1), Qt::UTC), morning));
}

// The whole text must be a number: "3x" counts as unreadable and gives 1, not 3. The language
// reading sets no upper limit, so 12 passes here; it is the dispatcher that turns it into 1.
TEST(Parameters, LanguageAndDefaultCompanyFallBackToOne) {
  const struct {
    QString value;
    int language;
    double company;
  } cases[] = {
      {QString(), 1, 1},  // line absent
      {QStringLiteral(""), 1, 1},
      {QStringLiteral("abc"), 1, 1},
      {QStringLiteral("x"), 1, 1},
      {QStringLiteral("3"), 3, 3},
      {QStringLiteral("2"), 2, 2},
      {QStringLiteral("12"), 12, 12},
      {QStringLiteral("3x"), 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(languageFromParam(c.value), c.language) << c.value.toStdString();
    EXPECT_EQ(TDataModule_Library::defaultCompany(c.value), c.company) << c.value.toStdString();
  }
}

TEST(LangDispatcher, OutOfRangeLanguageIsPortuguese) {
  LangDispatcher d;
  // Counts actual changes: 3 signals, 12 falls back to 1 and signals, and setting 1 again changes
  // nothing, which makes two.
  int signalled = 0;
  QObject::connect(&d, &LangDispatcher::languageChanged, [&](int) { ++signalled; });
  d.setActiveLanguage(3);
  EXPECT_EQ(d.activeLanguage(), 3);
  d.setActiveLanguage(12);
  EXPECT_EQ(d.activeLanguage(), 1);
  d.setActiveLanguage(1);
  EXPECT_EQ(signalled, 2);
}

class LocalizerFile : public ::testing::Test {
 protected:
  // Each call replaces the same file. The local QFile closes as the function returns, so the
  // content is on disk before the caller loads it.
  QString write(const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(LocalizerFile, SelectsTheSecondLanguageClampedToTheLast) {
  // Mixes a comment line, CRLF endings, a blank line and spaces around an equals sign, all of
  // which the reader has to cope with.
  const QByteArray three =
      "; grid texts\r\n[Portuguese (Brazil)]\r\nsMenuCopy=Copiar\r\n\r\n"
      "[Spanish]\r\nsMenuCopy=Copiar (es)\r\nsFilter = Filtrar por: "
      "\r\n[English]\r\nsMenuCopy=Copy\r\n";
  // The index counts from zero: 1 is Spanish, and 7 is cut to the last section, English. With a
  // single section, 1 is cut to 0. A key outside any section belongs to no language, so the
  // localizer stays inactive and its text comes back empty.
  const struct {
    QByteArray content;
    int index;
    bool active;
    QString language, copy;
  } cases[] = {
      {three, 1, true, "Spanish", "Copiar (es)"},
      {three, 7, true, "English", "Copy"},
      {"[Português]\nsMenuCopy=Copiar\n", 1, true, "Português", "Copiar"},  // single language
      {"sMenuCopy=sem seção\n", 1, false, "", ""},
      {"", 1, false, "", ""},
  };
  for (const auto& c : cases) {
    GridLocalizer loc;
    loc.loadFromFile(write(c.content), c.index);
    EXPECT_EQ(loc.active(), c.active) << c.content.constData();
    EXPECT_EQ(loc.language(), c.language);
    EXPECT_EQ(loc.text(QStringLiteral("sMenuCopy")), c.copy);
  }
  GridLocalizer loc;
  // Without an index the second language is taken, as with 1.
  loc.loadFromFile(write(three));
  // Spaces around the key are dropped, but the value keeps its leading space and loses only the
  // trailing one.
  EXPECT_EQ(loc.text(QStringLiteral("sFilter")), QStringLiteral(" Filtrar por:"));
}

TEST_F(LocalizerFile, Latin1FileIsReadAsLatin1) {
  GridLocalizer loc;
  // The single bytes for the accented letters are not valid UTF-8, which tells this file from the
  // UTF-8 one with "Português" above. The e after \xF5 is written as \x65 because a plain e would
  // be read as another digit of the escape.
  loc.loadFromFile(write("[A]\nk=x\n[Espa\xF1ol]\nk=Filtro de op\xE7\xF5\x65s\n"));
  EXPECT_EQ(loc.language(), QStringLiteral("Español"));
  EXPECT_EQ(loc.text(QStringLiteral("k")), QStringLiteral("Filtro de opções"));
}

TEST_F(LocalizerFile, MissingFileIsNothingUnreadableOneRaises) {
  GridLocalizer loc;
  EXPECT_NO_THROW(loc.loadFromFile(dir.filePath(QStringLiteral("nada.ini"))));
  EXPECT_FALSE(loc.active());
  // A directory exists but cannot be read as a file, which separates the error case from the
  // missing file, where nothing is raised.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.ini")));
  EXPECT_THROW(loc.loadFromFile(dir.filePath(QStringLiteral("pasta.ini"))), sys::FileError);
}

// A button whose click handler throws, clicked through the event loop.
class ExceptionRouting : public ::testing::Test {
 protected:
  void SetUp() override { ApplicationObject::installEventGuard(); }
  // Guard and handler belong to the whole process, not to a test. The handlers set below capture
  // locals by reference, so one left behind would write into variables that no longer exist.
  void TearDown() override {
    ApplicationObject::removeEventGuard();
    ApplicationObject::setExceptionHandler({});
  }
  // Delivers a click as the event loop would (a posted call), then runs the loop.
  void clickThroughLoop(QPushButton& b) {
    // Queued, so that the click comes out of event delivery, where the guard sits. A direct
    // click() would throw straight into the test body.
    QMetaObject::invokeMethod(&b, &QPushButton::click, Qt::QueuedConnection);
    QCoreApplication::processEvents();
  }
};

TEST_F(ExceptionRouting, HandlerGetsTheMessageAndTheProcessGoesOn) {
  QStringList got;
  QList<QObject*> senders;
  ApplicationObject::setExceptionHandler([&](QObject* s, const std::exception& e) {
    got << QString::fromUtf8(e.what());
    senders << s;
  });
  QPushButton b;
  int clicks = 0;
  QObject::connect(&b, &QPushButton::clicked, [&] {
    ++clicks;
    if (clicks == 1) throw std::runtime_error("ORA-00942: tabela ou visão não existe");
    // A silent abort is swallowed without reaching the handler, so four clicks leave two messages:
    // the first one's text and "Unknown exception" for the thrown int.
    if (clicks == 2) throw widgets::SilentAbort();
    if (clicks == 3) throw 42;  // not a std::exception
  });
  clickThroughLoop(b);
  clickThroughLoop(b);
  clickThroughLoop(b);
  clickThroughLoop(b);  // a fourth click runs normally after all that
  EXPECT_EQ(clicks, 4);
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0], QStringLiteral("ORA-00942: tabela ou visão não existe"));
  EXPECT_EQ(got[1], QStringLiteral("Unknown exception"));
  // The sender handed on is the object the failing event was delivered to.
  EXPECT_EQ(senders[0], &b);
}

TEST_F(ExceptionRouting, ExceptionInAnEventOverrideAndInANestedLoopAreCaught) {
  struct Thrower : QWidget {
    void keyPressEvent(QKeyEvent*) override { throw std::logic_error("tecla"); }
  } w;
  QStringList got;
  ApplicationObject::setExceptionHandler(
      [&](QObject*, const std::exception& e) { got << QString::fromUtf8(e.what()); });
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  // Sent synchronously, yet it passes the same guard as a posted event, so "tecla" is recorded
  // before the nested loop starts.
  QApplication::sendEvent(&w, &key);
  // An exception inside a nested event loop is handled there; the loop then ends
  // normally.
  QPushButton b;
  QObject::connect(&b, &QPushButton::clicked, [] { throw std::runtime_error("aninhado"); });
  QEventLoop loop;
  // The click is due before the quit, so the exception is raised while the loop runs; exec()
  // returning at all shows that the loop survived it.
  QTimer::singleShot(0, &b, &QPushButton::click);
  QTimer::singleShot(10, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(got, (QStringList{"tecla", "aninhado"}));
}

TEST_F(ExceptionRouting, WithoutHandlerTheRawMessageGoesToAnErrorBox) {
  widgets::ScriptedDialogs dialogs;
  QPushButton b;
  QObject::connect(&b, &QPushButton::clicked, [] { throw std::runtime_error("falha crua"); });
  clickThroughLoop(b);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
  EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("falha crua"));
}

// The second click matters as much as the first: after a failure inside the handler, the guard
// must still catch the next exception.
TEST_F(ExceptionRouting, AHandlerThatFailsDoesNotEndTheProcess) {
  ApplicationObject::setExceptionHandler(
      [](QObject*, const std::exception&) { throw std::runtime_error("handler broken"); });
  QPushButton b;
  int clicks = 0;
  QObject::connect(&b, &QPushButton::clicked, [&] {
    ++clicks;
    throw std::runtime_error("x");
  });
  clickThroughLoop(b);
  clickThroughLoop(b);
  EXPECT_EQ(clicks, 2);
}

// The handlers' own guard and the delivery guard are one mechanism: a guarded
// handler's failure reaches the handler at once, the guard on or off, and nothing is
// thrown again from a later event (which, without a guard, would leave the loop).
TEST(HandlerGuard, AFailureReachesTheHandlerAtOnceAndNothingIsThrownLater) {
  // The test depends on no guard being installed, so that whatever is caught below is caught by
  // the guarded calls themselves. This is also why it does not use the fixture above.
  ASSERT_FALSE(ApplicationObject::eventGuardInstalled());
  QStringList got;
  QList<QObject*> senders;
  ApplicationObject::setExceptionHandler([&](QObject* s, const std::exception& e) {
    got << QString::fromUtf8(e.what());
    senders << s;
  });
  QPushButton b;
  QObject::connect(&b, &QPushButton::clicked, &b,
                   [&b] { widgets::guarded(&b, [] { throw std::runtime_error("no clique"); }); });
  // A direct call: if guarded let the exception out, it would surface here in the test.
  b.click();
  frame::guarded([] { throw std::logic_error("na janela"); });
  frame::guarded([] { throw widgets::SilentAbort(); });
  EXPECT_EQ(got, (QStringList{"no clique", "na janela"}));
  // value() gives null for an empty list, so a missing message fails the check instead of ending
  // the run.
  EXPECT_EQ(senders.value(0), &b);
  EXPECT_NO_THROW(QCoreApplication::processEvents());
  EXPECT_EQ(got.size(), 2);
  ApplicationObject::setExceptionHandler({});
}

TEST(Lifecycle, LibExitFreesFiveObjectsAndLeavesTheMultiSelectDialog) {
  Load();
  ASSERT_TRUE(Loaded());
  // These pointers turn null when their object dies, which lets the test tell a freed object from
  // a global that was merely cleared.
  QPointer<QObject> p1 = F_PesquisaGlobal, p2 = F_PesquisaGlobal2, p5 = F_PesquisaGlobal5,
                    report = F_PesquisaGlobal5Report, erro = F_Erro, dm = DataModule_Library;
  EXPECT_EQ(DataModule_Library->Database1->databaseName(), QStringLiteral("Data_Base"));
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
  EXPECT_FALSE(DataModule_Library->Database1->connected());

  // Freed in this order, each global cleared before its object goes.
  QStringList freed;
  // The report dialog is watched too: if LibExit freed it, its name would turn up as an extra
  // entry in the list.
  for (QObject* o : {p1.data(), p2.data(), p5.data(), erro.data(), dm.data(), report.data()})
    QObject::connect(o, &QObject::destroyed, [&freed](QObject* gone) {
      // Runs while the object is being destroyed. A global still pointing at it would let other
      // code reach a half-destroyed object, so such a case is marked in the recorded name.
      const bool cleared = gone != F_PesquisaGlobal && gone != F_PesquisaGlobal2 &&
                           gone != F_PesquisaGlobal5 && gone != F_Erro &&
                           gone != DataModule_Library;
      freed << gone->objectName() + (cleared ? "" : " (still referenced)");
    });
  LibExit();
  EXPECT_EQ(freed, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                "F_Erro", "DataModule_Library"}));
  EXPECT_TRUE(!p1 && !p2 && !p5 && !erro && !dm);
  EXPECT_EQ(F_PesquisaGlobal, nullptr);
  EXPECT_EQ(F_Erro, nullptr);
  EXPECT_EQ(DataModule_Library, nullptr);
  // LibExit also takes the event guard out again, leaving the host's event delivery as it was.
  EXPECT_FALSE(ApplicationObject::eventGuardInstalled());
  ASSERT_TRUE(report);
  EXPECT_EQ(F_PesquisaGlobal5Report, report.data());

  // A load after LibExit makes the freed objects again and keeps the dialog.
  Load();
  // Load must reuse the surviving dialog; making a new one would orphan the old.
  EXPECT_EQ(F_PesquisaGlobal5Report, report.data());
  LibExit();
  // Unload frees what LibExit leaves behind, and clears the global with it.
  Unload();
  EXPECT_FALSE(report);
  EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}
