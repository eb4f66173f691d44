#include <gtest/gtest.h>

#include "tests/platform/data/Print.h"
#include <libpq-fe.h>

#include <QThread>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

using namespace data;
using testing_support::TestDatabase;

namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(
        db->exec("create table t (id int primary key, nome text not null default 'x', "
                 "valor numeric(12,2) check (valor >= 0))"));
    ASSERT_TRUE(
        db->exec("create function falha(msg text) returns int language plpgsql as "
                 "$$ begin raise exception '%', msg; end $$"));
    ASSERT_TRUE(db->exec(
        "create function falha_codigo(codigo text) returns int language plpgsql as "
        "$$ begin raise exception using errcode = codigo, message = 'falhou ' || codigo; end $$"));
    s.open(db->conninfo());
  }
  QString ids() { return db->scalar("select string_agg(id::text, ',' order by id) from t"); }

  std::unique_ptr<TestDatabase> db;
  Session s;
};

DatabaseError errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DatabaseError& e) {
    return e;
  }
  ADD_FAILURE() << "no DatabaseError";
  return DatabaseError::usage("none");
}

}  // namespace

TEST_F(SessionTest, ErrorsCarryTheServersStateMessageAndKind) {
  s.exec("insert into t (id, valor) values (1, 1)");
  struct Case {
    const char* sql;
    const char* state;
    ErrorKind kind;
    const char* message;
    const char* constraint;
  };
  const Case cases[] = {
      {"insert into t (id) values (1)", "23505", ErrorKind::Duplicate,
       "duplicate key value violates unique constraint \"t_pkey\"", "t_pkey"},
      {"insert into t (id, nome) values (2, null)", "23502", ErrorKind::NotNull,
       "null value in column \"nome\" of relation \"t\" violates not-null constraint", ""},
      {"insert into t (id, valor) values (3, -1)", "23514", ErrorKind::CheckViolation,
       "new row for relation \"t\" violates check constraint \"t_valor_check\"", "t_valor_check"},
      {"select falha('Nota já lançada')", "P0001", ErrorKind::Raised, "Nota já lançada", ""},
      {"selec 1", "42601", ErrorKind::Other, "syntax error at or near \"selec\"", ""},
      {"select falha_codigo('40001')", "40001", ErrorKind::SerializationFailure, "falhou 40001",
       ""},
      {"select falha_codigo('40P01')", "40P01", ErrorKind::Deadlock, "falhou 40P01", ""},
      {"select falha_codigo('42501')", "42501", ErrorKind::InsufficientPrivilege, "falhou 42501",
       ""},
  };
  for (bool inTx : {false, true}) {
    if (inTx) s.startTransaction();
    for (const Case& c : cases) {
      const DatabaseError e = errorOf([&] { s.exec(QString::fromUtf8(c.sql)); });
      EXPECT_EQ(e.sqlState(), c.state) << c.sql;
      EXPECT_EQ(e.kind(), c.kind) << c.sql;
      EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.sql;
      EXPECT_EQ(e.constraint(), c.constraint) << c.sql;
      EXPECT_EQ(e.statement(), c.sql);
    }
    if (inTx) s.commit();
  }
  EXPECT_EQ(ids(), "1");
}

TEST_F(SessionTest, AFailingStatementInATransactionUndoesOnlyItself) {
  s.startTransaction();
  s.exec("insert into t (id) values (1)");
  EXPECT_THROW(s.exec("insert into t (id) values (1)"), DatabaseError);
  EXPECT_THROW(s.exec("select * from nao_existe"), DatabaseError);
  EXPECT_TRUE(s.inTransaction());
  s.exec("insert into t (id) values (2)");
  EXPECT_EQ(ids(), "");  // nothing visible before the commit
  s.commit();
  EXPECT_FALSE(s.inTransaction());
  EXPECT_EQ(ids(), "1,2");

  // The scope object: a nested scope rolls back only itself; the outer one, when
  // left without commit, everything.
  {
    Transaction outer(s);
    s.exec("insert into t (id) values (3)");
    {
      Transaction inner(s);
      EXPECT_FALSE(inner.outermost());
      s.exec("insert into t (id) values (4)");
    }
    s.exec("insert into t (id) values (5)");
    outer.commit();
  }
  EXPECT_EQ(ids(), "1,2,3,5");
  {
    Transaction outer(s);
    s.exec("insert into t (id) values (6)");
  }
  EXPECT_FALSE(s.inTransaction());
  EXPECT_EQ(ids(), "1,2,3,5");
}

