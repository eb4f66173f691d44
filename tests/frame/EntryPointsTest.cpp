// The entry points against a database: hand-over, adoption, own connections and
// the clock check of the invoice list.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Erro.h"
#include "frame/U_Library.h"
#include "module/exports.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using testing_support::TestDatabase;

namespace {

// An absent value goes into the table as SQL NULL, which differs from an empty string: the tests
// hand over both.
struct Row {
  const char* name;
  std::optional<const char*> value;
  int order;
};

// Inserts the rows one at a time through the caller's connection, and that choice matters: the
// rows a session writes are the ones a hand-over on the same connection reads and deletes. A
// refused insert fails the test but does not stop the remaining rows.
void writeRows(PGconn* c, std::initializer_list<Row> rows) {
  for (const auto& r : rows) {
    const QByteArray order = QByteArray::number(r.order);
    // libpq takes the parameters as text, with a null pointer for NULL. The array only points into
    // the strings, so the number's bytes are held in a local that outlives the call.
    const char* v[3] = {r.name, r.value ? *r.value : nullptr, order.constData()};
    PGresult* res = PQexecParams(
        c, "insert into zorva.zorva_session (name, c_value, n_value) values ($1, $2, $3)", 3,
        nullptr, v, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQresultErrorMessage(res);
    PQclear(res);
  }
}

// Reads the first cell over any given connection, so a test can look at a second session or at the
// host's handle after the library has ended. A failed statement or an empty result gives
// "<error>", which matches no expected value; a NULL cell reads as an empty string.
QString scalar(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                  ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                  : QStringLiteral("<error>");
  PQclear(r);
  return v;
}

// Closes whatever modal window comes up, remembering what it was.
class ModalCloser {
 public:
  // A modal call blocks its caller in a nested event loop, but timers still fire inside that loop.
  // The closer must therefore exist before the modal call is made; each tick looks for an active
  // modal window and does nothing when there is none.
  ModalCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      seen << w->objectName();
      if (auto* c = w->findChild<QComboBox*>(QStringLiteral("Combo_Empresa")))
        labels << c->currentText();
      // The name and the company label are taken before this, because rejecting ends the dialog's
      // loop and its owner may then free it.
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    timer_.start(20);
  }
  QStringList seen, labels;

 private:
  QTimer timer_;
};

// Gives each test its own database and a loaded library. The session may hold the connection of
// db, so TearDown ends the library first; db is a member and goes only afterwards.
class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    frame::setNotasEntradaFactory([] { return TF_NotasEntrada::Create(); });
    frame::Load();
  }
  // Also reached when a test has already called LibExit itself, so ending the library a second
  // time has to be harmless.
  void TearDown() override {
    frame::LibExit();
    frame::Unload();
  }
  // Looked up afresh on each call: LibExit frees the data module and a later DBSync works with a
  // new one, so a kept reference would dangle. Between the two the global is null and this must
  // not be called.
  data::Session& session() { return *DataModule_Library->Database1; }
  int language() { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

  std::unique_ptr<TestDatabase> db;
};

