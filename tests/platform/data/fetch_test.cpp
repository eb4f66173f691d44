// Results read a part at a time (Query::setFetchInChunks): the first part at open, the
// rest through the event loop or on demand, and the session usable all along.
#include <gtest/gtest.h>

#include "tests/platform/data/Print.h"
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

using namespace data;
using testing_support::TestDatabase;

namespace {

constexpr int kRows = 25;
constexpr int kPart = 10;

class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(
        db->exec("create table nota (id int primary key, nome text);"
                 "insert into nota select g, 'nota ' || g from generate_series(1, 25) g;"
                 "create table log (id int)"));
    s.open(db->conninfo());
    upd.modifySql = {"update nota set nome = :NOME where id = :OLD_ID"};
    upd.insertSql = {"insert into nota (id, nome) values (:ID, :NOME)"};
    q = std::make_unique<Query>(s);
    q->setSql(QStringList{"select id, nome from nota", "order by id"});
    q->setUpdateObject(&upd);
    q->setCachedUpdates(true);
    q->setFetchInChunks(kPart);
  }
  // Lets the event loop read the parts until none is pending.
  void readThroughEvents(Query& query) {
    QElapsedTimer t;
    t.start();
    while (query.fetching() && t.elapsed() < 10000) QCoreApplication::processEvents();
    ASSERT_FALSE(query.fetching());
  }
  // Ids of the rows read, in order, without moving the cursor.
  QString ids(const Query& query) {
    QStringList out;
    for (int r = 0; r < query.rowsRead(); ++r) out << query.valueAt(r, 0).toString();
    return out.join(',');
  }
  QString allIds(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QString::number(i);
    return out.join(',');
  }
  // A select beside the pending read (it must not read the rest).
  QString beside(const QString& sql) {
    Query other(s);
    other.setSql(sql);
    other.open();
    return other.field(0).asString();
  }
  PGTransactionStatusType txStatus() { return PQtransactionStatus(s.handle()); }

  std::unique_ptr<TestDatabase> db;
  Session s;
  UpdateSql upd;
  std::unique_ptr<Query> q;
};

}  // namespace

// Open returns with the first part; the rest arrives through the event loop in parts
// of the same size, each announced; the cursor's own transaction ends with the last
// part and the session's JIT setting is the one it had.
TEST_F(FetchTest, FirstPartAtOpenThenTheRestThroughTheEventLoop) {
  const QString jit = beside("show jit");
  QList<QVariantList> appended;
  QObject::connect(q.get(), &DataSet::rowsAppended, [&](int first, int last) {
    appended << QVariantList{first, last};
  });
  q->open();
  EXPECT_EQ(q->rowsRead(), kPart);
  EXPECT_TRUE(q->fetching());
  EXPECT_TRUE(s.fetchPending());
  EXPECT_EQ(ids(*q), allIds(1, kPart));
  EXPECT_EQ(q->field(0).asInteger(), 1);
  EXPECT_EQ(beside("select count(*) from pg_cursors where is_holdable = false and name <> ''"),
            "1");
  EXPECT_EQ(beside("show jit"), "off");  // inside the cursor's transaction only
  EXPECT_TRUE(q->fetching());

  readThroughEvents(*q);
  EXPECT_EQ(ids(*q), allIds(1, kRows));
  ASSERT_EQ(appended.count(), 2);
  EXPECT_EQ(appended[0], (QVariantList{10, 19}));
  EXPECT_EQ(appended[1], (QVariantList{20, 24}));
  EXPECT_EQ(q->recNo(), 1);
  EXPECT_EQ(txStatus(), PQTRANS_IDLE);
  EXPECT_FALSE(s.fetchPending());
  EXPECT_EQ(beside("select count(*) from pg_cursors where is_holdable = false and name <> ''"),
            "0");
  EXPECT_EQ(beside("show jit"), jit);

  // A result shorter than one part ends the cursor at open.
  Query small(s);
  small.setFetchInChunks(kRows + 1);
  small.setSql("select id from nota");
  small.open();
  EXPECT_FALSE(small.fetching());
  EXPECT_EQ(small.rowsRead(), kRows);
  EXPECT_EQ(txStatus(), PQTRANS_IDLE);
}

