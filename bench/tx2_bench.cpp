// The TX2 text of 1000 NF-e of 20 items each (the reader's statements run through the
// data layer, then the text built) against a plain set-based read of the same columns:
// the same statements prepared once on raw libpq and executed for each NF-e, the
// item-level ones once for all its items, every value of every row read as text. Runs
// on a scratch database made from the cluster's template (ZORVA_PGHOST / ZORVA_PGPORT /
// ZORVA_PGUSER, ZORVA_TEMPLATE_DB). The four sides take turns, a run of each per round.
// Prints for scripts/bench:
//   tx2_build ratio X                text / plain read, medians of the rounds (the plain
//                                    read waits for each answer in turn)
//   tx2_build_vs_pipeline ratio X    text / the plain read in pipeline mode, the
//                                    statements of 50 NF-e sent together and ended by one
//                                    sync (what a careful user of libpq writes; goal: at
//                                    most 1.5)
//   tx2_build_vs_pipeline_per_nfe ratio X
//                                    text / the plain read in pipeline mode one NF-e at a
//                                    time, its statements sent together and ended by one
//                                    sync: as a send reads them, each NF-e's text read
//                                    once it is set to processing and numbered
//   tx2_statements_per_nfe count N   statements the reader sends for one 20-item NF-e
//                                    (counted on the wire, libpq's protocol trace)
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/data/Params.h"
#include "platform/data/Session.h"
#include "edocs/rules/InstrucoesTx2NFe.h"
#include "edocs/rules/LeitorTx2NFe.h"

using namespace edocs::documents;

namespace {

constexpr int kNotas = 1000;
constexpr int kItens = 20;
constexpr qint64 kPrimeira = 9000001;
constexpr int kNotasPorLote = 50;  // NF-e whose statements the pipelined read sends together
constexpr int kRodadas = 21;       // rounds of the comparison, each side once in each
                                   // (a round's own ratio moves by half on a busy machine:
                                   // enough of them for a steady median)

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
  if (!ok) std::fprintf(stderr, "tx2_bench: %s\n", PQresultErrorMessage(r));
  PQclear(r);
  return ok;
}

