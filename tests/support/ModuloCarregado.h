// The module loaded on a test database as the host loads it: the frame, the
// session's parameters, company 1, DBSync; an exception that reaches the frame's
// handler is collected in `erros` for the test to check. Header-only: the suites
// that use it link the frame.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

#include "tests/support/TestDatabase.h"

#include "frame/Application.h"
#include "frame/U_Library.h"

inline void CarregaModulo(PGconn* c, QStringList& erros) {
  frame::Load();
  PQclear(PQexec(c, "SELECT zorva.set_nls_parameters()"));
  PQclear(PQexec(c, "SELECT pkg_zorva.set_empresa(1)"));
  frame::DBSync(c);
  frame::ApplicationObject::setExceptionHandler(
      [&erros](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
}

inline void DescarregaModulo() {
  frame::LibExit();
  frame::Unload();
}

// The fixture of the suites that run windows on the loaded module: a fresh database, the
// module loaded on it, and at the end the events still queued run, no exception may have
// reached the frame's handler, and the module is unloaded. A suite writes on the database
// before the load in preparaBase() and frees its windows and data sets before the unload
// in liberaJanelas(); its own SetUp() calls this one first and stops when it skipped or
// failed.
class ModuloCarregadoTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    preparaBase();
    if (HasFatalFailure()) return;
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    liberaJanelas();
    if (db) DescarregaModulo();
  }
  // True when SetUp() stopped (no cluster, a failed preparation).
  bool parou() const { return IsSkipped() || HasFatalFailure(); }

  virtual void preparaBase() {}
  virtual void liberaJanelas() {}

  std::unique_ptr<testing_support::TestDatabase> db;
  QStringList erros;
};
