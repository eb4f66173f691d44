// The payable-title list (TF_Titulo_Pagar) on scratch databases made from the cluster's
// template (ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER, ZORVA_TEMPLATE_DB), with titles
// generated on top of the demo data: 10 000 in one database, 100 000 and then 1 000 000
// in another (ZORVA_TITLE_BENCH_ROWS sets the last, to look at a smaller case). Prints for
// scripts/bench:
//   title_list_open ratio X        on 100 000 titles: window created and shown (its first
//                                  search: every company, open titles not yet due), its
//                                  grid painted and its whole read done (every key, the
//                                  full rows of the first part) / the same work done
//                                  plainly: the window's key statement read whole by
//                                  libpq, then its rows' statement for the first part's
//                                  keys (goal: at most 1.2); the two sides take turns
//   title_list_first_rows ratio X  the first screen (window created and shown, its first
//                                  search run, the grid painted with its first rows) on
//                                  1 000 000 titles / the same on 10 000, the two
//                                  databases taking turns in one process (goal: at most 2)
// and, as plain lines: every full row of the list's statement read by libpq as it streams
// in (what an export, a total or a search over a described column costs; goal: at most
// 1 s at 100 000 titles and 10 s at 1 000 000), the same rows held in one result, the
// same rows with each title's aggregates read for that title (the form a part of the
// list uses), the rows listed, each side's time,
// and the window's memory with the whole list of 1 000 000 titles scrolled through.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/data/Params.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "payables/rules/TituloPagarConsulta.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "platform/widgets/DbGrid.h"

namespace {

// ZORVA_TITLE_BENCH_ROWS gives another number of titles (to look at a smaller case).
const int kTitulos = [] {
  const int n =
      std::atoi(std::getenv("ZORVA_TITLE_BENCH_ROWS") ? std::getenv("ZORVA_TITLE_BENCH_ROWS") : "");
  return n > 0 ? n : 1000000;
}();
// The scales of the first screen and of the whole read.
constexpr int kPoucos = 10000;
constexpr int kAbertura = 100000;
// Rounds of the open comparison: on a machine shared with others one side or the other
// often has a slow round, and the medians of fewer move by a tenth from run to run.
constexpr int kRounds = 15;
// The clerk whose session the module gets: companies 1, 2 and 12, every species.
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

bool run(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const auto st = PQresultStatus(r);
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok) std::fprintf(stderr, "title_list_bench: %s\n%s", sql.c_str(), PQresultErrorMessage(r));
  PQclear(r);
  return ok;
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

// Titles of companies 1, 2 and 12 in the demo's species, suppliers and currencies: most
// open (two thirds not yet due), the rest settled; some with payments, approvals,
// exchange contracts and items sent to the bank, so that every derived column has work to
// do. The titles `desde` + 1 .. `ate`; then VACUUM ANALYZE.
bool loadData(PGconn* c, int desde, int ate) {
  const std::string faixa =
      std::to_string(1000000 + desde) + " AND " + std::to_string(1000000 + ate);
  const std::string sql = R"SQL(
SET session_replication_role = replica;
SET jit = off;
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, data_baixa, codigo_tipo_baixa, valor, abatimento, multa, mora_diaria, desconto,
   tipo_desconto, data_desconto, situacao_aprovacao, usuario_criacao, data_criacao, observacao)
SELECT 1000000 + g, 'B-' || g, 1 + g % 4, '.', e.codigo_empresa, e.codigo_empresa,
       fs.codigos[1 + g % fs.n], CASE WHEN g % 5 = 0 THEN 'M' ELSE 'D' END,
       CASE WHEN g % 20 = 0 THEN 2 WHEN g % 33 = 0 THEN 3 ELSE 1 END,
       current_date - 30 - g % 200, current_date + (g % 300) - 100, current_date + (g % 300) - 100,
       CASE WHEN g % 7 = 0 THEN current_date - g % 90 END, CASE WHEN g % 7 = 0 THEN 'LIQ' END,
       round((100 + (g * 37) % 9000)::numeric + (g % 100) / 100.0, 2), CASE WHEN g % 11 = 0 THEN 10 ELSE 0 END,
       CASE WHEN g % 3 = 0 THEN 5 ELSE 0 END, CASE WHEN g % 3 = 0 THEN 0.5 ELSE 0 END,
       CASE WHEN g % 4 = 0 THEN 2 ELSE 0 END, 'P', CASE WHEN g % 4 = 0 THEN current_date + 5 END,
       CASE g % 9 WHEN 0 THEN 'A' WHEN 1 THEN 'V' ELSE 'N' END, 'JOAO', now(),
       CASE WHEN g % 10 = 0 THEN 'Título gerado para a medição da lista' END
  FROM generate_series()SQL" +
                          std::to_string(desde + 1) + ", " + std::to_string(ate) + R"SQL() g
  CROSS JOIN LATERAL (SELECT (ARRAY[1, 1, 1, 1, 1, 1, 2, 2, 12, 12])[1 + g % 10] AS codigo_empresa) e
  CROSS JOIN (SELECT array_agg(codigo_fornecedor ORDER BY codigo_fornecedor) AS codigos, count(*)::integer AS n
                FROM zorva_mat.fornecedor) fs;
INSERT INTO zorva_fin.pagamento_titulo (sequencial_titulo_pagar, data_pagamento, valor_bruto, valor_liquido, moeda_pagamento)
SELECT sequencial_titulo_pagar, current_date - 10, round(valor / 3, 2), round(valor / 3, 2), 1
  FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN )SQL" +
                          faixa + R"SQL( AND sequencial_titulo_pagar % 6 = 0
   AND sequencial_titulo_pagar > )SQL" +
                          std::to_string(1000000 + desde) + R"SQL(;
INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, data, usuario)
SELECT sequencial_titulo_pagar, situacao_aprovacao, now(), 'MARIA'
  FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN )SQL" +
                          faixa + R"SQL( AND situacao_aprovacao IN ('A', 'V')
   AND sequencial_titulo_pagar > )SQL" +
                          std::to_string(1000000 + desde) + R"SQL(;
INSERT INTO zorva_fin.contrato_cambio (sequencial_titulo_pagar, numero_contrato, valor_cambio)
SELECT sequencial_titulo_pagar, 'CC-' || sequencial_titulo_pagar, 5.1
  FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN )SQL" +
                          faixa + R"SQL( AND codigo_indice = 2 AND sequencial_titulo_pagar % 2 = 0
   AND sequencial_titulo_pagar > )SQL" +
                          std::to_string(1000000 + desde) + R"SQL(;
INSERT INTO zorva_fin.item_pagamento_eletronico (sequencial_titulo_pagar, retorno)
SELECT sequencial_titulo_pagar, CASE WHEN sequencial_titulo_pagar % 2 = 0 THEN 'OK' END
  FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN )SQL" +
                          faixa + R"SQL( AND sequencial_titulo_pagar % 13 = 0
   AND sequencial_titulo_pagar > )SQL" +
                          std::to_string(1000000 + desde) + R"SQL(;
SET session_replication_role = DEFAULT;
RESET jit;
)SQL";
  bool ok = false;
  const double load = seconds([&] { ok = run(c, sql); });
  double analyse = 0;
  if (ok) analyse = seconds([&] { ok = run(c, "VACUUM ANALYZE"); });
  if (ok)
    std::printf(
        "title_list_data: %d titles (%d new) loaded in %.1f s, vacuumed and analysed in %.1f s\n",
        ate, ate - desde, load, analyse);
  std::fflush(stdout);
  return ok;
}

data::Session& session() { return *DataModule_Library->Database1; }

// A statement of the shown window's first search and its parameters as libpq takes them.
struct Sentenca {
  std::string sql;
  std::vector<std::string> valores;
  std::vector<Oid> tipos;
  std::vector<bool> nulos;
};
Sentenca sentencaDe(const QString& texto, const data::Query& q) {
  const data::ParsedSql p = data::parseSql(texto);
  Sentenca s;
  s.sql = p.sql.toStdString();
  for (const QString& nome : p.names) {
    const data::Param& par = q.params().byName(nome);
    const bool nulo = par.isNull();
    s.nulos.push_back(nulo);
    switch (par.dataType()) {
      case data::FieldType::Date:
        s.tipos.push_back(1082);
        s.valores.push_back(nulo ? "" : par.value().toDate().toString(Qt::ISODate).toStdString());
        break;
      case data::FieldType::Float:
        s.tipos.push_back(1700);
        s.valores.push_back(nulo ? ""
                                 : QString::number(par.value().toDouble(), 'g', 17).toStdString());
        break;
      default:
        s.tipos.push_back(0);
        s.valores.push_back(nulo ? "" : par.value().toString().toStdString());
    }
  }
  return s;
}

