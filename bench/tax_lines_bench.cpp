// The tax lines of an invoice of 1000 stock items (pkg_tributacao_entrada.gera_tributacao_item)
// against the plainest way to write the same lines: one INSERT ... SELECT computing them
// from the items. The routine reads a side table (zorva_mat.item_entrada_tributacao) that
// statement triggers fill when the items are written, so the items' writes are timed on
// both sides: ours are the items written with their triggers, then the routine; the
// baseline's the same items written without the triggers, then its INSERT ... SELECT. The
// baseline is made at run time from the database's own rules (the triggers' computation of
// the items' rows and the grouping of the routine's parts), so that it writes exactly the
// routine's lines; the program checks that it does. Both run on a scratch database made
// from the cluster's template (ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER,
// ZORVA_TEMPLATE_DB), each round in a transaction rolled back afterwards, so that every
// round starts from the invoice without items. Prints for scripts/bench:
//   tax_lines_generate ratio X   (items written with the triggers + the routine) / (the
//                                same items written without the triggers + the INSERT ...
//                                SELECT), medians of the rounds (goal: at most 1.5)
// and, as plain lines, the lines written, each part's medians, and the routine again over
// the lines it wrote before (a regeneration after an item changed).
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

#include "bench/BenchReport.h"

namespace {

constexpr int kItens = 1000;
constexpr int kRounds = 21;
constexpr const char* kNota = "990001";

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

// One invoice of company 1; its 1000 stock items (kItensSql, written in each round) come in
// the mix of a real purchase: four CFOPs, three ICMS rates, taxed, reduced, exempt and
// other situations, IPI on a third, ST on a tenth, PIS/COFINS with and without credit,
// freight and a discount spread.
const char* const kDados = R"sql(
  INSERT INTO zorva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao)
  VALUES ('100', 'Tributada integralmente', 1), ('120', 'Com redução de base', 1),
         ('140', 'Isenta', 2), ('190', 'Outras', 3)
  ON CONFLICT (codigo_situacao_tributaria) DO UPDATE SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao;
  UPDATE zorva.config_zorva SET recupera_ipi = 1;
  INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada,
                                      nota_entrada, data_livro, codigo_indice)
  VALUES (990001, 1, 1, 990001, DATE '2026-03-10', 1);
)sql";

const char* const kItensSql = R"sql(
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
   CROSS JOIN LATERAL (SELECT round(a.m * 1.01 * (1 - r.red / 100), 2) AS base) b
)sql";

double millis(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

PGconn* g_conn = nullptr;  // the table's owner: it may switch the triggers off in a round
long long g_linhas = 0;
std::string g_baseline;

const std::string kGera =
    std::string("SELECT pkg_tributacao_entrada.gera_tributacao_item(") + kNota + ")";
const char* const kSemGatilho =
    "ALTER TABLE zorva_mat.item_entrada DISABLE TRIGGER item_entrada_tributacao_inclui,"
    " DISABLE TRIGGER item_entrada_tributacao_altera";

std::string texto(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)
                      ? PQgetvalue(r, 0, 0)
                      : "";
  if (PQresultStatus(r) != PGRES_TUPLES_OK)
    std::fprintf(stderr, "tax_lines_bench: %s\n%s", sql.c_str(), PQresultErrorMessage(r));
  PQclear(r);
  return v;
}

std::string substitui(std::string s, const std::string& de, const std::string& para) {
  for (size_t at = s.find(de); at != std::string::npos; at = s.find(de, at + para.size()))
    s.replace(at, de.size(), para);
  return s;
}

// The text between `inicio` (included) and `fim` (left out) of `s`; empty when absent.
std::string trecho(const std::string& s, const std::string& inicio, const std::string& fim) {
  const size_t a = s.find(inicio);
  const size_t b = a == std::string::npos ? a : s.find(fim, a);
  return b == std::string::npos ? std::string() : s.substr(a, b - a);
}

