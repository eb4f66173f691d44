// The error window as the application's exception handler: translation by the
// database, its fall-backs, silent aborts and the on-line accounting path.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "RoutinesFixture.h"
#include "data/Query.h"
#include "frame/U_Erro.h"
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "widgets/Dialogs.h"
#include "widgets/SilentAbort.h"

namespace {

// Closes every modal window that comes up, remembering what it showed.
struct Shown {
  QString window, memo, title;
  // Stays at -1 when the window has no grid, which tells that apart from an empty grid.
  int rows = -1;
  QStringList captions, firstRow;
};

// A modal window runs its own event loop and would hold the test for ever. The timer still fires
// inside that loop, so it can note what the window shows and then dismiss it. It has to exist
// before the action that opens the window.
class ModalCloser {
 public:
  ModalCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      Shown s;
      s.window = w->objectName();
      s.title = w->windowTitle();
      if (auto* memo = w->findChild<QPlainTextEdit*>("Memo1")) s.memo = memo->toPlainText();
      if (auto* grid = w->findChild<QTableView*>("cxGrid1")) {
        QAbstractItemModel* m = grid->model();
        s.rows = m->rowCount();
        for (int c = 0; c < m->columnCount(); ++c) {
          s.captions << m->headerData(c, Qt::Horizontal).toString();
          // The captions are collected even from an empty grid, but there is no first row to read
          // then.
          if (s.rows > 0) s.firstRow << m->data(m->index(0, c)).toString();
        }
      }
      // Recorded before the rejection, while the window still has its contents.
      shown << s;
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    timer_.start(10);
  }
  QList<Shown> shown;

 private:
  QTimer timer_;
};

class ErrorWindow : public RoutinesFixture {
 protected:
  // Runs `slot` from a button's click delivered by the event loop, so that what it
  // throws goes the way of every event handler: to the installed handler.
  void clickThatThrows(std::function<void()> slot) {
    // Being local, it takes its undelivered queued calls with it when destroyed, so after a
    // timeout none of them can run later and write to the dead flag.
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, slot);
    bool done = false;
    QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
    // Queued after the click: runs once the click (and any window it opened) is over.
    QMetaObject::invokeMethod(&button, [&] { done = true; }, Qt::QueuedConnection);
    QElapsedTimer t;
    // The wait ends after five seconds at the latest between rounds of events, so a click that is
    // never delivered does not block the run.
    t.start();
    while (!done && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
  }
  // Rows recorded but not yet published to the list the window reads.
  QString pendentes() {
    return db->scalar("select count(*) from zorva_privado.inconsistencia_pendente");
  }
  QString listadas() {
    return db->scalar("select count(*) from zorva_privado.inconsistencia_contabilizacao");
  }
  // The description is 300 characters long, more than the 250 the grid shows, so that the cut can
  // be checked.
  void registra(const char* data, const char* especie) {
    ASSERT_TRUE(db->exec(QStringLiteral(
        "SELECT pkg_inconsistencia_contabil.registra_inconsistencia(1, '%1', 55, '%2', 'NF 123', "
        "repeat('x', 300))").arg(data, especie)));
  }
};

TEST_F(ErrorWindow, ADatabaseErrorFromAButtonIsShownInTheDatabasesWords) {
  ModalCloser closer;
  clickThatThrows([this] {
    data::Query q(session());
    // This name is already in the table, so the insert breaks the primary key.
    q.setSql("INSERT INTO zorva.parameters (name) VALUES ('zorva_demo')");
    q.execSql();
  });
  // An ASSERT, because the lines below index the first window and there must be one.
  ASSERT_EQ(closer.shown.size(), 1);
  EXPECT_EQ(closer.shown[0].window, QStringLiteral("F_Erro"));
  EXPECT_EQ(closer.shown[0].title, QStringLiteral("Mensagem"));
  const QString exibida = QStringLiteral(
      "Registro duplicado: já existe um registro com estes dados (restrição parameters_pkey). "
      "Chave: (name)=(zorva_demo).");
  EXPECT_EQ(closer.shown[0].memo, exibida);
  const QString tecnica = QStringLiteral(
      "duplicate key value violates unique constraint \"parameters_pkey\"\n"
      "DETAIL:  Key (name)=(zorva_demo) already exists.");
  // The window shows the translation while the server's own wording, detail line included, is kept
  // here for the technical copy.
  EXPECT_EQ(F_Erro->sMensagemTecnica, tecnica);

  const QString copia = QStringLiteral("****** Mensagem Exibida ******\n") + exibida +
                        QStringLiteral("\n\n****** Mensagem Técnica ******\n") + tecnica +
                        QStringLiteral("\n");
  EXPECT_EQ(F_Erro->InformacoesTecnicas(), copia);
  F_Erro->Copiarinformaestcnicas1Click();
  EXPECT_EQ(QApplication::clipboard()->text(), copia);
}