// Whatever needs rows not read yet reads them first (only what it needs when it can
// stop early); anything but a select on the session reads the rest before it runs, and
// a statement run that way outside a transaction commits on its own.
TEST_F(FetchTest, OperationsThatNeedTheRestReadItFirst) {
  struct Case {
    const char* what;
    std::function<void()> op;
    int rowsAfter;  // -1: all
    bool inTx;      // the session is in a transaction afterwards
  };
  const Case cases[] = {
      {"next past the part",
       [&] {
         q->setRecNo(kPart);
         q->next();
         EXPECT_EQ(q->field(0).asInteger(), 11);
       },
       20, false},
      {"locate a row read", [&] { EXPECT_TRUE(q->locate("ID", 3)); }, kPart, false},
      {"locate a later row",
       [&] {
         EXPECT_TRUE(q->locate("ID", 15));
         EXPECT_EQ(q->recNo(), 15);
       },
       20, false},
      {"locate a missing row", [&] { EXPECT_FALSE(q->locate("ID", 99)); }, -1, false},
      {"lookup", [&] { EXPECT_EQ(q->lookup("ID", {24}, "NOME").toString(), "nota 24"); }, -1,
       false},
      {"last",
       [&] {
         q->last();
         EXPECT_EQ(q->field(0).asInteger(), kRows);
         EXPECT_TRUE(q->eof());
       },
       -1, false},
      {"recordCount", [&] { EXPECT_EQ(q->recordCount(), kRows); }, -1, false},
      {"append",
       [&] {
         q->append();
         EXPECT_EQ(q->recNo(), kRows + 1);
         q->cancel();
       },
       -1, false},
      {"exec",
       [&] {
         s.exec("insert into log values (1)");
         EXPECT_EQ(db->scalar("select count(*) from log"), "1");
       },
       -1, false},
      {"execSql",
       [&] {
         Query w(s);
         w.setSql("delete from log");
         w.execSql();
       },
       -1, false},
      {"startTransaction", [&] { s.startTransaction(); }, -1, true},
      {"another incremental read",
       [&] {
         Query o(s);
         o.setFetchInChunks(5);
         o.setSql("select 1");
         o.open();
       },
       -1, false},
      {"applyUpdates",
       [&] {
         q->edit();
         q->field(1).setAsString("x");
         q->post();
         q->applyUpdates();
         q->cancelUpdates();
       },
       -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q->open();
    ASSERT_EQ(q->rowsRead(), kPart);
    c.op();
    EXPECT_EQ(q->rowsRead(), c.rowsAfter < 0 ? kRows : c.rowsAfter);
    EXPECT_EQ(q->fetching(), c.rowsAfter >= 0 && c.rowsAfter < kRows);
    if (c.inTx) {
      EXPECT_TRUE(s.inTransaction());
      s.rollback();
    }
    q->close();  // drops the rows not read and the cursor's transaction
    EXPECT_FALSE(s.fetchPending());
    EXPECT_EQ(txStatus(), PQTRANS_IDLE);
  }
}

// Selects of other queries run beside the pending read, a failing one included; the
// read goes on afterwards.
TEST_F(FetchTest, SelectsRunBesideThePendingRead) {
  q->open();
  EXPECT_EQ(beside("select nome from nota where id = 20"), "nota 20");
  EXPECT_THROW(beside("select 1 / 0"), DatabaseError);
  EXPECT_EQ(beside("select 2"), "2");
  EXPECT_EQ(q->rowsRead(), kPart);
  readThroughEvents(*q);
  EXPECT_EQ(ids(*q), allIds(1, kRows));
}

// An edit in progress and the current row are left alone by the rows that arrive.
TEST_F(FetchTest, AnEditInProgressOutlivesArrivingRows) {
  q->open();
  q->setRecNo(4);
  q->edit();
  q->fieldByName("NOME").setAsString("editada");
  readThroughEvents(*q);
  EXPECT_EQ(q->state(), DataSetState::Edit);
  EXPECT_EQ(q->recNo(), 4);
  EXPECT_EQ(q->fieldByName("NOME").asString(), "editada");
  q->post();
  EXPECT_EQ(q->valueAt(3, 1).toString(), "editada");
  EXPECT_EQ(q->valueAt(kRows - 1, 1).toString(), "nota 25");
  s.startTransaction();
  q->applyUpdates();
  s.commit();
  q->commitUpdates();
  EXPECT_EQ(db->scalar("select nome from nota where id = 4"), "editada");
}

// A part that fails ends the reading with the rows read so far: through the event loop
// the error goes to the handler; on demand it is thrown to the operation. Either way the
// session goes on, inside an explicit transaction too.
TEST_F(FetchTest, AnErrorInALaterPartKeepsWhatWasRead) {
  q->setSql("select i, 10 / (15 - i) as v from generate_series(1, 25) i");
  for (bool inTx : {false, true}) {
    for (bool onDemand : {false, true}) {
      SCOPED_TRACE(std::string(inTx ? "in a transaction, " : "") +
                   (onDemand ? "on demand" : "event loop"));
      if (inTx) {
        s.startTransaction();
        s.exec("insert into log values (7)");
      }
      QString handled;
      q->onFetchError = [&](const DatabaseError& e) { handled = e.sqlState(); };
      q->open();
      if (onDemand) {
        try {
          q->last();
          ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
          EXPECT_EQ(e.sqlState(), "22012");
        }
      } else {
        readThroughEvents(*q);
      }
      EXPECT_EQ(handled, onDemand ? "" : "22012");
      EXPECT_FALSE(q->fetching());
      EXPECT_EQ(q->rowsRead(), kPart);
      EXPECT_EQ(q->valueAt(kPart - 1, 0).toInt(), kPart);
      EXPECT_EQ(s.exec("select 1").text(0, 0), "1");
      if (inTx) {
        s.commit();
        EXPECT_EQ(db->scalar("select count(*) from log where id = 7"), onDemand ? "2" : "1");
      }
      EXPECT_EQ(txStatus(), PQTRANS_IDLE);
      q->close();
    }
  }
}

// A statement that fails as its cursor opens (refused when declared, or failing in its
// first part) raises the server's error and leaves nothing behind: outside a transaction
// the cursor's own one is rolled back, inside one the work before it stays, and the
// session's JIT setting is the one it had.
TEST_F(FetchTest, AFailedOpeningLeavesTheSessionAsItWas) {
  const struct {
    const char* sql;
    const char* state;
  } casos[] = {
      {"select id, sem_coluna from nota", "42703"},                       // declared
      {"select i, 10 / (3 - i) from generate_series(1, 25) i", "22012"},  // first part
  };
  const QString jit = beside("show jit");
  for (const auto& c : casos) {
    for (bool inTx : {false, true}) {
      SCOPED_TRACE(std::string(c.sql) + (inTx ? ", in a transaction" : ""));
      if (inTx) {
        s.startTransaction();
        s.exec("insert into log values (8)");
      }
      q->setSql(QString::fromLatin1(c.sql));
      try {
        q->open();
        ADD_FAILURE() << "no error";
      } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), c.state);
      }
      EXPECT_FALSE(q->active());
      EXPECT_FALSE(q->fetching());
      EXPECT_FALSE(s.fetchPending());
      EXPECT_EQ(beside("show jit"), jit);
      EXPECT_EQ(s.exec("select 2").text(0, 0), "2");
      if (inTx) {
        EXPECT_EQ(txStatus(), PQTRANS_INTRANS);
        s.commit();
      }
      EXPECT_EQ(txStatus(), PQTRANS_IDLE);
    }
  }
  EXPECT_EQ(db->scalar("select count(*) from log where id = 8"), "2");
}