// The INSERT ... SELECT that writes the routine's lines from the items alone, made of the
// database's own rules: each item's row as the triggers compute it (the transition table
// read as the items), the parts as partes_item_centavos makes them of those rows, grouped into
// lines as the routine groups them. Empty when a rule is not where it is looked for.
std::string baselineFromTheRules(PGconn* c) {
  const std::string gatilho = texto(
      c,
      "SELECT prosrc FROM pg_proc WHERE oid = 'zorva_mat.item_entrada_tributacao_grava'::regproc");
  const std::string partes =
      texto(c,
            "SELECT prosrc FROM pg_proc WHERE oid = "
            "'pkg_tributacao_entrada.partes_item_centavos(numeric)'::regprocedure");
  const std::string gera =
      texto(c,
            "SELECT prosrc FROM pg_proc WHERE oid = "
            "'pkg_tributacao_entrada.gera_tributacao_item(numeric)'::regprocedure");
  // the parts' columns as the function names them (its body names them otherwise)
  const std::string colunasPartes =
      texto(c,
            "SELECT string_agg(u.n, ', ' ORDER BY u.o) FROM pg_proc p, unnest(p.proargnames, "
            "p.proargmodes::text[]) WITH ORDINALITY u (n, m, o) WHERE p.oid = "
            "'pkg_tributacao_entrada.partes_item_centavos(numeric)'::regprocedure AND u.m = 't'");
  const std::string colunas =
      texto(c,
            "SELECT string_agg(attname, ', ' ORDER BY attnum) FROM pg_attribute WHERE attrelid = "
            "'zorva_mat.item_entrada_tributacao'::regclass AND attnum > 0 AND NOT attisdropped");
  std::string item = trecho(gatilho, "SELECT i.sequencial_item_entrada", "ON CONFLICT");
  std::string novas =
      trecho(gera, "SELECT p.codigo_tipo_imposto", "GROUP BY p.codigo_tipo_imposto");
  const std::string grupo = trecho(gera, "GROUP BY p.codigo_tipo_imposto", "),");
  if (item.empty() || partes.empty() || novas.empty() || grupo.empty() || colunas.empty() ||
      colunasPartes.empty())
    return {};
  if (item.find("FROM novos i") == std::string::npos) return {};
  item = substitui(item, "FROM novos i", "FROM zorva_mat.item_entrada i");
  item += " WHERE i.sequencial_nota_entrada = " + std::string(kNota);
  novas = substitui(novas, "pkg_tributacao_entrada.partes_item_centavos(p_sequencial_nota) p",
                    "partes p");
  return "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto,"
         " codigo_tipo_tributacao, codigo_natureza_operacao, aliquota, aliquota_icms_corresp,"
         " reducao_base_icms, base_calculo, imposto_creditado, imposto_calculado, origem)\n"
         "WITH itens AS MATERIALIZED (SELECT * FROM (" +
         item + ") d (" + colunas +
         ")),\n"
         "partes (" +
         colunasPartes + ") AS (" +
         substitui(substitui(partes, "zorva_mat.item_entrada_tributacao", "itens"),
                   "p_sequencial_nota", kNota) +
         ")\n"
         "SELECT " +
         kNota + ", n.*, 1, 'A' FROM (" + novas + grupo + ") n";
}

// The lines of the invoice, as one text to compare.
std::string linhas() {
  return texto(g_conn,
               "SELECT string_agg(concat_ws('|', codigo_tipo_imposto, codigo_tipo_tributacao,"
               " codigo_natureza_operacao, aliquota, aliquota_icms_corresp, reducao_base_icms,"
               " base_calculo, imposto_creditado, imposto_calculado, origem), ';' ORDER BY"
               " codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, aliquota)"
               " FROM zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = " +
                   std::string(kNota));
}

