// The error window as the application's exception handler: translation by the
// database, its fall-backs, silent aborts and the on-line accounting path.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/dialogs/U_Erro.h"
#include "frame/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/reports/TextLayout.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

// Closes every modal window that comes up, remembering what it showed.
struct Shown {
  // Parts that a window does not have keep their defaults.
  QString window, memo, title;
  // Stays at -1 when the window has no grid, which tells that apart from a grid without rows.
  int rows = -1;
  QStringList captions, firstRow;
  bool printEnabled = false;
};

// A modal window holds up its caller in a nested event loop, so the test could never reach a line
// that closes it. The timer keeps firing inside that loop: it records the window and rejects it,
// which lets the caller go on. Create one before the action that may open a window.
class ModalCloser {
 public:
  ModalCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      Shown s;
      s.window = w->objectName();
      s.title = w->windowTitle();
      // Children are looked up by object name, so renaming a widget in a form leaves its fields
      // here at their defaults.
      if (auto* memo = w->findChild<QPlainTextEdit*>("Memo1")) s.memo = memo->toPlainText();
      if (auto* grid = w->findChild<QTableView*>("cxGrid1")) {
        QAbstractItemModel* m = grid->model();
        s.rows = m->rowCount();
        for (int c = 0; c < m->columnCount(); ++c) {
          s.captions << m->headerData(c, Qt::Horizontal).toString();
          // With an empty model there is no first row to read, and firstRow stays empty while the
          // captions are still collected.
          if (s.rows > 0) s.firstRow << m->data(m->index(0, c)).toString();
        }
      }
      if (auto* b = w->findChild<QToolButton*>("B_Imprime")) s.printEnabled = b->isEnabled();
      shown << s;
      // Rejecting ends the dialog at once, so it is recorded a single time. A modal window that is
      // not a QDialog would be left open and recorded again at each tick.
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
    // The button lives only in this function, so the loop below has to see the click through
    // before returning.
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, slot);
    bool done = false;
    // Queued, not called directly: a direct click would throw straight into the test and never
    // pass through the application's handler.
    QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
    // Queued after the click: runs once the click (and any window it opened) is over.
    QMetaObject::invokeMethod(
        &button, [&] { done = true; }, Qt::QueuedConnection);
    // The limit of five seconds keeps a click that never finishes from hanging the whole run; the
    // checks after the call then report what is absent.
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass delivers what the handler itself may have queued while the click was ending.
    QApplication::processEvents();
  }
  // Rows recorded but not yet published for the window.
  QString pendentes() {
    return db->scalar("select count(*) from zorva_privado.inconsistencia_pendente");
  }
  // Rows published for the window to list.
  QString listadas() {
    return db->scalar("select count(*) from zorva_privado.inconsistencia_contabilizacao");
  }
  // Records an inconsistency for company 1 with key 55. The description is 300 characters long,
  // more than the 250 the list shows, so that the cut can be checked.
  void registra(const char* data, const char* especie) {
    ASSERT_TRUE(
        db->exec(QStringLiteral("SELECT pkg_inconsistencia_contabil.registra_inconsistencia(1, "
                                "'%1', 55, '%2', 'NF 123', "
                                "repeat('x', 300))")
                     .arg(data, especie)));
  }
};

TEST_F(ErrorWindow, ADatabaseErrorFromAButtonIsShownInTheDatabasesWords) {
  // Must exist before the click, since the click does not end until its window is closed.
  ModalCloser closer;
  clickThatThrows([this] {
    data::Query q(session());
    // The name is already in the table, so the insert breaks the primary key and yields a genuine
    // server error with a detail part.
    q.setSql("INSERT INTO zorva.parameters (name) VALUES ('zorva_demo')");
    q.execSql();
  });
  // ASSERT, not EXPECT: the lines below index the list and would read past its end if no window
  // had come up.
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
  // The window shows the translation while the server's own words, with the detail on a second
  // line, are kept beside it for support.
  EXPECT_EQ(F_Erro->sMensagemTecnica, tecnica);

  const QString copia = QStringLiteral("****** Mensagem Exibida ******\n") + exibida +
                        QStringLiteral("\n\n****** Mensagem Técnica ******\n") + tecnica +
                        QStringLiteral("\n");
  EXPECT_EQ(F_Erro->InformacoesTecnicas(), copia);
  // The menu action must put the very same text on the clipboard that InformacoesTecnicas()
  // builds.
  F_Erro->Copiarinformaestcnicas1Click();
  EXPECT_EQ(QApplication::clipboard()->text(), copia);
}