// The parameters as the first search sets them, then the step before opening.
void abreComoOPrimeiroFiltro(data::Query& q) {
  q.paramByName(QStringLiteral("empresa")).setAsFloat(0);
  q.paramByName(QStringLiteral("Usuario")).setAsString(QStringLiteral("JOAO"));
  q.paramByName(QStringLiteral("Chave")).setAsFloat(0);
  q.paramByName(QStringLiteral("aberto")).setAsString(QStringLiteral("S"));
  q.paramByName(QStringLiteral("liquidado")).setAsString(QStringLiteral("N"));
  q.paramByName(QStringLiteral("vencido")).setAsString(QStringLiteral("N"));
  q.paramByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(0);
  titulos::AntesAbrirTituloPagar(q);
}

// The statements as the shown window runs them first: the list's query prepared, its
// parameters set as the first search sets them, the step before opening run on it; then
// the list's statement, its key statement and its rows' statement (a part's rows are
// those of its keys).
struct Sentencas {
  Sentenca lista, chaves, linhas;
};
Sentencas windowStatements() {
  data::Query q(session());
  data::UpdateSql upd;
  titulos::PreparaTituloPagar(q, upd);
  abreComoOPrimeiroFiltro(q);
  const QStringList linhas = titulos::SqlLinhasTituloPagar(q.sql());
  const QStringList chaves = titulos::SqlChavesTituloPagar(q.sql());
  if (linhas.isEmpty() || chaves.isEmpty())
    bench::failure("title_list_bench", "the list reads no keys or no rows by key");
  Sentencas s;
  s.lista = sentencaDe(q.sqlText(), q);
  s.chaves = sentencaDe(chaves.join(QLatin1Char('\n')), q);
  s.linhas =
      sentencaDe(QStringLiteral("SELECT * FROM (\n") + linhas.join(QLatin1Char('\n')) +
                     QStringLiteral("\n) ZORVA_PARTE WHERE "
                                    "ZORVA_PARTE.sequencial_titulo_pagar = ANY($%1)")
                         .arg(data::parseSql(linhas.join(QLatin1Char('\n'))).names.size() + 1),
                 q);
  s.linhas.tipos.push_back(0);
  s.linhas.nulos.push_back(false);
  s.linhas.valores.emplace_back();
  return s;
}

Sentencas g_sentencas;
Sentenca g_porTitulo;  // every full row, the aggregates read per title
int g_rows = -1;

// The statement's values as libpq takes them (null for a null one).
std::vector<const char*> valoresDe(const Sentenca& st) {
  std::vector<const char*> valores;
  for (size_t i = 0; i < st.valores.size(); ++i)
    valores.push_back(st.nulos[i] ? nullptr : st.valores[i].c_str());
  return valores;
}

PGresult* execute(const Sentenca& st) {
  const std::vector<const char*> valores = valoresDe(st);
  PGresult* r = PQexecParams(session().handle(), st.sql.c_str(), int(valores.size()),
                             st.tipos.data(), valores.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK)
    bench::failure("title_list_bench", PQresultErrorMessage(r));
  return r;
}

size_t readAll(const PGresult* r) {
  size_t bytes = 0;
  const int rows = PQntuples(r), cols = PQnfields(r);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      bytes += size_t(PQgetlength(r, i, j)) + (PQgetvalue(r, i, j)[0] != 0);
  return bytes;
}

// Every row of a statement as it streams in (libpq's single-row mode), every value read
// once: how a reader of every row takes a result of hundreds of thousands of wide rows
// (held whole, the list of 1 000 000 titles is some 2 GB of the client's memory).
size_t streamAll(const Sentenca& st, int& rows) {
  const std::vector<const char*> valores = valoresDe(st);
  PGconn* c = session().handle();
  if (!PQsendQueryParams(c, st.sql.c_str(), int(valores.size()), st.tipos.data(), valores.data(),
                         nullptr, nullptr, 0) ||
      !PQsetSingleRowMode(c))
    bench::failure("title_list_bench", PQerrorMessage(c));
  size_t bytes = 0;
  rows = 0;
  std::string erro;
  while (PGresult* r = PQgetResult(c)) {
    const auto status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE) {
      ++rows;
      bytes += readAll(r);
    } else if (status != PGRES_TUPLES_OK) {
      erro = PQresultErrorMessage(r);
    }
    PQclear(r);
  }
  if (!erro.empty()) bench::failure("title_list_bench", erro);
  return bytes;
}

