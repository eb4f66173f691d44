#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestDatabase.h"

namespace dbtest {

struct ConnCloser {
  void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnCloser>;

using Rows = std::vector<std::vector<std::string>>;

// Runs sql; a failure is a test failure and gives no rows. NULL reads as "<null>".
Rows query(PGconn* c, const std::string& sql);
// First column of the first row ("<none>" without rows).
std::string value(PGconn* c, const std::string& sql);

// Runs sql, which must fail: the SQLSTATE, the server's primary message and the
// full report as libpq gives it.
struct Failure {
  std::string sqlState, primary, full;
};
Failure failure(PGconn* c, const std::string& sql);

// SELECT function($1) with one text argument.
std::string call(PGconn* c, const std::string& function, const std::string& arg);

// A connection of a demo user with the application role enabled, as the module runs.
Conn appSession(const testing_support::TestDatabase& db, const std::string& user);

}  // namespace dbtest
