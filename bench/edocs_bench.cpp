// The emission manager's client against plain libcurl, both to the fake manager on
// loopback. Prints for scripts/bench, decided on the wall-time medians:
//   manager_roundtrip  a batch consultation (50 authorised lines with their XML)
//                      through the client, answer decoded / the same request, with
//                      the same headers, on a reused libcurl handle, its body read
//                      as UTF-8 (the same text the client hands back)

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QString>
#include <cstdio>
#include <string>

#include "bench/BenchReport.h"
#include "tests/support/FakeManager.h"
#include "edocs/manager/ManagerEdoc.h"

namespace {

constexpr int kLote = 4242;
fake::FakeManager* g_fake = nullptr;

std::string respostaDoLote() {
  std::string corpo;
  for (int i = 0; i < 50; ++i) {
    char chave[64];
    std::snprintf(chave, sizeof chave, "352401123456780001905500100%08d1%08d", 100 + i, 100 + i);
    std::string l = fake::respostas::autorizada(chave, std::to_string(100 + i));
    // A processed XML of a few kilobytes, as the manager returns it.
    const std::string itens(3000, 'x');
    l.insert(l.find("</NFe>"), "<det>" + itens + "</det>");
    corpo += l + "\r\n";
  }
  return corpo;
}

edocs::ParametrosManager parametros() {
  edocs::ParametrosManager p;
  p.host = QStringLiteral("127.0.0.1");
  p.porta = g_fake->porta();
  p.grupo = QStringLiteral("GRUPO1");
  p.usuario = QStringLiteral("admin");
  p.senha = QStringLiteral("senha");
  p.delimitador = QStringLiteral("|");
  p.cnpj = QStringLiteral("12345678000190");
  return p;
}

void BM_ConsultaCliente(benchmark::State& state) {
  edocs::ManagerEdoc m(edocs::ConexaoManager::aPartirDe(parametros()), {10000, 60000});
  for (auto _ : state) {
    const QString r = m.consultaLote(kLote);
    benchmark::DoNotOptimize(r.size());
  }
}

size_t guardar(char* d, size_t s, size_t n, void* alvo) {
  static_cast<std::string*>(alvo)->append(d, s * n);
  return s * n;
}

void BM_ConsultaCurl(benchmark::State& state) {
  const std::string url =
      "http://127.0.0.1:" + std::to_string(g_fake->porta()) +
      "/ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
      "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro="
      "lote=" +
      std::to_string(kLote);
  CURL* c = curl_easy_init();
  curl_slist* h = nullptr;
  h = curl_slist_append(
      h, "Cookie: ManagerAPIWeb=cnpj=12345678000190&grupo=GRUPO1&usuario=admin&senha=senha;");
  h = curl_slist_append(h, "Accept: */*");
  h = curl_slist_append(h, "Content-Language: pt-br");
  std::string corpo;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, guardar);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    corpo.clear();
    if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("curl failed");
    const QString r = QString::fromUtf8(corpo.data(), qsizetype(corpo.size()));
    benchmark::DoNotOptimize(r.size());
  }
  curl_slist_free_all(h);
  curl_easy_cleanup(c);
}

BENCHMARK(BM_ConsultaCliente)->Unit(benchmark::kMicrosecond)->Apply(bench::repeatedTimes<7>);
BENCHMARK(BM_ConsultaCurl)->Unit(benchmark::kMicrosecond)->Apply(bench::repeatedTimes<7>);

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  fake::FakeManager fake;
  g_fake = &fake;
  const std::string corpo = respostaDoLote();
  fake.quando("GET", "/ManagerAPIWeb/nfe/consulta", {200, "text/plain; charset=utf-8", corpo});
  benchmark::Initialize(&argc, argv);
  bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::printRatio("manager_roundtrip", reporter, "BM_ConsultaCliente", "BM_ConsultaCurl");
  g_fake = nullptr;
  return bench::exitStatus(0);
}
