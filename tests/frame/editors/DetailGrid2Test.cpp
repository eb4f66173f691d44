/*
 * Exercises the record editor base against a PostgreSQL table, through a query that caches its
 * updates. An edit first lives in the query's row, is posted to the cache, and is written by a
 * save or delete inside a transaction in which OnCommit runs before the commit. The tests break
 * this path at different points (an answer, beforePost, OnCommit) and then compare the stored
 * rows, the cached rows and the dataset state. A recurring rule is that the editor undoes its own
 * row only and leaves the caller's other pending changes alone. Modal openings block, so their
 * checks run in a script handed to ModalRunner.
 */
#include <gtest/gtest.h>

#include <QToolButton>
#include <memory>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "frame/bases/C_DetailGrid2.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

using widgets::MsgResult;

namespace {

// A small editor on the base: a grid over a child list and nothing else.
class TF_EditorTeste : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  // The parents are the only link between these two objects and the base: nothing registers them,
  // yet the view-only test expects the base to make both read-only. The parents also free them.
  explicit TF_EditorTeste(QWidget* parent = nullptr) : TF_DetailGrid2(parent) {
    grid = new widgets::DbGrid(clientArea());
    source = new widgets::DataSource(this);
  }
  widgets::DbGrid* grid;
  widgets::DataSource* source;
};

class DetailGrid2Test : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // A skip in the base SetUp only ends that function, so without this check the lines below
    // would run with no database to use.
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec("CREATE TABLE ed_item (id integer PRIMARY KEY, nome text NOT NULL)"));
    ASSERT_TRUE(db->exec("INSERT INTO ed_item VALUES (1, 'um'), (2, 'dois'), (3, 'tres')"));
    q = std::make_unique<data::Query>(session());
    q->setSql("SELECT id, nome FROM ed_item ORDER BY id");
    // The old key finds the row and the new key is written, so an edit that changes the id still
    // hits the right record.
    upd.modifySql = {"UPDATE ed_item SET id = :ID, nome = :NOME WHERE id = :OLD_ID"};
    upd.insertSql = {"INSERT INTO ed_item (id, nome) VALUES (:ID, :NOME)"};
    upd.deleteSql = {"DELETE FROM ed_item WHERE id = :OLD_ID"};
    q->setUpdateObject(&upd);
    // From here on post only marks a row as pending in memory; the three statements above run when
    // the updates are applied.
    q->setCachedUpdates(true);
    q->open();
  }
  void TearDown() override {
    // The query was built on the fixture's session, so it goes before the base takes the fixture
    // down.
    q.reset();
    RoutinesFixture::TearDown();
  }
  // Reads the table itself and not the query's cache, so a test can tell a stored value from one
  // that is only pending.
  QString nome(int id) {
    return db->scalar(QStringLiteral("SELECT nome FROM ed_item WHERE id = %1").arg(id));
  }
  QString count() { return db->scalar("SELECT count(*) FROM ed_item"); }

  // Declared before the query, which is given its address, so that it is destroyed after it.
  data::UpdateSql upd;
  std::unique_ptr<data::Query> q;
};

TEST_F(DetailGrid2Test, DeleteAnsweredNoChangesNothingAndOpensNoTransaction) {
  // Cancel has to behave exactly like No. Each pass leaves all three rows in place, so the second
  // starts from the same data.
  for (MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
    TF_EditorTeste w;
    widgets::ScriptedDialogs dlg;
    dlg.answer(answer);
    // The delete works on the current row, so the position is set first.
    q->locate("ID", 2);
    w.ExcluiRegistro(*q);
    ASSERT_EQ(dlg.messages().size(), 1);
    EXPECT_EQ(dlg.messages()[0].text, "Deseja excluir registro?");
    EXPECT_FALSE(session().inTransaction());
    EXPECT_EQ(q->recordCount(), 3);
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(count(), "3");
  }
}