// The rows are inserted out of order and come back sorted by n_value: 1 server, 2 user, 3 company,
// 4 language, 6 AB. The prefix must open the name and is case-sensitive, yet it is removed
// wherever it occurs, so "*BDE*A*BDE*B" becomes "AB". A NULL value leaves "USER NAME=" with
// nothing after the sign.
TEST_F(EntryPoints, DBSyncReadsItsPrefixedRowsInOrderAndDeletesOnlyThem) {
  PGconn* host = db->conn();
  // Differs from the 12 in the DEFAULT COMPANY row, so the later check for 7 shows that adoption
  // does not apply that parameter.
  ASSERT_TRUE(db->exec("SELECT pkg_zorva.set_empresa(7)"));  // the host's company
  writeRows(host, {{"*BDE*USER NAME", std::nullopt, 2},
                   {"*BDE*SERVER NAME", "zorva_demo", 1},
                   {"*BDE*LANGUAGE", "3", 4},
                   {"*BDE*DEFAULT COMPANY", "12", 3},
                   {"*BDE*A*BDE*B", "v", 6},
                   {"OUTRO", "fica", 0},
                   {"x*BDE*Y", "fica", 5},
                   {"*bde*MINUSCULO", "fica", 7}});

  frame::DBSync(host);

  EXPECT_EQ(session().params(), (QStringList{"SERVER NAME=zorva_demo", "USER NAME=",
                                             "DEFAULT COMPANY=12", "LANGUAGE=3", "AB=v"}));
  EXPECT_EQ(language(), 3);
  EXPECT_EQ(session().handle(), host);
  // The handle remains the host's to finish; the session only borrows it.
  EXPECT_FALSE(session().ownsConnection());
  EXPECT_EQ(db->scalar("select string_agg(name, ',' order by name) from zorva.zorva_session"),
            QStringLiteral("*bde*MINUSCULO,OUTRO,x*BDE*Y"));
  // Adoption runs no after-connect step: role and company stay the host's.
  EXPECT_EQ(EmpresaAtual(), 7);
  EXPECT_EQ(db->scalar("select current_user"), QStringLiteral("postgres"));
  EXPECT_EQ(UsuarioBanco(), QStringLiteral("POSTGRES"));
  // The module's company and the host's are one setting on the shared connection, so the change is
  // visible through the host's own handle.
  DataModule_Library->SetEmpresa(9);
  EXPECT_EQ(db->scalar("select pkg_zorva.get_empresa()"), QStringLiteral("9"));

  // Nothing new written: an empty parameter list and Portuguese.
  frame::DBSync(host);
  // A hand-over replaces the earlier parameters instead of merging with them, and the language
  // falls from 3 back to 1 with them.
  EXPECT_TRUE(session().params().isEmpty());
  EXPECT_EQ(language(), 1);
}

// The module's session runs without the server's JIT compilation; the host gets its own
// setting back when the library ends, also after a second hand-over.
TEST_F(EntryPoints, TheSessionRunsWithoutJitUntilLibExit) {
  PGconn* host = db->conn();
  // Set explicitly, so that the value expected back at the end does not depend on the server's
  // default.
  ASSERT_TRUE(db->exec("SET jit = on"));
  frame::DBSync(host);
  EXPECT_EQ(scalar(host, "SHOW jit"), QStringLiteral("off"));
  // This time the setting found is the module's own "off". Were it remembered as the host's value,
  // LibExit would restore "off" and the last check would fail.
  frame::DBSync(host);
  EXPECT_EQ(scalar(host, "SHOW jit"), QStringLiteral("off"));
  frame::LibExit();
  EXPECT_EQ(scalar(host, "SHOW jit"), QStringLiteral("on"));
}

TEST_F(EntryPoints, LanguageFromTheHandOver) {
  const struct {
    std::optional<const char*> value;
    int language;
  } cases[] = {{std::nullopt, 1}, {"", 1}, {"abc", 1}, {"3", 3}, {"2", 2}};
  for (const auto& c : cases) {
    // Starts each case from a language other than 1, so a fallback to 1 has to be an actual change
    // and not a leftover. Each hand-over deletes its rows, so no case sees the previous one's.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
    if (c.value) writeRows(db->conn(), {{"*BDE*LANGUAGE", *c.value, 1}});
    frame::DBSync(db->conn());
    EXPECT_EQ(language(), c.language) << (c.value ? *c.value : "absent");
  }
}

// A value is one parameter whatever it holds: a line break in it sets no other one.
TEST_F(EntryPoints, AValueWithALineBreakStaysOneParameter) {
  writeRows(db->conn(), {{"*BDE*USER NAME", "ana\nLANGUAGE=3", 1},
                         {"*BDE*PASSWORD", "a\r\nDEFAULT COMPANY=9", 2}});
  frame::DBSync(db->conn());
  EXPECT_EQ(session().params(),
            (QStringList{"USER NAME=ana\nLANGUAGE=3", "PASSWORD=a\r\nDEFAULT COMPANY=9"}));
  EXPECT_EQ(session().param(QStringLiteral("USER NAME")), QStringLiteral("ana\nLANGUAGE=3"));
  // A null and an empty QString compare equal, so this shows that the 9 inside the password was
  // not taken as a company, whether the parameter is absent or empty.
  EXPECT_EQ(session().param(QStringLiteral("DEFAULT COMPANY")), QString());
  EXPECT_EQ(language(), 1);
}

