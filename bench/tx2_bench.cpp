// The TX2 text of 1000 NF-e of 20 items each (the reader's statements run through the
// data layer, then the text built) against reading the same rows through the data layer
// alone: the same statements opened, every field of every row read as text. Runs on a
// scratch database made from the cluster's template (ZORVA_PGHOST / ZORVA_PGPORT /
// ZORVA_PGUSER, ZORVA_TEMPLATE_DB). Prints for scripts/bench:
//   tx2_build ratio X   text / reading alone, medians of the repetitions
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Session.h"
#include "edocs/documents/InstrucoesTx2NFe.h"
#include "edocs/documents/LeitorTx2NFe.h"

using namespace edocs::documents;

namespace {

constexpr int kNotas = 1000;
constexpr int kItens = 20;
constexpr qint64 kPrimeira = 9000001;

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
  SELECT count(pkg_nota_fiscal.numerar_nfe(id_nota_fiscal)), count(pkg_nota_fiscal.totalizar_nfe(id_nota_fiscal))
    FROM (SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal > 9000000
           ORDER BY id_nota_fiscal) s;
)sql";

data::Session* g_sessao = nullptr;
ContextoTx2 g_contexto;

// The reader's statements, run the way the reader runs them, every field read as text.
struct Leitura {
  explicit Leitura(data::Session& s)
      : cabecalho(s),
        itens(s),
        fatura(s),
        duplicatas(s),
        referenciadas(s),
        autorizados(s),
        observacao(s),
        di(s),
        formas(s),
        dados(s),
        yb(s) {
    cabecalho.setSql(instrucaoTagsNFe());
    itens.setSql(instrucaoTagsNFeItem());
    fatura.setSql(instrucaoTagsNFeFatura());
    duplicatas.setSql(instrucaoTagsNFeDuplicatas());
    referenciadas.setSql(instrucaoTagsNFeReferenciadas());
    autorizados.setSql(instrucaoTagsNFeAutorizaXML());
    observacao.setSql(instrucaoObsCont());
    di.setSql(instrucaoTagsNFeItemDI());
    formas.setSql(instrucaoParteNFe());
    dados.setSql(instrucaoDadosPagamento());
    yb.setSql(instrucaoParteYB());
  }
  data::Query cabecalho, itens, fatura, duplicatas, referenciadas, autorizados, observacao, di,
      formas, dados, yb;

  static qint64 ler(data::Query& q, std::vector<double>* chaves = nullptr) {
    qint64 n = 0;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
      for (int i = 0; i < q.fieldCount(); ++i) n += q.field(i).asString().size();
      if (chaves) chaves->push_back(q.field(q.fieldCount() - 1).asFloat());
    }
    q.close();
    return n;
  }

  qint64 nota(double id) {
    cabecalho.paramByName("id_nota").setAsFloat(id);
    cabecalho.paramByName("impressora_edoc").setAsString({});
    cabecalho.paramByName("NAO_ENVIA_TRANSP").setAsFloat(0);
    cabecalho.paramByName("AMBIENTE").setAsString(g_contexto.ambiente);
    cabecalho.paramByName("hashCSRT").setAsString({});
    qint64 n = ler(cabecalho);
    for (data::Query* q : {&referenciadas, &fatura, &duplicatas, &autorizados, &observacao}) {
      q->paramByName("id_nota").setAsFloat(id);
      n += ler(*q);
    }
    std::vector<double> chaves;
    itens.paramByName("id_nota_fiscal").setAsFloat(id);
    n += ler(itens, &chaves);
    for (double item : chaves) {
      di.paramByName("id_item_nota").setAsFloat(item);
      n += ler(di);
    }
    dados.paramByName("id_nota").setAsFloat(id);
    dados.paramByName("AMBIENTE").setAsString(g_contexto.ambiente);
    n += ler(dados);
    formas.paramByName("ID_NOTA_FISCAL").setAsFloat(id);
    n += ler(formas);
    yb.paramByName("CNPJ_INTERMED").setAsString({});
    yb.paramByName("ID_PERFIL").setAsString({});
    return n + ler(yb);
  }
};

void BM_Tx2(benchmark::State& state) {
  LeitorTx2NFe leitor(*g_sessao);
  for (auto _ : state) {
    qint64 linhas = 0;
    for (qint64 id = kPrimeira; id < kPrimeira + kNotas; ++id) {
      linhas += gerarTX2NFe(leitor.ler(id, g_contexto)).size();
    }
    benchmark::DoNotOptimize(linhas);
  }
}

void BM_Leitura(benchmark::State& state) {
  Leitura leitura(*g_sessao);
  for (auto _ : state) {
    qint64 n = 0;
    for (qint64 id = kPrimeira; id < kPrimeira + kNotas; ++id) n += leitura.nota(double(id));
    benchmark::DoNotOptimize(n);
  }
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
    benchmark::Initialize(&argc, argv);
    bench::repeated(benchmark::RegisterBenchmark("BM_Tx2", BM_Tx2), 5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    bench::repeated(benchmark::RegisterBenchmark("BM_Leitura", BM_Leitura), 5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    bench::printRatio("tx2_build", collector, "BM_Tx2", "BM_Leitura");
    sessao.close();
    rc = 0;
  }
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return rc;
}
