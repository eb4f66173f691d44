/*
 * Checks the data layer's datasets from the outside: Query against a real PostgreSQL table, and
 * MemDataSet with no server at all. Most Query tests share a fixture in which edits are posted to
 * a cache, sent by applyUpdates inside a session transaction, and marked as stored by
 * commitUpdates. Those are separate steps, and many tests look at the state between them. The
 * table is read back over a second connection, so what the dataset shows and what the database
 * holds are compared independently. Other tests cover field identity across openings, searching,
 * events, errors and display formats.
 */
#include <gtest/gtest.h>

#include "tests/platform/data/Print.h"
#include <libpq-fe.h>

#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

using namespace data;
using testing_support::TestDatabase;

namespace {

// A small table of invoices and a query over it with cached updates and an update
// object, as the editor windows set them up.
class QueryTest : public ::testing::Test {
 protected:
  // The table must exist before the query opens, and the query keeps a pointer to upd, so a test
  // can change the statements or the row check after SetUp and the next apply uses them.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(
        "create table nota (id int primary key, nome text, valor numeric(12,2), data date);"
        "insert into nota values (1, 'Alfa', 10.5, '2024-01-10'), (2, 'Beta', 20, null),"
        " (3, null, 30, '2024-03-01')"));
    s.open(db->conninfo());
    // The row is found by :OLD_ID, the key before the edit, because the same statement may also
    // assign a new id. The lower-case :OLD_id in the delete shows that parameter names ignore
    // case.
    upd.modifySql = {"update nota set id = :ID, nome = :NOME, valor = :VALOR, data = :DATA",
                     "where id = :OLD_ID"};
    upd.insertSql = {"insert into nota (id, nome, valor, data) values (:ID, :NOME, :VALOR, :DATA)"};
    upd.deleteSql = {"delete from nota where id = :OLD_id"};
    q = std::make_unique<Query>(s);
    q->setSql(QStringList{"select id, nome, valor, data", "from nota", "order by id"});
    q->setCachedUpdates(true);
    q->setUpdateObject(&upd);
    q->open();
  }
  // Gives the stored table as one line, read through db and not through the session under test, so
  // changes not yet committed there do not appear. A null name reads <null> and a null value is
  // blank: a row with just id 50 gives "50:<null>:".
  QString rows() {
    return db->scalar(
        "select string_agg(id || ':' || coalesce(nome, '<null>') || ':' || coalesce(valor::text, "
        "''), ' ' order by id) "
        "from nota");
  }
  Field& f(const char* name) { return q->fieldByName(name); }
  // Leaves the edited row current and its change posted. A failed ASSERT here leaves just this
  // helper, and the calling test goes on.
  void editNome(int id, const QString& nome) {
    ASSERT_TRUE(q->locate("ID", id));
    q->edit();
    f("NOME").setAsString(nome);
    q->post();
  }
  // Modify 1, insert 10, delete 2: the fixture's usual pending set.
  void threeChanges() {
    editNome(1, "Alfa 2");
    q->append();
    f("id").setAsInteger(10);
    f("nome").setAsString("Nova");
    f("valor").setAsFloat(1.25);
    q->post();
    ASSERT_TRUE(q->locate("id", 2));
    q->deleteRecord();
  }
  // Does not call commitUpdates, so the changes still count as pending afterwards and another save
  // would send them again. If applyUpdates throws, the transaction is left open for the caller to
  // roll back.
  void save() {
    s.startTransaction();
    q->applyUpdates();
    s.commit();
  }

  // Members are destroyed in reverse order, so the query goes before the update object and session
  // it uses, and the session before the database it is connected to. Keep this order.
  std::unique_ptr<TestDatabase> db;
  Session s;
  UpdateSql upd;
  std::unique_ptr<Query> q;
};

}  // namespace