// A statement alone: PQexecParams and every value of the result read once; `streamed`:
// its rows read as they stream in instead of held in one result.
double statementAlone(const Sentenca& st, bool jit = false, bool streamed = false) {
  PGconn* c = session().handle();
  run(c, jit ? "SET jit = on" : "SET jit = off");
  size_t bytes = 0;
  const double s = seconds([&] {
    if (streamed) {
      bytes = streamAll(st, g_rows);
      return;
    }
    PGresult* r = execute(st);
    g_rows = PQntuples(r);
    bytes = readAll(r);
    PQclear(r);
  });
  benchmark::DoNotOptimize(bytes);
  run(c, "SET jit = off");  // as the module runs its session
  return s;
}

// The window's work done plainly: its key statement read whole, then its rows' statement
// for the keys of the first part, every value read.
double keysAndFirstPart(int partRows) {
  size_t bytes = 0;
  int keys = 0;
  const double s = seconds([&] {
    PGresult* k = execute(g_sentencas.chaves);
    keys = PQntuples(k);
    std::string lista = "{";
    for (int i = 0; i < keys && i < partRows; ++i) {
      if (i) lista += ',';
      lista += PQgetvalue(k, i, 0);
    }
    lista += '}';
    bytes += readAll(k);
    PQclear(k);
    Sentenca part = g_sentencas.linhas;
    part.valores.back() = lista;
    PGresult* r = execute(part);
    bytes += readAll(r);
    PQclear(r);
  });
  benchmark::DoNotOptimize(bytes);
  if (keys != g_rows)
    bench::failure("title_list_bench", "the key statement lists " + std::to_string(keys) +
                                           " titles, the statement " + std::to_string(g_rows));
  return s;
}

struct WindowRun {
  double total = 0;
  int rowsListed = -1;
};

// The user's way: the list created and shown; its show step runs the first search,
// the grid paints its first rows and the rest of the keys arrive through the event loop.
WindowRun openWindow() {
  WindowRun r;
  QElapsedTimer all;
  all.start();
  {
    TF_Titulo_Pagar w;
    w.resize(1000, 580);
    w.show();
    settle();
    while (w.Q_TituloPagar->fetching()) QCoreApplication::processEvents();
    w.DBGrid1->viewport()->repaint();
    r.total = all.nsecsElapsed() / 1e9;
    r.rowsListed = w.Q_TituloPagar->active() ? w.Q_TituloPagar->rowsRead() : -1;
    if (r.rowsListed != g_rows || w.DBGrid1->model()->rowCount() != g_rows)
      bench::failure("title_list_bench", "the window lists " + std::to_string(r.rowsListed) +
                                             " rows (grid " +
                                             std::to_string(w.DBGrid1->model()->rowCount()) +
                                             "), the statement " + std::to_string(g_rows));
  }
  return r;
}

// Every full row of the list's statement as it streams in, and of the same rows with the
// aggregates read per title (`porTitulo`: also measured); once more held in one result.
void fullRows(int titulos, bool porTitulo) {
  statementAlone(g_sentencas.lista, false, true);  // the server's cache warm
  std::vector<double> s;
  for (int i = 0; i < 3; ++i) s.push_back(statementAlone(g_sentencas.lista, false, true));
  const bench::Figures f = bench::figuresOf(s);
  const double goal = titulos >= 1000000 ? 10 : 1;
  std::printf(
      "title_list_full_rows: %d titles, every full row of the list's %d as it streams in: %s "
      "(%.1f us a row; goal at most %.0f s: %s)\n",
      titulos, g_rows, bench::describe(f).c_str(), f.median / std::max(g_rows, 1) * 1e6, goal,
      f.median <= goal ? "met" : "missed");
  std::printf("title_list_full_rows: %d titles, the same rows held in one result: %.3f s\n",
              titulos, statementAlone(g_sentencas.lista));
  if (porTitulo) {
    const double um = statementAlone(g_porTitulo, false, true);
    std::printf(
        "title_list_full_rows: %d titles, the same rows with each title's aggregates read for "
        "that title: %.3f s\n",
        titulos, um);
  }
  std::fflush(stdout);
}