// The password comes with the handle the host connected with; a row the host still
// writes is the one that counts.
TEST_F(EntryPoints, ThePasswordComesWithTheHandle) {
  // libpq keeps the password it was given with the connection handle, even when the server never
  // asks for it, so the module can read it there without a row.
  const QByteArray conninfo =
      (db->conninfo() + QStringLiteral(" password=senha-da-conexao")).toUtf8();
  const struct {
    std::optional<const char*> row;
    QString expected;
  } cases[] = {{std::nullopt, "senha-da-conexao"}, {"senha-da-linha", "senha-da-linha"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row ? *c.row : "no row");
    PGconn* host = PQconnectdb(conninfo.constData());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK) << PQerrorMessage(host);
    writeRows(host, {{"*BDE*USER NAME", "ana", 1}});
    if (c.row) writeRows(host, {{"*BDE*PASSWORD", *c.row, 2}});
    frame::DBSync(host);
    EXPECT_EQ(session().param(QStringLiteral("PASSWORD")), c.expected);
    EXPECT_EQ(session().param(QStringLiteral("USER NAME")), QStringLiteral("ana"));
    EXPECT_EQ(scalar(host, "select count(*) from zorva.zorva_session"), QStringLiteral("0"));
    // The session still refers to this handle, so the library has to let go of it before PQfinish
    // frees it. The next DBSync then starts from an ended library.
    frame::LibExit();
    PQfinish(host);
  }
  // Without a password nothing is added.
  frame::DBSync(db->conn());
  // Tests for null and not merely empty: the parameter must be missing altogether, not present
  // with an empty value.
  EXPECT_TRUE(session().param(QStringLiteral("PASSWORD")).isNull());
}

// Both connections use the same name zorva.zorva_session but see only their own rows. Handing over
// a leaves the two rows of b in place until b is handed over itself.
TEST_F(EntryPoints, TwoSessionsEachReadAndDeleteTheirOwnRows) {
  PGconn* a = db->conn();
  PGconn* b = db->connect();
  writeRows(a, {{"*BDE*USER NAME", "ana", 1}});
  writeRows(b, {{"*BDE*USER NAME", "bruno", 1}, {"*BDE*LANGUAGE", "2", 2}});

  frame::DBSync(a);
  EXPECT_EQ(session().params(), QStringList{"USER NAME=ana"});
  EXPECT_EQ(scalar(b, "select count(*) from zorva.zorva_session"), QStringLiteral("2"));

  frame::DBSync(b);
  EXPECT_EQ(session().params(), (QStringList{"USER NAME=bruno", "LANGUAGE=2"}));
  EXPECT_EQ(scalar(b, "select count(*) from zorva.zorva_session"), QStringLiteral("0"));
  // The session now holds b, which the test opened and must finish itself; a belongs to the
  // fixture's database.
  frame::LibExit();
  PQfinish(b);
}

TEST_F(EntryPoints, HandOverDeleteStaysInTheHostsOpenTransaction) {
  PGconn* host = db->conn();
  ASSERT_TRUE(db->exec("BEGIN"));
  writeRows(host, {{"*BDE*USER NAME", "ana", 1}});
  frame::DBSync(host);
  EXPECT_EQ(session().params(), QStringList{"USER NAME=ana"});
  // DBSync neither commits nor rolls back what the host began. This state also rules out a failed
  // statement, which would have left the transaction in error.
  EXPECT_EQ(PQtransactionStatus(host), PQTRANS_INTRANS);
  EXPECT_EQ(db->scalar("select count(*) from zorva.zorva_session"), QStringLiteral("0"));
  ASSERT_TRUE(db->exec("ROLLBACK"));
  EXPECT_EQ(db->scalar("select count(*) from zorva.zorva_session"), QStringLiteral("0"));
}

