// The incoming-invoice list (TF_NotasEntrada) at scale: a million invoice headers of
// company 1 (invoice_list_scale.sql, loaded by psql once per run on a scratch database
// made from the cluster's template: ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER,
// ZORVA_TEMPLATE_DB). Prints for scripts/bench:
//   invoice_list_first_rows ratio X  the first screen of the list (run command pressed ..
//                                    the grid painted with its first rows) on a period of
//                                    1 000 000 invoices / the same on a period of 10 000
//                                    (goal: at most 2; the figure of 100 000 beside them)
//   invoice_list_sorted_first_rows ratio X
//                                    the same first screen on the period of 1 000 000
//                                    after the list was ordered by a column (title click ..
//                                    the first rows painted in that order) / the unordered
//                                    first screen of that period (goal: at most 2);
//                                    the same ordered by the supplier's name (a described
//                                    column) is printed beside it (goal: at most 0.5 s)
//   invoice_list_memory ratio X      the bytes the window holds per listed row, with the
//                                    whole period scrolled through / the same data held
//                                    raw: a libpq result of every key and libpq results of
//                                    the parts the window keeps (goal: at most 1.5), on a
//                                    period of about 565 000 rows;
//                                    the window's memory is printed beside it (goal: under
//                                    100 MB)
#include <libpq-fe.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "platform/widgets/DbGrid.h"

namespace {

constexpr double kEmpresa = 1;
constexpr int kRounds = 7;
// The clerk whose session the module gets: companies 1, 2 and 12 and the restricted
// cattle category, so the permission conditions of the statement do real work.
const char* kUsuario = "joao";

// Periods of the data set (2 500 invoices a day from 2024-01-01).
struct Periodo {
  const char* nome;
  QDate inicio, fim;
};
const QDate kInicio(2024, 1, 1);
const Periodo kPeriodos[] = {{"10000", kInicio, kInicio.addDays(3)},
                             {"100000", kInicio, kInicio.addDays(39)},
                             {"1000000", kInicio, kInicio.addDays(399)}};
// 275 days: about 565 000 rows listed (the list leaves out the open invoices, those with
// divergences or warnings).
const Periodo kPeriodoMemoria{"687500", kInicio, kInicio.addDays(274)};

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
  if (!ok)
    std::fprintf(stderr, "invoice_list_scale_bench: %s\n%s", sql.c_str(), PQresultErrorMessage(r));
  PQclear(r);
  return ok;
}

long long scalar(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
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
  return double(t.nsecsElapsed()) / 1e9;
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Bytes the heap holds now.
size_t heapInUse() {
  malloc_trim(0);
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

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
                         QStringLiteral(ZORVA_BENCH_DIR "/invoice_list_scale.sql")};
  const double load = seconds([&] {
    psql.start(QStringLiteral("psql"), args);
    psql.waitForFinished(-1);
  });
  if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0) {
    std::fprintf(stderr, "invoice_list_scale_bench: loading invoice_list_scale.sql failed\n");
    return false;
  }
  PGconn* c = PQconnectdb(conninfo(db).c_str());
  bool ok = PQstatus(c) == CONNECTION_OK;
  double analyse = 0;
  if (ok) analyse = seconds([&] { ok = run(c, "VACUUM ANALYZE"); });
  if (ok) {
    std::printf(
        "invoice_list_scale_data: %lld invoices; loaded in %.1f s, vacuumed and analysed "
        "in %.1f s\n",
        scalar(c, "SELECT count(*) FROM zorva_mat.nota_entrada"), load, analyse);
    for (const Periodo& p : kPeriodos)
      std::printf("invoice_list_scale_data: period %s..%s: %lld invoices of company 1\n",
                  qPrintable(p.inicio.toString(Qt::ISODate)),
                  qPrintable(p.fim.toString(Qt::ISODate)),
                  scalar(c,
                         "SELECT count(*) FROM zorva_mat.nota_entrada WHERE codigo_empresa = 1 "
                         "AND data_livro BETWEEN '" +
                             p.inicio.toString(Qt::ISODate).toStdString() + "' AND '" +
                             p.fim.toString(Qt::ISODate).toStdString() + "'"));
    std::fflush(stdout);
  }
  PQfinish(c);
  return ok;
}