// 1000 NF-e of company 1 with 20 items each in a mix of ICMS situations (taxed, reduced,
// with ST, deferred), with transport, volumes, billing of two duplicates and a payment.
const char* const kDados = R"sql(
  INSERT INTO zorva_nfe.nota_fiscal
    (id_nota_fiscal, codigo_empresa, tipo_documento, modelo, serie, situacao, emitente, ambiente,
     origem, natureza_operacao, data_emissao, data_saida_entrada, cnpj_destinatario, nome_dest,
     dest_indicador_ie, dest_logradouro, dest_numero, dest_bairro, dest_codigo_municipio,
     dest_municipio, dest_uf, dest_cep, dest_codigo_pais, dest_pais, codigo_municipio_fg,
     informacoes_complementares)
  SELECT 9000000 + g, 1, 0, '55', '7', 'D', 0, 2, 'ES', 'COMPRA PARA COMERCIALIZACAO',
         timestamp '2026-11-02 09:00' + g * interval '1 minute', timestamp '2026-11-02 10:00',
         lpad((11111111000 + g)::text, 14, '0'), 'FORNECEDOR ' || g, 1, 'RUA ' || g, '10',
         'CENTRO', 5208707, 'GOIANIA', CASE WHEN g % 3 = 0 THEN 'SP' ELSE 'GO' END, '74000000',
         1058, 'BRASIL', 5208707, 'Nota ' || g || E'\nEntrega programada.'
    FROM generate_series(1, 1000) g;
  INSERT INTO zorva_nfe.item_nota
    (id_nota_fiscal, numero_item, codigo_produto, descricao, ncm, cfop, unidade, quantidade,
     valor_unitario, valor_total, codigo_situacao_tributaria, modalidade_bc, base_calculo_icms,
     aliquota_icms, valor_icms, reducao_bc, base_calculo_icms_st, aliquota_icms_st, valor_icms_st,
     modalidade_bc_st, mva_st, percentual_diferimento, situacao_tributaria_ipi, enquadramento_ipi,
     base_calculo_ipi, aliquota_ipi, valor_ipi, situacao_tributaria_pis, base_calculo_pis,
     aliquota_pis, valor_pis, situacao_tributaria_cofins, base_calculo_cofins, aliquota_cofins,
     valor_cofins, ean)
  SELECT 9000000 + g, k, lpad(k::text, 6, '0'), 'PRODUTO ' || k, '10059010', 1102, 'UN', k * 3,
         10 + k, k * 3 * (10 + k), (ARRAY['000', '020', '010', '051'])[1 + k % 4], 3,
         k * 3 * (10 + k), 12, round(k * 3 * (10 + k) * 0.12, 2),
         CASE WHEN k % 4 = 1 THEN 33.33 END, CASE WHEN k % 4 = 2 THEN k * 4 * (10 + k) END,
         CASE WHEN k % 4 = 2 THEN 18 END, CASE WHEN k % 4 = 2 THEN round(k * 0.9, 2) END,
         CASE WHEN k % 4 = 2 THEN 4 END, CASE WHEN k % 4 = 2 THEN 35 END,
         CASE WHEN k % 4 = 3 THEN 33.33 END, CASE WHEN k % 5 = 0 THEN '50' ELSE '53' END, '999',
         k * 3 * (10 + k), CASE WHEN k % 5 = 0 THEN 5 ELSE 0 END,
         CASE WHEN k % 5 = 0 THEN round(k * 3 * (10 + k) * 0.05, 2) ELSE 0 END, '01',
         k * 3 * (10 + k), 1.65, round(k * 3 * (10 + k) * 0.0165, 2), '01', k * 3 * (10 + k), 7.6,
         round(k * 3 * (10 + k) * 0.076, 2), CASE WHEN k % 2 = 0 THEN '7891234567895' END
    FROM generate_series(1, 1000) g, generate_series(1, 20) k;
  INSERT INTO zorva_nfe.nota_fiscal_transporte (id_nota_fiscal, modalidade_frete, transp_cnpj_cpf,
    transp_nome, transp_uf, placa, uf_placa)
  SELECT 9000000 + g, 0, '11222333000181', 'TRANSPORTES RODOVIA LTDA', 'GO', 'ABC1D23', 'GO'
    FROM generate_series(1, 1000) g;
  INSERT INTO zorva_nfe.nota_fiscal_volume (id_nota_fiscal, quantidade, especie, peso_liquido, peso_bruto)
  SELECT 9000000 + g, 20, 'CAIXAS', 200, 210 FROM generate_series(1, 1000) g;
  INSERT INTO zorva_nfe.nota_fiscal_fatura (id_nota_fiscal, numero_fatura, valor_original, valor_liquido)
  SELECT 9000000 + g, g::text, 1000, 1000 FROM generate_series(1, 1000) g;
  INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento, valor)
  SELECT 9000000 + g, d, date '2026-12-01' + 30 * d, 500
    FROM generate_series(1, 1000) g, generate_series(1, 2) d;
  INSERT INTO zorva_nfe.nota_fiscal_pagamento (id_nota_fiscal, sequencia, tipo_pagamento, valor)
  SELECT 9000000 + g, 1, '15', 1000 FROM generate_series(1, 1000) g;
  INSERT INTO zorva_nfe.item_nota_di (id_item_nota, numero_di, data_di, local_desembaraco,
    uf_desembaraco, data_desembaraco, via_transporte, valor_afrmm, codigo_exportador)
  SELECT id_item_nota, '26' || lpad(id_item_nota::text, 8, '0'), date '2026-10-20', 'PORTO DE SANTOS',
         'SP', date '2026-10-25', 1, 125.5, 'EXP-01'
    FROM zorva_nfe.item_nota WHERE id_nota_fiscal > 9000000 AND numero_item % 5 = 0;
  INSERT INTO zorva_nfe.item_nota_di_adicao (id_item_nota_di, numero_adicao, sequencia_adicao,
    codigo_fabricante)
  SELECT id_item_nota_di, a, 1, 'FAB-' || a FROM zorva_nfe.item_nota_di d
    JOIN zorva_nfe.item_nota i USING (id_item_nota), generate_series(1, 2) a
   WHERE i.id_nota_fiscal > 9000000;
  SELECT count(pkg_nota_fiscal.numerar_nfe(id_nota_fiscal)), count(pkg_nota_fiscal.totalizar_nfe(id_nota_fiscal))
    FROM (SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal > 9000000
           ORDER BY id_nota_fiscal) s;
)sql";

data::Session* g_sessao = nullptr;
PGconn* g_cru = nullptr;
ContextoTx2 g_contexto;

// One statement of the reader prepared on raw libpq, its ":NAME" parameters as $n.
struct Preparada {
  std::string nome;
  std::vector<std::string> parametros;  // names in upper case, in $n order
};

