// The incoming-invoice list (TF_NotasEntrada) over 100 000 invoices, side by side with
// its own statement run alone on the same session, on a scratch database made from the
// cluster's template (ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER, ZORVA_TEMPLATE_DB)
// with invoice_list_data.sql loaded by psql on top of the demo data. Prints for
// scripts/bench:
//   invoice_list_open ratio X   window created, shown, filtered to one company and one
//                               year, run, its grid painted and the whole result read (the
//                               keys of every row, the full rows of the first part) / the
//                               same work done plainly: the window's key statement read
//                               whole by libpq, then its statement for the first part's
//                               keys (goal: at most 1.3); the window plans that part with
//                               its joins in the order written, and the same work done
//                               plainly so is printed beside it
// and, as plain lines, the data load's time, the rows listed, every full row read by the
// statement alone with and without JIT, the window's run step, and when the grid painted its first
// rows against when the whole result was read.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench/BenchReport.h"
#include "platform/data/Params.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "platform/widgets/DbGrid.h"

namespace {

// The list the user asks for: company 1, book dates of 2025, closed, cancelled and
// denied invoices (every group the boxes offer).
constexpr double kEmpresa = 1;
const QDate kInicio(2025, 1, 1);
const QDate kFim(2025, 12, 31);
constexpr int kRounds = 7;
// The clerk whose session the module gets: companies 1, 2 and 12 and the restricted
// cattle category, so the permission conditions of the statement do real work.
const char* kUsuario = "joao";

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::string conninfo(const std::string& db,
                     const std::string& user = env("ZORVA_PGUSER", "postgres")) {
  return "host='" + env("ZORVA_PGHOST", "/tmp") + "' port='" + env("ZORVA_PGPORT", "5432") +
         "' user='" + user + "' dbname='" + db + "'";
}

bool run(PGconn* c, const std::string& sql, const char* what = nullptr) {
  PGresult* r = PQexec(c, sql.c_str());
  const auto st = PQresultStatus(r);
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok)
    std::fprintf(stderr, "invoice_list_bench: %s\n%s", what ? what : sql.c_str(),
                 PQresultErrorMessage(r));
  PQclear(r);
  return ok;
}

long long scalar(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  const long long v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1
                          ? std::atoll(PQgetvalue(r, 0, 0))
                          : -1;
  PQclear(r);
  return v;
}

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

// Loads the large data set into `db` (psql runs the demo's invoice generator, as
// invoice_list_data.sql sets it up), then vacuums and analyses it as autovacuum would
// soon do: the statistics and visibility maps are settled before anything is measured,
// so the plan cannot change between rounds. False when a step failed.
bool loadData(const std::string& db) {
  QProcess psql;
  psql.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  psql.setStandardOutputFile(QProcess::nullDevice());
  const QStringList args{QStringLiteral("-X"),
                         QStringLiteral("-q"),
                         QStringLiteral("-v"),
                         QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-1"),
                         QStringLiteral("-h"),
                         QString::fromStdString(env("ZORVA_PGHOST", "/tmp")),
                         QStringLiteral("-p"),
                         QString::fromStdString(env("ZORVA_PGPORT", "5432")),
                         QStringLiteral("-U"),
                         QString::fromStdString(env("ZORVA_PGUSER", "postgres")),
                         QStringLiteral("-d"),
                         QString::fromStdString(db),
                         QStringLiteral("-f"),
                         QStringLiteral(ZORVA_BENCH_DIR "/invoice_list_data.sql")};
  double load = seconds([&] {
    psql.start(QStringLiteral("psql"), args);
    psql.waitForFinished(-1);
  });
  bool ok = psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
  if (!ok) {
    std::fprintf(stderr, "invoice_list_bench: loading invoice_list_data.sql failed\n");
    return false;
  }
  PGconn* c = PQconnectdb(conninfo(db).c_str());
  ok = PQstatus(c) == CONNECTION_OK;
  double analyse = 0;
  if (ok) analyse = seconds([&] { ok = run(c, "VACUUM ANALYZE"); });
  if (ok) {
    std::printf(
        "invoice_list_data: %lld invoices (%lld of company %g with book dates in %d); "
        "loaded in %.1f s, vacuumed and analysed in %.1f s\n",
        scalar(c, "SELECT count(*) FROM zorva_mat.nota_entrada"),
        scalar(c,
               "SELECT count(*) FROM zorva_mat.nota_entrada WHERE codigo_empresa = 1 "
               "AND data_livro BETWEEN '2025-01-01' AND '2025-12-31'"),
        kEmpresa, kInicio.year(), load, analyse);
    std::fflush(stdout);
  }
  PQfinish(c);
  return ok;
}

data::Session& session() { return *DataModule_Library->Database1; }