void compareOpen() {
  statementAlone(g_sentencas.lista);  // warm the server's cache and the plan's look-ups
  openWindow();
  int partRows = 0;
  {
    TF_Titulo_Pagar w;
    partRows = w.Q_TituloPagar->fetchInChunks();
  }
  keysAndFirstPart(partRows);
  std::vector<double> window, plain;
  // The two sides take turns at going first.
  for (int i = 0; i < kRounds; ++i) {
    if (i % 2) plain.push_back(keysAndFirstPart(partRows));
    window.push_back(openWindow().total);
    if (i % 2 == 0) plain.push_back(keysAndFirstPart(partRows));
  }
  double alone = 1e30, aloneJit = 1e30;
  for (int i = 0; i < 2; ++i) alone = std::min(alone, statementAlone(g_sentencas.lista));
  for (int i = 0; i < 2; ++i)
    aloneJit = std::min(aloneJit, statementAlone(g_sentencas.lista, true));
  const bench::Figures w = bench::figuresOf(window), p = bench::figuresOf(plain);
  std::printf(
      "title_list_statement: %d rows; every full row alone %.3f s without JIT, %.3f s with JIT "
      "on; the window's open / that %.3f\n",
      g_rows, alone, aloneJit, w.median / std::min(alone, aloneJit));
  std::printf(
      "title_list_open: the same work done plainly: the keys read whole by libpq, the rows' "
      "statement for the first %d keys\n",
      partRows);
  bench::printRatio("title_list_open", w, p);
  std::fflush(stdout);
}

// The first paint of the grid once armed.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* viewport, const data::Query* q) : q_(q) {
    viewport->installEventFilter(this);
  }
  void arm(const QElapsedTimer* clock) { clock_ = clock; }
  bool seen = false;
  double at = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (clock_ && !seen && e->type() == QEvent::Paint && q_->active()) {
      seen = true;
      at = double(clock_->nsecsElapsed()) / 1e9;
    }
    return false;
  }

 private:
  const data::Query* q_;
  const QElapsedTimer* clock_ = nullptr;
};

// Window created .. the grid painted with the first rows of its first search. The window is
// then closed, dropping what it had still to read.
double firstScreen() {
  QElapsedTimer clock;
  clock.start();
  auto w = std::make_unique<TF_Titulo_Pagar>();
  w->resize(1000, 580);
  FirstPaint watch(w->DBGrid1->viewport(), w->Q_TituloPagar);
  watch.arm(&clock);
  w->show();
  for (int i = 0; i < 1000 && !watch.seen; ++i) QCoreApplication::processEvents();
  if (!watch.seen) bench::failure("title_list_bench", "the grid was never painted");
  return watch.at;
}

// The first screens of both databases, taking turns: the module's session adopts each
// one's connection before its window is made.
void compareFirstScreens(PGconn* pequena, int poucos, PGconn* grande, int titulos) {
  std::vector<double> p, g;
  for (int i = 0; i < 8; ++i) {
    const bool primeiro = i == 0;  // the server's cache and the plan's look-ups warm
    session().adopt(pequena);
    const double a = firstScreen();
    session().adopt(grande);
    const double b = firstScreen();
    if (primeiro) continue;
    p.push_back(a);
    g.push_back(b);
  }
  const bench::Figures fp = bench::figuresOf(p), fg = bench::figuresOf(g);
  std::printf("title_list_first_rows: %d titles: %s\n", poucos, bench::describe(fp).c_str());
  std::printf("title_list_first_rows: %d titles: %s\n", titulos, bench::describe(fg).c_str());
  bench::printRatio("title_list_first_rows", fg, fp);
  std::fflush(stdout);
}