TEST_F(ErrorWindow, TranslatesInsideATransactionAndFallsBackToTheRawText) {
  const std::runtime_error erro("Nota fiscal sem itens");
  // The connection states in which an error may reach the window. Only the first still lets the
  // database translate it.
  enum class Estado { Transacao, SemConexao, ConexaoPerdida, TransacaoAbortada };
  const struct {
    Estado estado;
    const char* memo;
  } cases[] = {
      {Estado::Transacao, "Traduzida: Nota fiscal sem itens"},
      {Estado::TransacaoAbortada, "Nota fiscal sem itens"},
      {Estado::SemConexao, "Nota fiscal sem itens"},
      {Estado::ConexaoPerdida, "Nota fiscal sem itens"},
  };
  // The replacement just adds a prefix, so the memo shows whether the text went through the
  // database or came back raw.
  ASSERT_TRUE(db->exec("CREATE OR REPLACE FUNCTION pkg_erro.mensagem_erro(p_mensagem text) RETURNS text "
                       "LANGUAGE sql AS $$ SELECT 'Traduzida: ' || p_mensagem $$"));
  for (const auto& c : cases) {
    // Each case gets a connection of its own, because some of them leave it unusable.
    PGconn* conn = db->connect();
    session().close();
    session().adopt(conn);
    switch (c.estado) {
      case Estado::Transacao:
        // A statement fails inside a transaction the session itself started, and the translation
        // must still work afterwards.
        session().startTransaction();
        EXPECT_THROW(session().exec("SELECT 1/0"), data::DatabaseError);
        break;
      // PostgreSQL refuses every further query in a failed transaction until it is rolled back, so
      // the translation query fails too.
      case Estado::TransacaoAbortada:  // the host's own transaction, failed
        PQclear(PQexec(conn, "BEGIN"));
        PQclear(PQexec(conn, "SELECT 1/0"));
        break;
      case Estado::SemConexao:
        session().close();
        break;
      case Estado::ConexaoPerdida:
        // The server process is ended from another connection; the session still holds its
        // connection object and meets the loss when it next uses it.
        ASSERT_TRUE(db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(conn))));
        break;
    }
    {
      ModalCloser closer;
      F_Erro->Translate(nullptr, erro);
      ASSERT_EQ(closer.shown.size(), 1);
      EXPECT_EQ(closer.shown[0].memo, QString::fromUtf8(c.memo)) << int(c.estado);
      EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("Nota fiscal sem itens"));
    }
    // The transaction is ended before the session lets go of the connection, which the test opened
    // and therefore finishes itself.
    if (session().inTransaction()) session().rollback();
    session().close();
    PQfinish(conn);
  }
}

TEST_F(ErrorWindow, UnderScriptedDialogsTheWindowIsRecordedAsItsMessage) {
  ModalCloser closer;
  // While this object lives, messages are recorded in it instead of opening a window, so the
  // closer must see nothing.
  widgets::ScriptedDialogs dialogs;
  // 23502 is the SQLSTATE for a not-null violation; the column and table names in the text
  // reappear in the translated message.
  clickThatThrows([] { throw data::DatabaseError("23502", "null value in column \"nome\" of relation \"entidade\" violates not-null constraint"); });
  EXPECT_TRUE(closer.shown.isEmpty());
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
  EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Mensagem"));
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Campo obrigatório não informado: nome (tabela entidade)."));
  EXPECT_EQ(F_Erro->Memo1->toPlainText(), dialogs.messages()[0].text);
}