TEST_F(SessionTest, ValuesTravelWithTheirTypesAndComeBackConverted) {
  ASSERT_TRUE(
      db->exec("create table v (n int, big bigint, num numeric(14,4), txt text, d date, "
               "ts timestamp, b bytea, f boolean, tm time)"));
  const QByteArray blob("a\0b\xff", 4);
  const QDateTime ts(QDate(2024, 2, 29), QTime(13, 5, 7, 250));
  s.exec("insert into v values ($1, $2, $3, $4, $5, $6, $7, $8, $9)", {{42},
                                                                       {qlonglong(9000000000LL)},
                                                                       {1234.5},
                                                                       {QString::fromUtf8("ação")},
                                                                       {QDate(2024, 12, 31)},
                                                                       {ts},
                                                                       {blob},
                                                                       {true},
                                                                       {QTime(8, 30)}});
  s.exec("insert into v (n, txt, num) values ($1, $2, $3)", {{QVariant()}, {QString("")}, {12.0}});

  Result r = s.exec("select n, big, num, txt, d, ts, b, f, tm from v order by n nulls last");
  ASSERT_EQ(r.rowCount(), 2);
  EXPECT_EQ(r.value(0, 0), QVariant(42));
  EXPECT_EQ(r.value(0, 1), QVariant(qlonglong(9000000000LL)));
  EXPECT_EQ(r.value(0, 2), QVariant(1234.5));
  EXPECT_EQ(r.value(0, 3), QVariant(QString::fromUtf8("ação")));
  EXPECT_EQ(r.value(0, 4), QVariant(QDate(2024, 12, 31)));
  EXPECT_EQ(r.value(0, 5), QVariant(ts));
  EXPECT_EQ(r.value(0, 6), QVariant(blob));
  EXPECT_EQ(r.value(0, 7), QVariant(true));
  EXPECT_EQ(r.value(0, 8), QVariant(QTime(8, 30)));
  EXPECT_TRUE(r.value(1, 0).isNull());
  EXPECT_TRUE(r.isNull(1, 3)) << "an empty text is written as NULL";
  EXPECT_EQ(r.text(1, 3), "");
  EXPECT_EQ(db->scalar("select num::text from v where n is null"), "12.0000");
  // Untyped texts meet numeric columns as the server infers; numbers are locale-free.
  EXPECT_EQ(s.exec("select count(*) from v where num = $1", {{QString("1234.5")}}).value(0, 0),
            QVariant(qlonglong(1)));
}

TEST_F(SessionTest, QueryParametersByNameMissingOneIsNamedRepeatedOneIsOneValue) {
  Query q(s);
  q.setSql(QStringList{"select :A::int + :a::int as soma,", "  :B::text as b"});
  q.paramByName("a").setAsInteger(20);
  try {
    q.open();
    FAIL() << "opened without B";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Usage);
    EXPECT_EQ(e.message(), QString::fromUtf8("Parâmetro não informado: B"));
  }
  q.paramByName("B").setAsString("ok");
  q.open();
  EXPECT_EQ(q.fieldByName("SOMA").asInteger(), 40);
  EXPECT_EQ(q.fieldByName("b").asString(), "ok");
  // The statement changes: parameters still named keep their values.
  q.setSql(QStringList{"select :b::text || '!' as b"});
  EXPECT_FALSE(q.active());
  q.open();
  EXPECT_EQ(q.fieldByName("B").asString(), "ok!");

  Query ins(s);
  ins.setSql("insert into t (id, valor) values (:ID, :VALOR)");
  ins.paramByName("ID").setAsFloat(7);
  ins.paramByName("VALOR").setAsFloat(2.5);
  ins.execSql();
  EXPECT_EQ(ins.rowsAffected(), 1);
  EXPECT_EQ(db->scalar("select valor from t where id = 7"), "2.50");

  // Closing the session closes its queries.
  s.close();
  EXPECT_FALSE(q.active());
}

