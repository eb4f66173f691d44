// Session-private scratch tables: what one session writes, only that session reads
// and deletes.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

struct ScratchTable {
  const char* name;
  const char* insertA;  // rows of session A
  const char* insertB;  // rows of session B
  const char* readAll;  // everything the session can see, as one ordered list
  const char* deleteOwn;
};

const ScratchTable kTables[] = {
    {"zorva_session",
     "INSERT INTO zorva.zorva_session (name, c_value, n_value) VALUES "
     "('*BDE*USER NAME', 'joao', 1), ('*BDE*LANGUAGE', '1', 2), ('OUTRO', 'x', 3)",
     "INSERT INTO zorva.zorva_session (name, c_value, n_value) VALUES "
     "('*BDE*USER NAME', 'maria', 1)",
     "SELECT string_agg(name || '=' || coalesce(c_value, ''), ',' ORDER BY n_value) "
     "FROM zorva.zorva_session",
     "DELETE FROM zorva.zorva_session WHERE name LIKE '*BDE*%'"},
    {"clausula_in",
     "INSERT INTO zorva.clausula_in (chave, numero) VALUES (7, '10'), (7, '11'), (8, '99')",
     "INSERT INTO zorva.clausula_in (chave, numero) VALUES (7, '20')",
     "SELECT string_agg(chave || ':' || numero, ',' ORDER BY chave, numero) FROM zorva.clausula_in",
     "DELETE FROM zorva.clausula_in WHERE chave = 7"},
};

}  // namespace

TEST(SessionPrivate, EachSessionReadsAndDeletesOnlyItsOwnRows) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.name);
    Conn a = appSession(db, "joao");
    Conn b = appSession(db, "maria");
    query(a.get(), t.insertA);
    query(b.get(), t.insertB);
    const std::string aRows = value(a.get(), t.readAll);
    const std::string bRows = value(b.get(), t.readAll);
    if (std::string(t.name) == "zorva_session") {
      EXPECT_EQ(aRows, "*BDE*USER NAME=joao,*BDE*LANGUAGE=1,OUTRO=x");
      EXPECT_EQ(bRows, "*BDE*USER NAME=maria");
    } else {
      EXPECT_EQ(aRows, "7:10,7:11,8:99");
      EXPECT_EQ(bRows, "7:20");
    }
    // B's delete matches A's rows by name or key, yet leaves them alone.
    query(b.get(), t.deleteOwn);
    EXPECT_EQ(value(b.get(), t.readAll), "<null>");
    EXPECT_EQ(value(a.get(), t.readAll), aRows);
    // A's delete keeps its rows the condition does not match.
    query(a.get(), t.deleteOwn);
    EXPECT_EQ(value(a.get(), t.readAll),
              std::string(t.name) == "zorva_session" ? "OUTRO=x" : "8:99");
  }
}

TEST(SessionPrivate, ViewShowsExactlyTheHandOverColumnsAndStorageIsClosed) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn a = appSession(db, "ana");
  PGresult* r = PQexec(a.get(), "SELECT * FROM zorva.zorva_session");
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
  ASSERT_EQ(PQnfields(r), 3);
  EXPECT_STREQ(PQfname(r, 0), "name");
  EXPECT_STREQ(PQfname(r, 1), "c_value");
  EXPECT_STREQ(PQfname(r, 2), "n_value");
  PQclear(r);
  // The storage behind the views is out of reach of the application role.
  EXPECT_EQ(failure(a.get(), "SELECT * FROM zorva_privado.zorva_session").sqlState, "42501");
  EXPECT_EQ(failure(a.get(), "SELECT * FROM zorva_privado.clausula_in").sqlState, "42501");
}

TEST(SessionPrivate, RowsOfEndedSessionsAreNeitherSeenNorKept) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  {
    Conn gone = appSession(db, "joao");
    query(gone.get(), "INSERT INTO zorva.zorva_session VALUES ('*BDE*X', 'velho', 1)");
    query(gone.get(), "INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, 1)");
  }
  // Wait until the server has seen the first backend go.
  for (int i = 0;
       i < 100 && value(db.conn(),
                        "SELECT count(*) FROM pg_stat_activity "
                        "WHERE usename = 'joao' AND datname = current_database()") != "0";
       ++i)
    query(db.conn(), "SELECT pg_sleep(0.05)");

  Conn next = appSession(db, "joao");
  EXPECT_EQ(value(next.get(), "SELECT count(*) FROM zorva.zorva_session"), "0");
  query(next.get(), "INSERT INTO zorva.zorva_session VALUES ('*BDE*Y', 'novo', 1)");
  query(next.get(), "INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, 2)");
  EXPECT_EQ(value(db.conn(), "SELECT string_agg(c_value, ',') FROM zorva_privado.zorva_session"),
            "novo");
  EXPECT_EQ(value(db.conn(), "SELECT string_agg(numero::text, ',') FROM zorva_privado.clausula_in"),
            "2");
}

TEST(SessionPrivate, AccountingInconsistenciesReachOnlyTheSessionThatFoundThem) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn a = appSession(db, "joao");
  Conn b = appSession(db, "maria");
  const char* registra =
      "SELECT pkg_inconsistencia_contabil.registra_inconsistencia(1, sysdate(), %d, 'NE', '123', "
      "'Conta contábil não encontrada')";
  char sql[256];
  std::snprintf(sql, sizeof sql, registra, 10);
  query(a.get(), sql);
  std::snprintf(sql, sizeof sql, registra, 20);
  query(b.get(), sql);
  query(b.get(), "SELECT pkg_inconsistencia_contabil.zera_inconsistencia()");
  // Published only by grava_inconsistencia, and only the session's own.
  const char* listed =
      "SELECT coalesce(string_agg(chave::text, ','), '') FROM "
      "zorva_fis.inconsistencia_contabilizacao";
  EXPECT_EQ(value(a.get(), listed), "");
  query(a.get(), "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
  query(b.get(), "SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
  EXPECT_EQ(value(a.get(), listed), "10");
  EXPECT_EQ(value(b.get(), listed), "");
  query(b.get(), "DELETE FROM zorva_fis.inconsistencia_contabilizacao");
  EXPECT_EQ(value(a.get(), listed), "10");
  query(a.get(), "DELETE FROM zorva_fis.inconsistencia_contabilizacao");
  EXPECT_EQ(value(a.get(), listed), "");
}

TEST(SessionPrivate, CleanupInALongTransactionKeepsTheRowsOfASessionThatConnectedLater) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.name);
    // A's transaction looks at its own rows first: the server hands it the list of
    // backends as it is then, without B.
    Conn a = appSession(db, "joao");
    query(a.get(), "BEGIN");
    query(a.get(), t.readAll);
    Conn b = appSession(db, "maria");
    query(b.get(), t.insertB);
    const std::string bRows = value(b.get(), t.readAll);
    ASSERT_NE(bRows, "<null>");
    // A's first insert cleans up after ended sessions; B has not ended.
    query(a.get(), t.insertA);
    query(a.get(), "COMMIT");
    EXPECT_EQ(value(b.get(), t.readAll), bRows);
  }
}
