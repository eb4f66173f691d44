/*
 * Runs SQL through libpq for the database tests and hands the results back as plain strings, so
 * that assertions can compare them directly. An unexpected outcome is recorded with ADD_FAILURE,
 * which lets the test go on, and every PGresult is cleared before its function returns.
 */
#include "tests/database/DatabaseTestUtil.h"

#include <gtest/gtest.h>

namespace dbtest {

Rows query(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  Rows rows;
  const auto st = PQresultStatus(r);
  if (st == PGRES_TUPLES_OK) {
    for (int i = 0; i < PQntuples(r); ++i) {
      std::vector<std::string> row;
      // NULL has to be asked for separately: PQgetvalue gives an empty string for it, just as for
      // an empty text.
      for (int j = 0; j < PQnfields(r); ++j)
        row.push_back(PQgetisnull(r, i, j) ? "<null>" : PQgetvalue(r, i, j));
      rows.push_back(std::move(row));
    }
  } else if (st != PGRES_COMMAND_OK) {
    ADD_FAILURE() << "SQL failed: " << sql << "\n" << PQresultErrorMessage(r);
  }
  PQclear(r);
  return rows;
}

std::string value(PGconn* c, const std::string& sql) {
  const Rows rows = query(c, sql);
  return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
}

Failure failure(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  Failure f;
  if (PQresultStatus(r) != PGRES_FATAL_ERROR) {
    ADD_FAILURE() << "expected an error from: " << sql;
  } else {
    auto field = [&](int code) {
      // libpq gives a null pointer for a field the report lacks, and std::string must not be built
      // from one.
      const char* v = PQresultErrorField(r, code);
      return std::string(v ? v : "");
    };
    f.sqlState = field(PG_DIAG_SQLSTATE);
    f.primary = field(PG_DIAG_MESSAGE_PRIMARY);
    f.full = PQresultErrorMessage(r);
  }
  PQclear(r);
  return f;
}

std::string call(PGconn* c, const std::string& function, const std::string& arg) {
  const std::string sql = "SELECT " + function + "($1)";
  const char* values[] = {arg.c_str()};
  // Only the function name is pasted into the SQL; the argument is bound, so quotes in it need no
  // escaping.
  PGresult* r = PQexecParams(c, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
  std::string out = "<error>";
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
    out = PQgetisnull(r, 0, 0) ? "<null>" : PQgetvalue(r, 0, 0);
  else
    ADD_FAILURE() << sql << " failed: " << PQresultErrorMessage(r);
  PQclear(r);
  return out;
}

Conn appSession(const testing_support::TestDatabase& db, const std::string& user) {
  Conn c(db.connect(QString::fromStdString(user)));
  query(c.get(), "SET ROLE zorva_user");
  return c;
}

}  // namespace dbtest