// One round: in a transaction rolled back afterwards, the items written (after `antes`,
// untimed), then `sql`; the milliseconds of each, and the lines left when asked.
struct Rodada {
  double itens = 0, escrita = 0;
  double total() const { return itens + escrita; }
};
Rodada rodada(const std::string& sql, const char* antes = nullptr, std::string* escritas = nullptr,
              const std::string& depois = {}) {
  Rodada r;
  run(g_conn, "BEGIN");
  if (antes) run(g_conn, antes);
  r.itens = millis([&] { run(g_conn, kItensSql); });
  r.escrita = millis([&] { run(g_conn, sql); });
  if (!depois.empty()) r.escrita += millis([&] { run(g_conn, depois); });
  if (escritas) *escritas = linhas();
  run(g_conn, "ROLLBACK");
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void compare() {
  std::vector<double> ours, oursItens, oursRotina, plain, plainItens, plainInsert, again;
  for (int k = 0; k < kRounds; ++k) {
    const Rodada o = rodada(kGera);
    ours.push_back(o.total());
    oursItens.push_back(o.itens);
    oursRotina.push_back(o.escrita);
    const Rodada b = rodada(g_baseline, kSemGatilho);
    plain.push_back(b.total());
    plainItens.push_back(b.itens);
    plainInsert.push_back(b.escrita);
    // A regeneration over the lines written before, one item's value changed.
    again.push_back(
        rodada(kGera, nullptr, nullptr,
               "UPDATE zorva_mat.item_entrada SET valor_icms_nfe = valor_icms_nfe + 0.01"
               " WHERE sequencial_item_entrada = 99000001; " +
                   kGera)
            .escrita);
  }
  std::printf("tax_lines_lines: %lld lines from %d items, the same written by both sides\n",
              g_linhas, kItens);
  std::printf(
      "tax_lines_generate: items with their triggers %.3f ms + routine %.3f ms; items without "
      "the triggers %.3f ms + INSERT ... SELECT %.3f ms (medians of %d)\n",
      median(oursItens), median(oursRotina), median(plainItens), median(plainInsert), kRounds);
  std::printf("tax_lines_regenerate: routine, an item changed, routine again %.3f ms\n",
              median(again));
  std::printf("tax_lines_generate ratio %.3f\n", median(ours) / median(plain));
  std::fflush(stdout);
}

void BM_ItensEGeraTributacao(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rodada(kGera).total());
}
BENCHMARK(BM_ItensEGeraTributacao)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ItensSemGatilhoEInsertSelect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rodada(g_baseline, kSemGatilho).total());
}
BENCHMARK(BM_ItensSemGatilhoEInsertSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const std::string db = "zorva_txbench_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "tax_lines_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  if (!run(admin,
           "CREATE DATABASE " + db + " TEMPLATE " + env("ZORVA_TEMPLATE_DB", "zorva_template")))
    return 1;
  int rc = 1;
  g_conn = PQconnectdb(conninfo(db).c_str());
  if (PQstatus(g_conn) == CONNECTION_OK && run(g_conn, kDados) && run(g_conn, "VACUUM ANALYZE")) {
    g_baseline = baselineFromTheRules(g_conn);
    std::string deles, nossas;
    if (g_baseline.empty()) {
      bench::failure("tax_lines_bench", "the rules the baseline is made of were not found");
    } else {
      rodada(kGera, nullptr, &nossas);
      rodada(g_baseline, kSemGatilho, &deles);
      run(g_conn, "BEGIN");
      run(g_conn, kItensSql);
      run(g_conn, kGera);
      g_linhas = scalar(g_conn, std::string("SELECT count(*) FROM zorva_mat.tributacao_entrada"
                                            " WHERE sequencial_nota_entrada = ") +
                                    kNota);
      run(g_conn, "ROLLBACK");
    }
    if (std::getenv("ZORVA_TAX_BENCH_SQL")) std::fprintf(stderr, "%s\n", g_baseline.c_str());
    if (g_linhas <= 0 || nossas.empty()) {
      bench::failure("tax_lines_bench", "the routine wrote no line");
    } else if (nossas != deles) {
      bench::failure("tax_lines_bench",
                     "the baseline writes other lines than the routine:\n" + nossas + "\n" + deles);
    } else {
      for (int k = 0; k < 3; ++k) {  // warm the caches
        rodada(kGera);
        rodada(g_baseline, kSemGatilho);
      }
      compare();
      benchmark::Initialize(&argc, argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      rc = 0;
    }
  } else {
    std::fprintf(stderr, "tax_lines_bench: no session: %s", PQerrorMessage(g_conn));
  }
  PQfinish(g_conn);
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return bench::exitStatus(rc);
}
