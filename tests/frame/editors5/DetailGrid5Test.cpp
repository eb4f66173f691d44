/*
 * Exercises the modal editor base TF_DetailGrid5 and the sorting by column title, over a three-row
 * table. The fixture owns one open query with cached updates, which the tests lend to an editor to
 * insert, change, view or delete a row; OnCommit is called while a delete or save can still be
 * rolled back. Opening an editor blocks until it closes, so checks on the open window sit in the
 * function given to ModalRunner::withNextModal, and checks on the outcome follow the call. Answers
 * are queued in ScriptedDialogs before the step that asks. Outcomes are compared in the query and
 * in the table.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <memory>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/bases/C_DetailGrid5.h"
#include "frame/routines/LangDispatcher.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

using widgets::MsgResult;

namespace {

// A sample editor on the base: one edit for the name, with its exit check, and a
// grid over the same rows. The base does the rest.
class TF_ItemEditor5 : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_ItemEditor5(QWidget* parent = nullptr) : TF_DetailGrid5(parent) {
    source = new widgets::DataSource(this);
    nome = new widgets::DbEdit(clientArea());
    nome->bind(source, QStringLiteral("NOME"));
    // Counts how often the edit is finished, so a test can tell once from never or twice.
    nome->onExit = [this] { ++exits; };
    nome->setFocus();  // where the window starts
    grid = new widgets::DbGrid(clientArea());
    grid->setDataSource(source);
  }
  // Connects the controls to the caller's query, as the constructor leaves the source without a
  // data set. Needed where a test relies on what the edit or grid shows; a test that sets fields
  // on the query itself can do without it. The name hides the inherited show() without arguments.
  void show(data::Query& q) { source->setDataSet(&q); }

  widgets::DataSource* source;
  widgets::DbEdit* nome;
  widgets::DbGrid* grid;
  int exits = 0;
};

// Gives each test a fresh table and an open query over it, with statements for all three kinds of
// change. The query has no ORDER BY, so tests locate a row by its id before acting on it.
class DetailGrid5Test : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec("CREATE TABLE ed5_item (id integer PRIMARY KEY, nome text NOT NULL)"));
    ASSERT_TRUE(db->exec("INSERT INTO ed5_item VALUES (1, 'um'), (2, 'dois'), (3, 'tres')"));
    q = std::make_unique<data::Query>(session());
    q->setSql("SELECT id, nome FROM ed5_item");
    // SET takes the new id and WHERE the old one, so a row whose key was changed is still found.
    upd.modifySql = {"UPDATE ed5_item SET id = :ID, nome = :NOME WHERE id = :OLD_ID"};
    upd.insertSql = {"INSERT INTO ed5_item (id, nome) VALUES (:ID, :NOME)"};
    upd.deleteSql = {"DELETE FROM ed5_item WHERE id = :OLD_ID"};
    q->setUpdateObject(&upd);
    // Posted changes wait in the query until they are applied, which lets the tests tell a posted
    // row from a written one.
    q->setCachedUpdates(true);
    q->open();
  }
  void TearDown() override {
    // The query was built on the fixture's session, so it goes before the base takes its part
    // down. After a skipped SetUp the pointer is null and the reset does nothing.
    q.reset();
    RoutinesFixture::TearDown();
  }
  void language(int l) { DataModule_Library->siLangDispatcher_Main->setActiveLanguage(l); }
  // Reads the table, not the query, so a change that is still pending does not show here.
  QString nome(int id) {
    return db->scalar(QStringLiteral("SELECT nome FROM ed5_item WHERE id = %1").arg(id));
  }
  // Returns the number as text, which is why callers compare it with strings such as "3".
  QString count() { return db->scalar("SELECT count(*) FROM ed5_item"); }

  data::UpdateSql upd;
  std::unique_ptr<data::Query> q;
};

TEST_F(DetailGrid5Test, QuestionsAndCaptionsFollowTheActiveLanguage) {
  struct Case {
    int language;
    const char* excluir;
    const char* gravar;
    const char* novo;
    const char* sair;
    const char* adiciona;
  };
  const Case cases[] = {
      {1, "Deseja excluir registro?", "Dados alterados. Deseja gravar o registro?", "&Novo",
       "&Sair", "&Adiciona"},
      {2, "Desea borrar el registro?", "Desea gravar el registro?", "&Nuevo", "&Salir", "&Añade"},
      {3, "Do you delete record?", "Do you save record?", "&New", "E&xit", "&Adds"},
  };
  TF_ItemEditor5 w;  // made before the switch: it follows the language live
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    language(c.language);
    EXPECT_EQ(w.B_Novo->text(), QString::fromUtf8(c.novo));
    EXPECT_EQ(w.Novo1->text(), QString::fromUtf8(c.novo));
    EXPECT_EQ(w.B_Sair->text(), QString::fromUtf8(c.sair));
    EXPECT_EQ(w.Sair1->text(), QString::fromUtf8(c.sair));
    EXPECT_EQ(w.Adiciona1->text(), QString::fromUtf8(c.adiciona));
    EXPECT_EQ(w.B_Grava->text(), "&Grava");  // no translation: stays Portuguese
    EXPECT_EQ(w.B_Novo->toolTip(), "Gravar e inserir um registro");

    widgets::ScriptedDialogs dlg;
    // Refuses the deletion. The second No, queued inside the modal call, refuses the save on
    // closing, so row 1 is still "um" when the next language begins.
    dlg.answer(MsgResult::No);
    q->locate("ID", 1);
    w.ExcluiRegistro(*q);
    widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*q); },
                                        [&](QDialog& d) {
                                          q->fieldByName("NOME").setValue("um novo");
                                          dlg.answer(MsgResult::No);
                                          d.close();
                                        });
    // Both questions must have come, in this order, before they are indexed: [0] from the
    // deletion, [1] from closing the editor.
    ASSERT_EQ(dlg.messages().size(), 2);
    EXPECT_EQ(dlg.messages()[0].text, QString::fromUtf8(c.excluir));
    EXPECT_EQ(dlg.messages()[0].buttons, widgets::MsgButtons::YesNo);
    EXPECT_EQ(dlg.messages()[1].text, QString::fromUtf8(c.gravar));
    EXPECT_EQ(dlg.messages()[1].buttons, widgets::MsgButtons::YesNoCancel);
    EXPECT_EQ(q->recordCount(), 3);
    EXPECT_EQ(nome(1), "um");
  }
  // The dispatcher is shared and outlives this window, so the language is put back for the tests
  // that follow.
  language(1);
}

// Without a question Retorno stands in for the answer, and only Yes deletes: No, Cancel and None
// all leave the row. With a question Retorno has no effect, as the last two cases show by giving
// the opposite answer.
TEST_F(DetailGrid5Test, DeleteWithoutAskingTakesTheCallersAnswer) {
  struct Case {
    bool pergunta;
    MsgResult retorno;
    MsgResult answer;  // of the question, when one is asked
    int questions;
    bool deleted;
  };
  const Case cases[] = {
      {false, MsgResult::Yes, MsgResult::None, 0, true},
      {false, MsgResult::No, MsgResult::None, 0, false},
      {false, MsgResult::Cancel, MsgResult::None, 0, false},
      {false, MsgResult::None, MsgResult::None, 0, false},
      {true, MsgResult::Yes, MsgResult::No, 1, false},  // the answer wins over Retorno
      {true, MsgResult::No, MsgResult::Yes, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pergunta << " " << int(c.retorno));
    TF_ItemEditor5 w;
    int hooks = 0;
    // The hook gets true for a deletion and runs before the commit, so a throw from it can still
    // undo the work. A refused deletion must not reach it.
    w.OnCommit = [&](bool deleting) {
      EXPECT_TRUE(deleting);
      EXPECT_TRUE(session().inTransaction());
      ++hooks;
    };
    widgets::ScriptedDialogs dlg;
    // An answer is queued only for the cases that ask, so none is left over in the others.
    if (c.answer != MsgResult::None) dlg.answer(c.answer);
    ASSERT_TRUE(q->locate("ID", 2));
    w.ExcluiRegistro(*q, c.pergunta, c.retorno);
    EXPECT_EQ(dlg.messages().size(), c.questions);
    EXPECT_EQ(hooks, c.deleted ? 1 : 0);
    EXPECT_EQ(count(), c.deleted ? "2" : "3");
    EXPECT_EQ(q->recordCount(), c.deleted ? 2 : 3);
    EXPECT_FALSE(q->updatesPending());
    EXPECT_FALSE(session().inTransaction());
    // Puts row 2 back so that the next case starts from three rows again. The query has already
    // dropped it from its own rows, hence the close and open below.
    if (c.deleted) {
      ASSERT_TRUE(db->exec("INSERT INTO ed5_item VALUES (2, 'dois')"));
    }
    q->close();
    q->open();
  }
}

// The deletion runs inside a transaction the caller has already started. When the hook throws, the
// deleted row must come back, but the caller's earlier update and its open transaction must
// survive.
TEST_F(DetailGrid5Test, FailedDeleteInsideOuterTransactionUndoesOnlyItself) {
  TF_ItemEditor5 w;
  w.OnCommit = [](bool) { throw std::runtime_error("hook"); };
  session().startTransaction();
  // Runs on the session itself and so belongs to the outer transaction; a full rollback by the
  // editor would lose it.
  session().exec("UPDATE ed5_item SET nome = 'tres externo' WHERE id = 3");
  q->locate("ID", 1);
  EXPECT_THROW(w.ExcluiRegistro(*q, false, MsgResult::Yes), std::runtime_error);
  ASSERT_TRUE(session().inTransaction());  // the outer one is still the caller's
  // Read through the same session, where the uncommitted update is visible. The count covers all
  // rows, while FILTER narrows max(nome) to row 3: 3 rows and "tres externo" mean that only the
  // deletion was undone.
  const data::Result r =
      session().exec("SELECT count(*), max(nome) FILTER (WHERE id = 3) FROM ed5_item");
  EXPECT_EQ(r.text(0, 0), "3");
  EXPECT_EQ(r.text(0, 1), "tres externo");
  session().rollback();
  // The query must recover too: the row is back among its three and no deletion is left pending.
  EXPECT_EQ(q->recordCount(), 3);
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_FALSE(q->updatesPending());
}

TEST_F(DetailGrid5Test, ConsultGivesEachControlItsOwnStateBack) {
  TF_ItemEditor5 w;
  // Breaks the symmetry on purpose: B_Novo is off while its menu action Novo1 stays on. Enabling
  // everything after the view would pass for the other three controls but fail for this one.
  w.B_Novo->setEnabled(false);  // a descendant's own choice
  q->locate("ID", 2);
  widgets::ModalRunner::withNextModal([&] { w.ConsultaRegistro(*q); },
                                      [&](QDialog&) {
                                        EXPECT_FALSE(w.B_Grava->isEnabled());
                                        EXPECT_FALSE(w.B_Novo->isEnabled());
                                        EXPECT_FALSE(w.Grava1->isEnabled());
                                        EXPECT_FALSE(w.Novo1->isEnabled());
                                        // Viewing does not start an edit, unlike AlteraRegistro,
                                        // which leaves the row in the Edit state.
                                        EXPECT_EQ(q->state(), data::DataSetState::Browse);
                                      });
  EXPECT_FALSE(w.B_Novo->isEnabled());
  EXPECT_TRUE(w.B_Grava->isEnabled());
  EXPECT_TRUE(w.Grava1->isEnabled());
  EXPECT_TRUE(w.Novo1->isEnabled());
}

TEST_F(DetailGrid5Test, SavingFinishesTheFocusedEditOnceBeforeThePost) {
  // Grava itself leaves the focused edit alone: its callers finish it first.
  TF_ItemEditor5 w;
  w.show(*q);
  widgets::ScriptedDialogs dlg;
  q->locate("ID", 1);
  widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*q); },
                                      [&](QDialog&) {
                                        // Stands in for a user typing: setText alone does not emit
                                        // textEdited, which Qt keeps for user input, so the signal
                                        // is sent by hand.
                                        auto type = [&](const QString& text) {
                                          w.nome->setFocus();
                                          w.nome->setText(text);
                                          emit w.nome->textEdited(text);
                                        };
                                        type("um digitado");
                                        // Drops any exits counted while the window opened and the
                                        // focus moved, so the counts below belong to the saves
                                        // alone.
                                        w.exits = 0;
                                        w.Grava();
                                        EXPECT_EQ(w.exits, 0);
                                        EXPECT_EQ(nome(1),
                                                  "um");  // the typed text was still in the edit
                                        // The direct save is over, so the row is put back into
                                        // editing before the text is typed again.
                                        w.Altera();
                                        type("um digitado");
                                        // The button finishes the edit and then saves: exits goes
                                        // from 0 to exactly 1, and "um digitado" reaches the
                                        // table.
                                        w.B_Grava->click();
                                        EXPECT_EQ(w.exits, 1);
                                      });
  EXPECT_EQ(nome(1), "um digitado");
  EXPECT_TRUE(dlg.messages().isEmpty());
  EXPECT_FALSE(q->updatesPending());
}

// An editor whose show logic numbers a new row.
class TF_ItemNumerado5 : public TF_ItemEditor5 {
  Q_OBJECT
 public:
  int shows = 0;
  int nextId = 20;

 protected:
  // Runs when the window opens and again when B_Novo starts another row, so both new rows get a
  // number: 20, then 21. The state check keeps an existing row from being renumbered, and the test
  // of MainTable covers an editor without a table.
  void FormShow() override {
    TF_ItemEditor5::FormShow();
    ++shows;
    if (MainTable && MainTable->state() == data::DataSetState::Insert)
      MainTable->fieldByName("ID").setValue(nextId++);
  }
};

TEST_F(DetailGrid5Test, SaveAndNewThenCloseQuestionOnTheUntouchedRow) {
  TF_ItemNumerado5 w;
  w.show(*q);
  widgets::ScriptedDialogs dlg;
  dlg.answer(MsgResult::No);  // the last new row is discarded on closing
  widgets::ModalRunner::withNextModal([&] { w.NovoRegistro(*q); },
                                      [&](QDialog&) {
                                        // Row 20 gets its name and B_Novo saves it, staying in the
                                        // same window with row 21 in the Insert state. The
                                        // function then returns without saving, so closing asks
                                        // about row 21 and takes the queued No.
                                        q->fieldByName("NOME").setValue("vinte");
                                        w.B_Novo->click();
                                        EXPECT_EQ(w.shows, 2);
                                        EXPECT_EQ(q->state(), data::DataSetState::Insert);
                                        EXPECT_EQ(q->fieldByName("ID").asString(), "21");
                                      });
  EXPECT_EQ(nome(20), "vinte");
  // Three rows at the start plus row 20; row 21 never reached the table.
  EXPECT_EQ(count(), "4");
  EXPECT_EQ(q->state(), data::DataSetState::Browse);
}

TEST_F(DetailGrid5Test, FailedSaveOnClosingKeepsTheWindowOpen) {
  TF_ItemEditor5 w;
  int calls = 0;
  // Fails the first save only, so the second attempt in the same window can succeed.
  w.OnCommit = [&](bool) {
    if (++calls == 1) throw std::runtime_error("hook");
  };
  widgets::ScriptedDialogs dlg;
  q->locate("ID", 3);
  // Noted while the dialog is open, since after the modal call the window is closed in any case.
  bool openAfterFailure = false;
  widgets::ModalRunner::withNextModal(
      [&] { w.AlteraRegistro(*q); },
      [&](QDialog& d) {
        q->fieldByName("NOME").setValue("tres novo");
        dlg.answer(MsgResult::Yes);
        // Answering Yes saves, the hook throws, and the close is called off.
        d.close();
        QApplication::processEvents();  // the failure reaches the error handler
        openAfterFailure = d.isVisible();
        // The row is in editing again with its new value and the transaction is gone, so the user
        // can correct the cause and try once more.
        EXPECT_EQ(q->state(), data::DataSetState::Edit);
        EXPECT_FALSE(session().inTransaction());
        // The second close asks again and needs an answer of its own.
        dlg.answer(MsgResult::Yes);
        d.close();
      });
  EXPECT_TRUE(openAfterFailure);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(nome(3), "tres novo");
  int questions = 0, errors = 0;
  // The error is recorded in the same list as the questions, so they are told apart by icon: two
  // questions, one for each close, and one error from the failed save.
  for (const widgets::ShownMessage& m : dlg.messages()) {
    questions += m.icon == widgets::MsgIcon::Confirmation;
    errors += m.icon == widgets::MsgIcon::Error;
  }
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(errors, 1);
}

// "No" to the close question undoes this editor's row only; the caller's pending
// change on another row stays.
TEST_F(DetailGrid5Test, CloseAnsweredNoRevertsOnlyTheEditorsRow) {
  // The caller's own change: posted in the query but not applied, so it is pending when the editor
  // opens on row 1.
  ASSERT_TRUE(q->locate("ID", 3));
  q->edit();
  q->fieldByName("NOME").setValue("tres do chamador");
  q->post();
  TF_ItemEditor5 w;
  w.OnCommit = [](bool) { throw std::runtime_error("hook"); };
  widgets::ScriptedDialogs dlg;
  q->locate("ID", 1);
  widgets::ModalRunner::withNextModal(
      [&] { w.AlteraRegistro(*q); },
      [&](QDialog& d) {
        q->fieldByName("NOME").setValue("do editor");
        // After the rollback row 1 still carries "do editor" in the query, so the No below has
        // something to revert.
        EXPECT_THROW(w.Grava(), std::runtime_error);  // the row was posted, then rolled back
        dlg.answer(MsgResult::No);
        d.close();
        EXPECT_FALSE(d.isVisible());
      });
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_EQ(q->fieldByName("NOME").asString(), "um");
  // Row 1 is back to Unmodified while row 3 stays Modified; cancelling all cached updates would
  // have lost the caller's change as well.
  EXPECT_EQ(q->updateStatus(), data::UpdateStatus::Unmodified);
  ASSERT_TRUE(q->locate("ID", 3));
  EXPECT_EQ(q->fieldByName("NOME").asString(), "tres do chamador");
  EXPECT_EQ(q->updateStatus(), data::UpdateStatus::Modified);
  EXPECT_EQ(nome(1), "um");
}

// A save checks what the screen shows: a value typed into a control that the focus
// left without telling it (moved by code, in a window that is not the active one)
// is written before the save, after a refusal as well.
TEST_F(DetailGrid5Test, AValueTypedOnScreenIsWhatEachSaveChecks) {
  // Refuses one name, showing its own message before the abort. The abort adds no second message,
  // which the final count of one confirms. The handler sits on the fixture's query, which is made
  // anew for each test.
  q->beforePost = [](data::DataSet& ds) {
    if (ds.fieldByName("NOME").asString() == "recusado") {
      widgets::Dialogs::error(QStringLiteral("Nome recusado"));
      throw widgets::SilentAbort();
    }
  };
  TF_ItemEditor5 w;
  w.show(*q);
  widgets::ScriptedDialogs dlg;
  q->locate("ID", 1);
  bool refused = false;
  widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*q); },
                                      [&](QDialog& d) {
                                        auto type = [&](const QString& text) {
                                          w.nome->setFocus();
                                          w.nome->setText(text);
                                          emit w.nome->textEdited(text);
                                          // Moves the focus off the edit by code, the case in
                                          // which the control may not learn that it was left.
                                          w.grid->setFocus();
                                        };
                                        type("recusado");
                                        w.B_Grava->click();
                                        // Both must hold right after the first click: the window
                                        // is still open and the refusal was shown once.
                                        refused = d.isVisible() && dlg.messages().size() == 1;
                                        EXPECT_EQ(q->state(), data::DataSetState::Edit);
                                        // Typed into the same open window; if the save took the
                                        // earlier value, "recusado" would be refused a second
                                        // time.
                                        type("aceito");
                                        w.B_Grava->click();
                                        EXPECT_FALSE(d.isVisible());
                                      });
  EXPECT_TRUE(refused);
  EXPECT_EQ(nome(1), "aceito");
  ASSERT_EQ(dlg.messages().size(), 1);
  EXPECT_EQ(dlg.messages()[0].text, "Nome recusado");
}

// Opens one editor object twice, first with updates denied and then with the right restored. The
// second opening must carry nothing over from the first: not the disabled controls, the read-only
// grid or the moved focus.
TEST_F(DetailGrid5Test, ViewOnlyOpeningThenStartsOnItsFirstControlAgain) {
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva.usuario_form_direito (usuario, form, no_update) "
               "VALUES (upper(session_user::text), 'TF_ITEMEDITOR5', 1)"));
  TF_ItemEditor5 w;
  w.show(*q);
  widgets::ScriptedDialogs dlg;
  q->locate("ID", 1);
  widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*q); },
                                      [&](QDialog&) {
                                        EXPECT_TRUE(w.NO_Update);
                                        EXPECT_FALSE(w.B_Grava->isEnabled());
                                        EXPECT_FALSE(w.Novo1->isEnabled());
                                        EXPECT_FALSE(w.Exclui1->isEnabled());
                                        // Leaving must stay possible when saving, inserting and
                                        // deleting are all switched off.
                                        EXPECT_TRUE(w.B_Sair->isEnabled());
                                        EXPECT_TRUE(w.Sair1->isEnabled());
                                        EXPECT_TRUE(w.grid->readOnly());
                                        EXPECT_EQ(w.FirstTabField, w.nome);
                                        // Changes the field behind the controls. In a view-only
                                        // window this is dropped on closing without a question, so
                                        // the row reads "um" again below.
                                        q->fieldByName("NOME").setValue("typed");
                                        // Leaves the focus away from the first control, so the
                                        // check in the second opening proves that it was moved
                                        // back to nome.
                                        w.grid->setFocus();
                                      });
  EXPECT_TRUE(dlg.messages().isEmpty());
  EXPECT_EQ(q->fieldByName("NOME").asString(), "um");
  // Done between the openings: the same window object must take up the new rights the next time it
  // opens.
  ASSERT_TRUE(db->exec("DELETE FROM zorva.usuario_form_direito WHERE form = 'TF_ITEMEDITOR5'"));
  widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*q); },
                                      [&](QDialog&) {
                                        EXPECT_EQ(w.savedObjectsCount(), 0);
                                        EXPECT_TRUE(w.B_Grava->isEnabled());
                                        EXPECT_TRUE(w.Exclui1->isEnabled());
                                        EXPECT_FALSE(w.grid->readOnly());
                                        EXPECT_EQ(w.focusWidget(), w.nome);
                                      });
  EXPECT_EQ(nome(1), "um");
}

// Checks the pure line editing behind a title click, without a database. The function takes the
// statement as lines and returns it with markers and a new ORDER BY at the end; the flag decides
// whether a WHERE marker already present is repeated.
TEST(OrdenaLinhasPorTitulo, MarkerLinesOfATitleClick) {
  const QString W = "/* Clausula WHERE */", O = "/* Clausula ORDER BY */";
  struct Case {
    QStringList sql;
    bool whereOnlyWhenAbsent;
    QStringList expected;
  };
  // Once an ORDER BY marker is found, everything from the last one on is replaced and no WHERE
  // marker is added, even with the flag false. In the sixth case the old ordering and its separate
  // "DESC" line go, while the first marker and "x" stay.
  const Case cases[] = {
      // No marker: the WHERE marker comes first.
      {{"SELECT a FROM t"}, false, {"SELECT a FROM t", W, O, "ORDER BY \"nome\""}},
      {{"SELECT a FROM t"}, true, {"SELECT a FROM t", W, O, "ORDER BY \"nome\""}},
      // A WHERE marker already there: always appended again, or kept single.
      {{"SELECT a FROM t", W, "WHERE a = 1"},
       false,
       {"SELECT a FROM t", W, "WHERE a = 1", W, O, "ORDER BY \"nome\""}},
      {{"SELECT a FROM t", W, "WHERE a = 1"},
       true,
       {"SELECT a FROM t", W, "WHERE a = 1", O, "ORDER BY \"nome\""}},
      // An earlier ordering is cut at its last marker.
      {{"SELECT a FROM t", W, O, "ORDER BY \"id\""},
       false,
       {"SELECT a FROM t", W, O, "ORDER BY \"nome\""}},
      {{"SELECT a FROM t", O, "x", O, "ORDER BY \"id\"", "DESC"},
       false,
       {"SELECT a FROM t", O, "x", O, "ORDER BY \"nome\""}},
      // A marker on the first line does not count.
      {{"SELECT a FROM t " + O}, true, {"SELECT a FROM t " + O, W, O, "ORDER BY \"nome\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.join(" | ").toStdString());
    // The direction is appended as given, so the empty one leaves the quoted name last, and " ASC"
    // has to bring its own space.
    EXPECT_EQ(frame::OrdenaLinhasPorTitulo(c.sql, "nome", QString(), c.whereOnlyWhenAbsent),
              c.expected);
  }
  // The name is quoted as an identifier.
  EXPECT_EQ(frame::OrdenaLinhasPorTitulo({"SELECT 1"}, "a\"b", " ASC", false).last(),
            "ORDER BY \"a\"\"b\" ASC");
}

TEST_F(DetailGrid5Test, TitleClicksOrderAscendingWithOneMarker) {
  TF_ItemEditor5 w;
  w.show(*q);
  w.CliqueTitulo(w.grid, "nome");
  EXPECT_EQ(q->sql(), QStringList({"SELECT id, nome FROM ed5_item", "/* Clausula WHERE */",
                                   "/* Clausula ORDER BY */", "ORDER BY \"nome\""}));
  // By name the rows run dois, tres, um, so "dois" comes first although its id is 2.
  q->first();
  EXPECT_EQ(q->fieldByName("NOME").asString(), "dois");
  // Repeated clicks on one title keep the same ascending order, unlike the list window, which
  // alternates.
  for (int i = 0; i < 2; ++i) w.CliqueTitulo(w.grid, "nome");  // no alternation
  w.CliqueTitulo(w.grid, "id");
  // Four clicks still leave one marker of each kind: later clicks cut at the ORDER BY marker of
  // the first instead of adding to it.
  EXPECT_EQ(q->sqlText().count("/* Clausula ORDER BY */"), 1);
  EXPECT_EQ(q->sqlText().count("/* Clausula WHERE */"), 1);
  EXPECT_TRUE(q->sqlText().endsWith("ORDER BY \"id\""));
  q->first();
  EXPECT_EQ(q->fieldByName("ID").asString(), "1");
  // A name that is not a column of the query changes nothing.
  const QString before = q->sqlText();
  w.CliqueTitulo(w.grid, "nome; DROP TABLE ed5_item");
  EXPECT_EQ(q->sqlText(), before);
  EXPECT_TRUE(q->active());
}

}  // namespace

#include "DetailGrid5Test.moc"