TEST_F(QueryTest, ReadsFieldsByNameAndNavigatesWithDelphiBofEof) {
  EXPECT_EQ(q->recordCount(), 3);
  EXPECT_TRUE(q->bof());
  EXPECT_FALSE(q->eof());
  // Compares addresses: a name in other letter case must give the very same Field object, not an
  // equal copy.
  EXPECT_EQ(&f("Nome"), &f("NOME"));
  EXPECT_EQ(f("id").dataType(), FieldType::Integer);
  EXPECT_EQ(f("valor").dataType(), FieldType::Float);
  EXPECT_EQ(f("valor").asFloat(), 10.5);
  EXPECT_EQ(f("data").asDate(), QDate(2024, 1, 10));
  EXPECT_EQ(f("data").displayText(), "10/01/2024");
  QStringList seen;
  for (q->first(); !q->eof(); q->next()) seen << f("nome").asString();
  EXPECT_EQ(seen, (QStringList{"Alfa", "Beta", ""}));
  // next() on the last row sets eof and stays there
  EXPECT_EQ(q->recNo(), 3);
  // Past the end the fields still read row 3, whose name is null. asString gives "" for it, so
  // isNull is needed to tell null from empty text.
  EXPECT_TRUE(f("nome").isNull());
  EXPECT_TRUE(f("nome").value().isNull());
  // The position was still 3 at eof, so one step back lands on row 2 and not on the last row.
  q->prior();
  EXPECT_EQ(q->recNo(), 2);
  EXPECT_FALSE(q->eof());
  EXPECT_TRUE(f("data").isNull());
  EXPECT_EQ(f("data").asString(), "");
  EXPECT_THROW(q->fieldByName("NAO_EXISTE"), DatabaseError);

  // With no rows bof and eof are both true and recNo is 0, so a loop that tests eof does not run.
  Query empty(s);
  empty.setSql("select id from nota where 1 = 0");
  empty.open();
  empty.first();
  EXPECT_TRUE(empty.bof() && empty.eof());
  EXPECT_EQ(empty.recNo(), 0);
}

TEST_F(QueryTest, FieldsSurviveARefreshAndAReopening) {
  // The pointer is held across a refresh, a close and a different statement. Callers may keep such
  // pointers, with the label and handlers they set, only as long as openings reuse the Field
  // objects.
  Field* nome = &f("NOME");
  nome->setDisplayLabel("Nome do fornecedor");
  int changes = 0;
  nome->onChange = [&](Field&) { ++changes; };
  ASSERT_TRUE(q->locate("ID", 2));
  db->exec("update nota set nome = 'Beta lida de novo' where id = 2");
  q->refresh();
  EXPECT_EQ(q->recNo(), 2);
  EXPECT_EQ(nome->asString(), "Beta lida de novo");
  q->close();
  // Drops two columns and swaps the others, so the field must be matched by name: its index goes
  // from 1 to 0.
  q->setSql(QStringList{"select nome, id from nota order by id"});
  q->open();
  EXPECT_EQ(&f("NOME"), nome);
  EXPECT_EQ(nome->index(), 0);
  EXPECT_EQ(nome->displayLabel(), "Nome do fornecedor");
  q->edit();
  nome->setAsString("x");
  // Only the assignment in edit state counts as a change; refreshing and opening again loaded new
  // values without calling onChange.
  EXPECT_EQ(changes, 1);
  q->cancel();
}

// A statement opened again with the same columns (a document's statement, run for each
// document) keeps its fields and takes each opening's types; fewer or other columns
// find their fields by name.
TEST_F(QueryTest, AReopeningWithTheSameColumnsKeepsTheFieldsAndTakesTheNewTypes) {
  Query r(s);
  r.setSql("select 1::int8 as a, 'x'::text as b");
  r.open();
  Field* a = &r.fieldByName("A");
  Field* b = &r.fieldByName("b");
  r.close();
  r.setSql("select 'texto'::text as a, 2.5::numeric as b");
  r.open();
  EXPECT_EQ(&r.fieldByName("a"), a);
  EXPECT_EQ(&r.fieldByName("B"), b);
  EXPECT_EQ(a->dataType(), FieldType::String);
  EXPECT_EQ(a->asString(), "texto");
  EXPECT_DOUBLE_EQ(b->asFloat(), 2.5);
  r.close();
  r.setSql("select 'só' as a");
  r.open();
  EXPECT_EQ(r.fieldCount(), 1);
  EXPECT_EQ(&r.fieldByName("A"), a);
  // findField returns null for a column the current statement lacks, where fieldByName throws.
  EXPECT_EQ(r.findField("B"), nullptr);
  r.close();
  r.setSql("select 3 as b, 4 as a");
  r.open();
  EXPECT_EQ(&r.fieldByName("A"), a);
  // B is the object of the first opening even though the statement in between had no such column,
  // so a field that drops out has to be kept and not deleted.
  EXPECT_EQ(&r.fieldByName("B"), b);
  EXPECT_EQ(a->asInteger(), 4);
  EXPECT_EQ(b->index(), 0);
}