// The run command's first paint of the grid, and the rows the list held then.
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

// The window as the user has it before pressing the run command: shown, the filters set
// to the company, the period and every group.
std::unique_ptr<TF_NotasEntrada> preparedWindow(const Periodo& p) {
  auto w = std::make_unique<TF_NotasEntrada>();
  w->resize(1000, 560);
  w->show();
  settle();
  w->Combo_Empresa->setCurrentIndex(w->Combo_Empresa->findData(kEmpresa));
  w->TirvelDateTimeEdit1->setDate(p.inicio);
  w->TirvelDateTimeEdit2->setDate(p.fim);
  w->CkbFechadas->setChecked(true);
  w->CkbCanceladas->setChecked(true);
  w->CkbDenegadas->setChecked(true);
  settle();
  return w;
}

// Run command .. the first rows painted. The window is then closed, dropping whatever it
// had still to read.
double firstScreen(const Periodo& p) {
  std::unique_ptr<TF_NotasEntrada> w = preparedWindow(p);
  FirstPaint watch(w->DBGrid1->viewport(), w->Q_Nota_Entrada);
  QElapsedTimer clock;
  clock.start();
  watch.arm(&clock);
  w->b_executa->click();
  for (int i = 0; i < 1000 && !watch.seen; ++i) QCoreApplication::processEvents();
  if (!watch.seen) {
    w->DBGrid1->viewport()->repaint();
    std::fprintf(stderr, "invoice_list_scale_bench: no paint event; painted on demand\n");
  }
  return watch.at;
}

// The time the server takes to plan the window's statement (EXPLAIN without running it),
// planned for the first rows as the window's cursor is.
void planningTime(const Periodo& p) {
  data::Session& s = *DataModule_Library->Database1;
  QStringList sql;
  {
    TF_NotasEntrada w;
    sql = w.Q_Nota_Entrada->sql();
  }
  sql.prepend(QStringLiteral("EXPLAIN (SUMMARY ON)"));
  std::vector<double> tempos;
  s.startTransaction();
  s.exec(QStringLiteral("SET LOCAL jit = off"));
  s.exec(QStringLiteral("SET LOCAL cursor_tuple_fraction = 0.01"));
  for (int i = 0; i < kRounds; ++i) {
    data::Query q(s);
    q.setSql(sql);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(kEmpresa);
    q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(p.inicio);
    q.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(p.fim);
    q.paramByName(QStringLiteral("FECHADA")).setAsString(QStringLiteral("S"));
    q.paramByName(QStringLiteral("CANCELADA")).setAsString(QStringLiteral("S"));
    q.paramByName(QStringLiteral("DENEGADA")).setAsString(QStringLiteral("S"));
    q.paramByName(QStringLiteral("CHAVE")).setAsFloat(0);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      const QString linha = q.field(0).asString().trimmed();
      if (linha.startsWith(QLatin1String("Planning Time:")))
        tempos.push_back(linha.section(QLatin1Char(' '), 2, 2).toDouble() / 1e3);
    }
  }
  s.rollback();
  std::printf("invoice_list_plan: planning the statement: %s\n",
              bench::describe(bench::figuresOf(tempos)).c_str());
  std::fflush(stdout);
}

