// The tax lines of an invoice of 1000 stock items (pkg_tributacao_entrada.gera_tributacao_item)
// against the plainest statement that writes the same number of lines from the same
// items: one INSERT ... SELECT grouping them. Both run on a scratch database made from
// the cluster's template (ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER, ZORVA_TEMPLATE_DB),
// in the application's session (a clerk with the application role), each round in a
// transaction rolled back afterwards, so that every round starts from the invoice
// without lines. Prints for scripts/bench:
//   tax_lines_generate ratio X   the routine / the INSERT ... SELECT, medians of the rounds
// and, as plain lines, the lines written, both medians, and the routine again over the
// lines it wrote before (a regeneration after an item changed).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kItens = 1000;
constexpr int kRounds = 21;
constexpr const char* kNota = "990001";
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
  if (!ok) std::fprintf(stderr, "tax_lines_bench: %s\n%s", sql.c_str(), PQresultErrorMessage(r));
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

// One invoice of company 1 with 1000 stock items in the mix of a real purchase: four
// CFOPs, three ICMS rates, taxed, reduced, exempt and other situations, IPI on a third,
// ST on a tenth, PIS/COFINS with and without credit, freight and a discount spread.
const char* const kDados = R"sql(
  INSERT INTO zorva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao)
  VALUES ('100', 'Tributada integralmente', 1), ('120', 'Com redução de base', 1),
         ('140', 'Isenta', 2), ('190', 'Outras', 3)
  ON CONFLICT (codigo_situacao_tributaria) DO UPDATE SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao;
  UPDATE zorva.config_zorva SET recupera_ipi = 1;
  INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada,
                                      nota_entrada, data_livro, codigo_indice)
  VALUES (990001, 1, 1, 990001, DATE '2026-03-10', 1);
  INSERT INTO zorva_mat.item_entrada
    (sequencial_item_entrada, sequencial_nota_entrada, valor_mercadoria, codigo_natureza_operacao,
     codigo_situacao_tributaria, credita_icms, icms, reducao_icms, base_calculo_icms, valor_icms_nfe,
     situacao_tributaria_ipi, credita_ipi, ipi, base_calculo_ipi, valor_ipi,
     base_calculo_icms_st, aliquota_icms_st, valor_icms_st,
     situacao_tributaria_pis, situacao_tributaria_cofins, credita_pis, credita_cofins,
     base_calculo_pis, base_calculo_cofins, aliquota_percentual_pis, aliquota_percentual_cofins,
     valor_pis_nfe, valor_cofins_nfe, valor_frete, desconto_nota)
  SELECT 99000000 + g, 990001, m, (ARRAY[1102, 1101, 2102, 1556])[g % 4 + 1],
         cst, CASE WHEN cst IN ('100', '120') AND g % 4 <> 3 THEN 1 ELSE 0 END, icms, red, base,
         round(base * icms / 100, 2),
         CASE WHEN g % 3 = 0 THEN '00' ELSE '03' END, CASE WHEN g % 3 = 0 THEN 1 ELSE 0 END,
         CASE WHEN g % 3 = 0 THEN 10 ELSE 0 END, CASE WHEN g % 3 = 0 THEN m END,
         CASE WHEN g % 3 = 0 THEN round(m * 0.10, 2) ELSE 0 END,
         CASE WHEN g % 10 = 0 THEN round(m * 1.4, 2) END, CASE WHEN g % 10 = 0 THEN 18 END,
         CASE WHEN g % 10 = 0 THEN round(m * 1.4 * 0.18, 2) - round(base * icms / 100, 2) END,
         pis, pis, 1, 1, m, m, CASE WHEN pis = '50' THEN 1.65 ELSE 0 END,
         CASE WHEN pis = '50' THEN 7.6 ELSE 0 END,
         CASE WHEN pis = '50' THEN round(m * 0.0165, 2) ELSE 0 END,
         CASE WHEN pis = '50' THEN round(m * 0.076, 2) ELSE 0 END,
         round(m * 0.02, 2), round(m * 0.01, 2)
    FROM generate_series(1, 1000) g
   CROSS JOIN LATERAL (SELECT round(50 + (g * 7919 % 1000) * 1.37, 2) AS m,
                              (ARRAY['100', '100', '120', '140', '190'])[g % 5 + 1] AS cst,
                              (ARRAY[7, 12, 18])[g % 3 + 1]::numeric AS icms,
                              CASE WHEN g % 7 = 0 THEN '70' ELSE '50' END AS pis) a
   CROSS JOIN LATERAL (SELECT CASE WHEN a.cst = '120' THEN 33.33 ELSE 0 END AS red) r
   CROSS JOIN LATERAL (SELECT round(a.m * 1.01 * (1 - r.red / 100), 2) AS base) b;
)sql";

