// A host without Qt: the module makes its own QApplication at the first call and
// takes it down when it is unloaded. Exit 0 when the round trip worked, 77 when no
// cluster is configured.
#include <dlfcn.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "module/exports.h"

namespace {

// A variable that is set but empty takes the fallback, just like an unset one.
std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

bool run(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  // A statement without rows ends in PGRES_COMMAND_OK and a query in PGRES_TUPLES_OK, so both
  // count as success. The message is read before PQclear because it lives in the result.
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  if (!ok) std::fprintf(stderr, "%s: %s", sql.c_str(), PQresultErrorMessage(r));
  PQclear(r);
  return ok;
}

std::string scalar(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  // The value is copied into the string before PQclear frees it. A failed query has no tuples
  // either, and its placeholder text cannot pass for a count of 0 in main.
  std::string v = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "<none>";
  PQclear(r);
  return v;
}

}  // namespace

int main() {
  if (env("ZORVA_PGHOST", "").empty()) {
    std::puts("no PostgreSQL cluster (run through scripts/test)");
    return 77;
  }
  const std::string cluster = "host='" + env("ZORVA_PGHOST", "") +
                              "' port=" + env("ZORVA_PGPORT", "5432") +
                              " user=" + env("ZORVA_PGUSER", "postgres");
  // The process id keeps simultaneous runs on one cluster from colliding.
  const std::string db = "t_nonqt_" + std::to_string(getpid());
  PGconn* admin = PQconnectdb((cluster + " dbname=postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK ||
      !run(admin, "CREATE DATABASE " + db + " TEMPLATE " +
                      env("ZORVA_TEMPLATE_DB", "zorva_template") + " STRATEGY FILE_COPY"))
    return 1;

  int rc = 1;
  PGconn* conn = PQconnectdb((cluster + " dbname=" + db).c_str());
  void* lib = nullptr;
  if (PQstatus(conn) == CONNECTION_OK &&
      run(conn,
          "insert into zorva.zorva_session (name, c_value, n_value) values "
          "('*BDE*LANGUAGE', '3', 1)") &&
      (lib = dlopen(ZORVA_MODULE, RTLD_NOW | RTLD_LOCAL))) {
    auto dbSync = reinterpret_cast<ZorvaDBSyncFn>(dlsym(lib, "DBSync"));
    auto exNotas = reinterpret_cast<ZorvaExFNotasEntradaFn>(dlsym(lib, "Ex_F_NotasEntrada"));
    auto libExit = reinterpret_cast<ZorvaLibExitFn>(dlsym(lib, "LibExit"));
    dbSync(nullptr, conn, nullptr);
    // The row inserted before the load gives this count its meaning: 0 shows that DBSync emptied
    // the hand-over table.
    const std::string left = scalar(conn, "select count(*) from zorva.zorva_session");
    exNotas(nullptr, false);  // shown; nobody runs a loop here, LibExit frees it
    // Has to come before dlclose, which may unmap the code that this call runs.
    libExit();
    dlclose(lib);
    rc = left == "0" ? 0 : 1;
    if (rc) std::fprintf(stderr, "hand-over rows left: %s\n", left.c_str());
  } else if (!lib) {
    std::fprintf(stderr, "cannot load the module: %s\n", dlerror());
  }
  PQfinish(conn);
  // Sent on the admin connection because PostgreSQL refuses to drop the database a session is
  // connected to; FORCE ends other sessions still on it.
  run(admin, "DROP DATABASE " + db + " WITH (FORCE)");
  PQfinish(admin);
  return rc;
}