TEST_F(SessionTest, AutonomousWritesSurviveARollbackOfTheSession) {
  s.startTransaction();
  s.exec("insert into t (id) values (1)");
  s.autonomous().exec("insert into t (id) values (2)");
  EXPECT_EQ(ids(), "2");
  s.rollback();
  EXPECT_EQ(ids(), "2");
}

TEST_F(SessionTest, ABatchIsWrittenWholeOrNotAtAll) {
  for (bool inTx : {false, true}) {
    if (inTx) {
      s.startTransaction();
      s.exec("insert into t (id) values (100)");
    }
    // the third row breaks the key: none of the batch stays
    const int keys[] = {10, 11, 10};
    EXPECT_THROW(s.execBatch("insert into t (id) values ($1)", 3,
                             [&](int i, QVector<BoundValue>& v) { v.append(BoundValue{keys[i]}); }),
                 DatabaseError);
    // a check that refuses a row undoes the batch as well
    int checked = 0;
    EXPECT_THROW(s.execBatch(
                     "insert into t (id) values ($1)", 2,
                     [&](int i, QVector<BoundValue>& v) { v.append(BoundValue{20 + i}); },
                     [&](int i, const Result&) {
                       ++checked;
                       if (i == 1) throw DatabaseError::rowCount("no");
                     }),
                 DatabaseError);
    EXPECT_EQ(checked, 2);
    s.execBatch("insert into t (id) values ($1)", 600,
                [&](int i, QVector<BoundValue>& v) { v.append(BoundValue{1000 + i}); });
    if (inTx) s.commit();
    EXPECT_EQ(db->scalar("select count(*) from t where id < 1000"), inTx ? "1" : "0");
    EXPECT_EQ(db->scalar("select count(*) from t where id >= 1000"), "600");
    db->exec("delete from t");
  }
}

TEST_F(SessionTest, ParamLinesAreReadWithoutRegardToCase) {
  s.close();
  s.setParams({"USER NAME=zorva", "Default Company=12", "PASSWORD=segredo=1"});
  EXPECT_EQ(s.param("default company"), "12");
  EXPECT_EQ(s.param("password"), "segredo=1");
  EXPECT_TRUE(s.param("SERVER NAME").isNull());
  s.open(db->conninfo());
  EXPECT_THROW(s.setParams({}), DatabaseError);
}

TEST_F(SessionTest, AnAdoptedConnectionIsUsedButNeverClosedAndSkipsAfterConnect) {
  s.close();
  int connects = 0;
  s.afterConnect = [&](Session& ses) {
    ++connects;
    ses.exec("select set_config('zorva.empresa', '12', false)");
  };
  PGconn* host = db->connect();
  PQclear(PQexec(host, "select set_config('zorva.empresa', '3', false)"));
  s.adopt(host);
  EXPECT_FALSE(s.ownsConnection());
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(s.exec("select current_setting('zorva.empresa')").text(0, 0), "3");
  Query q(s);
  q.setSql("select 1 as um");
  q.open();
  s.drop();
  EXPECT_FALSE(s.connected());
  EXPECT_EQ(PQstatus(host), CONNECTION_OK);
  s.adopt(host);
  s.close();  // closes its data sets, leaves the host's connection open
  EXPECT_FALSE(q.active());
  PGresult* r = PQexec(host, "select 1");
  EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
  PQclear(r);
  PQfinish(host);

  s.open(db->conninfo());
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(s.exec("select current_setting('zorva.empresa')").text(0, 0), "12");
  // A failing after-connect handler leaves no connection behind.
  s.close();
  s.afterConnect = [](Session& ses) { ses.exec("select * from nao_existe"); };
  EXPECT_THROW(s.open(db->conninfo()), DatabaseError);
  EXPECT_FALSE(s.connected());
}

TEST_F(SessionTest, AFailingStatementLeavesTheHostsOwnTransactionUsable) {
  s.close();
  PGconn* host = db->connect();
  PQclear(PQexec(host, "create table t_host(x int); begin; insert into t_host values (1)"));
  s.adopt(host);
  EXPECT_THROW(s.exec("select 1/0"), DatabaseError);
  s.exec("insert into t_host values (2)");
  s.drop();
  PQclear(PQexec(host, "commit"));
  PGresult* r = PQexec(host, "select count(*) from t_host");
  EXPECT_STREQ(PQgetvalue(r, 0, 0), "2");
  PQclear(r);
  PQfinish(host);
}