// The frame function throws, while the exported one of the same name turns the failure into a
// message. A single message after both calls shows that the inner one reports nothing by itself.
TEST_F(EntryPoints, FailuresReachTheHostAsAMessageAndNoExceptionEscapes) {
  ASSERT_TRUE(db->exec("DROP VIEW zorva.zorva_session"));
  widgets::ScriptedDialogs dialogs;
  EXPECT_THROW(frame::DBSync(db->conn()), data::DatabaseError);

  EXPECT_NO_THROW(::DBSync(nullptr, db->conn(), nullptr));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
  EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("zorva_session")))
      << dialogs.messages()[0].text.toStdString();
  // DBSync had made the error window the handler before it failed.
  EXPECT_EQ(F_Erro->sMensagemTecnica, dialogs.messages()[0].text);

  // A null connection takes the same path: a second message and a normal return.
  EXPECT_NO_THROW(::DBSync(nullptr, nullptr, nullptr));
  EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_F(EntryPoints, OwnConnectionSetsRoleAndDefaultCompany) {
  const struct {
    std::optional<QString> line;
    double company;
  } cases[] = {{std::nullopt, 1},
               {QStringLiteral("DEFAULT COMPANY=x"), 1},
               {QStringLiteral("DEFAULT COMPANY=12"), 12}};
  for (const auto& c : cases) {
    session().close();
    // The absent case still passes a parameter list that is not empty, so it is the missing
    // DEFAULT COMPANY line that leads to company 1.
    session().setParams(c.line ? QStringList{*c.line} : QStringList{QStringLiteral("LANGUAGE=1")});
    session().open(db->conninfo());
    ASSERT_TRUE(session().ownsConnection());
    EXPECT_EQ(EmpresaAtual(), c.company) << (c.line ? c.line->toStdString() : "absent");
    // An own connection switches to the application role, whereas an adopted one keeps the role of
    // the host.
    EXPECT_EQ(session().exec(QStringLiteral("select current_user")).text(0, 0),
              QStringLiteral("zorva_user"));
    EXPECT_EQ(session().exec(QStringLiteral("show DateStyle")).text(0, 0),
              QStringLiteral("ISO, DMY"));  // the national-language step ran
  }
  session().close();
}

TEST_F(EntryPoints, AFailingAfterConnectStepFailsTheConnection) {
  ASSERT_TRUE(db->exec("DROP FUNCTION zorva.set_nls_parameters()"));
  EXPECT_THROW(session().open(db->conninfo()), data::DatabaseError);
  // The server accepted the login, but a connection whose set-up is incomplete must not remain
  // usable.
  EXPECT_FALSE(session().connected());
}

// The server clock is fixed through a sysdate() that the session finds first.
class InvoiceList : public EntryPoints {
 protected:
  void SetUp() override {
    EntryPoints::SetUp();
    // A skip in the base only returns from the base's SetUp, so without this check the lines below
    // would use a database that was never created.
    if (IsSkipped()) return;
    // The schema relogio comes first in the search path, so an unqualified sysdate() finds this
    // fixed one. The path is set on the host's connection, which DBSync adopts, so the module's
    // queries see it too.
    ASSERT_TRUE(
        db->exec("CREATE SCHEMA relogio;"
                 "CREATE FUNCTION relogio.sysdate() RETURNS timestamp LANGUAGE sql"
                 "  AS $$ SELECT timestamp '2026-03-10 12:00:00' $$;"
                 "SET search_path = relogio, public"));
    ASSERT_TRUE(db->exec("SELECT pkg_zorva.set_empresa(2)"));
    frame::DBSync(db->conn());
  }
  const QDateTime server{QDate(2026, 3, 10), QTime(12, 0, 0)};
};

