// A windowed read (Query::setWindowedRead): only the parts used last stay in memory; a
// row of a dropped part is read again by its key, with the parameters of the opening,
// and a row changed here keeps its values whatever is dropped.
#include <gtest/gtest.h>

#include "tests/platform/data/Print.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

using namespace data;
using testing_support::TestDatabase;

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(
        db->exec("create table nota (id numeric(10) primary key, nome text);"
                 "insert into nota select g, 'nota ' || g from generate_series(1, 25) g"));
    s.open(db->conninfo());
    upd.modifySql = {"update nota set nome = :NOME where id = :OLD_ID"};
    q = std::make_unique<Query>(s);
    q->setSql(QStringList{"select id, nome from nota where id <= :ATE", "order by id"});
    q->paramByName("ATE").setAsInteger(25);
    q->setUpdateObject(&upd);
    q->setCachedUpdates(true);
    q->setFetchInChunks(10);  // parts 1-10, 11-20, 21-25
    q->setWindowedRead("ID", 1);
  }
  QString nome(int row) { return q->valueAt(row, 1).toString(); }

  std::unique_ptr<TestDatabase> db;
  Session s;
  UpdateSql upd;
  std::unique_ptr<Query> q;
};

}  // namespace

// The part in memory shows what was read; a dropped one shows what the database holds
// when it is read again, in the order of the first reading, with the opening's
// parameters, and a row gone since reads as nulls.
TEST_F(WindowTest, DroppedPartsAreReadAgainByKey) {
  q->open();
  q->readRest();
  ASSERT_EQ(q->recordCount(), 25);
  q->paramByName("ATE").setAsInteger(2);  // not the opening's: not used again
  ASSERT_TRUE(
      db->exec("update nota set nome = 'mudou ' || id where id in (2, 24);"
               "delete from nota where id = 3"));
  EXPECT_EQ(nome(23), "nota 24");  // the last part read is the one kept
  EXPECT_EQ(nome(0), "nota 1");    // the first part, read again
  EXPECT_EQ(nome(1), "mudou 2");
  EXPECT_TRUE(q->valueAt(2, 0).isNull());
  EXPECT_EQ(q->valueAt(9, 0).toInt(), 10);
  EXPECT_EQ(nome(23), "mudou 24");  // dropped when the first part came back
  q->setRecNo(15);
  EXPECT_EQ(q->fieldByName("NOME").asString(), "nota 15");
  EXPECT_TRUE(q->locate("ID", 21));
  EXPECT_EQ(q->recNo(), 21);
}

// A pending change lives in the data set, not in the part: it survives the part being
// dropped and read again, keeps its stored value as the old one and is written.
TEST_F(WindowTest, PendingChangesOutliveTheirPart) {
  q->open();
  q->setRecNo(5);
  q->edit();
  q->fieldByName("NOME").setAsString("editada");
  q->post();
  const Bookmark marca = q->bookmark();
  q->last();  // the other parts come, the first is dropped
  EXPECT_EQ(q->fieldByName("NOME").asString(), "nota 25");
  ASSERT_TRUE(q->bookmarkValid(marca));
  q->gotoBookmark(marca);
  EXPECT_EQ(q->fieldByName("NOME").asString(), "editada");
  EXPECT_EQ(q->fieldByName("NOME").oldValue().toString(), "nota 5");
  q->applyUpdates();
  q->commitUpdates();
  EXPECT_EQ(db->scalar("select nome from nota where id = 5"), "editada");
}

TEST_F(WindowTest, AKeyNotInTheResultIsRefusedAtOpen) {
  q->setWindowedRead("CHAVE", 1);
  EXPECT_THROW(q->open(), DatabaseError);
  EXPECT_FALSE(q->active());
}