namespace {

// Ends the backend of a session from another connection and waits until it is gone.
void terminateBackend(TestDatabase& db, Session& ses) {
  const QString pid = ses.exec("select pg_backend_pid()").text(0, 0);
  ASSERT_EQ(db.scalar("select pg_terminate_backend(" + pid + ", 10000)"), "t");
}

const QString kLost = QString::fromUtf8("A conexão com o banco de dados foi perdida.");

QStringList* warnings = nullptr;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (warnings && type == QtWarningMsg && msg.startsWith(QLatin1String("data:"))) *warnings << msg;
}

}  // namespace

TEST_F(SessionTest, ALostConnectionReadsAsOursTheFirstTimeAsWell) {
  struct Case {
    const char* name;
    bool inTx;
    const char* statement;
    std::function<void(Session&)> run;
  };
  const Case cases[] = {
      {"a statement", false, "select 1", [](Session& ses) { ses.exec("select 1"); }},
      {"a statement in a transaction", true, "insert into t (id) values ($1)",
       [](Session& ses) { ses.exec("insert into t (id) values ($1)", {{1}}); }},
      {"a batch", false, "insert into t (id) values ($1)",
       [](Session& ses) {
         ses.execBatch("insert into t (id) values ($1)", 2,
                       [](int i, QVector<BoundValue>& v) { v.append(BoundValue{i}); });
       }},
      {"a query", false, "select id from t",
       [](Session& ses) {
         Query q(ses);
         q.setSql("select id from t");
         q.open();
       }},
      {"a transaction's start", false, "BEGIN", [](Session& ses) { ses.startTransaction(); }},
  };
  for (const Case& c : cases) {
    Session ses;
    ses.open(db->conninfo());
    if (c.inTx) ses.startTransaction();
    terminateBackend(*db, ses);
    const DatabaseError e = errorOf([&] { c.run(ses); });
    EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << c.name;
    EXPECT_EQ(e.message(), kLost) << c.name << ": " << e.message().toStdString();
    EXPECT_FALSE(e.detail().isEmpty()) << c.name << ": the server's words stay for the log";
    EXPECT_EQ(e.statement(), c.statement) << c.name;
    EXPECT_FALSE(ses.inTransaction()) << c.name;
    const DatabaseError again = errorOf([&] { ses.exec("select 1"); });
    EXPECT_EQ(again.message(), kLost) << c.name;
  }
}

// The server ends its own backend while it runs the COMMIT (a deferred trigger does it):
// the client cannot know whether the work was stored.
TEST_F(SessionTest, AConnectionLostDuringTheCommitIsACommitInDoubt) {
  ASSERT_TRUE(
      db->exec("create table gravada (id int);"
               "create function cai() returns trigger language plpgsql as "
               "$$ begin perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(30); "
               "return null; end $$;"
               "create constraint trigger cai_no_commit after insert on gravada "
               "deferrable initially deferred for each row execute function cai()"));
  const QString inDoubt = QString::fromUtf8(
      "A conexão com o banco de dados foi perdida durante a confirmação da gravação: não é "
      "possível saber se os dados foram gravados. Verifique antes de gravar novamente.");
  struct Case {
    const char* name;
    std::function<void(Session&)> save;
  };
  const Case cases[] = {
      {"Session::commit",
       [](Session& ses) {
         ses.startTransaction();
         ses.exec("insert into gravada values (1)");
         ses.commit();
       }},
      {"Transaction::commit",
       [](Session& ses) {
         Transaction work(ses);
         ses.exec("insert into gravada values (1)");
         work.commit();
       }},
      {"a batch outside a transaction",
       [](Session& ses) {
         ses.execBatch("insert into gravada values ($1)", 2,
                       [](int i, QVector<BoundValue>& v) { v.append(BoundValue{i}); });
       }},
  };
  for (const Case& c : cases) {
    Session ses;
    ses.open(db->conninfo());
    const DatabaseError e = errorOf([&] { c.save(ses); });
    EXPECT_EQ(e.kind(), ErrorKind::CommitInDoubt) << c.name << ": " << e.message().toStdString();
    EXPECT_EQ(e.message(), inDoubt) << c.name;
    EXPECT_EQ(e.statement(), "COMMIT") << c.name;
    EXPECT_FALSE(ses.inTransaction()) << c.name;
    EXPECT_NO_THROW(ses.rollback()) << c.name;
  }
  EXPECT_EQ(db->scalar("select count(*) from gravada"), "0");
}