// The window's own statement, as its query holds it after construction.
QStringList windowStatement() {
  TF_NotasEntrada w;
  return w.Q_Nota_Entrada->sql();
}

// The parameters as the window binds them before it opens its query.
void bindAsTheWindow(data::Query& q) {
  q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(kEmpresa);
  q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(kInicio);
  q.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(kFim);
  q.paramByName(QStringLiteral("FECHADA")).setAsString(QStringLiteral("S"));
  q.paramByName(QStringLiteral("CANCELADA")).setAsString(QStringLiteral("S"));
  q.paramByName(QStringLiteral("DENEGADA")).setAsString(QStringLiteral("S"));
  q.paramByName(QStringLiteral("CHAVE")).setAsFloat(0);
}

int g_rows = -1;  // rows of the list, from the statement alone

// The server's plan of the statement: its estimated cost and whether it compiles the
// plan (JIT) before running it, which for a plan this size can cost more than the run.
void describePlan(const QStringList& sql) {
  data::Query q(session());
  QStringList explain = sql;
  explain.prepend(QStringLiteral("EXPLAIN"));
  q.setSql(explain);
  bindAsTheWindow(q);
  q.open();
  QString cost, jit;
  bool inJit = false;
  for (q.first(); !q.eof(); q.next()) {
    const QString line = q.field(0).asString();
    if (cost.isEmpty()) {
      const int at = line.indexOf(QLatin1String(".."));
      const int end = line.indexOf(QLatin1Char(' '), at);
      if (at > 0 && end > at) cost = line.mid(at + 2, end - at - 2);
    }
    if (line.trimmed() == QLatin1String("JIT:"))
      inJit = true;
    else if (inJit && line.trimmed().startsWith(QLatin1String("Options:")))
      jit = line.trimmed().mid(9);
  }
  std::printf(
      "invoice_list_plan: estimated cost %s; %s\n", qPrintable(cost),
      jit.isEmpty()
          ? "run without compiling (no JIT)"
          : qPrintable(QStringLiteral("compiled by the server before it runs (JIT: %1)").arg(jit)));
  std::fflush(stdout);
}

// The statement alone: opened through the data layer, which reads every row of the
// result into the query, with the session's JIT setting on or off.
double statementAlone(const QStringList& sql, bool jit = false) {
  session().exec(jit ? QStringLiteral("SET jit = on") : QStringLiteral("SET jit = off"));
  data::Query q(session());
  q.setSql(sql);
  bindAsTheWindow(q);
  const double s = seconds([&] { q.open(); });
  g_rows = q.recordCount();
  q.close();
  session().exec(QStringLiteral("SET jit = off"));  // as the module runs its session
  return s;
}

// The same statement read as the list reads it: in parts of `rows` through a cursor,
// the rest read at once after the first part.
double statementInParts(const QStringList& sql, int rows) {
  data::Query q(session());
  q.setSql(sql);
  q.setFetchInChunks(rows);
  bindAsTheWindow(q);
  const double s = seconds([&] {
    q.open();
    q.readRest();
  });
  q.close();
  return s;
}

// Notes the first paint of the grid after it is armed, and how many rows the list's
// query held at that moment.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* viewport, const data::Query* q) : q_(q) {
    viewport->installEventFilter(this);
  }
  void arm(const QElapsedTimer* clock) {
    clock_ = clock;
    seen = false;
  }
  bool seen = false;
  double at = 0;
  int rowsRead = -1;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (clock_ && !seen && e->type() == QEvent::Paint && q_->active()) {
      seen = true;
      at = clock_->nsecsElapsed() / 1e9;
      rowsRead = q_->rowsRead();
    }
    return false;
  }

 private:
  const data::Query* q_;
  const QElapsedTimer* clock_ = nullptr;
};

struct WindowRun {
  double total = 0;    // created .. first rows painted and the whole result read
  double runStep = 0;  // run-query command .. the whole result read
  double paintAt = 0;  // run-query command .. start of the first paint
  int rowsAtPaint = -1;
  int rowsListed = -1;
  bool painted = false;
};

