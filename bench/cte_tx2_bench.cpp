// The TX2 text of 1000 CT-e (the statements run through the data layer, the text built
// and stored on the row) against reading their rows: the same statements prepared once
// on raw libpq and executed for each CT-e, every value of every row read as text and
// stored on the row as name=value lines. Runs on a scratch database made from the
// cluster's template (ZORVA_PGHOST / ZORVA_PGPORT / ZORVA_PGUSER, ZORVA_TEMPLATE_DB).
// The four sides take turns, a run of each per round.
// Prints for scripts/bench:
//   cte_tx2_build ratio X    text / plain read, medians of the rounds (the plain read
//                            waits for each answer in turn)
//   cte_tx2_build_vs_pipeline ratio X
//                            text / the plain read in pipeline mode, the statements of
//                            50 CT-e sent together and ended by one sync (what a careful
//                            user of libpq writes; goal: at most 1.5)
//   cte_tx2_build_vs_pipeline_per_cte ratio X
//                            text / the plain read in pipeline mode one CT-e at a time,
//                            its statements sent together and ended by one sync (as a
//                            send reads them: each CT-e's text once it is checked and
//                            set to processing)
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchReport.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs_other/cte/InstrucoesTx2CTe.h"
#include "edocs_other/cte/Tx2CTe.h"
#include "platform/data/Params.h"
#include "platform/data/Session.h"

namespace {

constexpr int kCTe = 1000;
constexpr int kPrimeiro = 8000001;
constexpr int kCTePorLote = 50;  // CT-e whose statements the pipelined read sends together
constexpr int kRodadas = 21;     // rounds of the comparison, each side once in each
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
  if (!ok) std::fprintf(stderr, "cte_tx2_bench: %s\n", PQresultErrorMessage(r));
  PQclear(r);
  return ok;
}

// 1000 CT-e of company 1 in layout 4.00, each with two carried NF-e, two components, one
// cargo line, two vehicles and a driver.
const char* const kDados = R"sql(
  INSERT INTO zorva_fis.cte (id_cte, codigo_empresa, numero_documento, serie, tipo_cte, situacao,
    forma_emissao, tomador_papel, remetente_id_entidade, destinatario_id_entidade, valor_frete,
    id_categoria_cte, fechado, versao_modal, chave_acesso, data_emissao, cfop, cfop_descricao,
    tipo_ambiente, cidade_ini_cmun, cidade_ini_xmun, cidade_ini_uf, cidade_fim_cmun,
    cidade_fim_xmun, cidade_fim_uf, valor_prestacao_servico_total, valor_prestacao_serv_receber,
    icms_cst, icms_base_calculo, icms_aliquota, icms_valor, valor_total_carga,
    produto_predominante, mrodo_rntrc, remetente_cnpj, remetente_razao_social, remetente_uf,
    destinatario_cnpj, destinatario_razao_social, destinatario_uf, observacoes_gerais)
  SELECT 8000000 + g, 1, 100000 + g, '1', 0, 'D', 1, 0, 9002, 9001, 1000 + g, 1, 1, '4.00',
         '5226122345678900019557001' || lpad((100000 + g)::text, 9, '0') || '1' ||
           lpad(g::text, 8, '0') || (g % 10)::text,
         timestamptz '2026-12-16 08:00-03' + g * interval '1 minute', '6352', 'PRESTACAO',
         2, '5208707', 'Goiânia', 'GO', '3543907', 'Rio Claro', 'SP', 1000 + g, 1000 + g,
         '00', 1000 + g, 12, round((1000 + g) * 0.12, 2), 20000 + g, 'MILHO', '12345678',
         '67890123000116', 'Cooperativa Vale', 'GO', '34567890000130', 'Frigorifico', 'SP',
         'Frete ' || g || E'\nEntrega programada.'
    FROM generate_series(1, 1000) g;
  INSERT INTO zorva_fis.cte_documento (id_cte_documento, id_cte, modelo, serie, numero,
    data_emissao, valor_total, nfe_chave_acesso)
  SELECT 80000000 + g * 10 + k, 8000000 + g, 55, '1', (g * 10 + k)::text, DATE '2026-12-16',
         10000 + k, '52261223456789000195550010000' || lpad((g * 10 + k)::text, 5, '0') ||
           '10000' || lpad((g * 10 + k)::text, 5, '0')
    FROM generate_series(1, 1000) g, generate_series(1, 2) k;
  INSERT INTO zorva_fis.cte_servico_componente (id_cte_servico_componente, id_cte,
    id_cte_componente_transporte, valor)
  SELECT 80000000 + g * 10 + k, 8000000 + g, k, 500 + k
    FROM generate_series(1, 1000) g, generate_series(1, 2) k;
  INSERT INTO zorva_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida, quantidade)
  SELECT 8000000 + g, 8000000 + g, '01', 'PESO', 32000 + g FROM generate_series(1, 1000) g;
  INSERT INTO zorva_fis.cte_veiculo (id_cte_veiculo, id_cte, placa, capacidade_kg,
    tipo_propriedade_veiculo, tipo_rodado, uf)
  SELECT 80000000 + g * 10 + k, 8000000 + g, 'GOX' || lpad(k::text, 4, '0'), '45000', 'P',
         CASE WHEN k = 1 THEN '03' ELSE '00' END, 'GO'
    FROM generate_series(1, 1000) g, generate_series(1, 2) k;
  INSERT INTO zorva_fis.cte_motorista (id_cte_motorista, id_cte, nome, cpf)
  SELECT 8000000 + g, 8000000 + g, 'Motorista ' || g, '12345678909' FROM generate_series(1, 1000) g;
)sql";