TEST_F(DetailGrid2Test, DeleteAnsweredYesWritesAndCommits) {
  TF_EditorTeste w;
  // Takes over the hook's argument, so true at the end proves both that the hook ran and that it
  // was told of a deletion.
  bool hook = false;
  w.OnCommit = [&](bool deleting) {
    hook = deleting;
    // The hook runs before the commit, so a failure in it can still undo the delete.
    EXPECT_TRUE(session().inTransaction());
  };
  widgets::ScriptedDialogs dlg;
  dlg.answer(MsgResult::Yes);
  q->locate("ID", 2);
  w.ExcluiRegistro(*q);
  EXPECT_TRUE(hook);
  EXPECT_FALSE(session().inTransaction());
  EXPECT_FALSE(q->updatesPending());
  EXPECT_EQ(q->recordCount(), 2);
  EXPECT_EQ(count(), "2");
}

TEST_F(DetailGrid2Test, FailedDeleteRestoresOnlyThatRowAndKeepsOtherChanges) {
  TF_EditorTeste w;
  // Throws while the delete's transaction is open, so the delete has to be undone both in the
  // table and in the cache.
  w.OnCommit = [](bool) { throw std::runtime_error("hook"); };
  // A pending change of the caller on another row.
  q->locate("ID", 1);
  q->edit();
  q->fieldByName("NOME").setValue("um alterado");
  q->post();
  q->locate("ID", 3);
  widgets::ScriptedDialogs dlg;
  dlg.answer(MsgResult::Yes);
  EXPECT_THROW(w.ExcluiRegistro(*q), std::runtime_error);
  EXPECT_FALSE(session().inTransaction());
  EXPECT_EQ(count(), "3");
  EXPECT_EQ(nome(1), "um");  // rolled back
  EXPECT_EQ(q->recordCount(), 3);
  // The deleted row must be back in the cache with its values, not just in the table.
  ASSERT_TRUE(q->locate("ID", 3));
  EXPECT_EQ(q->fieldByName("NOME").asString(), "tres");
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_EQ(q->fieldByName("NOME").asString(), "um alterado");
  // Dropping all cached updates would also bring row 3 back, but it would lose the caller's change
  // to row 1; this and the text above rule that out.
  EXPECT_TRUE(q->updatesPending());
}

TEST_F(DetailGrid2Test, BeforePostAbortLeavesRowInEditAndNothingWritten) {
  TF_EditorTeste w;
  // Altera and Grava are called without a modal opening here, so the table they work on is set by
  // hand.
  w.MainTable = q.get();
  // Stops the save before the row is posted, hence the Edit state, the typed text still in the
  // field and no transaction left open.
  q->beforePost = [](data::DataSet&) { throw widgets::SilentAbort(); };
  q->locate("ID", 2);
  w.Altera();
  q->fieldByName("NOME").setValue("dois novo");
  EXPECT_THROW(w.Grava(), widgets::SilentAbort);
  EXPECT_EQ(q->state(), data::DataSetState::Edit);
  EXPECT_EQ(q->fieldByName("NOME").asString(), "dois novo");
  EXPECT_FALSE(session().inTransaction());
  EXPECT_EQ(nome(2), "dois");
  // Fixed validation: the same input saves.
  q->beforePost = nullptr;
  w.Grava();
  EXPECT_EQ(q->state(), data::DataSetState::Browse);
  EXPECT_EQ(nome(2), "dois novo");
  EXPECT_FALSE(q->updatesPending());
}

TEST_F(DetailGrid2Test, ThrowingCommitHookRollsBackAndNextSaveReapplies) {
  TF_EditorTeste w;
  w.MainTable = q.get();
  int calls = 0;
  w.OnCommit = [&](bool deleting) {
    EXPECT_FALSE(deleting);
    // Only the first save fails, so the second runs the same path to its end.
    if (++calls == 1) throw std::runtime_error("hook");
  };
  w.Novo();
  q->fieldByName("ID").setValue(10);
  q->fieldByName("NOME").setValue("dez");
  EXPECT_THROW(w.Grava(), std::runtime_error);
  EXPECT_FALSE(session().inTransaction());
  EXPECT_EQ(count(), "3");
  // Either state will do; what counts is that the row is open for typing again after the rollback.
  EXPECT_TRUE(q->state() == data::DataSetState::Edit || q->state() == data::DataSetState::Insert);
  // The rollback removed the inserted row from the table, so this save must send the INSERT again.
  // Had the first attempt left the row marked as applied, nothing would be written and id 10 would
  // be missing.
  w.Grava();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(nome(10), "dez");
  EXPECT_FALSE(q->updatesPending());
}