// The reader's statements read plainly: prepared once, executed for each NF-e with the
// reader's parameter values (text; null where the reader binds none), each item-level
// statement once for all the NF-e's items, every value read.
class LeituraCrua {
 public:
  explicit LeituraCrua(PGconn* c) : c_(c) {
    const QString instrucoes[] = {instrucaoTagsNFe(),
                                  instrucaoTagsNFeReferenciadas(),
                                  instrucaoTagsNFeFatura(),
                                  instrucaoTagsNFeDuplicatas(),
                                  instrucaoTagsNFeAutorizaXML(),
                                  instrucaoObsCont(),
                                  instrucaoTagsNFeExportacao(),
                                  instrucaoTagsNFeItem(),
                                  instrucaoTagsNFeItemDI(),
                                  instrucaoTagsNFeItemDIAdicoes(),
                                  instrucaoTagsNFeItemExportacao(),
                                  instrucaoDetExportIndireta(),
                                  instrucaoBuscaDrawBack(),
                                  instrucaoDadosPagamento(),
                                  instrucaoTagsNFePagamentoCartao(),
                                  instrucaoParteNFe(),
                                  instrucaoParteYB(),
                                  instrucaoEmailsNFe()};
    for (const QString& sql : instrucoes) {
      const data::ParsedSql p = data::parseSql(sql);
      Preparada st{"tx2_" + std::to_string(preparadas_.size()), {}};
      for (const QString& nome : p.names) st.parametros.push_back(nome.toUpper().toStdString());
      PGresult* r = PQprepare(c_, st.nome.c_str(), p.sql.toUtf8().constData(), 0, nullptr);
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "tx2_bench: prepare: %s\n", PQresultErrorMessage(r));
        std::exit(1);
      }
      PQclear(r);
      preparadas_.push_back(std::move(st));
    }
  }

  // Each statement executed in turn, its answer awaited before the next is sent.
  qint64 nota(qint64 id) {
    const Valores v(id);
    qint64 n = 0;
    for (const Preparada& st : preparadas_) {
      const std::vector<const char*> valores = v.de(st);
      n += lida(PQexecPrepared(c_, st.nome.c_str(), int(valores.size()), valores.data(), nullptr,
                               nullptr, 0));
    }
    return n;
  }

  // The same statements of `quantas` NF-e from `primeira` in pipeline mode: those of
  // `porLote` NF-e sent together, ended by one sync, then their answers read in turn, the
  // next batch sent once they are.
  qint64 notasEmPipeline(qint64 primeira, int quantas, int porLote) {
    if (!PQenterPipelineMode(c_)) falha("pipeline mode");
    qint64 n = 0;
    for (qint64 lote = primeira; lote < primeira + quantas; lote += porLote) {
      const qint64 fim = std::min(primeira + quantas, lote + porLote);
      for (qint64 id = lote; id < fim; ++id) {
        const Valores v(id);
        for (const Preparada& st : preparadas_) {
          const std::vector<const char*> valores = v.de(st);
          if (!PQsendQueryPrepared(c_, st.nome.c_str(), int(valores.size()), valores.data(),
                                   nullptr, nullptr, 0))
            falha(PQerrorMessage(c_));
        }
      }
      if (!PQpipelineSync(c_)) falha(PQerrorMessage(c_));
      for (qint64 id = lote; id < fim; ++id)
        for (size_t k = 0; k < preparadas_.size(); ++k) {
          n += lida(PQgetResult(c_));
          PQclear(PQgetResult(c_));  // the NULL that ends the statement's results
        }
      PGresult* sync = PQgetResult(c_);
      if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC) falha("no sync at the end of a batch");
      PQclear(sync);
    }
    if (!PQexitPipelineMode(c_)) falha(PQerrorMessage(c_));
    return n;
  }

 private:
  // The reader's values by parameter name for one NF-e; absent: null.
  class Valores {
   public:
    explicit Valores(qint64 id) : nota_(std::to_string(id)) {
      valores_ = {{"ID_NOTA", nota_},        {"ID_NOTA_FISCAL", nota_}, {"IMPRESSORA_EDOC", ""},
                  {"NAO_ENVIA_TRANSP", "0"}, {"AMBIENTE", ambiente()},  {"HASHCSRT", ""},
                  {"ENVIOU_B25C", "0"},      {"ID_PERFIL", ""}};
    }
    std::vector<const char*> de(const Preparada& st) const {
      std::vector<const char*> r;
      for (const std::string& p : st.parametros) {
        const auto v = valores_.find(p);
        r.push_back(v == valores_.end() ? nullptr : v->second.c_str());
      }
      return r;
    }

   private:
    static std::string ambiente() { return g_contexto.ambiente.toStdString(); }
    std::string nota_;
    std::map<std::string, std::string> valores_;
  };

  [[noreturn]] static void falha(const char* por) {
    std::fprintf(stderr, "tx2_bench: %s\n", por);
    std::exit(1);
  }

  // Every value of the answer read as text.
  static qint64 lida(PGresult* r) {
    if (PQresultStatus(r) != PGRES_TUPLES_OK) falha(PQresultErrorMessage(r));
    qint64 n = 0;
    const int linhas = PQntuples(r), colunas = PQnfields(r);
    for (int l = 0; l < linhas; ++l)
      for (int k = 0; k < colunas; ++k)
        if (!PQgetisnull(r, l, k)) n += QString::fromUtf8(PQgetvalue(r, l, k)).size();
    PQclear(r);
    return n;
  }

  PGconn* c_;
  std::vector<Preparada> preparadas_;
};