TEST_F(SessionTest, ARollbackThatFailsWhenAUnitOfWorkIsLeftIsLogged) {
  QStringList logged;
  warnings = &logged;
  const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
  {
    Transaction outer(s);
    s.exec("insert into t (id) values (1)");
    Transaction inner(s);
    terminateBackend(*db, s);
  }  // the inner scope's rollback meets the lost connection
  qInstallMessageHandler(previous);
  warnings = nullptr;
  ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
  EXPECT_TRUE(logged[0].startsWith("data: rolling back a unit of work failed: " + kLost))
      << logged[0].toStdString();
  EXPECT_FALSE(s.inTransaction());
}

TEST_F(SessionTest, AStatementThatMustTouchOneRowUndoesItselfWhenItTouchesAnother) {
  const QString wrote =
      QString::fromUtf8("A instrução deveria afetar exatamente um registro, mas afetou %1.");
  const QString read =
      QString::fromUtf8("A consulta deveria retornar exatamente um registro, mas retornou %1.");
  struct Case {
    const char* sql;
    QVector<BoundValue> values;
    QString refused;
    const char* rows;  // t after the statement
  };
  const Case cases[] = {
      {"update t set valor = 1 where id = $1", {{1}}, {}, "1:1.00 2:- 3:-"},
      {"update t set valor = 2 where id = $1", {{9}}, wrote.arg(0), "1:1.00 2:- 3:-"},
      {"update t set valor = 3 where nome = $1", {{QString("a")}}, wrote.arg(2), "1:1.00 2:- 3:-"},
      {"select id from t where nome = $1", {{QString("b")}}, {}, "1:1.00 2:- 3:-"},
      {"select id from t where nome = $1", {{QString("a")}}, read.arg(2), "1:1.00 2:- 3:-"},
      {"delete from t where id = $1 returning id", {{3}}, {}, "1:1.00 2:-"},
      {"delete from t where id > $1", {{0}}, wrote.arg(2), "1:1.00 2:-"},
  };
  for (bool inTx : {false, true}) {
    s.exec("delete from t");
    s.exec("insert into t (id, nome) values (1, 'a'), (2, 'a'), (3, 'b')");
    if (inTx) s.startTransaction();
    for (const Case& c : cases) {
      try {
        const Result r = s.execOne(QString::fromUtf8(c.sql), c.values);
        EXPECT_TRUE(c.refused.isEmpty()) << c.sql;
        EXPECT_EQ(r.rowCount() > 0 ? r.rowCount() : r.rowsAffected(), 1) << c.sql;
      } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RowCount) << c.sql;
        EXPECT_EQ(e.message(), c.refused) << c.sql;
        EXPECT_EQ(e.statement(), c.sql);
      }
      EXPECT_EQ(s.inTransaction(), inTx) << c.sql;
      EXPECT_EQ(s.exec("select string_agg(id || ':' || coalesce(valor::text, '-'), ' ' "
                       "order by id) from t")
                    .text(0, 0),
                c.rows)
          << c.sql << (inTx ? " in a transaction" : "");
    }
    if (inTx) s.commit();
    EXPECT_EQ(db->scalar("select count(*) from t"), "2");
  }
}