// With a statement of the keys, the rows come in its order, each part's read by their
// keys; once the statement changes, its own rows are read again.
TEST_F(WindowTest, AKeyStatementOrdersTheRowsAndTheirPartsAreReadByKey) {
  q->setWindowedRead("ID", 1, {"select id from nota where id <= :ATE", "order by id desc"});
  q->open();
  EXPECT_EQ(q->fieldByName("ID").asInteger(), 25);
  EXPECT_EQ(nome(9), "nota 16");
  ASSERT_TRUE(db->exec("update nota set nome = 'mudou ' || id where id in (6, 16)"));
  q->readRest();
  ASSERT_EQ(q->recordCount(), 25);
  EXPECT_EQ(nome(19), "mudou 6");  // a part read only now
  EXPECT_EQ(nome(24), "nota 1");
  EXPECT_EQ(nome(9), "mudou 16");  // the first part, dropped and read again
  q->close();
  q->setSql(QStringList{"select id, nome from nota where id <= :ATE", "order by nome"});
  q->paramByName("ATE").setAsInteger(25);
  q->open();
  q->readRest();
  EXPECT_EQ(q->valueAt(0, 0).toInt(), 16);
  EXPECT_EQ(nome(1), "mudou 6");
  EXPECT_EQ(q->recordCount(), 25);
}