// The list of the period run and its first rows painted, then ordered by a column (the
// title of the invoice numbers clicked): title click .. the grid painted with the first
// rows in that order. The window is then closed, dropping whatever it had still to read.
double sortedFirstScreen(const Periodo& p, const QString& coluna = QStringLiteral("NOTA_ENTRADA")) {
  std::unique_ptr<TF_NotasEntrada> w = preparedWindow(p);
  {
    FirstPaint antes(w->DBGrid1->viewport(), w->Q_Nota_Entrada);
    QElapsedTimer c;
    c.start();
    antes.arm(&c);
    w->b_executa->click();
    for (int i = 0; i < 1000 && !antes.seen; ++i) QCoreApplication::processEvents();
  }
  FirstPaint watch(w->DBGrid1->viewport(), w->Q_Nota_Entrada);
  QElapsedTimer clock;
  clock.start();
  watch.arm(&clock);
  w->DBGrid1TitleClick(coluna);
  w->DBGrid1->viewport()->update();
  for (int i = 0; i < 1000 && !watch.seen; ++i) QCoreApplication::processEvents();
  if (!watch.seen) bench::failure("invoice_list_scale_bench", "the ordered list was never painted");
  data::Query& q = *w->Q_Nota_Entrada;
  if (!q.sqlText().contains(QStringLiteral("ORDER BY")) || q.keyedStatements().keys.isEmpty())
    bench::failure("invoice_list_scale_bench", "the ordered list does not read its keys first");
  return watch.at;
}

void compareFirstRows() {
  std::vector<bench::Figures> f;
  for (const Periodo& p : kPeriodos) {
    firstScreen(p);  // the server's cache and the plan's catalogue look-ups warm
    std::vector<double> s;
    for (int i = 0; i < kRounds; ++i) s.push_back(firstScreen(p));
    f.push_back(bench::figuresOf(s));
    std::printf("invoice_list_first_rows: period of %s invoices: %s\n", p.nome,
                bench::describe(f.back()).c_str());
    std::fflush(stdout);
  }
  bench::printRatio("invoice_list_first_rows", f.back(), f.front());
  const Periodo& p = kPeriodos[std::size(kPeriodos) - 1];
  sortedFirstScreen(p);
  std::vector<double> s;
  for (int i = 0; i < kRounds; ++i) s.push_back(sortedFirstScreen(p));
  const bench::Figures ordenada = bench::figuresOf(s);
  std::printf("invoice_list_sorted_first_rows: period of %s invoices ordered by the number: %s\n",
              p.nome, bench::describe(ordenada).c_str());
  bench::printRatio("invoice_list_sorted_first_rows", ordenada, f.back());
  // Ordered by a described column: the supplier's name.
  const QString nome = QStringLiteral("NOME_CLIENTE_FORNECEDOR");
  sortedFirstScreen(p, nome);
  std::vector<double> d;
  for (int i = 0; i < 3; ++i) d.push_back(sortedFirstScreen(p, nome));
  const bench::Figures descrita = bench::figuresOf(d);
  std::printf(
      "invoice_list_described_sort: period of %s invoices ordered by the supplier's name (title "
      "click .. the first rows painted in that order): %s (goal at most 0.5 s: %s)\n",
      p.nome, bench::describe(descrita).c_str(), descrita.median <= 0.5 ? "met" : "missed");
  std::fflush(stdout);
}

// The grid's columns, as the window's grid names them.
QStringList gridColumns() {
  TF_NotasEntrada w;
  QStringList c;
  for (const widgets::DbColumn& d : w.DBGrid1->columns()) c << d.fieldName;
  return c;
}

