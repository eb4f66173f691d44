// Data layer against raw libpq, on a scratch database of the private cluster
// (ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER). The sides of each comparison take
// turns, one repetition of each a round; it prints both sides' medians and spreads and,
// for scripts/bench, decided on the wall-time medians:
//   query_open_read       a query opened and every value read / the same values read
//                         from a raw result with the same conversions
//   apply_updates         10 000 cached changes applied / a raw pipeline of the same
//                         batch size (the statement prepared by an earlier save)
//   apply_updates_first   the same on a session that has not prepared it yet / the
//                         raw pipeline preparing it
//   apply_updates_vs_row_by_row  ours / a raw loop waiting for each row
//   exec_in_transaction   a statement inside a transaction (under its savepoint) / the
//                         same savepoint, statement and release pipelined by hand (the
//                         bare statement's time printed beside it; 2 000 statements
//                         timed together a round)
//   exec_savepoint_vs_three_round_trips  ours / the savepoint rule in three round trips
//   query_memory

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <algorithm>
#include <charconv>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchReport.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace {

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::string conninfo(const std::string& db) {
  return "host='" + env("ZORVA_PGHOST", "/tmp") + "' port='" + env("ZORVA_PGPORT", "5432") +
         "' user='" + env("ZORVA_PGUSER", "postgres") + "' dbname='" + db + "'";
}

std::string g_db;
PGconn* g_raw = nullptr;
data::Session* g_session = nullptr;

void run(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const auto st = PQresultStatus(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    std::fprintf(stderr, "data_bench: %s\n%s", sql.c_str(), PQresultErrorMessage(r));
    std::exit(1);
  }
  PQclear(r);
}

const char* kSelect =
    "select id, i1, i2, i3, i4, i5, n1, n2, n3, n4, n5, n6, t1, t2, t3, t4, t5, d1, d2, d3 "
    "from big where id > $1 order by id";

enum Kind { Int, Num, Text, Date };
const Kind kKinds[20] = {Int, Int, Int,  Int,  Int,  Int,  Num,  Num,  Num,  Num,
                         Num, Num, Text, Text, Text, Text, Text, Date, Date, Date};

size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

PGresult* rawSelect() {
  const char* v[1] = {"0"};
  PGresult* r = PQexecParams(g_raw, kSelect, 1, nullptr, v, nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK) std::abort();
  return r;
}

int intOf(const char* s, int len) {
  long long v = 0;
  std::from_chars(s, s + len, v);
  return int(v);
}

double doubleOf(const char* s, int len) {
  double d = 0;
  std::from_chars(s, s + len, d);
  return d;
}

// The plain way: every value read once and converted to what the data layer gives
// (integers and numbers parsed from their text, texts decoded to QString, ISO dates
// to QDate), without fields, rows or a cursor.
void rawOpenRead() {
  PGresult* r = rawSelect();
  const int rows = PQntuples(r);
  long long isum = 0;
  double nsum = 0;
  qsizetype tlen = 0;
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < 20; ++c) {
      if (PQgetisnull(r, i, c)) continue;
      const char* s = PQgetvalue(r, i, c);
      const int len = PQgetlength(r, i, c);
      switch (kKinds[c]) {
        case Int:
          isum += intOf(s, len);
          break;
        case Num:
          nsum += doubleOf(s, len);
          break;
        case Text:
          tlen += QString::fromUtf8(s, len).size();
          break;
        case Date:
          isum += QDate(intOf(s, 4), intOf(s + 5, 2), intOf(s + 8, 2)).toJulianDay();
          break;
      }
    }
  benchmark::DoNotOptimize(isum);
  benchmark::DoNotOptimize(nsum);
  benchmark::DoNotOptimize(tlen);
  PQclear(r);
}

void queryOpenRead(data::Query& q) {
  q.open();
  std::vector<data::Field*> f;
  for (int c = 0; c < 20; ++c) f.push_back(&q.field(c));
  long long isum = 0;
  double nsum = 0;
  qsizetype tlen = 0;
  for (q.first(); !q.eof(); q.next())
    for (int c = 0; c < 20; ++c) {
      switch (kKinds[c]) {
        case Int:
          isum += f[size_t(c)]->asInteger();
          break;
        case Num:
          nsum += f[size_t(c)]->asFloat();
          break;
        case Text:
          tlen += f[size_t(c)]->asString().size();
          break;
        case Date:
          isum += f[size_t(c)]->asDate().toJulianDay();
          break;
      }
    }
  benchmark::DoNotOptimize(isum);
  benchmark::DoNotOptimize(nsum);
  benchmark::DoNotOptimize(tlen);
  q.close();
}

