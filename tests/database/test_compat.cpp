// Oracle date semantics and the user helpers.
#include <gtest/gtest.h>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

// The text of each result also shows its type: a date gives 2024-02-29, while a timestamp keeps
// its time, 2024-02-29 13:45:10. The untyped literal is taken as a timestamp, hence the 00:00:00.
TEST(Compat, DateHelpersFollowOracle) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const struct {
    const char* expr;
    const char* expected;
  } cases[] = {
      {"add_months(date '2023-01-31', 1)", "2023-02-28"},
      {"add_months(date '2024-01-31', 1)", "2024-02-29"},
      {"add_months(date '2023-02-28', 1)", "2023-03-31"},  // last day stays last day
      {"add_months(date '2024-02-29', 12)", "2025-02-28"},
      {"add_months(date '2024-03-15', -1)", "2024-02-15"},
      {"add_months(date '2024-03-31', -1)", "2024-02-29"},
      {"add_months(date '2024-01-30', 1)", "2024-02-29"},  // day missing in February
      {"add_months(date '2023-12-15', 14)", "2025-02-15"},
      {"add_months(timestamp '2024-01-31 13:45:10', 1)", "2024-02-29 13:45:10"},
      // untyped, as the data layer sends text parameters
      {"add_months('2023-02-28', 1)", "2023-03-31 00:00:00"},
      {"last_day(date '2023-02-10')", "2023-02-28"},
      {"last_day(timestamp '2024-12-05 08:00:00')", "2024-12-31 08:00:00"},
      {"trunc(timestamp '2024-05-06 23:59:59')", "2024-05-06"},
      {"trunc(date '2024-05-06')", "2024-05-06"},
      {"(SELECT dummy FROM dual)", "X"},
      {"(SELECT count(*) FROM dual)::text", "1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(value(db.conn(), std::string("SELECT ") + c.expr), c.expected) << c.expr;
}

TEST(Compat, SysdateIsTheStatementClockToTheSecond) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  // now() stands still only within a transaction; without this BEGIN each statement would have its
  // own, and the comparison with txStart would fail.
  query(c, "BEGIN");
  const std::string first = value(c, "SELECT sysdate()");
  const std::string txStart = value(c, "SELECT now()::timestamp(0)");
  // Longer than one second, so that values cut to the second must differ: from 10.00 to 11.10 is
  // still 10 to 11.
  query(c, "SELECT pg_sleep(1.1)");
  EXPECT_EQ(value(c, "SELECT sysdate() > '" + first + "'::timestamp"), "t");
  EXPECT_EQ(value(c, "SELECT now()::timestamp(0)"), txStart);
  // Fails if sysdate() keeps a fraction of a second.
  EXPECT_EQ(value(c, "SELECT sysdate() = date_trunc('second', sysdate())"), "t");
  EXPECT_EQ(value(c, "SELECT pg_typeof(sysdate())::text"), "timestamp without time zone");
  query(c, "COMMIT");
}

// SET ROLE changes current_user but not the session user, so the helpers must still find maria
// behind zorva_user. The name comes back in upper case, while the code is the oid of the role as
// stored, in lower case.
TEST(Compat, UserIsTheSessionUserInUpperCaseAfterSetRole) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn c = appSession(db, "maria");
  EXPECT_EQ(value(c.get(), "SELECT current_user"), "zorva_user");
  EXPECT_EQ(value(c.get(), "SELECT zorva.usuario()"), "MARIA");
  EXPECT_EQ(value(c.get(),
                  "SELECT zorva.codigo_usuario() = (SELECT oid::int FROM pg_roles WHERE rolname = "
                  "'maria')"),
            "t");
}
