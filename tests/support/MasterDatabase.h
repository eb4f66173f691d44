#pragma once

// The master database of a test: a second fresh database from the same template,
// reached from the test's database over the database link "MASTER", dropped with this
// object. Create it before a session of the test's database uses the link.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "tests/support/TestDatabase.h"

namespace testing_support {

class MasterDatabase {
 public:
  explicit MasterDatabase(TestDatabase& local) : name_(local.name() + QStringLiteral("_m")) {
    const QByteArray t = qgetenv("ZORVA_TEMPLATE_DB");
    const QString modelo = t.isEmpty() ? QStringLiteral("zorva_template") : QString::fromUtf8(t);
    PGconn* admin = abre(clusterConninfo());
    const bool ok =
        roda(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_)) &&
        roda(
            admin,
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, modelo));
    PQfinish(admin);
    if (!ok) throw std::runtime_error("master database: cannot create it");
    // The link connects as the cluster's superuser, over the same socket.
    QString alvo = clusterConninfo(name_);
    alvo.replace(QLatin1Char('\''), QStringLiteral("''"));
    local.exec(QStringLiteral("DELETE FROM zorva_privado.link_banco WHERE nome = 'MASTER';"
                              "INSERT INTO zorva_privado.link_banco (nome, conexao)"
                              " VALUES ('MASTER', '%1')")
                   .arg(alvo));
    conn_ = abre(clusterConninfo(name_));
  }
  ~MasterDatabase() {
    if (conn_) PQfinish(conn_);
    PGconn* admin = PQconnectdb(clusterConninfo().toUtf8().constData());
    if (PQstatus(admin) == CONNECTION_OK)
      roda(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    PQfinish(admin);
  }
  MasterDatabase(const MasterDatabase&) = delete;
  MasterDatabase& operator=(const MasterDatabase&) = delete;

  const QString& name() const { return name_; }
  // Run SQL on the master; a failure is a test failure.
  bool exec(const QString& sql) {
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok)
      ADD_FAILURE() << "SQL failed on the master: " << sql.toStdString() << "\n"
                    << PQresultErrorMessage(r);
    PQclear(r);
    return ok;
  }
  // First column of the first row as text ("" for NULL or no row).
  QString scalar(const QString& sql) {
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    QString out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
      if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0)) out = QString::fromUtf8(PQgetvalue(r, 0, 0));
    } else {
      ADD_FAILURE() << "SQL failed on the master: " << sql.toStdString() << "\n"
                    << PQresultErrorMessage(r);
    }
    PQclear(r);
    return out;
  }

 private:
  static PGconn* abre(const QString& conninfo) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
      const std::string msg = PQerrorMessage(c);
      PQfinish(c);
      throw std::runtime_error("master database: cannot connect: " + msg);
    }
    return c;
  }
  static bool roda(PGconn* c, const QString& sql) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
  }

  QString name_;
  PGconn* conn_ = nullptr;
};

}  // namespace testing_support