// The user's way: the window is created and shown (its show step lists the current
// company's invoices of the day), the filters are set to the company and the year,
// the run-query command is pressed, the grid paints its first rows and the rest of the
// result arrives through the event loop.
WindowRun openWindow() {
  WindowRun r;
  QElapsedTimer all;
  all.start();
  TF_NotasEntrada w;
  w.resize(1000, 560);
  w.show();
  settle();
  FirstPaint watch(w.DBGrid1->viewport(), w.Q_Nota_Entrada);
  w.Combo_Empresa->setCurrentIndex(w.Combo_Empresa->findData(kEmpresa));
  w.TirvelDateTimeEdit1->setDate(kInicio);
  w.TirvelDateTimeEdit2->setDate(kFim);
  w.CkbFechadas->setChecked(true);
  w.CkbCanceladas->setChecked(true);
  w.CkbDenegadas->setChecked(true);
  settle();
  QElapsedTimer step;
  step.start();
  watch.arm(&step);
  w.b_executa->click();
  for (int i = 0; i < 50 && !watch.seen; ++i) settle();
  if (!watch.seen) w.DBGrid1->viewport()->repaint();  // no paint event arrived: paint now
  while (w.Q_Nota_Entrada->fetching()) QCoreApplication::processEvents();
  r.runStep = step.nsecsElapsed() / 1e9;
  r.total = all.nsecsElapsed() / 1e9;
  r.painted = watch.seen;
  r.paintAt = watch.at;
  r.rowsAtPaint = watch.rowsRead;
  r.rowsListed = w.Q_Nota_Entrada->active() ? w.Q_Nota_Entrada->rowsRead() : -1;
  if (r.rowsListed != g_rows || w.DBGrid1->model()->rowCount() != g_rows)
    bench::failure("invoice_list_bench", "the window lists " + std::to_string(r.rowsListed) +
                                             " rows (grid " +
                                             std::to_string(w.DBGrid1->model()->rowCount()) +
                                             "), the statement " + std::to_string(g_rows));
  return r;
}

QStringList g_sql, g_keySql;

// A statement of the window with the window's parameters, as libpq takes them (text; the
// server infers their types), and `extra` values after them.
struct Plain {
  std::string sql;
  std::vector<std::string> values;
};
Plain plain(const QString& text) {
  const data::ParsedSql p = data::parseSql(text);
  Plain r{p.sql.toStdString(), {}};
  for (const QString& n : p.names) {
    const QString u = n.toUpper();
    r.values.push_back(u == QLatin1String("CODIGO_EMPRESA") ? "1"
                       : u == QLatin1String("DATA_INICIAL")
                           ? kInicio.toString(Qt::ISODate).toStdString()
                       : u == QLatin1String("DATA_FINAL") ? kFim.toString(Qt::ISODate).toStdString()
                       : u == QLatin1String("CHAVE")      ? "0"
                                                          : "S");
  }
  return r;
}