// A number's text is the text of its value as a double, whatever way it is made: the
// server's decimals of every shape, at the edges where the double's text changes form.
TEST_F(QueryTest, ANumbersTextIsTheTextOfItsDouble) {
  const char* numeros[] = {"0",
                           "0.00",
                           "-0.00",
                           "1000.00",
                           "-5.000",
                           "0.50",
                           "-12.340",
                           "007.25",
                           "0.0001",
                           "0.00012",
                           "0.00001",
                           "-0.000015",
                           "123456789012.345",
                           "999999999999999",
                           "1000000000000000",
                           "999999999999999.5",
                           "12345678901234.56",
                           "0.123456789012345",
                           "0.1234567890123456",
                           "1e20"};
  for (const char* n : numeros) {
    Query r(s);
    r.setSql(QStringLiteral("select '%1'::numeric as n").arg(QLatin1String(n)));
    r.open();
    const Field& f = r.fieldByName("N");
    // The expected text is made from the field's own double, so no format is written down here.
    // PostgreSQL keeps a numeric's scale: 1000.00 arrives with zeros that the double 1000 knows
    // nothing of, and passing the server's text through would show them.
    EXPECT_EQ(f.asString(), valueText(FieldType::Float, QVariant(f.asFloat()))) << n;
    r.close();
  }
}

TEST_F(QueryTest, LocateAndLookup) {
  struct Case {
    const char* fields;
    QVariantList values;
    LocateOptions opts;
    int recNo;  // 0: not found
  };
  // The first option ignores letter case and the second accepts the beginning of a text: "beta"
  // needs the first, "alf" needs both to find Alfa. Values are compared across types (2.0 and "3"
  // match integer ids), null matches null, and with two fields both must match in the same row, so
  // 1 with Beta fails.
  const Case cases[] = {
      {"ID", {2.0}, {}, 2},
      {"ID", {QString("3")}, {}, 3},
      {"VALOR", {20}, {}, 2},
      {"NOME", {"beta"}, {}, 0},
      {"NOME", {"beta"}, {true, false}, 2},
      {"NOME", {"Alf"}, {}, 0},
      {"NOME", {"alf"}, {true, true}, 1},
      {"id;nome", {1, "Beta"}, {}, 0},
      {"id;nome", {2, "Beta"}, {}, 2},
      {"NOME", {QVariant()}, {}, 3},
      {"DATA", {QDate(2024, 3, 1)}, {}, 3},
  };
  for (const Case& c : cases) {
    // Starting from row 1 lets the recNo check below also prove that a failed locate does not move
    // the cursor.
    q->first();
    EXPECT_EQ(q->locate(c.fields, c.values, c.opts), c.recNo != 0) << c.fields;
    EXPECT_EQ(q->recNo(), c.recNo ? c.recNo : 1) << c.fields;
  }
  q->first();
  // Unlike locate, lookup reads another row without moving: the cursor is still on row 1
  // afterwards. A key that is not there gives a null value, not an error.
  EXPECT_EQ(q->lookup("ID", {3}, "VALOR"), QVariant(30.0));
  EXPECT_EQ(q->recNo(), 1);
  EXPECT_TRUE(q->lookup("ID", {9}, "VALOR").isNull());
}