TEST_F(DetailGrid2Test, SaveInsideOuterTransactionUsesSavepointAndLeavesItOpen) {
  struct Case {
    bool hookFails;
    QString expectedInOuter;
  };
  for (const Case& c : {Case{false, "dois novo"}, Case{true, "dois"}}) {
    TF_EditorTeste w;
    w.MainTable = q.get();
    if (c.hookFails) w.OnCommit = [](bool) { throw std::runtime_error("hook"); };
    // This transaction belongs to the test, not to the editor, so Grava may neither commit it nor
    // roll it back as a whole.
    session().startTransaction();
    // Tells the two kinds of undo apart: going back to a savepoint keeps this change, while a full
    // rollback would show "tres" again.
    session().exec("UPDATE ed_item SET nome = 'tres externo' WHERE id = 3");
    q->locate("ID", 2);
    w.Altera();
    q->fieldByName("NOME").setValue("dois novo");
    if (c.hookFails)
      EXPECT_THROW(w.Grava(), std::runtime_error);
    else
      w.Grava();
    ASSERT_TRUE(session().inTransaction());
    // Read through the session itself, because uncommitted changes are visible only inside their
    // own transaction.
    const data::Result r =
        session().exec("SELECT nome FROM ed_item WHERE id IN (2, 3) ORDER BY id");
    EXPECT_EQ(r.text(0, 0), c.expectedInOuter);
    EXPECT_EQ(r.text(1, 0), "tres externo");
    session().rollback();
    // A failed save leaves the row open, so that edit is cancelled before the cache is dropped.
    // Reopening is needed as well: the session's rollback changes the table, not the rows the
    // query already holds, and the next case must start from "dois".
    if (q->state() != data::DataSetState::Browse) q->cancel();
    q->cancelUpdates();
    q->close();
    q->open();
  }
}

TEST_F(DetailGrid2Test, CloseQuestionYesNoCancel) {
  struct Case {
    MsgResult answer;
    bool closed;
    QString stored;
  };
  for (const Case& c : {Case{MsgResult::Cancel, false, "um"}, Case{MsgResult::No, true, "um"},
                        Case{MsgResult::Yes, true, "um novo"}}) {
    TF_EditorTeste w;
    widgets::ScriptedDialogs dlg;
    bool closedByScript = false;
    q->locate("ID", 1);
    // The first function opens the editor and returns only once it has closed; the second runs
    // meanwhile, with the open window as its argument.
    widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*q); },
                                        [&](QDialog& d) {
                                          q->fieldByName("NOME").setValue("um novo");
                                          dlg.answer(c.answer);
                                          // Closing with a changed field raises the question,
                                          // which takes the answer queued just before. Cancel
                                          // keeps the window open; the other two let it go.
                                          d.close();
                                          closedByScript = !d.isVisible();
                                          if (!closedByScript) {
                                            // After Cancel the window still has to close for
                                            // AlteraRegistro to return, and that raises the
                                            // question again. The No queued here answers it and
                                            // drops the change, so the stored name stays "um".
                                            dlg.answer(MsgResult::No);
                                          }
                                        });
    EXPECT_EQ(closedByScript, c.closed);
    // The Cancel case asks twice, so only a minimum is checked.
    ASSERT_GE(dlg.messages().size(), 1);
    EXPECT_EQ(dlg.messages()[0].text, "Dados alterados. Deseja gravar o registro?");
    EXPECT_EQ(q->state(), data::DataSetState::Browse);
    EXPECT_EQ(nome(1), c.stored);
    EXPECT_FALSE(q->updatesPending());
    // The Yes case stored "um novo"; the old name is put back and read again for whatever follows.
    db->exec("UPDATE ed_item SET nome = 'um' WHERE id = 1");
    q->close();
    q->open();
  }
}