TEST_F(ErrorWindow, TranslatesInsideATransactionAndFallsBackToTheRawText) {
  const std::runtime_error erro("Nota fiscal sem itens");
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
  // The prefix makes a translation visible. Without it a message that was translated and one that
  // fell back to the raw text could look alike.
  ASSERT_TRUE(
      db->exec("CREATE OR REPLACE FUNCTION pkg_erro.mensagem_erro(p_mensagem text) RETURNS text "
               "LANGUAGE sql AS $$ SELECT 'Traduzida: ' || p_mensagem $$"));
  for (const auto& c : cases) {
    // Each state gets a new connection, as most of them leave it unusable for the next case.
    PGconn* conn = db->connect();
    session().close();
    session().adopt(conn);
    switch (c.estado) {
      case Estado::Transacao:
        session().startTransaction();
        // A statement fails inside a transaction that the session manages. The translation is
        // still expected afterwards, so that failure must not leave the transaction refusing
        // further statements.
        EXPECT_THROW(session().exec("SELECT 1/0"), data::DatabaseError);
        break;
      case Estado::TransacaoAbortada:  // the host's own transaction, failed
        // Sent through libpq directly, so the session does not manage this transaction. After the
        // error the server rejects every statement until a rollback, the translation included, and
        // the raw text is shown.
        PQclear(PQexec(conn, "BEGIN"));
        PQclear(PQexec(conn, "SELECT 1/0"));
        break;
      case Estado::SemConexao:
        session().close();
        break;
      case Estado::ConexaoPerdida:
        ASSERT_TRUE(
            db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(conn))));
        break;
    }
    {
      ModalCloser closer;
      F_Erro->Translate(nullptr, erro);
      ASSERT_EQ(closer.shown.size(), 1);
      EXPECT_EQ(closer.shown[0].memo, QString::fromUtf8(c.memo)) << int(c.estado);
      // The technical message is the original text in all four states, whether or not the
      // translation worked.
      EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("Nota fiscal sem itens"));
    }
    // Covers only a transaction the session itself started; the one begun through libpq ends when
    // its connection is freed.
    if (session().inTransaction()) session().rollback();
    session().close();
    PQfinish(conn);
  }
}

TEST_F(ErrorWindow, UnderScriptedDialogsTheWindowIsRecordedAsItsMessage) {
  // Kept beside the scripted dialogs to prove that no real window came up; it would also close one
  // that did.
  ModalCloser closer;
  widgets::ScriptedDialogs dialogs;
  clickThatThrows([] {
    throw data::DatabaseError(
        "23502",
        "null value in column \"nome\" of relation \"entidade\" violates not-null constraint");
  });
  EXPECT_TRUE(closer.shown.isEmpty());
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
  EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral("Mensagem"));
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Campo obrigatório não informado: nome (tabela entidade)."));
  // The window's memo is filled even though it is not shown, so code that reads it finds the same
  // text as the recorded message.
  EXPECT_EQ(F_Erro->Memo1->toPlainText(), dialogs.messages()[0].text);
}

TEST_F(ErrorWindow, SilentAbortShowsNothing) {
  ModalCloser closer;
  widgets::ScriptedDialogs dialogs;
  // A marker value: if the handler did any of its usual work, this text would be replaced.
  F_Erro->sMensagemTecnica = "anterior";
  // Tried both by a direct call and through the event loop, since an abort can reach the handler
  // either way.
  F_Erro->Translate(nullptr, widgets::SilentAbort());
  clickThatThrows([] { throw widgets::SilentAbort(); });
  QApplication::processEvents();
  EXPECT_TRUE(closer.shown.isEmpty());
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
}