// A prepared query is planned once and reopened with other values, as one of text, in
// and out of a transaction; its errors are the statement's own, and a statement whose
// table changes under it is planned again by the server.
TEST_F(SessionTest, APreparedQueryReopensWithOtherValuesInAndOutOfATransaction) {
  s.exec("insert into t (id, nome, valor) values (1, 'um', 1), (2, 'dois', 2), (3, 'tres', 3)");
  Query q(s);
  q.setPrepared(true);
  q.setSql(QStringLiteral("select nome from t where id >= :de order by id"));
  auto nomes = [&](int de) {
    q.paramByName(QStringLiteral("de")).setAsInteger(de);
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) r << q.field(0).asString();
    q.close();
    return r.join(u',');
  };
  EXPECT_EQ(nomes(1), "um,dois,tres");
  EXPECT_EQ(nomes(3), "tres");
  // prepared once on this connection
  EXPECT_EQ(s.exec("select count(*) from pg_prepared_statements where statement like"
                   " 'select nome from t%'")
                .text(0, 0),
            "1");
  s.startTransaction();
  s.exec("insert into t (id, nome) values (4, 'quatro')");
  EXPECT_EQ(nomes(2), "dois,tres,quatro");
  s.rollback();
  EXPECT_EQ(nomes(2), "dois,tres");
  s.exec("alter table t add column extra int");
  EXPECT_EQ(nomes(1), "um,dois,tres");

  Query falha(s);
  falha.setPrepared(true);
  falha.setSql(QStringLiteral("select falha(:m)"));
  falha.paramByName(QStringLiteral("m")).setAsString(QStringLiteral("não"));
  EXPECT_EQ(errorOf([&] { falha.open(); }).message(), "não");
  falha.paramByName(QStringLiteral("m")).setAsString(QStringLiteral("outra"));
  EXPECT_EQ(errorOf([&] { falha.open(); }).message(), "outra");
}

// Statements sent beside run while the caller goes on, in the order sent, each committed
// on its own; their answers are taken in any order, a failure where it is taken.
TEST_F(SessionTest, StatementsSentBesideRunInOrderEachOnItsOwn) {
  Pending um = s.sendBeside("insert into t (id) values ($1) returning id", {{1}});
  Pending repetido = s.sendBeside("insert into t (id) values ($1) returning id", {{1}});
  Pending dois = s.sendBeside("insert into t (id) values ($1) returning id", {{2}});
  // stored before any answer is read: another connection sees both rows
  QString visto;
  for (int i = 0; i < 500 && visto != "1,2"; ++i) {
    visto = ids();
    if (visto != "1,2") QThread::msleep(20);
  }
  EXPECT_EQ(visto, "1,2");
  EXPECT_EQ(dois.take().text(0, 0), "2");
  EXPECT_EQ(um.take().text(0, 0), "1");
  const DatabaseError e = errorOf([&] { repetido.take(); });
  EXPECT_EQ(e.kind(), ErrorKind::Duplicate);
  EXPECT_EQ(e.statement(), "insert into t (id) values ($1) returning id");
  EXPECT_EQ(errorOf([&] { um.take(); }).kind(), ErrorKind::Usage) << "an answer is taken once";
  // prepared once for the three
  EXPECT_EQ(
      s.exec("select count(*) from pg_prepared_statements where statement like 'insert into t%'")
          .text(0, 0),
      "1");
}

// Any other statement first reads the answers still to come (they stay for their
// Pending); an answer let go, failure and all, troubles nobody; inside a transaction
// the statement runs at once in its savepoint.
TEST_F(SessionTest, OtherStatementsWaitForTheAnswersSentBeside) {
  Pending inserido = s.sendBeside("insert into t (id) values ($1) returning id", {{7}});
  { Pending largado = s.sendBeside("select falha($1)", {{QStringLiteral("ninguém lê")}}); }
  // the one let go is read at once, and the one before it with it (kept for its Pending)
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
  EXPECT_EQ(s.exec("select count(*) from t").text(0, 0), "1");
  Pending outro = s.sendBeside("insert into t (id) values ($1) returning id", {{8}});
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_ON);
  EXPECT_EQ(s.exec("select count(*) from t").text(0, 0), "2");
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
  EXPECT_EQ(outro.take().text(0, 0), "8");
  EXPECT_EQ(inserido.take().text(0, 0), "7");
  s.sendBeside("select falha($1)", {{QStringLiteral("largado também")}});
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF) << "an answer let go is read at once";
  Query q(s);
  q.setSql("select id from t");
  q.open();
  EXPECT_EQ(q.recordCount(), 2);
  q.close();

  s.startTransaction();
  Pending cinco = s.sendBeside("insert into t (id) values ($1)", {{5}});
  Pending falha = s.sendBeside("select falha($1)", {{QStringLiteral("na transação")}});
  EXPECT_EQ(cinco.take().rowsAffected(), 1);
  EXPECT_EQ(errorOf([&] { falha.take(); }).kind(), ErrorKind::Raised);
  s.exec("insert into t (id) values (6)");  // the transaction is still usable
  s.rollback();
  EXPECT_EQ(ids(), "7,8");
}