constexpr int kUpdates = 10000;
constexpr int kBatch = 256;  // rows per round trip, as the data layer sends them
const char* kUpdate = "update upd set val = $1, txt = $2 where id = $3";

void checkOneRow(PGresult* r) {
  if (PQresultStatus(r) != PGRES_COMMAND_OK || std::atoi(PQcmdTuples(r)) != 1) {
    std::fprintf(stderr, "data_bench: update failed: %s", PQresultErrorMessage(r));
    std::abort();
  }
}

// Every round of updates leaves 10 000 dead rows (and their index entries) behind:
// vacuumed away outside the time, so that every round, and each side, writes a clean
// table whichever ran before it.
void clean() { run(g_raw, "VACUUM upd"); }

PGresult* nextResult(PGconn* c) {
  PGresult* r = PQgetResult(c);
  if (!r) {
    std::fprintf(stderr, "data_bench: a result is missing: %s", PQerrorMessage(c));
    std::abort();
  }
  return r;
}

// The plain loop: one round trip per row.
void rawUpdatesRowByRow() {
  run(g_raw, "BEGIN");
  PGresult* p = PQprepare(g_raw, "", kUpdate, 3, nullptr);
  PQclear(p);
  char val[32], id[16];
  for (int i = 1; i <= kUpdates; ++i) {
    std::snprintf(val, sizeof val, "%d.25", i);
    std::snprintf(id, sizeof id, "%d", i);
    const char* v[3] = {val, "alterado", id};
    PGresult* r = PQexecPrepared(g_raw, "", 3, v, nullptr, nullptr, 0);
    checkOneRow(r);
    PQclear(r);
  }
  run(g_raw, "ROLLBACK");
}

// The same rows in pipeline mode, kBatch of them per round trip, each row's count
// checked, ended by a sync: the data layer's way, written against libpq alone.
// `prepare` sends the statement's prepare ahead of the first row.
void rawPipelinedUpdates(PGconn* c, const char* name, bool prepare) {
  run(c, "BEGIN");
  if (!PQenterPipelineMode(c)) std::abort();
  if (prepare && !PQsendPrepare(c, name, kUpdate, 3, nullptr)) std::abort();
  bool prepareRead = !prepare;
  char val[32], id[16];
  for (int start = 1; start <= kUpdates; start += kBatch) {
    const int end = std::min(kUpdates, start + kBatch - 1);
    for (int i = start; i <= end; ++i) {
      std::snprintf(val, sizeof val, "%d.25", i);
      std::snprintf(id, sizeof id, "%d", i);
      const char* v[3] = {val, "alterado", id};
      if (!PQsendQueryPrepared(c, name, 3, v, nullptr, nullptr, 0)) std::abort();
    }
    if (!PQsendFlushRequest(c) || PQflush(c) != 0) std::abort();
    if (!prepareRead) {
      PGresult* r = nextResult(c);
      if (PQresultStatus(r) != PGRES_COMMAND_OK) std::abort();
      PQclear(r);
      PQclear(PQgetResult(c));
      prepareRead = true;
    }
    for (int i = start; i <= end; ++i) {
      PGresult* r = nextResult(c);
      checkOneRow(r);
      PQclear(r);
      PQclear(PQgetResult(c));  // the NULL that ends this query's results
    }
  }
  if (!PQpipelineSync(c)) std::abort();
  PGresult* sync = nextResult(c);
  if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC) std::abort();
  PQclear(sync);
  if (!PQexitPipelineMode(c)) std::abort();
  run(c, "ROLLBACK");
}

// 10 000 pending changes of one query, as a window's save finds them.
void editRows(data::Query& q, data::UpdateSql& upd) {
  upd.modifySql = {"update upd set val = :VAL, txt = :TXT where id = :OLD_ID"};
  q.setSql("select id, val, txt from upd order by id");
  q.setCachedUpdates(true);
  q.setUpdateObject(&upd);
  q.open();
  data::Field& val = q.fieldByName("VAL");
  data::Field& txt = q.fieldByName("TXT");
  int i = 1;
  for (q.first(); !q.eof(); q.next(), ++i) {
    q.edit();
    val.setAsFloat(i + 0.25);
    txt.setAsString(QStringLiteral("alterado"));
    q.post();
  }
}