// The bytes per row of a raw libpq result of the grid's columns of the window's own
// statement, with the window's parameters as text.
double rawBytesPerRow(PGconn* c, const QStringList& sql, const QStringList& colunas,
                      const Periodo& p, long long& rows) {
  QString texto = sql.join(QLatin1Char('\n'));
  const QStringList nomes{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA_INICIAL"),
                          QStringLiteral("DATA_FINAL"),     QStringLiteral("FECHADA"),
                          QStringLiteral("CANCELADA"),      QStringLiteral("DENEGADA"),
                          QStringLiteral("CHAVE")};
  const std::vector<std::string> valores{"1",
                                         p.inicio.toString(Qt::ISODate).toStdString(),
                                         p.fim.toString(Qt::ISODate).toStdString(),
                                         "S",
                                         "S",
                                         "S",
                                         "0"};
  for (int i = 0; i < nomes.size(); ++i)
    texto.replace(QRegularExpression(QStringLiteral("(?<![:\\w]):%1\\b").arg(nomes[i]),
                                     QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("$%1").arg(i + 1));
  const QString select = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM (\n") + texto + QStringLiteral("\n) L");
  const QByteArray q = select.toUtf8();
  std::vector<const char*> v;
  for (const std::string& s : valores) v.push_back(s.c_str());
  run(c, "SET jit = off");
  const size_t antes = heapInUse();
  PGresult* r =
      PQexecParams(c, q.constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
  const size_t depois = heapInUse();
  rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
  if (rows < 0) std::fprintf(stderr, "invoice_list_scale_bench: %s", PQresultErrorMessage(r));
  PQclear(r);
  return rows > 0 ? double(depois - antes) / double(rows) : 0;
}

// The window's memory with the period listed and scrolled through to its last row.
double windowBytes(const Periodo& p, long long& rows) {
  const size_t antes = heapInUse();
  std::unique_ptr<TF_NotasEntrada> w = preparedWindow(p);
  w->b_executa->click();
  settle();
  data::Query& q = *w->Q_Nota_Entrada;
  while (q.fetching()) QCoreApplication::processEvents();
  w->DBGrid1->verticalScrollBar()->setValue(w->DBGrid1->verticalScrollBar()->maximum());
  q.last();
  settle();
  rows = q.recordCount();
  const size_t depois = heapInUse();
  return double(depois - antes);
}

// The same data the window holds, held raw: a libpq result of the window's key statement
// (every key of the period) and, of the parts the window keeps in memory, as many libpq
// results of its statement for the keys of a part. Bytes per key.
double rawKeysAndParts(PGconn* c, const Periodo& p, long long& rows) {
  QStringList keySql, sql;
  int partRows = 0, parts = 16;
  {
    TF_NotasEntrada w;
    keySql = w.Q_Nota_Entrada->keyedStatements().keys;
    sql = w.Q_Nota_Entrada->sql();
    partRows = w.Q_Nota_Entrada->fetchInChunks();
  }
  const QStringList nomes{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA_INICIAL"),
                          QStringLiteral("DATA_FINAL"),     QStringLiteral("FECHADA"),
                          QStringLiteral("CANCELADA"),      QStringLiteral("DENEGADA"),
                          QStringLiteral("CHAVE")};
  std::vector<std::string> valores{"1",
                                   p.inicio.toString(Qt::ISODate).toStdString(),
                                   p.fim.toString(Qt::ISODate).toStdString(),
                                   "S",
                                   "S",
                                   "S",
                                   "0"};
  auto numerada = [&nomes](QString texto) {
    for (int i = 0; i < nomes.size(); ++i)
      texto.replace(QRegularExpression(QStringLiteral("(?<![:\\w]):%1\\b").arg(nomes[i]),
                                       QRegularExpression::CaseInsensitiveOption),
                    QStringLiteral("$%1").arg(i + 1));
    return texto.toUtf8();
  };
  const QByteArray chaves = numerada(keySql.join(QLatin1Char('\n')));
  const QByteArray parte =
      numerada(QStringLiteral("SELECT * FROM (\n") + sql.join(QLatin1Char('\n')) +
               QStringLiteral("\n) P WHERE P.sequencial_nota_entrada = "
                              "ANY($8::numeric[])"));
  run(c, "SET jit = off");
  const size_t antes = heapInUse();
  std::vector<const char*> v;
  for (const std::string& x : valores) v.push_back(x.c_str());
  PGresult* k =
      PQexecParams(c, chaves.constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
  rows = PQresultStatus(k) == PGRES_TUPLES_OK ? PQntuples(k) : -1;
  if (rows < 0) bench::failure("invoice_list_scale_bench", PQresultErrorMessage(k));
  std::vector<PGresult*> guardadas;
  for (int part = 0; rows > 0 && part < parts && part * partRows < rows; ++part) {
    std::string lista = "{";
    for (int i = part * partRows; i < std::min<long long>(rows, (part + 1) * partRows); ++i) {
      if (lista.size() > 1) lista += ',';
      lista += PQgetvalue(k, i, 0);
    }
    lista += '}';
    std::vector<const char*> vp = v;
    vp.push_back(lista.c_str());
    PGresult* r =
        PQexecParams(c, parte.constData(), int(vp.size()), nullptr, vp.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
      bench::failure("invoice_list_scale_bench", PQresultErrorMessage(r));
    guardadas.push_back(r);
  }
  const size_t depois = heapInUse();
  for (PGresult* r : guardadas) PQclear(r);
  PQclear(k);
  return rows > 0 ? double(depois - antes) / double(rows) : 0;
}

void compareMemory(PGconn* raw) {
  const QStringList colunas = gridColumns();
  QStringList sql;
  {
    TF_NotasEntrada w;
    sql = w.Q_Nota_Entrada->sql();
  }
  long long rawRows = 0, rows = 0;
  const double porLinhaBruta = rawBytesPerRow(raw, sql, colunas, kPeriodoMemoria, rawRows);
  const double janela = windowBytes(kPeriodoMemoria, rows);
  const double porLinha = rows > 0 ? janela / double(rows) : 0;
  long long chavesBrutas = 0;
  const double porChaveBruta = rawKeysAndParts(raw, kPeriodoMemoria, chavesBrutas);
  std::printf(
      "invoice_list_memory: period of %s invoices, %lld rows listed (raw %lld); the "
      "window holds %.1f MB, %.0f bytes a row; a raw result of the grid's %lld columns "
      "%.0f bytes a row (%.1f MB)\n",
      kPeriodoMemoria.nome, rows, rawRows, janela / 1e6, porLinha,
      static_cast<long long>(colunas.size()), porLinhaBruta, porLinhaBruta * double(rawRows) / 1e6);
  std::printf("invoice_list_memory: window %.1f MB on %lld rows: %s 100 MB\n", janela / 1e6, rows,
              janela < 100e6 ? "under" : "over");
  std::printf(
      "invoice_list_memory: the same data held raw (a libpq result of the %lld keys and "
      "the window's parts kept as libpq results of its statement) %.0f bytes a row (%.1f MB)\n",
      chavesBrutas, porChaveBruta, porChaveBruta * double(chavesBrutas) / 1e6);
  if (!(porChaveBruta > 0) || chavesBrutas != rows)
    bench::failure("invoice_list_scale_bench", "the raw keys are not the window's rows");
  std::printf("invoice_list_memory ratio %.3f\n",
              porChaveBruta > 0 ? porLinha / porChaveBruta : 0.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string db = "zorva_ilscale_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "invoice_list_scale_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  if (!run(admin, "CREATE DATABASE " + db + " TEMPLATE " +
                      env("ZORVA_TEMPLATE_DB", "zorva_template") + " STRATEGY FILE_COPY"))
    return 1;
  int rc = 1;
  if (loadData(db)) {
    PGconn* conn = PQconnectdb(conninfo(db, kUsuario).c_str());
    PGconn* raw = PQconnectdb(conninfo(db, kUsuario).c_str());
    auto prepara = [](PGconn* c) {
      return PQstatus(c) == CONNECTION_OK && run(c, "SET ROLE zorva_user") &&
             run(c, "SELECT zorva.set_nls_parameters()") &&
             run(c, "SELECT pkg_zorva.set_empresa(1)");
    };
    if (prepara(conn) && prepara(raw)) {
      frame::Load();
      frame::DBSync(conn);
      planningTime(kPeriodos[0]);
      compareFirstRows();
      compareMemory(raw);
      frame::LibExit();
      frame::Unload();
      rc = 0;
    } else {
      std::fprintf(stderr, "invoice_list_scale_bench: no session for %s: %s", kUsuario,
                   PQerrorMessage(conn));
    }
    PQfinish(raw);
    PQfinish(conn);
  }
  (void)argc;
  (void)argv;
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return bench::exitStatus(rc);
}