// The owner of an adopted connection gets it back out of pipeline mode, the answers
// read; a Pending of a closed session is refused.
TEST_F(SessionTest, ADroppedOrClosedSessionLeavesNoAnswerBehind) {
  s.close();
  PGconn* host = db->connect();
  s.adopt(host);
  Pending p = s.sendBeside("insert into t (id) values ($1)", {{3}});
  s.drop();
  EXPECT_EQ(PQpipelineStatus(host), PQ_PIPELINE_OFF);
  PGresult* r = PQexec(host, "select count(*) from t");
  EXPECT_STREQ(PQgetvalue(r, 0, 0), "1");
  PQclear(r);
  PQfinish(host);
  EXPECT_EQ(errorOf([&] { p.take(); }).kind(), ErrorKind::Usage);

  Pending depois;
  {
    Session outra;
    outra.open(db->conninfo());
    depois = outra.sendBeside("select 1");
  }
  EXPECT_EQ(errorOf([&] { depois.take(); }).kind(), ErrorKind::ConnectionLost);
}

// Statements sent together share one sync: their answers come in order; the server stops
// at the first that fails, which undoes what the ones before it wrote and is the failure
// taken first, the ones after it reading as skipped. A statement sent beside after them
// is a unit of work of its own again, and so is each one after the scope ends.
TEST_F(SessionTest, StatementsSentTogetherEndAtTheirFirstFailure) {
  Pending um, falha, depois;
  {
    SentTogether juntas(s);
    EXPECT_TRUE(s.sendingTogether());
    um = s.sendBeside("insert into t (id) values ($1) returning id", {{1}});
    falha = s.sendBeside("select falha($1)", {{QStringLiteral("no meio")}});
    depois = s.sendBeside("insert into t (id) values ($1) returning id", {{2}});
  }
  EXPECT_FALSE(s.sendingTogether());
  Pending sozinha = s.sendBeside("insert into t (id) values ($1) returning id", {{3}});
  EXPECT_EQ(um.take().text(0, 0), "1");
  EXPECT_EQ(errorOf([&] { falha.take(); }).message(), "no meio");
  const DatabaseError pulada = errorOf([&] { depois.take(); });
  EXPECT_EQ(pulada.statement(), "insert into t (id) values ($1) returning id");
  EXPECT_NE(pulada.message().indexOf(QStringLiteral("não executada")), -1)
      << pulada.message().toStdString();
  EXPECT_EQ(sozinha.take().text(0, 0), "3");
  EXPECT_EQ(ids(), "3") << "the failure undid the insert sent together before it";
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);

  // Without a failure every one runs, taken in any order; a query sent ahead in the scope
  // opens with its rows; anything else run on the session ends them first.
  Query q(s);
  q.setPrepared(true);
  q.setSql(QStringLiteral("select count(*) from t where id >= :de"));
  Pending quatro, cinco;
  {
    SentTogether juntas(s);
    quatro = s.sendBeside("insert into t (id) values ($1) returning id", {{4}});
    q.paramByName(QStringLiteral("de")).setAsInteger(3);
    q.send();
    cinco = s.sendBeside("insert into t (id) values ($1) returning id", {{5}});
    EXPECT_EQ(s.exec("select count(*) from t").text(0, 0), "3");
    EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
  }
  EXPECT_EQ(cinco.take().text(0, 0), "5");
  q.open();
  EXPECT_EQ(q.field(0).asString(), "2");
  q.close();
  EXPECT_EQ(quatro.take().text(0, 0), "4");
  {
    SentTogether juntas(s);
    Pending largada = s.sendBeside("select falha($1)", {{QStringLiteral("largada")}});
  }
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF) << "an answer let go is read at once";
  EXPECT_EQ(ids(), "3,4,5");

  // A statement first prepared among them: a refused preparation is its answer, and one
  // whose preparation was skipped is prepared again when next sent.
  Pending ruim, sem;
  {
    SentTogether juntas(s);
    ruim = s.sendBeside("select id from nao_existe where id = $1", {{1}});
    sem = s.sendBeside("select nome from t where id = $1", {{3}});
  }
  EXPECT_EQ(errorOf([&] { ruim.take(); }).sqlState(), "42P01");
  EXPECT_NE(errorOf([&] { sem.take(); }).message().indexOf(QStringLiteral("não executada")), -1);
  EXPECT_EQ(s.sendBeside("select nome from t where id = $1", {{3}}).take().text(0, 0), "x");
  {
    SentTogether juntas(s);
    sem = s.sendBeside("select nome from t where id = $1", {{4}});
  }
  EXPECT_EQ(sem.take().text(0, 0), "x");
}