PGresult* execPlain(PGconn* c, const Plain& p) {
  std::vector<const char*> v;
  for (const std::string& s : p.values) v.push_back(s.c_str());
  PGresult* r =
      PQexecParams(c, p.sql.c_str(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK)
    bench::failure("invoice_list_bench", PQresultErrorMessage(r));
  return r;
}

// The window's work done plainly: its key statement read whole, then its statement for
// the keys of the first part (the part's size as the window reads it), every value read.
// `asWritten`: the part planned as the window plans it, its joins in the order written.
double keysAndFirstPart(int partRows, bool asWritten = false) {
  PGconn* c = session().handle();
  Plain keys = plain(g_keySql.join(QLatin1Char('\n')));
  Plain part = plain(QStringLiteral("SELECT * FROM (\n") + g_sql.join(QLatin1Char('\n')) +
                     QStringLiteral("\n) ZORVA_PARTE WHERE ZORVA_PARTE.sequencial_nota_entrada = "
                                    "ANY($%1::numeric[])")
                         .arg(data::parseSql(g_sql.join(QLatin1Char('\n'))).names.size() + 1));
  size_t bytes = 0;
  const double s = seconds([&] {
    PGresult* k = execPlain(c, keys);
    std::string lista = "{";
    for (int i = 0; i < PQntuples(k) && i < partRows; ++i) {
      if (i) lista += ',';
      lista += PQgetvalue(k, i, 0);
    }
    lista += '}';
    for (int i = 0; i < PQntuples(k); ++i) bytes += size_t(PQgetlength(k, i, 0));
    PQclear(k);
    part.values.push_back(lista);
    if (asWritten)
      run(c, "BEGIN; SET LOCAL join_collapse_limit = 1; SET LOCAL from_collapse_limit = 1");
    PGresult* r = execPlain(c, part);
    if (asWritten) run(c, "COMMIT");
    part.values.pop_back();
    for (int i = 0; i < PQntuples(r); ++i)
      for (int j = 0; j < PQnfields(r); ++j) bytes += size_t(PQgetlength(r, i, j));
    PQclear(r);
  });
  benchmark::DoNotOptimize(bytes);
  return s;
}

void compareOpen() {
  statementAlone(g_sql);  // warm the server's cache, the plan's catalogue look-ups, the fonts
  openWindow();
  int partRows = 0;
  {
    TF_NotasEntrada w;
    partRows = w.Q_Nota_Entrada->fetchInChunks();
  }
  keysAndFirstPart(partRows);
  double alone = 1e30, aloneJit = 1e30, plainKeys = 1e30, plainAsWritten = 1e30;
  for (int i = 0; i < 2; ++i) aloneJit = std::min(aloneJit, statementAlone(g_sql, true));
  for (int i = 0; i < 2; ++i) alone = std::min(alone, statementAlone(g_sql));
  WindowRun best;
  best.total = 1e30;
  double bestRun = 1e30;
  // The two sides take turns at going first, so neither always runs on the heap and
  // the server state the other one left behind.
  for (int i = 0; i < kRounds; ++i) {
    if (i % 2) plainKeys = std::min(plainKeys, keysAndFirstPart(partRows));
    const WindowRun w = openWindow();
    if (w.total < best.total) best = w;
    bestRun = std::min(bestRun, w.runStep);
    if (i % 2 == 0) plainKeys = std::min(plainKeys, keysAndFirstPart(partRows));
  }
  for (int i = 0; i < 3; ++i)
    plainAsWritten = std::min(plainAsWritten, keysAndFirstPart(partRows, true));
  const double baseline = std::min(alone, aloneJit);
  for (int rows : {500, 2000, 8000}) {
    double parts = 1e30;
    for (int i = 0; i < 3; ++i) parts = std::min(parts, statementInParts(g_sql, rows));
    std::printf(
        "invoice_list_statement_in_parts: parts of %d rows %.3f s (%.3f of the statement alone)\n",
        rows, parts, parts / baseline);
  }
  std::printf(
      "invoice_list_statement: %d rows; alone %.3f s without JIT, %.3f s with the session's JIT "
      "on\n",
      g_rows, alone, aloneJit);
  std::printf("invoice_list_open: window %.3f s (its run step %.3f s), statement alone %.3f s\n",
              best.total, bestRun, baseline);
  std::printf(
      "invoice_list_run_step: run command to the whole result read / statement alone %.3f\n",
      bestRun / baseline);
  if (best.painted)
    std::printf(
        "invoice_list_first_paint: %.3f s after the run command, with %d of %d rows read; the "
        "whole "
        "result read at %.3f s: %s\n",
        best.paintAt, best.rowsAtPaint, g_rows, best.runStep,
        best.rowsAtPaint < g_rows ? "first rows painted before the whole result was read"
                                  : "painted only after the whole result was read");
  else
    std::printf(
        "invoice_list_first_paint: no paint event reached the grid; it was painted on demand\n");
  std::printf(
      "invoice_list_open: the same work done plainly (the keys read whole by libpq, the "
      "statement for the first %d keys) %.3f s; the window / every full row read %.3f\n",
      partRows, plainKeys, best.total / baseline);
  std::printf(
      "invoice_list_open: the same work done plainly with the part planned as the window plans "
      "it (its joins in the order written) %.3f s; the window / that %.3f\n",
      plainAsWritten, best.total / plainAsWritten);
  std::printf("invoice_list_open ratio %.3f\n", best.total / plainKeys);
  std::fflush(stdout);
}

void BM_ListStatementAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(statementAlone(g_sql));
}
// Real time: most of the work is the server's, not this process's.
BENCHMARK(BM_ListStatementAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenInvoiceList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(openWindow().total);
}
BENCHMARK(BM_OpenInvoiceList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string db = "zorva_ilbench_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "invoice_list_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  if (!run(admin, "CREATE DATABASE " + db + " TEMPLATE " +
                      env("ZORVA_TEMPLATE_DB", "zorva_template") + " STRATEGY FILE_COPY"))
    return 1;
  int rc = 1;
  if (loadData(db)) {
    PGconn* conn = PQconnectdb(conninfo(db, kUsuario).c_str());
    if (PQstatus(conn) == CONNECTION_OK && run(conn, "SET ROLE zorva_user") &&
        run(conn, "SELECT zorva.set_nls_parameters()") &&
        run(conn, "SELECT pkg_zorva.set_empresa(1)")) {
      frame::Load();
      frame::DBSync(conn);
      g_sql = windowStatement();
      {
        TF_NotasEntrada w;
        g_keySql = w.Q_Nota_Entrada->keyedStatements().keys;
      }
      if (g_keySql.isEmpty()) bench::failure("invoice_list_bench", "the list reads no keys");
      describePlan(g_sql);
      compareOpen();
      benchmark::Initialize(&argc, argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      frame::LibExit();
      frame::Unload();
      rc = 0;
    } else {
      std::fprintf(stderr, "invoice_list_bench: no session for %s: %s", kUsuario,
                   PQerrorMessage(conn));
    }
    PQfinish(conn);
  }
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return bench::exitStatus(rc);
}
