// A list window over a large query, side by side with opening the query alone, on a
// scratch database made from the cluster's template (ZORVA_PGHOST / ZORVA_PGPORT /
// ZORVA_PGUSER, ZORVA_TEMPLATE_DB). Prints "<name> ratio X" lines for scripts/bench:
//   list_window_open  opening the window and building its grid model / opening the query
//   list_window_scroll  rows read while scrolling top to bottom / rows shown
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/C_EntryGrid2.h"
#include "frame/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "widgets/DataSource.h"
#include "widgets/DbGrid.h"

namespace {

constexpr int kRows = 100000;
const char* kSelect =
    "SELECT id, codigo, nome, cnpj, valor, emissao, cidade, uf FROM lista_bench ORDER BY id";

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::string conninfo(const std::string& db) {
  return "host='" + env("ZORVA_PGHOST", "/tmp") + "' port='" + env("ZORVA_PGPORT", "5432") +
         "' user='" + env("ZORVA_PGUSER", "postgres") + "' dbname='" + db + "'";
}

bool run(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const auto st = PQresultStatus(r);
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok) std::fprintf(stderr, "frame_bench: %s\n%s", sql.c_str(), PQresultErrorMessage(r));
  PQclear(r);
  return ok;
}

// A list window of the application's kind: its query, a data source and a grid.
class TF_ListaBench : public TF_EntryGrid2 {
  Q_OBJECT
 public:
  explicit TF_ListaBench(data::Session& s, QWidget* parent = nullptr) : TF_EntryGrid2(parent) {
    query = new data::Query(s, this);
    query->setSql(kSelect);
    source = new widgets::DataSource(query, this);
    grid = new widgets::DbGrid(clientArea());
    if (!clientArea()->layout()) new QVBoxLayout(clientArea());
    clientArea()->layout()->addWidget(grid);
    grid->setDataSource(source);
    MainTable = query;
    Grid = grid;
  }
  data::Query* query;
  widgets::DataSource* source;
  widgets::DbGrid* grid;
};

data::Session& session() { return *DataModule_Library->Database1; }

double seconds(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e9;
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

double openQueryAlone() {
  data::Query q(session());
  q.setSql(kSelect);
  const double s = seconds([&] { q.open(); });
  if (q.recordCount() != kRows) std::fprintf(stderr, "frame_bench: %d rows\n", q.recordCount());
  return s;
}

// Window created and shown: its show step opens the query and the grid builds its
// model over it. `painted` adds the first paint of the rows (text layout of the
// visible cells), reported on its own line. Freeing the window is left out of the
// time, as the query alone is freed outside its time too.
double openWindow(double* painted = nullptr) {
  std::unique_ptr<TF_ListaBench> w;
  QElapsedTimer t;
  t.start();
  w = std::make_unique<TF_ListaBench>(session());
  w->resize(1000, 700);
  w->show();
  const double opened = t.nsecsElapsed() / 1e9;
  settle();
  if (painted) *painted = t.nsecsElapsed() / 1e9;
  if (!w->query->active() || w->grid->model()->rowCount() != kRows)
    std::fprintf(stderr, "frame_bench: the grid shows %d rows\n", w->grid->model()->rowCount());
  return opened;
}

void compareOpen() {
  openQueryAlone();  // warm the server's cache and the fonts
  openWindow();
  double alone = 1e30, window = 1e30, painted = 1e30;
  for (int i = 0; i < 7; ++i) {
    alone = std::min(alone, openQueryAlone());
    double p = 0;
    window = std::min(window, openWindow(&p));
    painted = std::min(painted, p);
  }
  std::printf(
      "list_window_open: window %.3f s (first rows painted at %.3f s), query alone %.3f s\n",
      window, painted, alone);
  std::printf("list_window_open ratio %.3f\n", window / alone);
  std::printf("list_window_first_paint: %.3f of the query alone\n", painted / alone);
  std::fflush(stdout);
}

// Pages down from the first row to the last, letting the window paint after each
// step, and counts the cell texts the grid reads against the cells it shows.
void compareScroll() {
  TF_ListaBench w(session());
  widgets::DbGrid* g = w.grid;
  long long reads = 0;
  g->gridModel()->readObserver = [&](int, int) { ++reads; };
  w.resize(1000, 700);
  w.show();
  settle();
  const int columns = g->model()->columnCount();
  QScrollBar* bar = g->verticalScrollBar();
  long long shown = 0;  // rows on screen, summed over the first picture and every step
  int steps = 0;
  auto onScreen = [&] {
    const int first = g->rowAt(0);
    int last = g->rowAt(g->viewport()->height() - 1);
    if (last < 0) last = g->model()->rowCount() - 1;
    shown += last - first + 1;
  };
  onScreen();
  const double s = seconds([&] {
    while (bar->value() < bar->maximum()) {
      bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
      settle();
      onScreen();
      ++steps;
    }
  });
  g->gridModel()->readObserver = nullptr;
  const double rowsRead = double(reads) / std::max(1, columns);
  std::printf("list_window_scroll: %d steps in %.3f s, %.0f rows read, %lld rows shown\n", steps, s,
              rowsRead, shown);
  std::printf("list_window_scroll ratio %.3f\n", rowsRead / double(std::max(1LL, shown)));
  std::fflush(stdout);
}

void BM_OpenQueryAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(openQueryAlone());
}
BENCHMARK(BM_OpenQueryAlone)->Unit(benchmark::kMillisecond);

void BM_OpenListWindow(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(openWindow());
}
BENCHMARK(BM_OpenListWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string db = "zorva_fbench_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "frame_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  if (!run(admin, "CREATE DATABASE " + db + " TEMPLATE " +
                      env("ZORVA_TEMPLATE_DB", "zorva_template") + " STRATEGY FILE_COPY"))
    return 1;
  int rc = 0;
  {
    PGconn* conn = PQconnectdb(conninfo(db).c_str());
    if (!run(conn,
             "CREATE TABLE lista_bench AS SELECT g AS id, lpad(g::text, 6, '0') AS codigo, "
             "'Fornecedor ' || g AS nome, lpad((g::bigint * 7919)::text, 14, '0') AS cnpj, "
             "(g * 1.25)::numeric(14,2) AS valor, date '2024-01-01' + g % 3000 AS emissao, "
             "'Cidade ' || (g % 50) AS cidade, 'SP'::text AS uf FROM generate_series(1, " +
                 std::to_string(kRows) + ") g") ||
        !run(conn, "ALTER TABLE lista_bench ADD PRIMARY KEY (id)") ||
        !run(conn, "VACUUM ANALYZE lista_bench")) {
      rc = 1;
    } else {
      frame::Load();
      frame::DBSync(conn);
      compareOpen();
      compareScroll();
      benchmark::Initialize(&argc, argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      frame::LibExit();
      frame::Unload();
    }
    PQfinish(conn);
  }
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return rc;
}

#include "frame_bench.moc"
