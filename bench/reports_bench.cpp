// Report engine speed, side by side with the tools it replaces. Each side runs several
// times; every comparison prints both sides' median and spread and one line
// "<name> ratio <ours/baseline>" on the medians, then Google Benchmark's own runs:
//   listing_pdf_first_vs_reportlab  the first listing of a process (fonts cold) / the
//                                   first ReportLab listing of its process
//   listing_pdf_vs_reportlab        later listings of a process, both sides warm
//   xlsx_export_vs_openpyxl         100 000 rows x 20 columns / openpyxl's write-only mode
//   xlsx_export_vs_libxlsxwriter    the same / the C library libxlsxwriter in its
//                                   constant-memory mode, the values built before its
//                                   timing as ours are (goal: at most 1); ours deflates
//                                   at level 1, libxlsxwriter at zlib's default
//   xlsx_export_vs_libxlsxwriter_same_level  the same with ours at zlib's default level
//                                   too (the three files' sizes printed beside)
// The rows' values are built before the timing on both sides; formatting and writing
// them is timed. The sides of each comparison take turns, run by run; the Python
// baselines run in a process of their own that stays up (a new one for each first
// listing). LibreOffice is not compared: converting a spreadsheet is not the same
// work as this listing, and its start-up cannot be told apart from its work.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include <zlib.h>

#ifdef ZORVA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include "bench/BaselineProcess.h"
#include "bench/BenchReport.h"
#include "platform/data/MemDataSet.h"
#include "platform/reports/Listing.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/Xlsx.h"

namespace {

QString benchDir() { return QStringLiteral(ZORVA_BENCH_DIR); }

std::unique_ptr<data::MemDataSet> listingRows(int rows) {
  auto ds = std::make_unique<data::MemDataSet>();
  ds->setFieldDefs({{"CODIGO", data::FieldType::String},
                    {"NOME", data::FieldType::String},
                    {"CNPJ", data::FieldType::String},
                    {"VALOR", data::FieldType::Float},
                    {"QTD", data::FieldType::Integer},
                    {"EMISSAO", data::FieldType::Date},
                    {"CIDADE", data::FieldType::String},
                    {"UF", data::FieldType::String}});
  ds->open();
  for (int i = 0; i < rows; ++i)
    ds->appendRow({QString("%1").arg(i, 6, 10, QChar('0')), QString("Fornecedor %1").arg(i),
                   QString("%1").arg(qint64(i) * 7919, 14, 10, QChar('0')), i * 1.25, i % 100,
                   QDate(2024, 1, 1).addDays(i % 3000), QString("Cidade %1").arg(i % 50), "SP"});
  return ds;
}

std::unique_ptr<data::MemDataSet> exportRows(int rows) {
  auto ds = std::make_unique<data::MemDataSet>();
  QVector<data::FieldDef> defs;
  const data::FieldType types[] = {data::FieldType::String, data::FieldType::Float,
                                   data::FieldType::Integer, data::FieldType::DateTime};
  for (int c = 0; c < 20; ++c) defs.push_back({QString("COL%1").arg(c), types[c % 4]});
  ds->setFieldDefs(defs);
  ds->open();
  const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
  QVariantList row;
  for (int r = 0; r < rows; ++r) {
    row.clear();
    for (int c = 0; c < 20; ++c) {
      switch (c % 4) {
        case 0:
          row << QString("%1").arg(r * 20 + c, 6, 10, QChar('0'));
          break;
        case 1:
          row << r * 1.25 + c;
          break;
        case 2:
          row << r + c;
          break;
        default:
          row << base.addDays((r + c) % 3000);
      }
    }
    ds->appendRow(row);
  }
  return ds;
}

#ifdef ZORVA_HAVE_XLSXWRITER
// The rows of exportRows as libxlsxwriter takes them, built before the timing.
struct CelulasXlsx {
  std::vector<std::string> textos;  // column 0 of each group of four
  std::vector<double> numeros;      // columns 1 and 2
  std::vector<lxw_datetime> datas;  // column 3
};

CelulasXlsx celulasXlsx(int rows) {
  CelulasXlsx c;
  const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < 20; ++col) switch (col % 4) {
        case 0:
          c.textos.push_back(QString("%1").arg(r * 20 + col, 6, 10, QChar('0')).toStdString());
          break;
        case 1:
          c.numeros.push_back(r * 1.25 + col);
          break;
        case 2:
          c.numeros.push_back(r + col);
          break;
        default: {
          const QDateTime d = base.addDays((r + col) % 3000);
          c.datas.push_back({d.date().year(), d.date().month(), d.date().day(), d.time().hour(),
                             d.time().minute(), double(d.time().second())});
        }
      }
  return c;
}

