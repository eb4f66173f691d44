// A test database adopted as the library's shared session, as DBSync leaves it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"

// Each test gets its own database, and the library is loaded before DBSync hands it the
// connection; teardown unloads the library while that database still exists.
class RoutinesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    frame::Load();
    frame::DBSync(db->conn());
    ListaCriada = false;
  }
  void TearDown() override {
    ListaCriada = false;
    // db stays null if SetUp stops before creating it, and then nothing was loaded.
    if (db) {
      frame::LibExit();
      frame::Unload();
    }
  }
  data::Session& session() { return *DataModule_Library->Database1; }

  std::unique_ptr<testing_support::TestDatabase> db;
};