// With the server at 12:00:00, local clocks of 15:00:00 and 09:00:00 still open the list; 15:00:01
// and 08:59:59 give the warning instead.
TEST_F(InvoiceList, ModalOpensOnlyWithinThreeHoursOfTheServer) {
  const struct {
    qint64 localMinusServerSecs;
    bool opens;
  } cases[] = {{3 * 3600, true}, {-3 * 3600, true}, {3 * 3600 + 1, false}, {-3 * 3600 - 1, false}};
  for (const auto& c : cases) {
    widgets::ScriptedDialogs dialogs;
    ModalCloser closer;
    // Returns only once the closer has rejected the window, so everything checked below has
    // already happened.
    frame::Ex_F_NotasEntrada(true, sys::FixedClock(server.addSecs(c.localMinusServerSecs)));
    EXPECT_EQ(F_NotasEntrada, nullptr);  // freed in both cases
    if (c.opens) {
      EXPECT_EQ(closer.seen, QStringList{"F_NotasEntrada"});
      ASSERT_EQ(closer.labels.size(), 1);  // the list opens on the session's company
      EXPECT_TRUE(closer.labels[0].startsWith("( 02) ")) << closer.labels[0].toStdString();
      EXPECT_TRUE(dialogs.messages().isEmpty());
    } else {
      EXPECT_TRUE(closer.seen.isEmpty());
      ASSERT_EQ(dialogs.messages().size(), 1);
      const auto& m = dialogs.messages()[0];
      EXPECT_EQ(m.icon, widgets::MsgIcon::Warning);
      EXPECT_EQ(m.buttons, widgets::MsgButtons::Ok);
      EXPECT_EQ(m.text,
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    }
  }
}

TEST_F(InvoiceList, NonModalIsShownWithoutComparingAndLivesOn) {
  widgets::ScriptedDialogs dialogs;
  // Five hours apart would be refused in modal mode; here the window opens without a message.
  frame::Ex_F_NotasEntrada(false, sys::FixedClock(server.addSecs(5 * 3600)));
  ASSERT_NE(F_NotasEntrada, nullptr);
  QPointer<TF_NotasEntrada> w = F_NotasEntrada.data();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Notas Entrada"));
  EXPECT_TRUE(dialogs.messages().isEmpty());

  w->close();
  // The closed window is freed by a deferred delete, and no event loop runs here to carry it out,
  // so it is sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w);
}

// The lists still open work on the data module's session: LibExit closes and frees
// them before it frees the session, a non-modal one as well as a modal one whose loop
// is running, so no action of theirs can reach the freed session afterwards.
TEST_F(InvoiceList, LibExitClosesTheOpenListsBeforeTheSessionGoes) {
  widgets::ScriptedDialogs dialogs;
  QStringList errors;
  ::Ex_F_NotasEntrada(nullptr, false);
  ASSERT_NE(F_NotasEntrada, nullptr);
  QPointer<TF_NotasEntrada> list = F_NotasEntrada.data();
  // The action is a child of the list, so it has to vanish with it; a surviving one could still be
  // triggered against a freed session.
  QPointer<QAction> query = list->findChild<QAction*>(QStringLiteral("ExecutaConsulta1"));
  ASSERT_TRUE(query);
  query->trigger();  // works while the library is there
  // Set after the hand-over in SetUp, because DBSync installs the error window as handler and
  // would replace this one.
  frame::ApplicationObject::setExceptionHandler(
      [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });

  ::LibExit();
  EXPECT_FALSE(list);
  EXPECT_FALSE(query);
  EXPECT_EQ(F_NotasEntrada, nullptr);
  EXPECT_NO_THROW(QCoreApplication::processEvents());

  // A modal list ended by LibExit from inside its own loop.
  frame::Load();
  frame::DBSync(db->conn());
  QPointer<QDialog> modal;
  const bool shown = widgets::ModalRunner::withNextModal(
      [&] { EXPECT_NO_THROW(frame::Ex_F_NotasEntrada(true, sys::FixedClock(server))); },
      [&](QDialog& d) {
        modal = &d;
        ::LibExit();
      });
  // Without this, a dialog that never appeared would pass unnoticed: the pointer below starts out
  // null.
  EXPECT_TRUE(shown);
  EXPECT_FALSE(modal);
  EXPECT_EQ(F_NotasEntrada, nullptr);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
}

TEST_F(InvoiceList, AServerClockThatCannotBeReadFailsTheCallAndFreesTheWindow) {
  // Both functions have to go, since the search path would otherwise fall through from relogio to
  // public.
  ASSERT_TRUE(db->exec("DROP FUNCTION relogio.sysdate(); DROP FUNCTION public.sysdate() CASCADE"));
  // Non-modal mode does not compare the clocks but still reads the server's, so it fails here as
  // well.
  EXPECT_THROW(frame::Ex_F_NotasEntrada(false), data::DatabaseError);
  EXPECT_EQ(F_NotasEntrada, nullptr);

  widgets::ScriptedDialogs dialogs;
  EXPECT_NO_THROW(::Ex_F_NotasEntrada(nullptr, true));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("sysdate")));
}

}  // namespace
