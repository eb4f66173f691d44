// Report engine speed, side by side with the tools it replaces. Prints one line
// "<name> ratio <ours/baseline>" per comparison, then Google Benchmark's own runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "data/MemDataSet.h"
#include "reports/Listing.h"
#include "reports/Renderer.h"
#include "reports/Xlsx.h"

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

std::vector<reports::ListingColumn> listingColumns() {
  std::vector<reports::ListingColumn> cols;
  const char* names[] = {"CODIGO", "NOME", "CNPJ", "VALOR", "QTD", "EMISSAO", "CIDADE", "UF"};
  for (const char* n : names) cols.push_back({n, n, 21, 0, std::nullopt});
  return cols;
}

double bestOf(int n, const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < n; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    best = std::min(best, t.nsecsElapsed() / 1e9);
  }
  return best;
}

// Seconds a script reports for itself (best of n); < 0 when it cannot run.
double scriptSeconds(int n, const QString& script, const QStringList& args) {
  double best = -1;
  for (int i = 0; i < n; ++i) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("python3", {"/usr/bin"}).isEmpty()
                ? QString("python3")
                : QString("/usr/bin/python3"),
            QStringList{benchDir() + "/" + script} + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
      std::fprintf(stderr, "%s failed: %s\n", qPrintable(script),
                   p.readAllStandardError().constData());
      return -1;
    }
    bool ok = false;
    const double s = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (ok && (best < 0 || s < best)) best = s;
  }
  return best;
}

void ratio(const char* name, double ours, double baseline) {
  if (baseline <= 0) {
    std::printf("%s: baseline not available (ours %.3f s)\n", name, ours);
    return;
  }
  std::printf("%s: ours %.3f s, baseline %.3f s\n", name, ours, baseline);
  std::printf("%s ratio %.3f\n", name, ours / baseline);
  std::fflush(stdout);
}

void compare() {
  QTemporaryDir dir;
  constexpr int kListingRows = 10000;
  auto rows = listingRows(kListingRows);
  const auto cols = listingColumns();
  const QString pdf = dir.filePath("ours.pdf");
  const double ours = bestOf(3, [&] {
    const reports::Document doc = reports::listingReport(cols, rows.get()).build();
    reports::writePdf(doc, pdf);
  });
  ratio("listing_pdf_vs_reportlab", ours,
        scriptSeconds(3, "reportlab_listing.py",
                      {QString::number(kListingRows), dir.filePath("rl.pdf")}));

  // LibreOffice converting the same rows from .xlsx: the whole command, as a user runs it.
  const QString soffice = QStandardPaths::findExecutable("soffice");
  double lo = -1;
  if (!soffice.isEmpty()) {
    const QString xlsx = dir.filePath("rows.xlsx");
    reports::exportXlsx(*rows, xlsx);
    const QStringList base{"-env:UserInstallation=file://" + dir.filePath("lo-profile"),
                           "--headless",
                           "--convert-to",
                           "pdf",
                           "--outdir",
                           dir.path()};
    auto small = listingRows(5);
    reports::exportXlsx(*small, dir.filePath("warm.xlsx"));
    QProcess::execute(soffice, base + QStringList{dir.filePath("warm.xlsx")});  // profile set-up
    lo = bestOf(2, [&] { QProcess::execute(soffice, base + QStringList{xlsx}); });
    if (!QFile::exists(dir.filePath("rows.pdf"))) lo = -1;
  }
  ratio("listing_pdf_vs_libreoffice", ours, lo);

  constexpr int kExportRows = 100000;
  auto big = exportRows(kExportRows);
  const QString x = dir.filePath("ours.xlsx");
  const double xl = bestOf(3, [&] { reports::exportXlsx(*big, x); });
  ratio("xlsx_export_vs_openpyxl", xl,
        scriptSeconds(1, "openpyxl_export.py",
                      {QString::number(kExportRows), dir.filePath("op.xlsx")}));
}

void BM_ListingBuild(benchmark::State& state) {
  auto rows = listingRows(int(state.range(0)));
  const auto cols = listingColumns();
  for (auto _ : state) benchmark::DoNotOptimize(reports::listingReport(cols, rows.get()).build());
}
BENCHMARK(BM_ListingBuild)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListingPdf(benchmark::State& state) {
  auto rows = listingRows(int(state.range(0)));
  const auto doc = reports::listingReport(listingColumns(), rows.get()).build();
  QTemporaryDir dir;
  for (auto _ : state) reports::writePdf(doc, dir.filePath("l.pdf"));
}
BENCHMARK(BM_ListingPdf)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_XlsxExport(benchmark::State& state) {
  auto rows = exportRows(int(state.range(0)));
  QTemporaryDir dir;
  for (auto _ : state) reports::exportXlsx(*rows, dir.filePath("x.xlsx"));
}
BENCHMARK(BM_XlsxExport)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("ZORVA_BENCH_NO_COMPARE")) compare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
