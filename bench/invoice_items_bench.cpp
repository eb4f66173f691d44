// The item tax recompute over many items, side by side with the plainest pass over
// the same inputs (summing their columns). Prints "<name> ratio <ours/baseline>"
// lines for scripts/bench after Google Benchmark's own report:
//   item_recompute  VerificaSituacao of 100 000 items / summing the items' columns (a
//                   floor for any pass over them, not a peer doing the same work)
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "invoice_items/rules/VerificaSituacao.h"

using namespace tributacao;

namespace {

constexpr int kItens = 100000;

// Varied items of invoices as they come: taxed, reduced, deferred, substitution and
// exempt situations, the transfer and special-regime categories, the flags of the
// editor's events, invoices with and without services, expenses and freight.
std::vector<EntradaVerificaSituacao> itens() {
  std::mt19937_64 g(20260310);
  auto entre = [&](qint64 a, qint64 b) { return std::uniform_int_distribution<qint64>(a, b)(g); };
  auto sorte = [&](int percentual) { return entre(1, 100) <= percentual; };
  const QString situacoes[] = {QStringLiteral("000"), QStringLiteral("020"), QStringLiteral("040"),
                               QStringLiteral("060"), QStringLiteral("090"), QStringLiteral("051")};
  const qint64 aliquotas[] = {40000, 70000, 120000, 170000, 180000, 200000};
  std::vector<EntradaVerificaSituacao> v(kItens);
  for (auto& e : v) {
    const int s = int(entre(0, 5));
    e.situacaoICMS = situacoes[s];
    e.situacaoIPI = situacoes[entre(0, 5)];
    e.situacaoPisCofins = situacoes[entre(0, 5)];
    e.sitTribNew = e.situacaoICMS;
    e.icms.tipoTributacao = s < 2 ? 1 : int(entre(2, 3));
    e.icms.tipoReducao = s == 1 ? 1 : 0;
    e.icms.substituicao = s == 3;
    e.icms.diferimento = s == 5 ? 1 : 0;
    e.tipoTributacaoIPI = int(entre(1, 3));
    e.tipoTributacaoPisCofins = int(entre(1, 3));
    e.cfopNaturezaFE = sorte(10);

    const qint64 m = entre(100, 10'000'000);
    e.valorMercadoria = money::Money{m};
    e.valorIPI = money::Money{sorte(30) ? m * entre(0, 15) / 100 : 0};
    e.valorTotal = money::Money{m + e.valorIPI.cents()};
    e.aliquotaICMS = money::Rate{aliquotas[entre(0, 5)]};
    e.reducaoICMS = money::Rate{s == 1 ? 416667 : 0};
    e.baseICMS = money::Money{sorte(60) ? m : 0};
    e.valorICMS = money::Money{m * 12 / 100};
    e.icmsDiferido = money::Rate{s == 5 ? 333333 : 0};
    e.aliquotaIPI = money::Rate{entre(0, 15) * 10000};
    e.baseIPI = money::Money{m};
    e.formatoSTRetido = int(entre(0, 2));
    e.valorSTRetido = money::Money{sorte(50) ? m / 10 : 0};
    e.basePis = money::Money{m};
    e.baseCofins = money::Money{m};
    e.aliquotaPis = money::Rate{16500};
    e.aliquotaCofins = money::Rate{76000};
    e.icmsDestacado = money::Money{sorte(30) ? m * 12 / 100 : 0};
    e.valorCombatePobreza = money::Money{sorte(10) ? m / 50 : 0};
    e.baseISS = money::Money{sorte(10) ? m : 0};
    e.aliquotaISS = money::Rate{50000};
    e.creditaICMS = int(entre(0, 1));
    e.creditaICMSST = int(entre(0, 1));
    e.creditaIPI = int(entre(0, 1));
    e.aliquotaDesoneracao = money::Rate{sorte(20) ? 100000 : 0};
    e.valorDesoneracao = money::Money{sorte(20) ? m / 20 : 0};
    e.emEdicao = sorte(90);

    const qint64 produtos = m * entre(1, 40) + entre(0, 99);
    e.totalProdutos = money::Money{produtos};
    e.valorServico = money::Money{sorte(15) ? entre(0, produtos) : 0};
    e.descontos = money::Money{sorte(40) ? produtos * entre(1, 500) / 10000 : 0};
    e.despesasAcessorias = money::Money{sorte(30) ? entre(1, produtos / 20 + 1) : 0};
    e.frete = money::Money{sorte(50) ? entre(1, produtos / 10 + 1) : 0};
    e.exclusaoPisCofins = {sorte(30), true, true, sorte(50), sorte(50)};
    e.transferenciaICMS = sorte(5);
    e.regimeEspecial = sorte(10);
    e.aliquotaDigitada = money::Rate{120000};

    auto& p = e.pedidos;
    p.pergunta = sorte(30);
    p.atualiza_base = sorte(40);
    p.atualiza_valor_imposto = sorte(70);
    p.atualiza_base_ipi = sorte(40);
    p.atualiza_valor_ipi = sorte(60);
    p.atualiza_base_pis_cofins = sorte(40);
    p.atualiza_base_iss = sorte(20);
    p.atualiza_valor_pis = sorte(60);
    p.atualiza_valor_cofins = sorte(60);
    p.atualiza_valor_iss = sorte(20);
    p.atualiza_valor_desoneracao = sorte(20);
  }
  return v;
}

const std::vector<EntradaVerificaSituacao>& dados() {
  static const std::vector<EntradaVerificaSituacao> v = itens();
  return v;
}

void BM_item_recompute(benchmark::State& state) {
  const auto& v = dados();
  const std::function<bool(const QString&)> confirma = [](const QString&) { return true; };
  ResultadoVerificaSituacao r;
  for (auto _ : state) {
    qint64 soma = 0;
    for (const auto& e : v) {
      VerificaSituacao(e, confirma, r);
      soma += r.gravados.baseICMS.value_or(money::Money{}).cents();
    }
    benchmark::DoNotOptimize(soma);
  }
}

// The baseline: every amount, rate and flag of each item read once and summed.
void BM_item_sum_columns(benchmark::State& state) {
  const auto& v = dados();
  for (auto _ : state) {
    qint64 soma = 0;
    for (const auto& e : v) {
      soma += e.valorMercadoria.cents() + e.valorTotal.cents() + e.aliquotaICMS.units() +
              e.reducaoICMS.units() + e.baseICMS.cents() + e.valorICMS.cents() +
              e.icmsDiferido.units() + e.aliquotaIPI.units() + e.valorIPI.cents() +
              e.baseIPI.cents() + e.formatoSTRetido + e.valorSTRetido.cents() + e.basePis.cents() +
              e.baseCofins.cents() + e.aliquotaPis.units() + e.aliquotaCofins.units() +
              e.icmsDestacado.cents() + e.valorCombatePobreza.cents() + e.baseISS.cents() +
              e.aliquotaISS.units() + e.creditaICMS + e.creditaICMSST + e.creditaIPI +
              e.aliquotaDesoneracao.units() + e.valorDesoneracao.cents() + e.descontos.cents() +
              e.despesasAcessorias.cents() + e.frete.cents() + e.totalProdutos.cents() +
              e.valorServico.cents() + e.icms.tipoTributacao + e.icms.tipoReducao +
              e.icms.diferimento + e.tipoTributacaoIPI + e.tipoTributacaoPisCofins +
              e.aliquotaDigitada.units();
    }
    benchmark::DoNotOptimize(soma);
  }
}

BENCHMARK(BM_item_recompute)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_item_sum_columns)->Unit(benchmark::kMillisecond)->MinTime(1);

// Without colours: its lines are read by scripts/bench.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  dados();  // built once, before any timing
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* ours = "BM_item_recompute/min_time:1.000";
  const char* base = "BM_item_sum_columns/min_time:1.000";
  // The baseline is no peer doing the same work: it only sums the columns the recompute
  // reads, the floor any pass over those items costs.
  if (reporter.times.count(ours) && reporter.times.count(base))
    std::printf(
        "item_recompute ratio %.2f (against a floor, not a peer: the items' columns summed)\n",
        reporter.times[ours] / reporter.times[base]);
  else
    bench::failure("invoice_items_bench", "item_recompute not measured");
  return bench::exitStatus(0);
}
