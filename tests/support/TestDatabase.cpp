/*
 * Creates a PostgreSQL database per object by cloning a template, and drops it again in the
 * destructor. Creating and dropping both go through a short-lived admin connection to the
 * maintenance database, since PostgreSQL cannot drop the database a session is connected to. Setup
 * errors are thrown as exceptions, while failed SQL in exec() and scalar() is recorded as a test
 * failure and lets the test continue.
 */
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QByteArray>
#include <atomic>
#include <stdexcept>

namespace testing_support {

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
QString env(const char* name, const char* fallback = "") {
  const QByteArray v = qgetenv(name);
  return v.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(v);
}

// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// just added to a quote. So a'b becomes 'a\'b'.
QString quoteConn(const QString& v) {
  QString out = v;
  out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  out.replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

void runOn(PGconn* c, const QString& sql) {
  PGresult* r = PQexec(c, sql.toUtf8().constData());
  const auto st = PQresultStatus(r);
  // Copied before PQclear, which frees the message along with the result.
  const QString err = QString::fromUtf8(PQresultErrorMessage(r));
  PQclear(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
    throw std::runtime_error(("test database: " + err).toStdString());
}

PGconn* openOrThrow(const QString& conninfo) {
  PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
  if (PQstatus(c) != CONNECTION_OK) {
    // The connection owns its message, and even a failed one must be released with PQfinish.
    const std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("test database: cannot connect: " + msg);
  }
  return c;
}

}  // namespace

QString clusterConninfo(const QString& db) {
  QString ci = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                   .arg(quoteConn(env("ZORVA_PGHOST")), quoteConn(env("ZORVA_PGPORT", "5432")),
                        quoteConn(env("ZORVA_PGUSER", "postgres")), quoteConn(db));
  return ci;
}

bool TestDatabase::unavailable() { return qgetenv("ZORVA_PGHOST").isEmpty(); }

TestDatabase::TestDatabase() {
  if (unavailable()) throw std::runtime_error("test database: ZORVA_PGHOST is not set");
  static std::atomic<int> counter{0};
  // Process 4242 gets t_4242_0, then t_4242_1, so test binaries running at once don't collide.
  name_ = QStringLiteral("t_%1_%2").arg(::getpid()).arg(counter++);
  const QString tmpl = env("ZORVA_TEMPLATE_DB", "zorva_template");
  PGconn* admin = openOrThrow(clusterConninfo());
  try {
    runOn(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    // A file copy of the template: much faster than copying it block by block
    // through the WAL (the default), which nothing here needs.
    runOn(admin,
          QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, tmpl));
  } catch (...) {
    // A constructor that throws gets no destructor call, so the admin connection is closed here.
    PQfinish(admin);
    throw;
  }
  PQfinish(admin);
}

// Uses PQconnectdb directly because a destructor must not throw. FORCE ends sessions from
// connect() that are still open, which would otherwise block the drop.
TestDatabase::~TestDatabase() {
  if (conn_) PQfinish(conn_);
  PGconn* admin = PQconnectdb(clusterConninfo().toUtf8().constData());
  if (PQstatus(admin) == CONNECTION_OK) {
    PQclear(PQexec(
        admin,
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_).toUtf8().constData()));
  }
  PQfinish(admin);
}

QString TestDatabase::conninfo(const QString& user) const {
  QString ci = clusterConninfo(name_);
  // libpq keeps the last value of a repeated keyword, so this overrides the cluster's user.
  if (!user.isEmpty()) ci += QStringLiteral(" user=") + quoteConn(user);
  return ci;
}

PGconn* TestDatabase::conn() {
  if (!conn_) conn_ = openOrThrow(conninfo());
  return conn_;
}

PGconn* TestDatabase::connect(const QString& user) const { return openOrThrow(conninfo(user)); }

bool TestDatabase::exec(const QString& sql) {
  PGresult* r = PQexec(conn(), sql.toUtf8().constData());
  const auto st = PQresultStatus(r);
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok) ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n" << PQresultErrorMessage(r);
  PQclear(r);
  return ok;
}

QString TestDatabase::scalar(const QString& sql) {
  PGresult* r = PQexec(conn(), sql.toUtf8().constData());
  QString out;
  // A statement that returns no result set, such as a plain UPDATE, fails the test here, though
  // exec() accepts it.
  if (PQresultStatus(r) == PGRES_TUPLES_OK) {
    if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0)) out = QString::fromUtf8(PQgetvalue(r, 0, 0));
  } else {
    ADD_FAILURE() << "SQL failed: " << sql.toStdString() << "\n" << PQresultErrorMessage(r);
  }
  PQclear(r);
  return out;
}

}  // namespace testing_support
