#pragma once

#include <QString>

typedef struct pg_conn PGconn;

namespace testing_support {

// A fresh database for one test, made from the template that scripts/test builds
// once per run (CREATE DATABASE ... TEMPLATE ... STRATEGY FILE_COPY), dropped when
// the object goes.
// The cluster comes from ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER and the
// template from ZORVA_TEMPLATE_DB.
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // True when no cluster is configured (tests then skip with a message).
  static bool unavailable();

  const QString& name() const { return name_; }
  // libpq connection string for this database; `user` empty: the cluster's superuser.
  QString conninfo(const QString& user = {}) const;
  // A connection this object owns, opened on first use.
  PGconn* conn();
  // A new connection the caller owns (PQfinish).
  PGconn* connect(const QString& user = {}) const;
  // Run SQL on conn(); a failure is a test failure (ADD_FAILURE) and returns false.
  bool exec(const QString& sql);
  // First column of the first row as text ("" for NULL or no row).
  QString scalar(const QString& sql);

 private:
  QString name_;
  PGconn* conn_ = nullptr;
};

// Connection string of the cluster's maintenance database.
QString clusterConninfo(const QString& db = QStringLiteral("postgres"));

}  // namespace testing_support

#define REQUIRE_DATABASE()                                                \
  do {                                                                    \
    if (::testing_support::TestDatabase::unavailable())                   \
      GTEST_SKIP() << "no PostgreSQL cluster (run through scripts/test)"; \
  } while (0)