// "No" to the close question undoes this editor's row only: the caller's pending
// change on another row stays, also after a failed save that had posted the row.
TEST_F(DetailGrid2Test, CloseAnsweredNoRevertsOnlyTheEditorsRow) {
  struct Case {
    bool novo;        // a new row (else a change of row 1)
    bool failedSave;  // a save failed first, after the row was posted
  };
  for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.novo) + std::to_string(c.failedSave));
    ASSERT_TRUE(q->locate("ID", 3));
    q->edit();
    q->fieldByName("NOME").setValue("tres do chamador");
    q->post();
    TF_EditorTeste w;
    // Fails every save, so a row can reach the table only for as long as the transaction lasts. In
    // the cases that call Grava the row has then already been posted, and cancelling the open edit
    // alone would not be enough to undo it.
    w.OnCommit = [](bool) { throw std::runtime_error("hook"); };
    widgets::ScriptedDialogs dlg;
    q->locate("ID", 1);
    widgets::ModalRunner::withNextModal([&] { c.novo ? w.NovoRegistro(*q) : w.AlteraRegistro(*q); },
                                        [&](QDialog& d) {
                                          if (c.novo) q->fieldByName("ID").setValue(30);
                                          q->fieldByName("NOME").setValue("do editor");
                                          if (c.failedSave) {
                                            EXPECT_THROW(w.Grava(), std::runtime_error);
                                          }
                                          dlg.answer(MsgResult::No);
                                          d.close();
                                          EXPECT_FALSE(d.isVisible());
                                        });
    EXPECT_EQ(q->state(), data::DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 3);
    // The new row must leave the cache altogether, not stay behind as a pending insert.
    EXPECT_FALSE(q->locate("ID", 30));
    ASSERT_TRUE(q->locate("ID", 1));
    EXPECT_EQ(q->fieldByName("NOME").asString(), "um");
    // The old text alone would not do: a row still marked as changed would be written again with
    // the next apply.
    EXPECT_EQ(q->updateStatus(), data::UpdateStatus::Unmodified);
    ASSERT_TRUE(q->locate("ID", 3));
    EXPECT_EQ(q->fieldByName("NOME").asString(), "tres do chamador");
    EXPECT_EQ(q->updateStatus(), data::UpdateStatus::Modified);
    EXPECT_EQ(count(), "3");
    EXPECT_EQ(nome(1), "um");
    // Drops the caller's change to row 3, so each case starts with nothing pending.
    q->cancelUpdates();
  }
}

TEST_F(DetailGrid2Test, ViewOnlyDisablesControlsAndNextEntryRestoresThem) {
  // The right is looked up by user and by the form's class name, both in capitals here; no_update
  // = 1 takes away the right to change records.
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva.usuario_form_direito (usuario, form, no_update) "
               "VALUES (upper(session_user::text), 'TF_EDITORTESTE', 1)"));
  TF_EditorTeste w;
  w.B_Novo->setEnabled(false);  // a state of its own that must come back
  widgets::ScriptedDialogs dlg;
  q->locate("ID", 1);
  // The second opening checks that the disabled state left by the first is not taken for the
  // controls' own. If it were, B_Grava would stay disabled once the right is back.
  for (int opening = 0; opening < 2; ++opening) {
    widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*q); },
                                        [&](QDialog&) {
                                          EXPECT_TRUE(w.NO_Update);
                                          EXPECT_FALSE(w.B_Grava->isEnabled());
                                          EXPECT_FALSE(w.Grava1->isEnabled());
                                          EXPECT_FALSE(w.Novo1->isEnabled());
                                          EXPECT_TRUE(w.B_Sair->isEnabled());
                                          EXPECT_TRUE(w.Sair1->isEnabled());
                                          EXPECT_TRUE(w.grid->readOnly());
                                          EXPECT_TRUE(w.source->readOnly());
                                          // Set in code, past the read-only controls, to show that
                                          // closing discards even such a change without asking.
                                          q->fieldByName("NOME").setValue("typed");
                                        });
    EXPECT_TRUE(dlg.messages().isEmpty());  // no question without the update right
    EXPECT_EQ(q->fieldByName("NOME").asString(), "um");
    EXPECT_EQ(nome(1), "um");
  }
  // With the row gone the same window object must work normally again at its next opening.
  ASSERT_TRUE(db->exec("DELETE FROM zorva.usuario_form_direito WHERE form = 'TF_EDITORTESTE'"));
  dlg.answer(MsgResult::No);  // the new row is discarded on closing
  widgets::ModalRunner::withNextModal([&] { w.NovoRegistro(*q); },
                                      [&](QDialog&) {
                                        EXPECT_FALSE(w.NO_Update);
                                        // Nothing is left to restore once the controls have their
                                        // own states back.
                                        EXPECT_EQ(w.savedObjectsCount(), 0);
                                        EXPECT_TRUE(w.B_Grava->isEnabled());
                                        EXPECT_TRUE(w.Grava1->isEnabled());
                                        // Was disabled before the first opening, so restoring
                                        // means disabled, not simply enabled.
                                        EXPECT_FALSE(w.B_Novo->isEnabled());
                                        EXPECT_FALSE(w.grid->readOnly());
                                        EXPECT_FALSE(w.source->readOnly());
                                        EXPECT_EQ(q->state(), data::DataSetState::Insert);
                                      });
  EXPECT_EQ(q->state(), data::DataSetState::Browse);
  EXPECT_EQ(count(), "3");
}