// Inside an explicit transaction the cursor lives in it (it sees the transaction's own
// rows) and the session's JIT setting stays; commit and rollback read the rest first, so
// no row is lost, and end the transaction as asked.
TEST_F(FetchTest, AnExplicitTransactionOpenDuringTheRead) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    const QString jit = beside("show jit");
    s.startTransaction();
    s.exec("insert into nota values (26, 'nova')");
    q->open();
    EXPECT_TRUE(q->fetching());
    EXPECT_EQ(beside("show jit"), jit);
    if (commit)
      s.commit();
    else
      s.rollback();
    EXPECT_FALSE(q->fetching());
    EXPECT_EQ(ids(*q), allIds(1, kRows + 1));
    EXPECT_EQ(txStatus(), PQTRANS_IDLE);
    EXPECT_EQ(db->scalar("select count(*) from nota"), commit ? "26" : "25");
    q->close();
  }
}

// A unit of work begun while a read holds its cursor in a transaction of its own (the
// session idle otherwise): the read is taken to its end first, its transaction with it,
// and the unit is a transaction of its own, written whole or not at all.
TEST_F(FetchTest, AUnitOfWorkBegunWhileTheReadHoldsItsOwnTransaction) {
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    q->open();
    ASSERT_TRUE(q->fetching());
    ASSERT_EQ(txStatus(), PQTRANS_INTRANS);  // the cursor's
    {
      Transaction work(s);
      EXPECT_FALSE(q->fetching());
      EXPECT_TRUE(s.inTransaction());
      s.exec("insert into log values (1)");
      if (commit) work.commit();
    }
    EXPECT_EQ(ids(*q), allIds(1, kRows));
    EXPECT_EQ(txStatus(), PQTRANS_IDLE);
    EXPECT_EQ(db->scalar("select count(*) from log"), commit ? "1" : "0");
    q->close();
  }
}

// Closing, refreshing and reopening drop the rows not read; a refresh reads in parts
// again and keeps the current row.
TEST_F(FetchTest, CloseAndRefreshDropTheRowsNotRead) {
  q->open();
  q->close();
  EXPECT_FALSE(s.fetchPending());
  EXPECT_EQ(txStatus(), PQTRANS_IDLE);
  q->open();
  q->setRecNo(12);
  q->refresh();
  EXPECT_EQ(q->recNo(), 12);
  EXPECT_EQ(q->field(0).asInteger(), 12);
  EXPECT_TRUE(q->fetching());
  readThroughEvents(*q);
  EXPECT_EQ(ids(*q), allIds(1, kRows));
  {
    Query gone(s);
    gone.setFetchInChunks(5);
    gone.setSql("select id from nota");
    gone.open();
    EXPECT_TRUE(s.fetchPending());
  }
  EXPECT_FALSE(s.fetchPending());
  EXPECT_EQ(txStatus(), PQTRANS_IDLE);
}