// A key statement chosen for the statement of the moment: the statement that orders and
// narrows another one finds its keys in its own order, with its own parameters, and the
// parts read the rows of the statement named for them, by key, with the parameters that
// statement has; a statement the choice does not know reads its own rows.
TEST_F(WindowTest, AKeyStatementChosenForTheStatementOfTheMoment) {
  const QString base = "select id, nome from nota where id <= :ATE";
  q->setWindowedRead("ID", 1, [base](const QStringList& sql) {
    const QString texto = sql.join('\n');
    const QString envolta = "select * from (" + base + ") x";
    if (!texto.startsWith(envolta)) return Query::KeyedStatements{};
    // the rows in capitals: the parts show which statement they were read from
    return Query::KeyedStatements{{"select x.id from (" + base + ") x" + texto.mid(envolta.size())},
                                  {"select id, upper(nome) nome from nota where id <= :ATE"}};
  });
  q->setSql(QStringList{"select * from (" + base + ") x where x.nome not like :FORA",
                        "order by x.id % 3, x.id desc"});
  q->paramByName("ATE").setAsInteger(20);
  q->paramByName("FORA").setAsString("nota 1_");
  q->open();
  q->readRest();
  // 1..9 and 20, ordered by the remainder, then down
  const int esperado[] = {9, 6, 3, 7, 4, 1, 20, 8, 5, 2};
  ASSERT_EQ(q->recordCount(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(q->valueAt(i, 0).toInt(), esperado[i]) << i;
    EXPECT_EQ(nome(i), QString("NOTA %1").arg(esperado[i])) << i;
  }
  q->close();
  q->setSql(QStringList{"select id, nome from nota where id <= :ATE", "order by id desc"});
  q->paramByName("ATE").setAsInteger(12);
  q->open();
  q->readRest();
  ASSERT_EQ(q->recordCount(), 12);
  EXPECT_EQ(nome(0), "nota 12");
  EXPECT_EQ(nome(11), "nota 1");
}

// A key statement that finds no rows leaves the rows' statement unplanned: the part's
// columns come from the server's description of it (an error in it is still the
// server's), and rows appended afterwards are written with them. Inside a transaction
// the part is read as usual.
TEST_F(WindowTest, NoKeysGiveTheColumnsOfThePartsStatement) {
  const auto abre = [this](const QString& corpo) {
    q->close();
    q->setWindowedRead("ID", 1, {"select id from nota where id <= :ATE", "order by id"});
    q->setSql(QStringList{corpo});
    q->paramByName("ATE").setAsInteger(0);
    q->open();
  };
  for (bool transacao : {false, true}) {
    SCOPED_TRACE(transacao ? "in a transaction" : "on its own");
    if (transacao) s.startTransaction();
    abre("select id, nome, id * 2.5 as dobro from nota where id <= :ATE");
    EXPECT_EQ(q->recordCount(), 0);
    ASSERT_EQ(q->fieldCount(), 3);
    EXPECT_EQ(q->field(2).fieldName().toLower(), "dobro");
    EXPECT_EQ(q->fieldByName("NOME").dataType(), FieldType::String);
    EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
    const DatabaseError e = [&] {
      try {
        abre("select id, nome, sem_coluna from nota where id <= :ATE");
      } catch (const DatabaseError& x) {
        return x;
      }
      return DatabaseError::usage("none");
    }();
    EXPECT_EQ(e.sqlState(), "42703") << e.message().toStdString();
    EXPECT_EQ(s.exec("select count(*) from nota").text(0, 0), "25")
        << "the session is still usable";
    if (transacao) s.rollback();
  }
}

// Parts planned as written: each part's statement is planned with the joins in the
// order written (the settings it reads are the ones it was planned with), the first
// part's at opening inside the read's own transaction as well as those read again
// later; the session's settings, and those of a transaction the caller holds, are as
// they were after each part, and a part the server refuses leaves the caller's
// transaction usable.
TEST_F(WindowTest, PartsPlannedAsWrittenLeaveTheSessionsSettings) {
  const auto ajustes = [this] {
    const Result r = s.exec(
        "select current_setting('join_collapse_limit') || '/' || "
        "current_setting('from_collapse_limit')");
    return r.text(0, 0);
  };
  for (bool transacao : {false, true}) {
    SCOPED_TRACE(transacao ? "in the caller's transaction" : "on its own");
    if (transacao) {
      s.startTransaction();
      s.exec("select set_config('join_collapse_limit', '4', true)");
    }
    const QString antes = ajustes();
    q->close();
    q->setSql(
        QStringList{"select id, current_setting('join_collapse_limit') || '/' || "
                    "current_setting('from_collapse_limit') as nome, 10 / (id - 15) as erro",
                    "  from nota where id <= :ATE"});
    q->setWindowedRead("ID", 1, QStringList{"select id from nota where id <= :ATE order by id"});
    q->setPartsPlannedAsWritten(true);
    q->paramByName("ATE").setAsInteger(14);
    q->open();
    EXPECT_EQ(nome(0), "1/1");
    q->readRest();
    EXPECT_EQ(ajustes(), antes);
    EXPECT_EQ(nome(12), "1/1");  // the second part, read now
    EXPECT_EQ(ajustes(), antes);
    EXPECT_EQ(nome(3), "1/1");  // the first part, dropped and read again
    EXPECT_EQ(ajustes(), antes);
    EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);

    // id 15 divides by zero: the part holding it is refused
    q->close();
    q->paramByName("ATE").setAsInteger(25);
    q->open();
    q->readRest();
    try {
      nome(14);
      ADD_FAILURE() << "the part of id 15 was read";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.sqlState(), "22012") << e.message().toStdString();
    }
    EXPECT_EQ(ajustes(), antes) << "the session is still usable, its settings as they were";
    if (transacao) {
      EXPECT_TRUE(s.inTransaction());
      s.rollback();
    }
  }
  EXPECT_EQ(ajustes(), "8/8");
}

// A read by keys opened inside a read-only unit of work that ends (rolled back) after the
// opening, as the lists' filter opens them: its parts, planned as written, are read and
// read again afterwards, each on its own, not in a savepoint of the ended transaction.
TEST_F(WindowTest, PartsReadAfterTheUnitOfWorkOfTheOpeningEnded) {
  q->setWindowedRead("ID", 1, QStringList{"select id from nota where id <= :ATE order by id desc"});
  q->setPartsPlannedAsWritten(true);
  {
    Transaction leitura(s);
    leitura.setReadOnly();
    q->open();
    leitura.rollback();
  }
  EXPECT_FALSE(s.inTransaction());
  EXPECT_EQ(PQtransactionStatus(s.handle()), PQTRANS_IDLE);
  ASSERT_EQ(q->recordCount(), 25);
  EXPECT_EQ(nome(24), "nota 1");
  EXPECT_EQ(nome(12), "nota 13");
  EXPECT_EQ(nome(0), "nota 25");  // dropped, read again
  EXPECT_EQ(PQtransactionStatus(s.handle()), PQTRANS_IDLE);
}