data::Session* g_sessao = nullptr;
PGconn* g_cru = nullptr;

struct LogMudo : edocs::LogProgresso {
  void exibirLog(const QString&, edocs::CorLog) override {}
  void limparLog() override {}
};

// The statements the text reads, prepared on raw libpq, each run for one CT-e; and, as
// the reader keeps each CT-e's text on its row, the values read stored there as one text
// (the same statement, about as many bytes).
class LeituraCrua {
 public:
  explicit LeituraCrua(PGconn* c) : c_(c) {
    using namespace cte;
    const QString instrucoes[] = {instrucaoTagsCTe(),
                                  instrucaoTagsCTeInfNFe(),
                                  instrucaoTagsCTeInfOutros(),
                                  instrucaoTagsCTeCompPrest(),
                                  instrucaoTagsCTeCarga(),
                                  instrucaoTagsCTeSeguro(),
                                  instrucaoCTeDocAnteriorEmissor(),
                                  instrucaoCteDocAnterior(),
                                  instrucaoTagsCTeDocMultimodal(),
                                  instrucaoTagsCTeComplemento(),
                                  instrucaoTagsCTeValePedagio(),
                                  instrucaoTagsCTeVeiculos(),
                                  instrucaoTagsCTeMotoristas(),
                                  instrucaoEnvEmail()};
    for (const QString& sql : instrucoes) {
      const data::ParsedSql p = data::parseSql(sql);
      Preparada st{"cte_" + std::to_string(preparadas_.size()), p.names};
      PGresult* r = PQprepare(c_, st.nome.c_str(), p.sql.toUtf8().constData(), 0, nullptr);
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "cte_tx2_bench: prepare: %s\n", PQresultErrorMessage(r));
        std::exit(1);
      }
      PQclear(r);
      preparadas_.push_back(std::move(st));
    }
    PGresult* r = PQprepare(c_, "cte_grava", kGrava, 2, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) falha(PQresultErrorMessage(r));
    PQclear(r);
  }

  // Each statement executed in turn, its answer awaited before the next is sent; then
  // the text stored, awaited too.
  qint64 cte(int id) {
    const std::string valor = std::to_string(id);
    qint64 n = 0;
    std::string texto;
    for (const Preparada& st : preparadas_) {
      const std::vector<const char*> valores = valoresDe(st, valor);
      n += lida(PQexecPrepared(c_, st.nome.c_str(), int(valores.size()), valores.data(), nullptr,
                               nullptr, 0),
                texto);
    }
    const char* const grava[] = {texto.c_str(), valor.c_str()};
    PGresult* r = PQexecPrepared(c_, "cte_grava", 2, grava, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) falha(PQresultErrorMessage(r));
    PQclear(r);
    return n;
  }

  // The same statements of `quantos` CT-e from `primeiro` in pipeline mode: those of
  // `porLote` CT-e sent together, ended by one sync, then their answers read in turn, the
  // next batch sent once they are. The texts of a batch are stored ahead of the next
  // batch's statements, in its pipeline (the last ones in one of their own).
  qint64 emPipeline(int primeiro, int quantos, int porLote) {
    if (!PQenterPipelineMode(c_)) falha(PQerrorMessage(c_));
    qint64 n = 0;
    std::vector<std::pair<std::string, std::string>> aGravar;  // id, text
    auto enviaGravacoes = [&] {
      for (const auto& [id, texto] : aGravar) {
        const char* const grava[] = {texto.c_str(), id.c_str()};
        if (!PQsendQueryPrepared(c_, "cte_grava", 2, grava, nullptr, nullptr, 0))
          falha(PQerrorMessage(c_));
      }
    };
    auto leGravacoes = [&] {
      for (size_t k = 0; k < aGravar.size(); ++k) {
        PGresult* r = PQgetResult(c_);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) falha(PQresultErrorMessage(r));
        PQclear(r);
        PQclear(PQgetResult(c_));
      }
      aGravar.clear();
    };
    for (int lote = primeiro; lote < primeiro + quantos; lote += porLote) {
      const int fim = std::min(primeiro + quantos, lote + porLote);
      enviaGravacoes();
      for (int id = lote; id < fim; ++id) {
        const std::string valor = std::to_string(id);
        for (const Preparada& st : preparadas_) {
          const std::vector<const char*> valores = valoresDe(st, valor);
          if (!PQsendQueryPrepared(c_, st.nome.c_str(), int(valores.size()), valores.data(),
                                   nullptr, nullptr, 0))
            falha(PQerrorMessage(c_));
        }
      }
      if (!PQpipelineSync(c_)) falha(PQerrorMessage(c_));
      leGravacoes();
      for (int id = lote; id < fim; ++id) {
        std::string texto;
        for (size_t k = 0; k < preparadas_.size(); ++k) {
          n += lida(PQgetResult(c_), texto);
          PQclear(PQgetResult(c_));  // the NULL that ends the statement's results
        }
        aGravar.emplace_back(std::to_string(id), std::move(texto));
      }
      sincronizado();
    }
    enviaGravacoes();
    if (!PQpipelineSync(c_)) falha(PQerrorMessage(c_));
    leGravacoes();
    sincronizado();
    if (!PQexitPipelineMode(c_)) falha(PQerrorMessage(c_));
    return n;
  }

 private:
  struct Preparada {
    std::string nome;
    QStringList parametros;
  };

  static std::vector<const char*> valoresDe(const Preparada& st, const std::string& id) {
    std::vector<const char*> valores;
    for (const QString& p : st.parametros)
      valores.push_back(p.compare(QLatin1String("id_cte"), Qt::CaseInsensitive) == 0 ? id.c_str()
                                                                                     : "");
    return valores;
  }

  [[noreturn]] static void falha(const char* por) {
    std::fprintf(stderr, "cte_tx2_bench: %s\n", por);
    std::exit(1);
  }

  void sincronizado() {
    PGresult* sync = PQgetResult(c_);
    if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC) falha("no sync at the end of a batch");
    PQclear(sync);
  }

  // Every value of the answer read as text, and appended to `texto` as a line.
  static qint64 lida(PGresult* r, std::string& texto) {
    if (PQresultStatus(r) != PGRES_TUPLES_OK) falha(PQresultErrorMessage(r));
    qint64 n = 0;
    for (int l = 0; l < PQntuples(r); ++l)
      for (int k = 0; k < PQnfields(r); ++k)
        if (!PQgetisnull(r, l, k)) {
          const char* v = PQgetvalue(r, l, k);
          n += QString::fromUtf8(v).size();
          texto.append(PQfname(r, k)).append(1, '=').append(v).append("\r\n");
        }
    PQclear(r);
    return n;
  }

  static constexpr const char* kGrava =
      "UPDATE zorva_fis.cte SET arquivo_tx2 = $1 WHERE id_cte = $2";

  PGconn* c_;
  std::vector<Preparada> preparadas_;
};

