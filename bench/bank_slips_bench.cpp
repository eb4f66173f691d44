// Bank-slip PDFs, side by side with ReportLab:
//   slip_pdf  1 000 slips of the general form (copy 1 and the compensation copy with its
//             bar code, a page each) drawn into one PDF / ReportLab drawing the same
//             page items (texts, lines, logos, the 44-digit interleaved 2 of 5 symbol)
//             into one PDF (goal: at most 0.3)
// The slips are filled from their titles before the timing on both sides; drawing the
// pages and writing the file is timed, the two sides in turns.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

#include "bank_slips/layouts/DesenhoBoleto.h"
#include "bank_slips/layouts/PreencheBoleto.h"
#include "bench/BaselineProcess.h"
#include "bench/BenchReport.h"
#include "host/workbench/BoletosDemonstracao.h"
#include "platform/reports/Renderer.h"

namespace {

constexpr int kSlips = 1000;
constexpr int kRuns = 7;  // rounds of the comparison, a drawing on each side

QString benchDir() { return QStringLiteral(ZORVA_BENCH_DIR); }

// Slips of banks 001, 341 and 237 in turn (a name label, a logo, a name label).
std::vector<boletos::FolhaBoleto> folhas(int n) {
  const QString bancos[] = {QStringLiteral("001"), QStringLiteral("341"), QStringLiteral("237")};
  const QDate hoje(2026, 3, 10);
  std::vector<boletos::FolhaBoleto> out;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    auto t = bancada::tituloDemonstracao(bancos[i % 3], i + 1);
    out.push_back(boletos::preencheBoleto(*t, hoje));
  }
  return out;
}

reports::Document documento(const std::vector<boletos::FolhaBoleto>& fs) {
  reports::Document doc;
  for (const auto& f : fs) boletos::desenhaBoleto(f, doc);
  return doc;
}

double seconds(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e9;
}

// The pages as the ReportLab script reads them; the logos written beside as PNG files.
bool exportaItens(const reports::Document& doc, const QString& arquivo, const QString& pasta) {
  std::map<qint64, QString> logos;
  QJsonArray paginas;
  for (const reports::Page& p : doc.pages) {
    QJsonArray itens;
    for (const reports::Item& item : p.items) {
      if (const auto* t = std::get_if<reports::TextItem>(&item)) {
        itens.append(QJsonArray{"t", t->box.left(), t->box.top(), t->box.width(), t->font.pointSize,
                                t->font.bold, int(t->halign), t->text});
      } else if (const auto* l = std::get_if<reports::LineItem>(&item)) {
        itens.append(QJsonArray{"l", l->from.x(), l->from.y(), l->to.x(), l->to.y(), l->widthMm});
      } else if (const auto* i = std::get_if<reports::ImageItem>(&item)) {
        auto it = logos.find(i->image.cacheKey());
        if (it == logos.end()) {
          const QString nome = QStringLiteral("logo%1").arg(logos.size());
          if (!i->image.save(QDir(pasta).filePath(nome + QStringLiteral(".png")))) return false;
          it = logos.emplace(i->image.cacheKey(), nome).first;
        }
        itens.append(QJsonArray{"i", i->box.left(), i->box.top(), i->box.width(), i->box.height(),
                                it->second});
      } else if (const auto* b = std::get_if<reports::BarcodeItem>(&item)) {
        itens.append(
            QJsonArray{"b", b->box.left(), b->box.top(), b->box.height(), b->moduleMm, b->data});
      }
    }
    paginas.append(itens);
  }
  QFile f(arquivo);
  return f.open(QIODevice::WriteOnly) &&
         f.write(QJsonDocument(paginas).toJson(QJsonDocument::Compact)) > 0;
}

QString python() {
  return QStandardPaths::findExecutable("python3", {"/usr/bin"}).isEmpty()
             ? QStringLiteral("python3")
             : QStringLiteral("/usr/bin/python3");
}

void compare() {
  QTemporaryDir dir;
  const auto fs = folhas(kSlips);
  const QString itens = dir.filePath(QStringLiteral("slips.json"));
  if (!exportaItens(documento(fs), itens, dir.path())) {
    bench::failure("bank_slips_bench", "the slips' items could not be written for ReportLab");
    return;
  }
  // ReportLab draws in a process of its own that stays up, one drawing whenever asked.
  bench::BaselineProcess rl(
      python(), {benchDir() + QStringLiteral("/reportlab_slips.py"), itens,
                 dir.filePath(QStringLiteral("rl.pdf")), dir.path(), QStringLiteral("-")});
  // A first drawing on each side, untimed: our fonts loaded, ReportLab's logos read.
  reports::writePdf(documento(fs), dir.filePath(QStringLiteral("ours.pdf")));
  rl.run();
  const bench::Turns t = bench::inTurns(
      kRuns, {[&] {
                return seconds([&] {
                  reports::writePdf(documento(fs), dir.filePath(QStringLiteral("ours.pdf")));
                });
              },
              [&] { return rl.run(); }});
  if (!rl.ok()) {
    std::printf("slip_pdf: baseline not available\n");
    std::fflush(stdout);
    bench::failure("slip_pdf", "not measured");
    return;
  }
  bench::printRatio("slip_pdf", t[0], t[1]);
  std::fflush(stdout);
}

void BM_SlipPages(benchmark::State& state) {
  const auto fs = folhas(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(documento(fs));
}
BENCHMARK(BM_SlipPages)->Arg(kSlips)->Unit(benchmark::kMillisecond)->Apply(bench::repeatedTimes<5>);

void BM_SlipPdf(benchmark::State& state) {
  const auto doc = documento(folhas(int(state.range(0))));
  QTemporaryDir dir;
  for (auto _ : state) reports::writePdf(doc, dir.filePath(QStringLiteral("s.pdf")));
}
BENCHMARK(BM_SlipPdf)->Arg(kSlips)->Unit(benchmark::kMillisecond)->Apply(bench::repeatedTimes<5>);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("ZORVA_BENCH_NO_COMPARE")) compare();
  benchmark::Initialize(&argc, argv);
  bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return bench::exitStatus(0);
}