TEST_F(ErrorWindow, SilentAbortShowsNothing) {
  ModalCloser closer;
  widgets::ScriptedDialogs dialogs;
  // A marker value: finding it unchanged at the end shows that the handler returned without
  // storing a message.
  F_Erro->sMensagemTecnica = "anterior";
  F_Erro->Translate(nullptr, widgets::SilentAbort());
  // The same exception again, this time through the event loop and the installed handler instead
  // of a direct call.
  clickThatThrows([] { throw widgets::SilentAbort(); });
  QApplication::processEvents();
  EXPECT_TRUE(closer.shown.isEmpty());
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
}

TEST_F(ErrorWindow, OnLineAccountingErrorsListTheInconsistenciesInstead) {
  DataModule_Library->SetEmpresa(1);
  // The CTB_ONLINE marker may stand anywhere in the text; here it follows an Oracle-style error
  // prefix.
  const std::runtime_error ctb("ORA-20001: CTB_ONLINE: lançamento sem conta");
  {
    // Nothing recorded: nothing shown at all.
    ModalCloser closer;
    F_Erro->sMensagemTecnica = "anterior";
    F_Erro->Translate(nullptr, ctb);
    QApplication::processEvents();
    EXPECT_TRUE(closer.shown.isEmpty());
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
  }
  // The later date is recorded first, so that the grid's order by date differs from the order of
  // insertion.
  registra("2024-05-02 10:00", "NFE");
  registra("2024-05-01 09:00", "NFS");
  {
    ModalCloser closer;
    clickThatThrows([&] { throw ctb; });
    ASSERT_EQ(closer.shown.size(), 1);
    const Shown& s = closer.shown[0];
    EXPECT_EQ(s.window, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    EXPECT_EQ(s.title, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(s.rows, 2);
    EXPECT_EQ(s.captions, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    ASSERT_EQ(s.firstRow.size(), 6);
    EXPECT_EQ(s.firstRow[0], QStringLiteral("1"));
    EXPECT_EQ(s.firstRow[3], QStringLiteral("NFS"));  // ordered by data
    EXPECT_EQ(s.firstRow[5], QString(250, QLatin1Char('x')));
  }
  // Closing the window leaves neither pending nor published rows, so the next error starts from an
  // empty list.
  EXPECT_EQ(pendentes(), "0");
  EXPECT_EQ(listadas(), "0");
  EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));

  // The marker is case-sensitive: in lower case it is an ordinary error.
  registra("2024-05-03 08:00", "NFE");
  ModalCloser closer;
  F_Erro->Translate(nullptr, std::runtime_error("erro ctb_online"));
  ASSERT_EQ(closer.shown.size(), 1);
  EXPECT_EQ(closer.shown[0].window, QStringLiteral("F_Erro"));
  EXPECT_EQ(closer.shown[0].memo, QStringLiteral("erro ctb_online"));
  // The ordinary path does not touch the recorded inconsistencies, so the row stays pending.
  EXPECT_EQ(pendentes(), "1");
}

TEST_F(ErrorWindow, AccountingPathEmptiesTheListEvenWhenTheWindowFails) {
  registra("2024-05-02 10:00", "NFE");
  // The rows are published, then the window cannot be made (its period needs the
  // server's clock): no window, and still nothing is left behind.
  ASSERT_TRUE(db->exec("DROP FUNCTION public.sysdate() CASCADE"));
  ModalCloser closer;
  // This code is itself the exception handler, so a failure while building the window must not
  // escape from it.
  EXPECT_NO_THROW(F_Erro->Translate(nullptr, std::runtime_error("CTB_ONLINE")));
  QApplication::processEvents();
  EXPECT_TRUE(closer.shown.isEmpty());
  EXPECT_EQ(pendentes(), "0");
  EXPECT_EQ(listadas(), "0");
}

}  // namespace