TEST_F(QueryTest, CachedUpdatesRoundTrip) {
  threeChanges();
  EXPECT_EQ(q->recordCount(), 3);  // the deleted row is hidden, the new one shown
  EXPECT_TRUE(q->updatesPending());
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_EQ(q->updateStatus(), UpdateStatus::Modified);
  EXPECT_EQ(f("NOME").oldValue(), QVariant("Alfa"));
  EXPECT_EQ(f("NOME").newValue(), QVariant("Alfa 2"));
  EXPECT_EQ(rows(), "1:Alfa:10.50 2:Beta:20.00 3:<null>:30.00");

  // Applied and rolled back: nothing stays; the changes are still pending, and
  // applying again writes them again.
  s.startTransaction();
  // Applying sends the statements but does not forget the changes, because the transaction can
  // still fail. That is why the rollback below loses nothing and the same set can be sent again.
  q->applyUpdates();
  s.rollback();
  EXPECT_EQ(rows(), "1:Alfa:10.50 2:Beta:20.00 3:<null>:30.00");
  EXPECT_TRUE(q->updatesPending());
  save();
  EXPECT_EQ(rows(), "1:Alfa 2:10.50 3:<null>:30.00 10:Nova:1.25");

  // Belongs after the database commit. It makes the current values the old ones ("Alfa 2" replaces
  // "Alfa") and empties the pending set; without it the next save would insert id 10 a second time
  // and break the primary key.
  q->commitUpdates();
  EXPECT_FALSE(q->updatesPending());
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_EQ(q->updateStatus(), UpdateStatus::Unmodified);
  EXPECT_EQ(f("NOME").oldValue(), QVariant("Alfa 2"));
  // A later change builds on the committed values.
  editNome(10, "Nova 2");
  save();
  EXPECT_EQ(rows(), "1:Alfa 2:10.50 3:<null>:30.00 10:Nova 2:1.25");
}

TEST_F(QueryTest, CancelUpdatesAndRevertOneRow) {
  threeChanges();
  q->cancelUpdates();
  EXPECT_FALSE(q->updatesPending());
  EXPECT_EQ(q->recordCount(), 3);
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_EQ(f("NOME").asString(), "Alfa");
  EXPECT_FALSE(q->locate("ID", 10));

  // Revert the one deleted row: it comes back at its place; the others stay pending.
  ASSERT_TRUE(q->locate("ID", 2));
  // Taken before the delete. While the row is hidden the bookmark is not valid for moving to, yet
  // revertRecord still accepts it to find the deleted row.
  const Bookmark deleted = q->bookmark();
  threeChanges();
  EXPECT_FALSE(q->bookmarkValid(deleted));
  q->revertRecord(deleted);
  q->first();
  QStringList order;
  for (; !q->eof(); q->next()) order << f("ID").asString();
  EXPECT_EQ(order, (QStringList{"1", "2", "3", "10"}));
  save();
  EXPECT_EQ(rows(), "1:Alfa 2:10.50 2:Beta:20.00 3:<null>:30.00 10:Nova:1.25");
}

TEST_F(QueryTest, RowCountMustBeOneUnlessTheCheckIsOff) {
  editNome(1, "Alfa 2");
  editNome(2, "Beta 2");
  // Done over the other connection, so the dataset still holds row 2 and its pending change.
  db->exec("delete from nota where id = 2");  // someone else took row 2 away
  s.startTransaction();
  // Stands for an earlier step of the same transaction. Row 50 is stored in the end while the
  // update of row 1 is not, so a failed apply must undo its own statements alone, as a savepoint
  // would.
  s.exec("insert into nota (id) values (50)");
  try {
    q->applyUpdates();
    FAIL() << "applied over a missing row";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::RowCount);
  }
  // The failed apply left nothing of itself; the transaction goes on.
  EXPECT_TRUE(s.inTransaction());
  s.commit();
  EXPECT_EQ(rows(), "1:Alfa:10.50 3:<null>:30.00 50:<null>:");
  // With the check off, an update that matches no row passes: row 1 is written and row 2 stays
  // gone, not created again.
  upd.checkRowCount = false;
  save();
  EXPECT_EQ(rows(), "1:Alfa 2:10.50 3:<null>:30.00 50:<null>:");
}

TEST_F(QueryTest, RefreshCurrentRowKeepsOtherPendingChanges) {
  editNome(1, "Alfa 2");
  ASSERT_TRUE(q->locate("ID", 3));
  // Values come in the order of the select's columns. They become both the current and the old
  // values of the row, so nothing is left to save for it.
  q->refreshCurrentRow({3, "Gama", 33.0, QDate(2024, 3, 2)});
  EXPECT_EQ(q->updateStatus(), UpdateStatus::Unmodified);
  EXPECT_EQ(f("NOME").asString(), "Gama");
  EXPECT_EQ(f("NOME").oldValue(), QVariant("Gama"));
  EXPECT_EQ(f("VALOR").asFloat(), 33.0);
  save();  // writes row 1 only: row 3 is unmodified now
  // Row 3 keeps its null name and 30.00 in the table: Gama and 33 were put into the memory row and
  // not written.
  EXPECT_EQ(rows(), "1:Alfa 2:10.50 2:Beta:20.00 3:<null>:30.00");
}

