// Data layer against raw libpq, on a scratch database of the private cluster
// (ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER). Prints "<name> ratio <ours/raw>"
// lines for scripts/bench after Google Benchmark's own report.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "data/Query.h"
#include "data/Session.h"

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

// The plain way: every value read once and converted as a C program would.
void BM_raw_open_read(benchmark::State& state) {
  for (auto _ : state) {
    PGresult* r = rawSelect();
    const int rows = PQntuples(r);
    long long isum = 0;
    double nsum = 0;
    size_t tlen = 0;
    for (int i = 0; i < rows; ++i)
      for (int c = 0; c < 20; ++c) {
        if (PQgetisnull(r, i, c)) continue;
        const char* s = PQgetvalue(r, i, c);
        switch (kKinds[c]) {
          case Int:
            isum += std::atoi(s);
            break;
          case Num:
            nsum += std::strtod(s, nullptr);
            break;
          case Text:
            tlen += size_t(PQgetlength(r, i, c));
            break;
          case Date:
            isum += std::atoi(s) * 10000 + std::atoi(s + 5) * 100 + std::atoi(s + 8);
            break;
        }
      }
    benchmark::DoNotOptimize(isum);
    benchmark::DoNotOptimize(nsum);
    benchmark::DoNotOptimize(tlen);
    PQclear(r);
  }
}

void BM_query_open_read(benchmark::State& state) {
  data::Query q(*g_session);
  q.setSql(QStringList{"select id, i1, i2, i3, i4, i5, n1, n2, n3, n4, n5, n6, t1, t2, t3, t4, t5,",
                       "  d1, d2, d3", "from big where id > :ID order by id"});
  q.paramByName("ID").setAsInteger(0);
  for (auto _ : state) {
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
}

constexpr int kUpdates = 10000;

void BM_raw_apply_updates(benchmark::State& state) {
  for (auto _ : state) {
    run(g_raw, "BEGIN");
    PGresult* p =
        PQprepare(g_raw, "", "update upd set val = $1, txt = $2 where id = $3", 3, nullptr);
    PQclear(p);
    char val[32], id[16];
    for (int i = 1; i <= kUpdates; ++i) {
      std::snprintf(val, sizeof val, "%d.25", i);
      std::snprintf(id, sizeof id, "%d", i);
      const char* v[3] = {val, "alterado", id};
      PGresult* r = PQexecPrepared(g_raw, "", 3, v, nullptr, nullptr, 0);
      if (PQresultStatus(r) != PGRES_COMMAND_OK || std::atoi(PQcmdTuples(r)) != 1) std::abort();
      PQclear(r);
    }
    run(g_raw, "ROLLBACK");
  }
}

void BM_query_apply_updates(benchmark::State& state) {
  data::UpdateSql upd;
  upd.modifySql = {"update upd set val = :VAL, txt = :TXT where id = :OLD_ID"};
  data::Query q(*g_session);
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
  for (auto _ : state) {
    g_session->startTransaction();
    q.applyUpdates();  // the changes stay pending: the next round writes them again
    g_session->rollback();
  }
}

// One statement inside a transaction: ours runs it under a savepoint.
void BM_raw_exec_in_transaction(benchmark::State& state) {
  run(g_raw, "BEGIN");
  for (auto _ : state) {
    const char* v[1] = {"7"};
    PGresult* r = PQexecParams(g_raw, "select txt from upd where id = $1", 1, nullptr, v, nullptr,
                               nullptr, 0);
    PQclear(r);
  }
  run(g_raw, "ROLLBACK");
}

// The same savepoint rule done the plain way: three round trips per statement.
void BM_raw_savepoint_round_trips(benchmark::State& state) {
  run(g_raw, "BEGIN");
  for (auto _ : state) {
    run(g_raw, "SAVEPOINT s");
    const char* v[1] = {"7"};
    PGresult* r = PQexecParams(g_raw, "select txt from upd where id = $1", 1, nullptr, v, nullptr,
                               nullptr, 0);
    PQclear(r);
    run(g_raw, "RELEASE SAVEPOINT s");
  }
  run(g_raw, "ROLLBACK");
}

void BM_session_exec_in_transaction(benchmark::State& state) {
  g_session->startTransaction();
  for (auto _ : state) g_session->exec("select txt from upd where id = $1", {{QVariant(7)}});
  g_session->rollback();
}

BENCHMARK(BM_raw_open_read)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_query_open_read)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_raw_apply_updates)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_query_apply_updates)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_raw_exec_in_transaction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_raw_savepoint_round_trips)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_session_exec_in_transaction)->Unit(benchmark::kMicrosecond);

class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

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
  // Keep freed heap mapped: otherwise whichever side frees the last block at the top
  // of the heap pays the page faults of growing it again, and the comparison measures
  // the allocator's trimming instead of the reading.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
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

    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name, const char* ours, const char* raw) {
      if (reporter.times.count(ours) && reporter.times.count(raw))
        std::printf("%s ratio %.2f\n", name, reporter.times[ours] / reporter.times[raw]);
    };
    ratio("query_open_read", "BM_query_open_read/min_time:2.000",
          "BM_raw_open_read/min_time:2.000");
    ratio("apply_updates", "BM_query_apply_updates/min_time:2.000",
          "BM_raw_apply_updates/min_time:2.000");
    ratio("exec_in_transaction", "BM_session_exec_in_transaction", "BM_raw_exec_in_transaction");
    ratio("exec_savepoint_vs_three_round_trips", "BM_session_exec_in_transaction",
          "BM_raw_savepoint_round_trips");
    memoryRatio();
    session.close();
    g_session = nullptr;
    PQfinish(g_raw);
  }
  run(admin, "DROP DATABASE IF EXISTS " + g_db + " WITH (FORCE)");
  PQfinish(admin);
  return rc;
}