// Without a key statement the cursor reads the statement's own rows, and a dropped part is
// read again from the rows' statement given for it (here one that marks its rows).
TEST_F(WindowTest, ADroppedPartIsReadAgainFromTheRowsStatementGiven) {
  q->setWindowedRead("ID", 1, [](const QStringList&) {
    return Query::KeyedStatements{
        {}, {"select id, 'de novo ' || nome as nome from nota where id <= :ATE"}};
  });
  q->open();
  q->readRest();
  ASSERT_EQ(q->recordCount(), 25);
  EXPECT_EQ(nome(24), "nota 25");  // the last part, as the cursor read it
  EXPECT_EQ(nome(0), "de novo nota 1");
  EXPECT_EQ(nome(12), "de novo nota 13");
}

// The keys after the first part are asked for as soon as it is read, and come while the
// session goes on: read through the event loop, met by a select beside the read, or let
// go by a close. A failure among them ends the read with the rows read so far, as a fetch
// of its own would, and the select beside still runs; either way the session is left out
// of pipeline mode and outside any transaction.
TEST_F(WindowTest, TheNextKeysComeWhileTheSessionGoesOn) {
  enum Como { PeloLaco, AoLado, Fechando };
  const struct {
    Como como;
    bool falha;
    int linhas;
    const char* erro;
  } casos[] = {{PeloLaco, false, 25, ""},   {PeloLaco, true, 10, "22012"}, {AoLado, false, 25, ""},
               {AoLado, true, 10, "22012"}, {Fechando, false, 0, ""},      {Fechando, true, 0, ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "case " << int(c.como) << (c.falha ? ", failing" : ""));
    q->close();
    // in the series' order: the keys from 15 on fail as they are read
    q->setWindowedRead("ID", 1,
                       QStringList{c.falha ? "select i from generate_series(1, :ATE) i "
                                             "where 10 / (15 - i) is not null"
                                           : "select i from generate_series(1, :ATE) i"});
    QString erro;
    q->onFetchError = [&](const DatabaseError& e) { erro = e.sqlState(); };
    q->open();
    ASSERT_TRUE(q->fetching());
    EXPECT_EQ(q->rowsRead(), 10);
    EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_ON) << "the next keys asked for";
    switch (c.como) {
      case PeloLaco: {
        QElapsedTimer t;
        t.start();
        while (q->fetching() && t.elapsed() < 10000) QCoreApplication::processEvents();
        break;
      }
      case AoLado: {
        Query outra(s);
        outra.setSql("select count(*) from nota");
        outra.open();
        EXPECT_EQ(outra.field(0).asString(), "25");
        try {
          q->readRest();
        } catch (const DatabaseError& e) {
          erro = e.sqlState();
        }
        break;
      }
      case Fechando:
        q->close();
        break;
    }
    EXPECT_EQ(erro, c.erro);
    EXPECT_FALSE(q->fetching());
    if (c.como != Fechando) {
      EXPECT_EQ(q->rowsRead(), c.linhas);
      EXPECT_EQ(nome(c.linhas - 1), QString("nota %1").arg(c.linhas));
    }
    EXPECT_EQ(PQpipelineStatus(s.handle()), PQ_PIPELINE_OFF);
    EXPECT_EQ(PQtransactionStatus(s.handle()), PQTRANS_IDLE);
    EXPECT_EQ(s.exec("select count(*) from nota").text(0, 0), "25");
  }
}