// An editor whose show logic fills the new row's key.
class TF_EditorNumerado : public TF_EditorTeste {
  Q_OBJECT
 public:
  int shows = 0;
  int nextId = 20;

 protected:
  void FormShow() override {
    TF_EditorTeste::FormShow();
    ++shows;
    // Only a new row gets a number; a row opened for a change keeps its key. The counter moves
    // with each new row, giving 20 and then 21.
    if (MainTable && MainTable->state() == data::DataSetState::Insert)
      MainTable->fieldByName("ID").setValue(nextId++);
  }
};

TEST_F(DetailGrid2Test, SaveAndNewRunsShowLogicForTheNewRow) {
  TF_EditorNumerado w;
  widgets::ScriptedDialogs dlg;
  dlg.answer(MsgResult::No);  // the last, untouched new row is discarded
  widgets::ModalRunner::withNextModal([&] { w.NovoRegistro(*q); },
                                      [&](QDialog&) {
                                        q->fieldByName("NOME").setValue("vinte");
                                        // Saves the row with id 20 and starts the next one in the
                                        // same window. The show logic must run again for it, or
                                        // the second row would have no key: two shows, id 21.
                                        w.B_Novo->click();
                                        EXPECT_EQ(w.shows, 2);
                                        EXPECT_EQ(q->state(), data::DataSetState::Insert);
                                        EXPECT_EQ(q->fieldByName("ID").asString(), "21");
                                      });
  EXPECT_EQ(nome(20), "vinte");
  // The three rows of the fixture plus id 20; row 21 was discarded on closing.
  EXPECT_EQ(count(), "4");
  EXPECT_EQ(q->state(), data::DataSetState::Browse);
}

TEST_F(DetailGrid2Test, ConsultShowsRowWithSavingDisabledThenEnablesAgain) {
  TF_EditorTeste w;
  q->locate("ID", 2);
  widgets::ModalRunner::withNextModal(
      [&] { w.ConsultaRegistro(*q); },
      [&](QDialog&) {
        // The casts give the two button pointers one common type for the list.
        for (QObject* o : {static_cast<QObject*>(w.B_Grava), static_cast<QObject*>(w.B_Novo)})
          EXPECT_FALSE(static_cast<QWidget*>(o)->isEnabled());
        EXPECT_FALSE(w.Grava1->isEnabled());
        EXPECT_FALSE(w.Novo1->isEnabled());
        // The row is only shown, never put into edit, so closing has nothing to ask and no
        // scripted answer is needed.
        EXPECT_EQ(q->state(), data::DataSetState::Browse);
      });
  // The lock lasts for the consultation only; the same window can save again afterwards.
  EXPECT_TRUE(w.B_Grava->isEnabled());
  EXPECT_TRUE(w.B_Novo->isEnabled());
  EXPECT_TRUE(w.Grava1->isEnabled());
  EXPECT_TRUE(w.Novo1->isEnabled());
}

}  // namespace

#include "DetailGrid2Test.moc"
