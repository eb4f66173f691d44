// A list window over a large query, side by side with the same query shown by a plain
// Qt table view, on a scratch database made from the cluster's template (ZORVA_PGHOST /
// ZORVA_PGPORT / ZORVA_PGUSER, ZORVA_TEMPLATE_DB). Each side runs several repetitions;
// after Google Benchmark's report it prints for scripts/bench, on the wall-time medians:
//   list_window_open         the window created and shown until its first paint is done /
//                            the query opened alone and shown in a plain table view of
//                            the same size until its first paint is done
//   list_window_scroll_time  paging down through the window's grid, painted after each
//                            step / the same steps through the plain view
//   list_window_scroll       rows read while scrolling top to bottom / rows shown
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "bench/BenchReport.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/C_EntryGrid2.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"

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

// Notes whether a widget was painted since it was armed.
class PaintSeen : public QObject {
 public:
  explicit PaintSeen(QWidget* w) { w->installEventFilter(this); }
  bool seen = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) seen = true;
    return false;
  }
};

// The plainest way to show a query's rows: a table model over its cells (the data
// layer's display texts), in a Qt table view with the grid's row height and no row
// header, as the grid has none.
class PlainModel : public QAbstractTableModel {
 public:
  explicit PlainModel(const data::Query& q) : q_(q) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : q_.rowsRead();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : q_.fieldCount();
  }
  QVariant data(const QModelIndex& i, int role) const override {
    return role == Qt::DisplayRole ? QVariant(q_.textAt(i.row(), i.column())) : QVariant();
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return q_.field(section).fieldName();
    return QAbstractTableModel::headerData(section, o, role);
  }

 private:
  const data::Query& q_;
};

struct PlainView {
  explicit PlainView(data::Session& s) : query(s), model(query) {
    query.setSql(kSelect);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
    view.resize(1000, 700);
  }
  // The query opened, the view given its rows and shown; the rest is the event loop.
  void open() {
    query.open();
    view.setModel(&model);
    view.show();
  }
  data::Query query;
  PlainModel model;
  QTableView view;
};

// Window created and shown (its show step opens the query and the grid builds its
// model over it), then the event loop until the first paint is done.
std::unique_ptr<TF_ListaBench> openWindow() {
  auto w = std::make_unique<TF_ListaBench>(session());
  PaintSeen painted(w->grid->viewport());
  w->resize(1000, 700);
  w->show();
  settle();
  if (!painted.seen) w->grab();  // no paint came through the event loop: paint now
  return w;
}

std::unique_ptr<PlainView> openPlain() {
  auto p = std::make_unique<PlainView>(session());
  PaintSeen painted(p->view.viewport());
  p->open();
  settle();
  if (!painted.seen) p->view.grab();
  return p;
}

void checkRows(int rows, const char* what) {
  if (rows != kRows) std::fprintf(stderr, "frame_bench: %s shows %d rows\n", what, rows);
}

// The server's cache, the fonts and the styles warmed before anything is timed.
void warmUp() {
  checkRows(openWindow()->grid->model()->rowCount(), "the window");
  checkRows(openPlain()->view.model()->rowCount(), "the plain view");
  settle();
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

// Freeing what a round built is left out of the time on both sides.
void BM_OpenListWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto w = openWindow();
    state.PauseTiming();
    w.reset();
    settle();
    state.ResumeTiming();
  }
}

void BM_OpenPlainView(benchmark::State& state) {
  for (auto _ : state) {
    auto p = openPlain();
    state.PauseTiming();
    p.reset();
    settle();
    state.ResumeTiming();
  }
}

constexpr int kScrollSteps = 200;

// kScrollSteps pages down from the top, painted after each step.
template <class View>
void pageDown(benchmark::State& state, View* view) {
  QScrollBar* bar = view->verticalScrollBar();
  for (auto _ : state) {
    state.PauseTiming();
    bar->setValue(0);
    settle();
    state.ResumeTiming();
    for (int i = 0; i < kScrollSteps; ++i) {
      bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
      settle();
    }
  }
}

void BM_ScrollListWindow(benchmark::State& state) {
  auto w = openWindow();
  pageDown(state, w->grid);
}

void BM_ScrollPlainView(benchmark::State& state) {
  auto p = openPlain();
  pageDown(state, &p->view);
}

void shown(benchmark::internal::Benchmark* b) {
  bench::repeated(b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3), 9);
}

BENCHMARK(BM_OpenListWindow)->Apply(shown);
BENCHMARK(BM_OpenPlainView)->Apply(shown);
BENCHMARK(BM_ScrollListWindow)->Apply(shown);
BENCHMARK(BM_ScrollPlainView)->Apply(shown);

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
      warmUp();
      benchmark::Initialize(&argc, argv);
      bench::Collector reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      benchmark::Shutdown();
      bench::printRatio("list_window_open", reporter, "BM_OpenListWindow", "BM_OpenPlainView");
      bench::printRatio("list_window_scroll_time", reporter, "BM_ScrollListWindow",
                        "BM_ScrollPlainView");
      compareScroll();
      frame::LibExit();
      frame::Unload();
    }
    PQfinish(conn);
  }
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return bench::exitStatus(rc);
}

#include "frame_bench.moc"