// Bytes the heap holds now.
size_t heapInUse() {
  malloc_trim(0);
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The window's memory with its first search listed and scrolled through to the last row.
void windowMemory(int titulos) {
  const size_t antes = heapInUse();
  auto w = std::make_unique<TF_Titulo_Pagar>();
  w->resize(1000, 580);
  w->show();
  settle();
  data::Query& q = *w->Q_TituloPagar;
  while (q.fetching()) QCoreApplication::processEvents();
  q.last();
  settle();
  const long long rows = q.recordCount();
  const double bytes = double(heapInUse() - antes);
  std::printf(
      "title_list_memory: %d titles, %lld rows listed and scrolled through: the window holds "
      "%.1f MB, %.0f bytes a row\n",
      titulos, rows, bytes / 1e6, rows > 0 ? bytes / double(rows) : 0.0);
  std::fflush(stdout);
}

void BM_TitleStatementAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(statementAlone(g_sentencas.lista));
}
BENCHMARK(BM_TitleStatementAlone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(bench::repeatedTimes<3>);

void BM_OpenTitleList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(openWindow().total);
}
BENCHMARK(BM_OpenTitleList)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Apply(bench::repeatedTimes<3>);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string db = "zorva_tlbench_" + std::to_string(::getpid());
  const std::string dbPequena = db + "_p";
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "title_list_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  for (const std::string& d : {db, dbPequena})
    if (!run(admin, "CREATE DATABASE " + d + " TEMPLATE " +
                        env("ZORVA_TEMPLATE_DB", "zorva_template") + " STRATEGY FILE_COPY"))
      return 1;
  int rc = 1;
  PGconn* dono = PQconnectdb(conninfo(db).c_str());
  PGconn* donoPequena = PQconnectdb(conninfo(dbPequena).c_str());
  const int poucos = std::min(kPoucos, kTitulos), abertura = std::min(kAbertura, kTitulos);
  auto sessao = [](PGconn* c) {
    return PQstatus(c) == CONNECTION_OK && run(c, "SET ROLE zorva_user") &&
           run(c, "SELECT zorva.set_nls_parameters()") && run(c, "SELECT pkg_zorva.set_empresa(1)");
  };
  if (PQstatus(dono) == CONNECTION_OK && PQstatus(donoPequena) == CONNECTION_OK &&
      loadData(donoPequena, 0, poucos) && loadData(dono, 0, abertura)) {
    PGconn* conn = PQconnectdb(conninfo(db, kUsuario).c_str());
    PGconn* pequena = PQconnectdb(conninfo(dbPequena, kUsuario).c_str());
    if (sessao(conn) && sessao(pequena)) {
      frame::Load();
      frame::DBSync(conn);
      g_sentencas = windowStatements();
      {
        data::Query q(session());
        data::UpdateSql upd;
        titulos::PreparaTituloPagar(q, upd);
        // the statement read by title: the rows' statement without a part's keys
        QStringList texto = titulos::SqlLinhasTituloPagar(q.sql());
        q.setSql(texto);
        abreComoOPrimeiroFiltro(q);
        g_porTitulo = sentencaDe(q.sqlText(), q);
      }
      if (std::getenv("ZORVA_TITLE_BENCH_SQL")) {
        std::fprintf(stderr, "%s\n", g_sentencas.lista.sql.c_str());
        for (size_t i = 0; i < g_sentencas.lista.valores.size(); ++i)
          std::fprintf(stderr, "-- $%zu %u %s\n", i + 1, g_sentencas.lista.tipos[i],
                       g_sentencas.lista.nulos[i] ? "NULL" : g_sentencas.lista.valores[i].c_str());
      }
      compareOpen();
      fullRows(abertura, true);
      benchmark::Initialize(&argc, argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      if (loadData(dono, abertura, kTitulos)) {
        fullRows(kTitulos, false);
        compareFirstScreens(pequena, poucos, conn, kTitulos);
        windowMemory(kTitulos);
        rc = 0;
      }
      frame::LibExit();
      frame::Unload();
    } else {
      std::fprintf(stderr, "title_list_bench: no session for %s: %s", kUsuario,
                   PQerrorMessage(conn));
    }
    PQfinish(pequena);
    PQfinish(conn);
  }
  PQfinish(donoPequena);
  PQfinish(dono);
  for (const std::string& d : {db, dbPequena})
    run(admin, "DROP DATABASE IF EXISTS " + d + " WITH (FORCE)");
  PQfinish(admin);
  return bench::exitStatus(rc);
}