TEST_F(QueryTest, EmptyTextIsWrittenAsNull) {
  editNome(1, "");
  ASSERT_TRUE(q->locate("ID", 1));
  // The field is null as soon as the edit is posted, before anything is sent to the database.
  EXPECT_TRUE(f("NOME").isNull());
  save();
  // Two rows: row 1, just cleared, and row 3, null from the start.
  EXPECT_EQ(db->scalar("select count(*) from nota where nome is null"), "2");
}

TEST_F(QueryTest, UsageErrorsOfCachedUpdates) {
  // Names an old value for a field the query does not have. Editing and posting still work; the
  // mistake shows only when the statement is applied, as a Usage error ending in the parameter's
  // name.
  upd.modifySql = {"update nota set nome = :NOME where id = :OLD_CODIGO"};
  editNome(1, "x");
  try {
    save();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Usage);
    EXPECT_TRUE(e.message().endsWith("OLD_CODIGO")) << e.message().toStdString();
  }
  // save() threw between starting the transaction and committing it, so it is closed here.
  s.rollback();

  Query noUpdate(s);
  noUpdate.setSql("select id, nome from nota");
  noUpdate.open();
  noUpdate.edit();
  noUpdate.fieldByName("nome").setAsString("y");
  EXPECT_THROW(noUpdate.post(), DatabaseError);  // read-only without cached updates
  EXPECT_EQ(noUpdate.state(), DataSetState::Edit);
  noUpdate.cancel();
  // Caching lets the post through, as nothing is written yet. The missing update object then
  // matters one step later, at applyUpdates.
  noUpdate.setCachedUpdates(true);
  noUpdate.edit();
  noUpdate.fieldByName("nome").setAsString("y");
  noUpdate.post();
  EXPECT_THROW(noUpdate.applyUpdates(), DatabaseError);
  EXPECT_THROW(noUpdate.fieldByName("nome").setAsString("z"), DatabaseError);  // browse state
}

TEST_F(QueryTest, WithoutCachedUpdatesEachPostIsWrittenAtOnce) {
  q->close();
  q->setCachedUpdates(false);
  q->open();
  editNome(1, "Direto");
  EXPECT_FALSE(q->updatesPending());
  // No commitUpdates is needed here: the write succeeded, so the new value is at once the old one.
  EXPECT_EQ(f("NOME").oldValue(), QVariant("Direto"));
  ASSERT_TRUE(q->locate("ID", 2));
  q->deleteRecord();
  EXPECT_EQ(rows(), "1:Direto:10.50 3:<null>:30.00");
  // A refused write keeps the insert open with the user's values.
  q->append();
  // Id 3 is already taken, so the primary key refuses the row.
  f("ID").setAsInteger(3);
  f("NOME").setAsString("Repetida");
  try {
    q->post();
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Duplicate);
  }
  EXPECT_EQ(q->state(), DataSetState::Insert);
  EXPECT_EQ(f("NOME").asString(), "Repetida");
  // Correcting the one wrong field is enough, since the refused post kept both the insert state
  // and the other values.
  f("ID").setAsInteger(4);
  q->post();
  EXPECT_EQ(rows(), "1:Direto:10.50 3:<null>:30.00 4:Repetida:");
}