double millis(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

PGconn* g_conn = nullptr;
long long g_linhas = 0;

const std::string kGera =
    std::string("SELECT pkg_tributacao_entrada.gera_tributacao_item(") + kNota + ")";

// The same number of lines from the same items in one grouped INSERT ... SELECT.
std::string baseline() {
  return "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto,"
         " codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo, aliquota,"
         " imposto_creditado, imposto_calculado, origem)"
         " SELECT i.sequencial_nota_entrada, 1, 1, min(i.codigo_natureza_operacao),"
         " sum(i.base_calculo_icms), max(i.icms), sum(i.valor_icms_nfe), 1, 'A'"
         " FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = " +
         std::string(kNota) + " GROUP BY i.sequencial_nota_entrada, i.sequencial_item_entrada % " +
         std::to_string(g_linhas);
}

// One round of `sql` in a transaction rolled back afterwards.
double rodada(const std::string& sql, const std::string& before = {}) {
  run(g_conn, "BEGIN");
  if (!before.empty()) run(g_conn, before);
  const double ms = millis([&] { run(g_conn, sql); });
  run(g_conn, "ROLLBACK");
  return ms;
}

void compare() {
  std::vector<double> ours, plain, again;
  for (int k = 0; k < kRounds; ++k) {
    ours.push_back(rodada(kGera));
    plain.push_back(rodada(baseline()));
    // A regeneration over the lines written before, one item's value changed.
    again.push_back(rodada(kGera, kGera + "; UPDATE zorva_mat.item_entrada SET valor_icms_nfe ="
                                          " valor_icms_nfe + 0.01 WHERE sequencial_item_entrada ="
                                          " 99000001"));
  }
  std::printf("tax_lines_lines: %lld lines from %d items\n", g_linhas, kItens);
  std::printf("tax_lines_generate: routine %.3f ms, INSERT ... SELECT %.3f ms (medians of %d)\n",
              median(ours), median(plain), kRounds);
  std::printf("tax_lines_regenerate: routine over its own lines %.3f ms\n", median(again));
  std::printf("tax_lines_generate ratio %.3f\n", median(ours) / median(plain));
  std::fflush(stdout);
}

void BM_GeraTributacaoItem(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rodada(kGera));
}
BENCHMARK(BM_GeraTributacaoItem)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertSelect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rodada(baseline()));
}
BENCHMARK(BM_InsertSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const std::string db = "zorva_tlbench_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "tax_lines_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  if (!run(admin,
           "CREATE DATABASE " + db + " TEMPLATE " + env("ZORVA_TEMPLATE_DB", "zorva_template")))
    return 1;
  int rc = 1;
  PGconn* setup = PQconnectdb(conninfo(db).c_str());
  const bool loaded =
      PQstatus(setup) == CONNECTION_OK && run(setup, kDados) && run(setup, "VACUUM ANALYZE");
  PQfinish(setup);
  if (loaded) {
    g_conn = PQconnectdb(conninfo(db, kUsuario).c_str());
    if (PQstatus(g_conn) == CONNECTION_OK && run(g_conn, "SET ROLE zorva_user")) {
      run(g_conn, "BEGIN");
      run(g_conn, kGera);
      g_linhas = scalar(g_conn, std::string("SELECT count(*) FROM zorva_mat.tributacao_entrada"
                                            " WHERE sequencial_nota_entrada = ") +
                                    kNota);
      run(g_conn, "ROLLBACK");
      if (g_linhas > 0) {
        for (int k = 0; k < 3; ++k) {  // warm the caches
          rodada(kGera);
          rodada(baseline());
        }
        compare();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        rc = 0;
      } else {
        std::fprintf(stderr, "tax_lines_bench: the routine wrote no line\n");
      }
    } else {
      std::fprintf(stderr, "tax_lines_bench: no session for %s: %s", kUsuario,
                   PQerrorMessage(g_conn));
    }
    PQfinish(g_conn);
  }
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return rc;
}