// The same sheet written by libxlsxwriter in constant-memory mode: a header row, then the
// rows with the dates formatted as ours are. False when the library fails.
bool exportaLibxlsxwriter(const CelulasXlsx& c, int rows, const QString& arquivo) {
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_TRUE;
  const QByteArray nome = QFile::encodeName(arquivo);
  lxw_workbook* wb = workbook_new_opt(nome.constData(), &opcoes);
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatório");
  lxw_format* data = workbook_add_format(wb);
  format_set_num_format(data, "dd/mm/yyyy hh:mm:ss");
  for (int col = 0; col < 20; ++col)
    worksheet_write_string(ws, 0, lxw_col_t(col), ("COL" + std::to_string(col)).c_str(), nullptr);
  size_t t = 0, n = 0, d = 0;
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < 20; ++col) switch (col % 4) {
        case 0:
          worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(col), c.textos[t++].c_str(),
                                 nullptr);
          break;
        case 1:
        case 2:
          worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(col), c.numeros[n++], nullptr);
          break;
        default:
          worksheet_write_datetime(ws, lxw_row_t(r + 1), lxw_col_t(col),
                                   const_cast<lxw_datetime*>(&c.datas[d++]), data);
      }
  return workbook_close(wb) == LXW_NO_ERROR;
}
#endif

std::vector<reports::ListingColumn> listingColumns() {
  std::vector<reports::ListingColumn> cols;
  const char* names[] = {"CODIGO", "NOME", "CNPJ", "VALOR", "QTD", "EMISSAO", "CIDADE", "UF"};
  for (const char* n : names) cols.push_back({n, n, 21, 0, std::nullopt});
  return cols;
}

constexpr int kListingRows = 10000;
constexpr int kProcesses = 5;      // processes started for first listings, on each side
constexpr int kRunsPerScript = 3;  // listings per ReportLab process: the first cold
constexpr int kWarmListings = kProcesses * (kRunsPerScript - 1);
constexpr int kExportRuns = 3;         // xlsx exports on each side, against openpyxl
constexpr int kLibxlsxwriterRuns = 5;  // and against libxlsxwriter
const char* kFirstListing = "--first-listing";

double seconds(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e9;
}

void writeListing(data::MemDataSet& rows, const QString& pdf) {
  const reports::Document doc = reports::listingReport(listingColumns(), &rows).build();
  reports::writePdf(doc, pdf);
}

// This program started again to time the first listing of a process: its rows are
// built, then one listing is timed and its seconds printed.
int firstListing(const char* pdf) {
  auto rows = listingRows(kListingRows);
  std::printf("%.6f\n", seconds([&] { writeListing(*rows, QString::fromLocal8Bit(pdf)); }));
  return 0;
}

// The seconds a program prints, one a line; empty when it fails.
std::vector<double> reportedSeconds(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(900000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.value(0)),
                 p.readAllStandardError().constData());
    return {};
  }
  std::vector<double> out;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    bool ok = false;
    const double s = QString::fromLatin1(line).trimmed().toDouble(&ok);
    if (ok) out.push_back(s);
  }
  return out;
}

void notMeasured(const char* name) {
  std::printf("%s: baseline not available\n", name);
  std::fflush(stdout);
  bench::failure(name, "not measured");
}

QString python() {
  return QStandardPaths::findExecutable("python3", {"/usr/bin"}).isEmpty()
             ? QStringLiteral("python3")
             : QStringLiteral("/usr/bin/python3");
}

double megabytes(const QString& file) { return double(QFileInfo(file).size()) / 1e6; }