TEST_F(QueryTest, ConnectionLostDuringASave) {
  editNome(1, "Alfa do usuário");
  editNome(3, "Gama");
  // Asked through s so that it names the session's own server process; db then ends that one and
  // keeps its own connection for the checks below.
  const QString pid = s.exec("select pg_backend_pid()").text(0, 0);
  s.startTransaction();
  s.exec("insert into nota (id, nome) values (60, 'cabeçalho')");  // first step of the save
  db->exec("select pg_terminate_backend(" + pid + ")");
  try {
    q->applyUpdates();
    s.commit();
    FAIL() << "saved over a lost connection";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.message().toStdString();
  }
  s.rollback();  // what the save's error path does: no second error
  EXPECT_FALSE(s.inTransaction());
  EXPECT_EQ(rows(), "1:Alfa:10.50 2:Beta:20.00 3:<null>:30.00");
  // The rows are in memory, so finding and reading them works without a connection, and the user's
  // edits stay pending.
  ASSERT_TRUE(q->locate("ID", 1));
  EXPECT_EQ(f("NOME").asString(), QString::fromUtf8("Alfa do usuário"));
  EXPECT_EQ(q->updateStatus(), UpdateStatus::Modified);
  EXPECT_TRUE(q->updatesPending());
}

TEST_F(QueryTest, EventOrderAndAbort) {
  QStringList log;
  auto rec = [&log](const char* name) { return [&log, name](DataSet&) { log << name; }; };
  q->beforeEdit = rec("beforeEdit");
  q->afterEdit = rec("afterEdit");
  q->beforeInsert = rec("beforeInsert");
  q->afterInsert = rec("afterInsert");
  // Sets a default while the row is being inserted; the test expects the value 99 to be there
  // without the record counting as modified.
  q->onNewRecord = [&log](DataSet& ds) {
    log << "onNewRecord";
    ds.fieldByName("VALOR").setAsFloat(99);
  };
  q->beforePost = rec("beforePost");
  q->afterPost = rec("afterPost");
  q->beforeCancel = rec("beforeCancel");
  q->afterCancel = rec("afterCancel");
  q->beforeDelete = rec("beforeDelete");
  q->afterDelete = rec("afterDelete");
  q->beforeScroll = rec("beforeScroll");
  q->afterScroll = rec("afterScroll");
  // Runs before the value is stored, so throwing keeps the earlier text: after "proibido" is
  // refused the field still reads "A" and the log has no change entry for it.
  f("NOME").onValidate = [&log](Field&, const QVariant& v) {
    log << "validate " + v.toString();
    if (v.toString() == "proibido") throw DatabaseError::usage("nome proibido");
  };
  f("NOME").onChange = [&log](Field& fl) { log << "change " + fl.asString(); };

  q->edit();
  f("NOME").setAsString("A");
  EXPECT_THROW(f("NOME").setAsString("proibido"), DatabaseError);
  EXPECT_EQ(f("NOME").asString(), "A");
  q->post();
  EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "validate A", "change A",
                              "validate proibido", "beforePost", "afterPost"}));
  log.clear();
  q->insert();  // at the current row; onNewRecord's values are not a change
  EXPECT_FALSE(q->modified());
  EXPECT_EQ(f("VALOR").asFloat(), 99);
  q->cancel();
  EXPECT_EQ(log, (QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert",
                              "afterScroll", "beforeCancel", "afterCancel"}));
  EXPECT_EQ(q->recordCount(), 3);
  log.clear();
  q->deleteRecord();
  EXPECT_EQ(log, (QStringList{"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}));

  // A beforePost that throws stops the post: still editing, values as they were.
  q->beforePost = [](DataSet&) { throw std::runtime_error("silent abort"); };
  // Row 1 was deleted above, so the first row is now Beta, which is why the old value checked
  // below is 20.
  q->first();
  q->edit();
  f("VALOR").setAsFloat(7);
  EXPECT_THROW(q->post(), std::runtime_error);
  EXPECT_EQ(q->state(), DataSetState::Edit);
  EXPECT_EQ(f("VALOR").asFloat(), 7);
  EXPECT_EQ(f("VALOR").oldValue(), QVariant(20.0));
  q->beforePost = nullptr;
  q->cancel();
  EXPECT_EQ(f("VALOR").asFloat(), 20.0);
  EXPECT_EQ(q->updateStatus(), UpdateStatus::Unmodified);
  // a throwing beforeEdit leaves browse state
  q->beforeEdit = [](DataSet&) { throw std::runtime_error("no"); };
  EXPECT_THROW(q->edit(), std::runtime_error);
  EXPECT_EQ(q->state(), DataSetState::Browse);
}

TEST_F(QueryTest, ControlsAreToldOfChangesAndOnceAfterEnableControls) {
  int changed = 0, scrolled = 0;
  QObject::connect(q.get(), &DataSet::dataSetChanged, [&] { ++changed; });
  QObject::connect(q.get(), &DataSet::scrolled, [&] { ++scrolled; });
  q->next();
  EXPECT_EQ(scrolled, 1);
  q->disableControls();
  q->next();
  q->deleteRecord();
  // The move and the delete made while controls were disabled sent neither signal; the 1 is the
  // scroll from before.
  EXPECT_EQ(scrolled + changed, 1);
  q->enableControls();
  // Both silent steps are reported as a single dataSetChanged, so a control has to read everything
  // again and not expect one signal for each step.
  EXPECT_EQ(changed, 1);
}

TEST(MemDataSet, PostsAreStoredAtOnceAndFormatsArePtBR) {
  MemDataSet m;
  m.setFieldDefs({{"COD", FieldType::Integer},
                  {"VALOR", FieldType::Float},
                  {"DESCR", FieldType::String},
                  {"QUANDO", FieldType::DateTime}});
  m.open();
  EXPECT_TRUE(m.isEmpty());
  m.appendRow({1, 1234.5, "um", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))});
  m.append();
  m.fieldByName("cod").setAsInteger(2);
  // Text is read with a decimal comma: "0,5" is stored as 0.5.
  m.fieldByName("valor").setAsString("0,5");
  m.fieldByName("descr").setAsString("");
  m.post();
  EXPECT_FALSE(m.updatesPending());
  EXPECT_EQ(m.recordCount(), 2);
  EXPECT_TRUE(m.fieldByName("DESCR").isNull());
  EXPECT_EQ(m.fieldByName("VALOR").asFloat(), 0.5);
  m.first();
  Field& v = m.fieldByName("VALOR");
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // In the patterns the comma and point are the usual format signs, while the output has a point
  // for thousands and a comma for decimals. Places marked # are dropped when unused (0.125 gives
  // 0,125), and 2.5 under "0" gives 3, so a half is rounded up and not to the even digit.
  const Case cases[] = {
      {"###,###,##0.00", 1234.5, "1.234,50"},
      {"###,###,##0.00", 1234567.891, "1.234.567,89"},
      {"0.00", 1234.5, "1234,50"},
      {"#,##0.####", 0.125, "0,125"},
      {"", 1234.5, "1234,5"},
      {"0", 2.5, "3"},
  };
  for (const Case& c : cases) {
    v.setDisplayFormat(c.format);
    m.edit();
    v.setAsFloat(c.value);
    EXPECT_EQ(v.displayText(), QString::fromUtf8(c.text)) << c.format;
    // Cancelling returns the row to its stored 1234.5, so each case starts from the same record.
    m.cancel();
  }
  Field& quando = m.fieldByName("QUANDO");
  EXPECT_EQ(quando.displayText(), "06/05/2024 07:08:09");
  EXPECT_EQ(quando.asString(), "06/05/2024 07:08:09");
  quando.setDisplayFormat("dd/mm/yyyy hh:nn");
  EXPECT_EQ(quando.displayText(), "06/05/2024 07:08");
  // The letters mm are read by position: after yyyy's month part they are 05, but directly after
  // hh they mean minutes, 08. The nn in the format before is minutes by itself.
  quando.setDisplayFormat("mm/yyyy hh:mm");
  EXPECT_EQ(quando.displayText(), "05/2024 07:08");
  m.deleteRecord();
  EXPECT_EQ(m.recordCount(), 1);
  EXPECT_EQ(m.fieldByName("COD").asInteger(), 2);

  // With cached updates the change waits for commitUpdates.
  m.setCachedUpdates(true);
  m.edit();
  m.fieldByName("COD").setAsInteger(3);
  m.post();
  EXPECT_TRUE(m.updatesPending());
  // Even without a server, applying does not end the pending state; that takes commitUpdates, as
  // with Query.
  m.applyUpdates();
  EXPECT_TRUE(m.updatesPending());
  m.commitUpdates();
  EXPECT_FALSE(m.updatesPending());
  EXPECT_EQ(m.fieldByName("COD").oldValue(), QVariant(3));
}