// The statements the reader sends for one NF-e, counted in libpq's trace of the
// connection: one Execute message (extended protocol) or one Query message each.
int instrucoesPorNFe(const std::string& info, qint64 id) {
  PGconn* c = PQconnectdb(info.c_str());
  if (PQstatus(c) != CONNECTION_OK) return -1;
  data::Session sessao;
  sessao.adopt(c);
  int n = -1;
  {
    LeitorTx2NFe leitor(sessao);
    leitor.ler(id, g_contexto);  // statements prepared, caches warm
    std::FILE* rastro = std::tmpfile();
    PQtrace(c, rastro);
    PQsetTraceFlags(c, PQTRACE_SUPPRESS_TIMESTAMPS);
    leitor.ler(id, g_contexto);
    PQuntrace(c);
    std::rewind(rastro);
    n = 0;
    char linha[4096];
    while (std::fgets(linha, sizeof linha, rastro)) {
      // "F\t<length>\t<message>\t..." for a message the client sends
      if (linha[0] != 'F' || linha[1] != '\t') continue;
      const char* t = std::strchr(linha + 2, '\t');
      if (t && (std::strncmp(t + 1, "Execute", 7) == 0 || std::strncmp(t + 1, "Query", 5) == 0))
        ++n;
    }
    std::fclose(rastro);
  }
  sessao.drop();
  PQfinish(c);
  return n;
}

// The texts of every NF-e of the bench, through the reader.
double textos(LeitorTx2NFe& leitor) {
  qint64 linhas = 0;
  const double t = bench::secondsOf([&] {
    for (qint64 id = kPrimeira; id < kPrimeira + kNotas; ++id)
      linhas += gerarTX2NFe(leitor.ler(id, g_contexto)).size();
  });
  if (linhas == 0) bench::failure("tx2_build", "no text built");
  return t;
}

double leituraCrua(LeituraCrua& leitura) {
  qint64 n = 0;
  const double t = bench::secondsOf([&] {
    for (qint64 id = kPrimeira; id < kPrimeira + kNotas; ++id) n += leitura.nota(id);
  });
  if (n == 0) bench::failure("tx2_build", "nothing read");
  return t;
}

double leituraEmPipeline(LeituraCrua& leitura, int porLote) {
  qint64 n = 0;
  const double t =
      bench::secondsOf([&] { n = leitura.notasEmPipeline(kPrimeira, kNotas, porLote); });
  if (n == 0) bench::failure("tx2_build_vs_pipeline", "nothing read");
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string db = "zorva_tx2bench_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "tx2_bench: no cluster: %s", PQerrorMessage(admin));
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
    data::Session sessao;
    sessao.open(QString::fromStdString(conninfo(db)));
    g_sessao = &sessao;
    g_contexto.ambiente = QStringLiteral("H");
    {
      // the text of the first NF-e must build before anything is measured
      LeitorTx2NFe leitor(sessao);
      const QStringList texto = gerarTX2NFe(leitor.ler(kPrimeira, g_contexto));
      std::printf("tx2_build: %d NF-e of %d items, %lld lines for the first\n", kNotas, kItens,
                  static_cast<long long>(texto.size()));
    }
    const int instrucoes = instrucoesPorNFe(conninfo(db), kPrimeira);
    std::printf("tx2_statements_per_nfe: %d statements for one NF-e of %d items\n", instrucoes,
                kItens);
    std::printf("tx2_statements_per_nfe count %d\n", instrucoes);
    std::fflush(stdout);
    g_cru = PQconnectdb(conninfo(db).c_str());
    if (PQstatus(g_cru) != CONNECTION_OK) {
      std::fprintf(stderr, "tx2_bench: %s", PQerrorMessage(g_cru));
      return 1;
    }
    {
      LeitorTx2NFe leitor(*g_sessao);
      LeituraCrua leitura(g_cru);
      // one round of each before the timing: statements prepared, caches warm
      textos(leitor);
      leituraCrua(leitura);
      leituraEmPipeline(leitura, kNotasPorLote);
      leituraEmPipeline(leitura, 1);
      const bench::Turns t = bench::inTurns(
          kRodadas, {[&] { return textos(leitor); }, [&] { return leituraCrua(leitura); },
                     [&] { return leituraEmPipeline(leitura, kNotasPorLote); },
                     [&] { return leituraEmPipeline(leitura, 1); }});
      bench::printRatio("tx2_build", t[0], t[1]);
      bench::printRatio("tx2_build_vs_pipeline", t[0], t[2]);
      bench::printRatio("tx2_build_vs_pipeline_per_nfe", t[0], t[3]);
    }
    PQfinish(g_cru);
    sessao.close();
    rc = 0;
  }
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return rc;
}