TEST_F(ErrorWindow, OnLineAccountingErrorsListTheInconsistenciesInstead) {
  DataModule_Library->SetEmpresa(1);
  // The accounting routine's own error: raised (P0001), the marker first.
  const data::DatabaseError ctb("P0001", "CTB_ONLINE: lançamento sem conta");
  {
    // Nothing recorded: nothing shown at all.
    ModalCloser closer;
    // Shows later that this path leaves the previous error's technical message alone.
    F_Erro->sMensagemTecnica = "anterior";
    F_Erro->Translate(nullptr, ctb);
    QApplication::processEvents();
    EXPECT_TRUE(closer.shown.isEmpty());
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
  }
  // The later date is recorded first, so the order seen in the window cannot come from the order
  // of insertion.
  registra("2024-05-02 10:00", "NFE");
  registra("2024-05-01 09:00", "NFS");
  {
    ModalCloser closer;
    // Thrown from a click this time, to take the route a real failure would take.
    clickThatThrows([&] { throw ctb; });
    ASSERT_EQ(closer.shown.size(), 1);
    const Shown& s = closer.shown[0];
    EXPECT_EQ(s.window, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    EXPECT_EQ(s.title, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(s.rows, 2);
    EXPECT_EQ(s.captions,
              (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    ASSERT_EQ(s.firstRow.size(), 6);
    EXPECT_EQ(s.firstRow[0], QStringLiteral("1"));
    EXPECT_EQ(s.firstRow[3], QStringLiteral("NFS"));  // ordered by data
    // Of the 300 characters recorded, the grid shows the first 250.
    EXPECT_EQ(s.firstRow[5], QString(250, QLatin1Char('x')));
    EXPECT_TRUE(s.printEnabled);
  }
  // Both tables are empty once the window is closed, so the same inconsistencies are not listed
  // again at the next error.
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
  // The ordinary path neither publishes nor deletes, so the row recorded just before is still
  // waiting.
  EXPECT_EQ(pendentes(), "1");
}

TEST_F(ErrorWindow, TheMarkerOutsideTheAccountingRoutinesErrorIsAnOrdinaryError) {
  registra("2024-05-03 08:00", "NFE");
  // A search word the user typed, echoed by the server's message.
  data::DatabaseError digitado("", "");
  try {
    // The text is bound as a value and cannot be cast to integer. The server quotes it in its
    // complaint, which puts the marker into an error that has nothing to do with accounting.
    session().exec("SELECT CAST($1 AS integer)", {data::BoundValue{QVariant("CTB_ONLINE")}});
    FAIL() << "the cast succeeded";
  } catch (const data::DatabaseError& e) {
    digitado = e;
  }
  ASSERT_TRUE(digitado.message().contains("CTB_ONLINE")) << digitado.message().toStdString();
  // The right error code, but the marker is not at the start of the message.
  const data::DatabaseError outraRotina("P0001", "Conta CTB_ONLINE não encontrada");
  // The right text, but the exception does not come from the database.
  const std::runtime_error semBanco("CTB_ONLINE: lançamento sem conta");
  // Pointers to the base class keep each object's real type. A list of std::exception values would
  // slice them, and the handler could no longer tell a database error from another.
  for (const std::exception* e : {static_cast<const std::exception*>(&digitado),
                                  static_cast<const std::exception*>(&outraRotina),
                                  static_cast<const std::exception*>(&semBanco)}) {
    SCOPED_TRACE(e->what());
    ModalCloser closer;
    F_Erro->Translate(nullptr, *e);
    ASSERT_EQ(closer.shown.size(), 1);
    EXPECT_EQ(closer.shown[0].window, QStringLiteral("F_Erro"));
    EXPECT_FALSE(closer.shown[0].memo.isEmpty());
    EXPECT_EQ(F_Erro->sMensagemTecnica, TF_Erro::MensagemTecnica(*e));
  }
  // The accounting path never ran: the pending row is still there.
  EXPECT_EQ(pendentes(), "1");
}

TEST_F(ErrorWindow, ALostConnectionShowsTheDataLayersMessageEveryTime) {
  const QString perdida = QStringLiteral("A conexão com o banco de dados foi perdida.");
  // The driver's own report travels as the detail: kept for support, never shown.
  const data::DatabaseError sintetico("08006", perdida, "server closed the connection unexpectedly",
                                      {}, data::ErrorKind::ConnectionLost);
  // Shown twice to prove that the second occurrence is not suppressed or reworded.
  for (int vez = 0; vez < 2; ++vez) {
    ModalCloser closer;
    F_Erro->Translate(nullptr, sintetico);
    ASSERT_EQ(closer.shown.size(), 1);
    EXPECT_EQ(closer.shown[0].memo, perdida) << vez;
    // The detail is added on its own line after the message, and only in the technical text, not
    // in the memo.
    EXPECT_EQ(F_Erro->sMensagemTecnica,
              perdida + "\nDETAIL:  server closed the connection unexpectedly");
  }

  // The real thing: the server ends the session; each later statement fails, and each
  // failure shows the message the data layer gave it.
  PGconn* conn = db->connect();
  session().close();
  session().adopt(conn);
  ASSERT_TRUE(db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(conn))));
  // The first statement meets a connection that was just cut, the later ones a connection known to
  // be lost. In each round the window must show the message of the error it was given; from the
  // second round on that is the fixed sentence.
  for (int vez = 0; vez < 3; ++vez) {
    SCOPED_TRACE(vez);
    try {
      session().exec("SELECT 1");
      ADD_FAILURE() << "the statement ran";
    } catch (const data::DatabaseError& e) {
      ASSERT_EQ(e.kind(), data::ErrorKind::ConnectionLost);
      ModalCloser closer;
      F_Erro->Translate(nullptr, e);
      // Each failure opens its own window. The closer is created inside the handler, so its list
      // holds this round alone.
      ASSERT_EQ(closer.shown.size(), 1);
      EXPECT_EQ(closer.shown[0].memo, e.message());
      if (vez > 0) {
        EXPECT_EQ(closer.shown[0].memo, perdida);
      }
    }
  }
  // The session lets go first; the test owns the connection and frees it.
  session().close();
  PQfinish(conn);
}

TEST_F(ErrorWindow, AccountingPathEmptiesTheListEvenWhenTheWindowFails) {
  registra("2024-05-02 10:00", "NFE");
  // The rows are published, then the window cannot be made (its period needs the
  // server's clock): no window, and still nothing is left behind.
  ASSERT_TRUE(db->exec("DROP FUNCTION public.sysdate() CASCADE"));
  ModalCloser closer;
  // The handler is the last stop for exceptions, so a failure while it builds its own window must
  // not leave it.
  EXPECT_NO_THROW(F_Erro->Translate(nullptr, data::DatabaseError("P0001", "CTB_ONLINE")));
  QApplication::processEvents();
  EXPECT_TRUE(closer.shown.isEmpty());
  // The clean-up has to run on the failing path as well, or the next accounting error would list
  // these rows again.
  EXPECT_EQ(pendentes(), "0");
  EXPECT_EQ(listadas(), "0");
}

}  // namespace

namespace {

// The inconsistency window over rows published as the accounting path publishes them.
class InconsistencyWindow : public ErrorWindow {
 protected:
  // Sets the current company, since the rows recorded below belong to company 1. The company's
  // name is stored in mixed case so that the report's capitals can be checked.
  void SetUp() override {
    ErrorWindow::SetUp();
    if (!db) return;
    DataModule_Library->SetEmpresa(1);
    ASSERT_TRUE(
        db->exec("UPDATE zorva_fis.empresa SET razao_social = 'Comércio Zorva Ltda' "
                 "WHERE codigo_empresa = 1"));
  }
  // One pending inconsistency whose description is the SQL expression `descricao`.
  void registraCom(const char* data, const char* especie, const QString& descricao) {
    // The description goes into the statement as SQL, so a plain text must bring its own quotes.
    // That lets the server build a very long description from an expression.
    ASSERT_TRUE(
        db->exec(QStringLiteral("SELECT pkg_inconsistencia_contabil.registra_inconsistencia(1, "
                                "'%1', 77, '%2', 'NF 9', %3)")
                     .arg(QLatin1String(data), QLatin1String(especie), descricao)));
  }
  // Publishes the pending rows by the package routine alone, with no error and no handler
  // involved.
  void publica() {
    ASSERT_TRUE(db->exec("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"));
  }
  // Counts from 0 in date order, the order in which the report prints its rows.
  QString descricaoDe(int i) {
    return db->scalar(
        QStringLiteral("SELECT descricao_erro FROM zorva_fis.inconsistencia_contabilizacao "
                       "ORDER BY data OFFSET %1 LIMIT 1")
            .arg(i));
  }
};

// The pointers refer into the page's own list, so they are valid only while that page exists and
// its bands are not changed.
std::vector<const reports::BandPlacement*> detalhes(const reports::Page& p) {
  std::vector<const reports::BandPlacement*> out;
  for (const auto& b : p.bands)
    if (b.kind == reports::BandKind::Detail) out.push_back(&b);
  return out;
}

TEST_F(InconsistencyWindow, ReportListsEveryRowUnderTheCompanyAndThePeriod) {
  // Words of varying length, so that the description wraps at word boundaries.
  const QString longa = QStringLiteral(
      "(SELECT string_agg('Lançamento ' || g || ' sem conta contábil de débito', '; ') "
      "FROM generate_series(1, 60) g)");
  // Recorded out of date order: by date the rows are NFS, NFE and CTE, which puts the long
  // description first in the report.
  registraCom("2024-05-02 10:00", "NFE", QStringLiteral("'Centro de custo inativo'"));
  registraCom("2024-05-01 09:00", "NFS", longa);
  registraCom("2024-05-03 08:00", "CTE", QStringLiteral("'Histórico padrão não cadastrado'"));

  // Printing needs rows: not before the list is open, nor while it is empty.
  TF_ProcessarContabilizacaoInconsistencia janela(session());
  EXPECT_FALSE(janela.B_Imprime->isEnabled());
  janela.Q_Inconsistencia->open();
  EXPECT_FALSE(janela.B_Imprime->isEnabled());
  publica();
  // Closed and opened again because the rows were published after the first opening, and an open
  // list does not show them.
  janela.Q_Inconsistencia->close();
  janela.Q_Inconsistencia->open();
  EXPECT_TRUE(janela.B_Imprime->isEnabled());

  const reports::Document doc = janela.PreparaRelatorio();
  ASSERT_EQ(doc.pageCount(), 1);
  const reports::Page& p = doc.pages[0];
  // A4 in portrait, in millimetres.
  EXPECT_EQ(p.sizeMm(), QSizeF(210, 297));
  // Taken from the server's clock and not the client's. The period starts and ends on the same
  // day.
  const QString hoje = db->scalar("SELECT to_char(sysdate(), 'DD/MM/YYYY')");
  for (const QString& t :
       {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
        QStringLiteral("COMÉRCIO ZORVA LTDA"), QStringLiteral("Período:"),
        hoje + QStringLiteral(" a ") + hoje, QStringLiteral("ZORVA - Sistemas Corporativos"),
        QStringLiteral("Emissão:")})
    EXPECT_NE(p.findText(t), nullptr) << t.toStdString();

  // One row per inconsistency, in the list's order, each with its whole description:
  // the long one's row grows to hold it, the others keep their height.
  const auto rows = detalhes(p);
  ASSERT_EQ(rows.size(), 3u);
  // The long description makes its row more than eight times as high as the usual 5.
  EXPECT_GT(rows[0]->height, 40);
  EXPECT_DOUBLE_EQ(rows[1]->height, 5);
  EXPECT_DOUBLE_EQ(rows[2]->height, 5);
  // The second row starts exactly where the grown first row ends, with neither gap nor overlap.
  EXPECT_NEAR(rows[1]->top, rows[0]->top + rows[0]->height, 1e-6);
  const char* especies[] = {"NFS", "NFE", "CTE"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[size_t(i)]->row, i);
    // Items do not know their band, so one belongs to a row when its top lies between the row's
    // top and its bottom. The bottom is excluded: an item on the border counts for the next row.
    const reports::TextItem* especie = nullptr;
    for (const reports::TextItem* t : p.itemsOf<reports::TextItem>())
      if (t->text == QLatin1String(especies[i]) && t->box.top() >= rows[size_t(i)]->top &&
          t->box.top() < rows[size_t(i)]->top + rows[size_t(i)]->height)
        especie = t;
    EXPECT_NE(especie, nullptr) << especies[i];
    const QString descricao = descricaoDe(i);
    // The wrapped text of the row, broken into its lines at blanks.
    const reports::TextItem* texto = nullptr;
    // The same search by position, this time for wrapped text, the mode in which the description
    // is set.
    for (const reports::TextItem* t : p.itemsOf<reports::TextItem>())
      if (t->mode == reports::TextMode::Wrap && t->box.top() >= rows[size_t(i)]->top &&
          t->box.top() < rows[size_t(i)]->top + rows[size_t(i)]->height)
        texto = t;
    ASSERT_NE(texto, nullptr) << i;
    // Line ends put in by wrapping are turned back into blanks. Equality then proves that no word
    // was lost, split or cut at 250 characters as in the grid.
    EXPECT_EQ(QString(texto->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), descricao) << i;
    EXPECT_GE(texto->box.top(), rows[size_t(i)]->top);
    const reports::TextLayout linhas = reports::layoutText(*texto);
    // Not clipped means that the box holds all the lines, so the row's height was worked out from
    // this same layout.
    EXPECT_FALSE(linhas.clipped) << i;
    if (i == 0) {
      // Sixty pieces of 41 or 42 characters, joined by 59 separators of two, come to 2629
      // characters. This guards the test itself: a short text would make the growth checks
      // meaningless.
      EXPECT_GT(descricao.size(), 2000);
      EXPECT_GT(linhas.lines.size(), 20u);
    }
  }
}

TEST_F(InconsistencyWindow, PrintsThroughThePrintDialog) {
  registraCom("2024-05-02 10:00", "NFE", QStringLiteral("'Centro de custo inativo'"));
  publica();
  TF_ProcessarContabilizacaoInconsistencia janela(session());
  janela.Q_Inconsistencia->open();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
  // Refusal comes first, because a file left by an accepted print would hide whether a refused one
  // had written anything.
  for (const bool confirma : {false, true}) {
    // Still -1 after the click if the dialog step was skipped.
    int paginas = -1;
    // Takes the place of the print dialog: it receives the printer and the page count, directs the
    // output to a file, and its result decides whether printing goes ahead. It refers to variables
    // of this loop round, so it is replaced before each click.
    janela.PrintSetup = [&](QPrinter& printer, int pageCount) {
      paginas = pageCount;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return confirma;
    };
    janela.B_Imprime->click();
    // The page count is known even when the user refuses, so the report is laid out before the
    // dialog is asked.
    EXPECT_EQ(paginas, 1);
    QFile f(pdf);
    ASSERT_EQ(f.exists(), confirma);
    if (!confirma) continue;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF starts with these five bytes, so the file has real output and was not merely created.
    EXPECT_TRUE(f.read(5) == "%PDF-");
  }
}

}  // namespace
