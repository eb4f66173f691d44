// The emission manager's client against plain libcurl, both to the fake manager on
// loopback, the two sides in turns (40 consultations a round on each). Prints for
// scripts/bench, decided on the wall-time medians:
//   manager_roundtrip  a batch consultation (50 authorised lines with their XML)
//                      through the client, answer decoded / the same request, with
//                      the same headers, on a reused libcurl handle, its body read
//                      as UTF-8 (the same text the client hands back)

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

// One consultation through the client, its answer decoded.
class PeloCliente {
 public:
  PeloCliente() : m_(edocs::ConexaoManager::aPartirDe(parametros()), {10000, 60000}) {}
  void operator()() {
    const QString r = m_.consultaLote(kLote);
    if (r.isEmpty()) bench::failure("manager_roundtrip", "the client read no answer");
    volatile qsizetype n = r.size();
    (void)n;
  }

 private:
  edocs::ManagerEdoc m_;
};

size_t guardar(char* d, size_t s, size_t n, void* alvo) {
  static_cast<std::string*>(alvo)->append(d, s * n);
  return s * n;
}

// The same request on a reused libcurl handle, its body read as UTF-8.
class PeloCurl {
 public:
  PeloCurl()
      : url_("http://127.0.0.1:" + std::to_string(g_fake->porta()) +
             "/ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,"
             "email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao="
             "TspdNFe&Filtro=lote=" +
             std::to_string(kLote)),
        c_(curl_easy_init()) {
    h_ = curl_slist_append(
        h_, "Cookie: ManagerAPIWeb=cnpj=12345678000190&grupo=GRUPO1&usuario=admin&senha=senha;");
    h_ = curl_slist_append(h_, "Accept: */*");
    h_ = curl_slist_append(h_, "Content-Language: pt-br");
    curl_easy_setopt(c_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c_, CURLOPT_HTTPHEADER, h_);
    curl_easy_setopt(c_, CURLOPT_WRITEFUNCTION, guardar);
    curl_easy_setopt(c_, CURLOPT_WRITEDATA, &corpo_);
    curl_easy_setopt(c_, CURLOPT_NOSIGNAL, 1L);
  }
  ~PeloCurl() {
    curl_slist_free_all(h_);
    curl_easy_cleanup(c_);
  }
  PeloCurl(const PeloCurl&) = delete;
  PeloCurl& operator=(const PeloCurl&) = delete;
  void operator()() {
    corpo_.clear();
    if (curl_easy_perform(c_) != CURLE_OK) bench::failure("manager_roundtrip", "curl failed");
    const QString r = QString::fromUtf8(corpo_.data(), qsizetype(corpo_.size()));
    volatile qsizetype n = r.size();
    (void)n;
  }

 private:
  std::string url_;
  CURL* c_;
  curl_slist* h_ = nullptr;
  std::string corpo_;
};

constexpr int kRodadas = 15;
constexpr int kPorRodada = 40;  // consultations timed together in a round, on each side

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  fake::FakeManager fake;
  g_fake = &fake;
  const std::string corpo = respostaDoLote();
  fake.quando("GET", "/ManagerAPIWeb/nfe/consulta", {200, "text/plain; charset=utf-8", corpo});
  {
    PeloCliente cliente;
    PeloCurl curl;
    cliente();  // the connections made before anything is timed
    curl();
    const bench::Turns t = bench::inTurns(kRodadas, {bench::perRun(kPorRodada, [&] { cliente(); }),
                                                     bench::perRun(kPorRodada, [&] { curl(); })});
    bench::printRatio("manager_roundtrip", t[0], t[1]);
  }
  g_fake = nullptr;
  return bench::exitStatus(0);
}
