#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"

// The library loaded on a fresh database with a small table of codes and names
// (among them names with a quote, "%", "_" and a backslash) and an active flag.
class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    frame::Load();
    frame::DBSync(db->conn());
    // Exceptions that leave a handler are recorded instead of shown.
    frame::ApplicationObject::setExceptionHandler(
        [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    ASSERT_TRUE(
        db->exec("CREATE TABLE pesq_t (codigo integer, nome varchar(40), valor numeric(12,2), "
                 "ativo integer);"
                 "INSERT INTO pesq_t VALUES (1, 'Ana', 30, 1), (2, 'O''Brien', 10, 1),"
                 " (3, 'Bia 100%', 50, 0), (4, 'ab_cd', 20, 1), (5, 'abXcd', 60, 0),"
                 " (6, 'Back\\slash', 40, 1)"));
  }
  void TearDown() override {
    if (db) {
      frame::LibExit();
      frame::Unload();
    }
  }
  data::Session& session() { return *DataModule_Library->Database1; }

  // The values of one column of every row of a query, as texts.
  static QStringList coluna(data::Query& q, const QString& campo) {
    QStringList r;
    if (!q.active()) return r;
    const data::Bookmark b = q.bookmark();
    for (q.first(); !q.eof(); q.next()) r << q.fieldByName(campo).asString();
    if (b) q.gotoBookmark(b);
    return r;
  }
  // Moves to the row whose `campo` reads `valor`.
  static bool vaiPara(data::Query& q, const QString& campo, const QString& valor) {
    for (q.first(); !q.eof(); q.next())
      if (q.fieldByName(campo).asString() == valor) return true;
    return false;
  }

  std::unique_ptr<testing_support::TestDatabase> db;
  QStringList erros;
};