// The changes applied in a transaction rolled back: they stay pending, and the next
// round writes them again.
void queryApplyUpdates(data::Session& s, data::Query& q) {
  s.startTransaction();
  q.applyUpdates();
  s.rollback();
}

constexpr int kRounds = 9;               // rounds of each comparison, each side once in each
constexpr int kStatementsARound = 2000;  // statements timed together, on each side

// A side that runs `before` outside its time, then times `f`.
std::function<double()> after(std::function<void()> before, std::function<void()> f) {
  return [before = std::move(before), f = std::move(f)] {
    before();
    return bench::secondsOf(f);
  };
}

// One statement inside a transaction, kStatementsARound times in a round, each way in
// a transaction of its own that is rolled back.
std::function<double()> inTransaction(std::function<void()> statement) {
  return [statement = std::move(statement)] {
    run(g_raw, "BEGIN");
    const double t = bench::perRun(kStatementsARound, statement)();
    run(g_raw, "ROLLBACK");
    return t;
  };
}

void rawStatement() {
  const char* v[1] = {"7"};
  PQclear(
      PQexecParams(g_raw, "select txt from upd where id = $1", 1, nullptr, v, nullptr, nullptr, 0));
}

// The savepoint rule done the plain way: three round trips per statement.
void rawSavepointRoundTrips() {
  run(g_raw, "SAVEPOINT s");
  rawStatement();
  run(g_raw, "RELEASE SAVEPOINT s");
}

// The savepoint rule done the way the session does it: SAVEPOINT, the statement and
// RELEASE in one round trip (pipeline mode).
void rawSavepointPipelined() {
  const char* v[1] = {"7"};
  PQenterPipelineMode(g_raw);
  PQsendQueryParams(g_raw, "SAVEPOINT s", 0, nullptr, nullptr, nullptr, nullptr, 0);
  PQsendQueryParams(g_raw, "select txt from upd where id = $1", 1, nullptr, v, nullptr, nullptr, 0);
  PQsendQueryParams(g_raw, "RELEASE SAVEPOINT s", 0, nullptr, nullptr, nullptr, nullptr, 0);
  PQpipelineSync(g_raw);
  for (int i = 0; i < 3; ++i) {
    PQclear(PQgetResult(g_raw));
    PQclear(PQgetResult(g_raw));  // the NULL that ends each statement's results
  }
  PQclear(PQgetResult(g_raw));  // the sync
  PQexitPipelineMode(g_raw);
}