void compare() {
  QTemporaryDir dir;
  auto rows = listingRows(kListingRows);

  // First listings: a new process for each, on both sides, the side that starts first
  // alternating from round to round.
  std::vector<double> oursFirst, rlFirst;
  bool firstOk = true;
  auto oursProcess = [&] {
    const std::vector<double> s = reportedSeconds(QCoreApplication::applicationFilePath(),
                                                  {kFirstListing, dir.filePath("first.pdf")});
    firstOk = firstOk && !s.empty();
    return s.empty() ? 0.0 : s.front();
  };
  auto rlProcess = [&] {
    const std::vector<double> s =
        reportedSeconds(python(), {benchDir() + "/reportlab_listing.py",
                                   QString::number(kListingRows), dir.filePath("rl.pdf"), "1"});
    firstOk = firstOk && !s.empty();
    return s.empty() ? 0.0 : s.front();
  };
  {
    const bench::Turns t = bench::inTurns(kProcesses, {oursProcess, rlProcess});
    oursFirst = t[0];
    rlFirst = t[1];
  }
  if (firstOk)
    bench::printRatio("listing_pdf_first_vs_reportlab", oursFirst, rlFirst);
  else
    notMeasured("listing_pdf_first_vs_reportlab");

  // Later listings: this process and a ReportLab process that stays up, each after a
  // first listing of its own, in turns.
  {
    bench::BaselineProcess rl(python(),
                              {benchDir() + "/reportlab_listing.py", QString::number(kListingRows),
                               dir.filePath("rl.pdf"), "-"});
    writeListing(*rows, dir.filePath("ours.pdf"));
    rl.run();
    const bench::Turns t = bench::inTurns(
        kWarmListings,
        {[&] { return seconds([&] { writeListing(*rows, dir.filePath("ours.pdf")); }); },
         [&] { return rl.run(); }});
    if (rl.ok()) {
      bench::printRatio("listing_pdf_vs_reportlab", t[0], t[1]);
      if (firstOk)
        std::printf("listing_pdf_first: the first listing of a process takes %.3f of a later one\n",
                    bench::figuresOf(oursFirst).median / bench::figuresOf(t[0]).median);
    } else {
      notMeasured("listing_pdf_vs_reportlab");
    }
  }

  constexpr int kExportRows = 100000;
  auto big = exportRows(kExportRows);
  const QString ours = dir.filePath("ours.xlsx"), oursDefault = dir.filePath("ours6.xlsx");
  reports::XlsxOptions atDefault;
  atDefault.compressionLevel = Z_DEFAULT_COMPRESSION;  // zlib's default, level 6
  auto oursExport = [&] { return seconds([&] { reports::exportXlsx(*big, ours); }); };
  auto oursExportDefault = [&] {
    return seconds([&] { reports::exportXlsx(*big, oursDefault, atDefault); });
  };
  {
    // openpyxl in a process of its own that stays up, its rows built once.
    bench::BaselineProcess op(python(),
                              {benchDir() + "/openpyxl_export.py", QString::number(kExportRows),
                               dir.filePath("op.xlsx"), "-"});
    const bench::Turns t = bench::inTurns(kExportRuns, {oursExport, [&] { return op.run(); }});
    if (op.ok())
      bench::printRatio("xlsx_export_vs_openpyxl", t[0], t[1]);
    else
      notMeasured("xlsx_export_vs_openpyxl");
  }
#ifdef ZORVA_HAVE_XLSXWRITER
  {
    // libxlsxwriter deflates at zlib's default level and has no setting for it: ours is
    // timed at its own level (1) and at that one, the three in turns.
    const CelulasXlsx celulas = celulasXlsx(kExportRows);
    const QString lxFile = dir.filePath("lx.xlsx");
    bool ok = true;
    const bench::Turns t = bench::inTurns(
        kLibxlsxwriterRuns,
        {oursExport, oursExportDefault, [&] {
           return seconds([&] { ok = exportaLibxlsxwriter(celulas, kExportRows, lxFile) && ok; });
         }});
    if (!ok) {
      bench::failure("reports_bench", "libxlsxwriter failed to write its workbook");
      notMeasured("xlsx_export_vs_libxlsxwriter");
    } else {
      bench::printRatio("xlsx_export_vs_libxlsxwriter", t[0], t[2]);
      bench::printRatio("xlsx_export_vs_libxlsxwriter_same_level", t[1], t[2]);
      std::printf(
          "xlsx_export: file sizes %.2f MB ours (level 1), %.2f MB ours at zlib's default level, "
          "%.2f MB libxlsxwriter (zlib's default level); ours at level 1 is %.3f of "
          "libxlsxwriter's\n",
          megabytes(ours), megabytes(oursDefault), megabytes(lxFile),
          megabytes(ours) / megabytes(lxFile));
    }
  }
#else
  bench::failure("reports_bench",
                 "xlsx_export_vs_libxlsxwriter not measured: built without libxlsxwriter "
                 "(scripts/bench installs libxlsxwriter-dev)");
#endif
  std::fflush(stdout);
}

void BM_ListingBuild(benchmark::State& state) {
  auto rows = listingRows(int(state.range(0)));
  const auto cols = listingColumns();
  for (auto _ : state) benchmark::DoNotOptimize(reports::listingReport(cols, rows.get()).build());
}
BENCHMARK(BM_ListingBuild)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::repeatedTimes<5>);

void BM_ListingPdf(benchmark::State& state) {
  auto rows = listingRows(int(state.range(0)));
  const auto doc = reports::listingReport(listingColumns(), rows.get()).build();
  QTemporaryDir dir;
  for (auto _ : state) reports::writePdf(doc, dir.filePath("l.pdf"));
}
BENCHMARK(BM_ListingPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Apply(bench::repeatedTimes<5>);

void BM_XlsxExport(benchmark::State& state) {
  auto rows = exportRows(int(state.range(0)));
  QTemporaryDir dir;
  for (auto _ : state) reports::exportXlsx(*rows, dir.filePath("x.xlsx"));
}
BENCHMARK(BM_XlsxExport)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::repeatedTimes<3>);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], kFirstListing) == 0) return firstListing(argv[2]);
  if (qEnvironmentVariableIsEmpty("ZORVA_BENCH_NO_COMPARE")) compare();
  benchmark::Initialize(&argc, argv);
  bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return bench::exitStatus(0);
}