// The texts of every CT-e of the bench, through the reader (each stored on its row).
double textos(cte::LeitorTx2CTe& leitor) {
  LogMudo log;
  const cte::ContextoTx2CTe contexto{QString(), QStringLiteral("|")};
  qint64 linhas = 0;
  const double t = bench::secondsOf([&] {
    for (int id = kPrimeiro; id < kPrimeiro + kCTe; ++id) {
      cte::TCTe c;
      c.id_cte = id;
      leitor.gerarTX2CTe(c, contexto, log);
      linhas += c.CTe.size();
    }
  });
  if (linhas == 0) bench::failure("cte_tx2_build", "no text built");
  return t;
}

double leituraCrua(LeituraCrua& leitura) {
  qint64 n = 0;
  const double t = bench::secondsOf([&] {
    for (int id = kPrimeiro; id < kPrimeiro + kCTe; ++id) n += leitura.cte(id);
  });
  if (n == 0) bench::failure("cte_tx2_build", "nothing read");
  return t;
}

double leituraEmPipeline(LeituraCrua& leitura, int porLote) {
  qint64 n = 0;
  const double t = bench::secondsOf([&] { n = leitura.emPipeline(kPrimeiro, kCTe, porLote); });
  if (n == 0) bench::failure("cte_tx2_build_vs_pipeline", "nothing read");
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string db = "zorva_ctebench_" + std::to_string(::getpid());
  PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    std::fprintf(stderr, "cte_tx2_bench: no cluster: %s", PQerrorMessage(admin));
    return 1;
  }
  if (!run(admin,
           "CREATE DATABASE " + db + " TEMPLATE " + env("ZORVA_TEMPLATE_DB", "zorva_template")))
    return 1;
  int rc = 1;
  PGconn* setup = PQconnectdb(conninfo(db).c_str());
  const bool carregado =
      PQstatus(setup) == CONNECTION_OK && run(setup, kDados) && run(setup, "VACUUM ANALYZE");
  PQfinish(setup);
  if (carregado) {
    data::Session sessao;
    sessao.open(QString::fromStdString(conninfo(db)));
    g_sessao = &sessao;
    {
      cte::LeitorTx2CTe leitor(sessao);
      LogMudo log;
      cte::TCTe t;
      t.id_cte = kPrimeiro;
      leitor.gerarTX2CTe(t, {QString(), QStringLiteral("|")}, log);
      std::printf("cte_tx2_build: %d CT-e, %lld lines for the first\n", kCTe,
                  static_cast<long long>(t.CTe.size()));
    }
    std::fflush(stdout);
    g_cru = PQconnectdb(conninfo(db).c_str());
    if (PQstatus(g_cru) != CONNECTION_OK) {
      std::fprintf(stderr, "cte_tx2_bench: %s", PQerrorMessage(g_cru));
      return 1;
    }
    {
      cte::LeitorTx2CTe leitor(*g_sessao);
      LeituraCrua leitura(g_cru);
      // one round of each before the timing: statements prepared, caches warm
      textos(leitor);
      leituraCrua(leitura);
      leituraEmPipeline(leitura, kCTePorLote);
      leituraEmPipeline(leitura, 1);
      const bench::Turns t = bench::inTurns(
          kRodadas, {[&] { return textos(leitor); }, [&] { return leituraCrua(leitura); },
                     [&] { return leituraEmPipeline(leitura, kCTePorLote); },
                     [&] { return leituraEmPipeline(leitura, 1); }});
      bench::printRatio("cte_tx2_build", t[0], t[1]);
      bench::printRatio("cte_tx2_build_vs_pipeline", t[0], t[2]);
      bench::printRatio("cte_tx2_build_vs_pipeline_per_cte", t[0], t[3]);
    }
    PQfinish(g_cru);
    sessao.close();
    rc = 0;
  }
  run(admin, "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  PQfinish(admin);
  return rc;
}