void compare() {
  {
    data::Query q(*g_session);
    q.setSql(
        QStringList{"select id, i1, i2, i3, i4, i5, n1, n2, n3, n4, n5, n6, t1, t2, t3, t4, t5,",
                    "  d1, d2, d3", "from big where id > :ID order by id"});
    q.paramByName("ID").setAsInteger(0);
    queryOpenRead(q);
    rawOpenRead();
    const bench::Turns t = bench::inTurns(
        kRounds, {bench::perRun(1, [&] { queryOpenRead(q); }), bench::perRun(1, rawOpenRead)});
    bench::printRatio("query_open_read", t[0], t[1]);
  }
  {
    // A later save on both sides: the statement prepared by an earlier one.
    data::UpdateSql upd;
    data::Query q(*g_session);
    editRows(q, upd);
    PQclear(PQprepare(g_raw, "upd_later", kUpdate, 3, nullptr));
    queryApplyUpdates(*g_session, q);
    const bench::Turns t = bench::inTurns(
        kRounds, {after(clean, [&] { queryApplyUpdates(*g_session, q); }),
                  after(clean, [] { rawPipelinedUpdates(g_raw, "upd_later", false); }),
                  after(clean, rawUpdatesRowByRow)});
    run(g_raw, "DEALLOCATE upd_later");
    bench::printRatio("apply_updates", t[0], t[1]);
    bench::printRatio("apply_updates_vs_row_by_row", t[0], t[2]);
  }
  {
    // A first save on a session: each round adopts the connection afresh with nothing
    // prepared on it, so the batch prepares its statement; the raw pipeline prepares it
    // with the rows.
    PGconn* c = PQconnectdb(conninfo(g_db).c_str());
    data::Session s;
    s.adopt(c);
    {
      data::UpdateSql upd;
      data::Query q(s);
      editRows(q, upd);
      const bench::Turns t =
          bench::inTurns(kRounds, {after(
                                       [&] {
                                         s.drop();
                                         run(c, "DEALLOCATE ALL");
                                         clean();
                                         s.adopt(c);
                                       },
                                       [&] { queryApplyUpdates(s, q); }),
                                   after(
                                       [] {
                                         run(g_raw, "DEALLOCATE ALL");
                                         clean();
                                       },
                                       [] { rawPipelinedUpdates(g_raw, "upd_first", true); })});
      run(g_raw, "DEALLOCATE ALL");
      bench::printRatio("apply_updates_first", t[0], t[1]);
    }
    s.drop();
    PQfinish(c);
  }
  {
    auto ours = [] {
      g_session->startTransaction();
      const double t = bench::perRun(kStatementsARound, [] {
        g_session->exec("select txt from upd where id = $1", {{QVariant(7)}});
      })();
      g_session->rollback();
      return t;
    };
    ours();
    const bench::Turns t = bench::inTurns(
        kRounds, {ours, inTransaction(rawSavepointPipelined), inTransaction(rawSavepointRoundTrips),
                  inTransaction(rawStatement)});
    bench::printRatio("exec_in_transaction", t[0], t[1]);
    std::printf(
        "exec_in_transaction: a statement under the savepoint rule takes %.3f of a bare one\n",
        bench::figuresOf(t[0]).median / bench::figuresOf(t[3]).median);
    bench::printRatio("exec_savepoint_vs_three_round_trips", t[0], t[2]);
  }
}

void memoryRatio() {
  const size_t before = heapInUse();
  PGresult* r = rawSelect();
  const size_t raw = heapInUse() - before;
  const size_t pgSize = PQresultMemorySize(r);
  PQclear(r);

  data::Query q(*g_session);
  q.setSql(
      "select id, i1, i2, i3, i4, i5, n1, n2, n3, n4, n5, n6, t1, t2, t3, t4, t5, d1, d2, d3 "
      "from big where id > :ID order by id");
  q.paramByName("ID").setAsInteger(0);
  const size_t before2 = heapInUse();
  q.open();
  const size_t ours = heapInUse() - before2;
  std::printf("query_memory bytes %zu raw %zu (PQresultMemorySize %zu)\n", ours, raw, pgSize);
  std::printf("query_memory ratio %.2f\n", double(ours) / double(raw));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_db = "zorva_bench_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "data_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  run(admin, "CREATE DATABASE " + g_db);
  int rc = 0;
  {
    g_raw = PQconnectdb(conninfo(g_db).c_str());
    run(g_raw,
        "create table big as select g as id, g % 1000 as i1, g % 7 as i2, g * 3 as i3, "
        "g % 100000 as i4, -g as i5, (g * 1.25)::numeric(14,2) as n1, (g % 977 + "
        "0.5)::numeric(14,2) as n2, "
        "(g / 3.0)::numeric(14,4) as n3, (g * 10)::numeric(14,2) as n4, 0.01::numeric(14,2) as n5, "
        "(g % 13 * 1000.75)::numeric(14,2) as n6, 'Fornecedor ' || g as t1, md5(g::text) as t2, "
        "'SP' as t3, 'Nota fiscal de entrada ' || (g % 500) as t4, (g % 10)::text as t5, "
        "date '2024-01-01' + g % 365 as d1, date '2020-06-15' + g % 1000 as d2, "
        "date '2026-12-31' - g % 30 as d3 from generate_series(1, 100000) g");
    run(g_raw, "alter table big add primary key (id)");
    run(g_raw,
        "create table upd as select g as id, g * 1.0 as val, 'original' as txt "
        "from generate_series(1, 10000) g");
    run(g_raw, "alter table upd add primary key (id)");
    run(g_raw, "vacuum analyze");
    data::Session session;
    session.open(QString::fromStdString(conninfo(g_db)));
    g_session = &session;

    compare();
    memoryRatio();
    session.close();
    g_session = nullptr;
    PQfinish(g_raw);
  }
  run(admin, "DROP DATABASE IF EXISTS " + g_db + " WITH (FORCE)");
  PQfinish(admin);
  return bench::exitStatus(rc);
}