// The first of the statements sent together reaches the server at once, and its answer
// comes back as soon as the server has it: before their sync, so that the caller reads it
// while the server runs the others.
TEST_F(SessionTest, TheFirstAnswerOfThoseSentTogetherComesBeforeTheirSync) {
  Pending primeira, segunda;
  {
    SentTogether juntas(s);
    primeira = s.sendBeside("select $1::int * 2", {{21}});
    segunda = s.sendBeside("select 2");
    PGconn* c = s.handle();
    bool chegou = false;
    for (int i = 0; i < 500 && !chegou; ++i) {
      ASSERT_EQ(PQconsumeInput(c), 1) << PQerrorMessage(c);
      chegou = PQisBusy(c) == 0;
      if (!chegou) QThread::msleep(10);
    }
    EXPECT_TRUE(chegou) << "no answer before the sync";
  }
  EXPECT_EQ(primeira.take().text(0, 0), "42");
  EXPECT_EQ(segunda.take().text(0, 0), "2");
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
}

// A prepared query sent ahead: the next opening takes the rows of the parameters it was
// sent with, in whatever order the queries open; a failure is thrown at its opening and
// the others still read theirs; one whose statement changes, or that is let go, leaves
// nothing waiting; a query read in parts sends nothing and opens as usual.
TEST_F(SessionTest, AQuerySentAheadOpensWithTheRowsItWasSentFor) {
  s.exec("insert into t (id, nome, valor) values (1, 'um', 1), (2, 'dois', 2), (3, 'tres', 3)");
  Query a(s), b(s), falha(s), trocada(s);
  for (Query* q : {&a, &b, &falha, &trocada}) q->setPrepared(true);
  a.setSql(QStringLiteral("select nome from t where id >= :de order by id"));
  b.setSql(QStringLiteral("select count(*) from t where id >= :de"));
  falha.setSql(QStringLiteral("select falha(:m)"));
  trocada.setSql(QStringLiteral("select 'antes'"));
  a.paramByName(QStringLiteral("de")).setAsInteger(2);
  a.send();
  a.paramByName(QStringLiteral("de")).setAsInteger(3);  // not this opening's
  falha.paramByName(QStringLiteral("m")).setAsString(QStringLiteral("enviada"));
  falha.send();
  b.paramByName(QStringLiteral("de")).setAsInteger(1);
  b.send();
  trocada.send();
  trocada.setSql(QStringLiteral("select 'depois'"));
  b.open();
  EXPECT_EQ(b.field(0).asString(), "3");
  EXPECT_EQ(errorOf([&] { falha.open(); }).message(), "enviada");
  a.open();
  QStringList nomes;
  for (a.first(); !a.eof(); a.next()) nomes << a.field(0).asString();
  EXPECT_EQ(nomes.join(u','), "dois,tres");
  a.close();
  a.open();  // nothing sent: run now, with the parameters of now
  EXPECT_EQ(a.recordCount(), 1);
  trocada.open();
  EXPECT_EQ(trocada.field(0).asString(), "depois");
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);

  b.close();
  b.send();
  b.forgetSent();
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
  Query partes(s);
  partes.setPrepared(true);
  partes.setFetchInChunks(2);
  partes.setSql(QStringLiteral("select id from t order by id"));
  partes.send();
  EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
  partes.open();
  partes.readRest();
  EXPECT_EQ(partes.recordCount(), 3);
}
