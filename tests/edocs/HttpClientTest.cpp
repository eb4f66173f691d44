// The HTTP client's answers decoded by their charset.

#include <gtest/gtest.h>

#include "FakeManager.h"
#include "net/Charset.h"
#include "net/HttpClient.h"

TEST(HttpClient, DecodesTheAnswerByItsCharset) {
  struct Caso {
    const char* tipo;
    std::string corpo;
    QString texto;
  };
  const Caso casos[] = {
      {"text/plain; charset=utf-8", "Homologa\xc3\xa7\xc3\xa3o", QStringLiteral("Homologação")},
      {"text/plain; charset=ISO-8859-1", "Homologa\xe7\xe3o", QStringLiteral("Homologação")},
      {"text/plain;charset=\"iso-8859-1\"", "[Estat\xedstica]", QStringLiteral("[Estatística]")},
      {"text/plain; charset=windows-1252", "\x80 \x93ok\x94", QStringLiteral("€ “ok”")},
      {"text/html; charset=UTF-8", "\xe2\x82\xac", QStringLiteral("€")},
      {"text/plain", "Homologa\xc3\xa7\xc3\xa3o", QStringLiteral("Homologação")},
      {"text/plain", "Homologa\xe7\xe3o \x80", QStringLiteral("Homologação €")},
      {"text/plain; charset=x-unknown", "Estat\xedstica", QStringLiteral("Estatística")},
  };
  fake::FakeManager f;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    f.responder([&](const fake::Requisicao&) { return fake::Resposta{200, c.tipo, c.corpo}; });
    net::HttpClient http({2000, 5000});
    const net::HttpResponse r =
        http.perform({"GET", "http://127.0.0.1:" + QByteArray::number(f.porta()) + "/x", {}, {}});
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.text(), c.texto);
  }
}

TEST(HttpClient, KeepsTheStatusApartFromTheBody) {
  fake::FakeManager f;
  f.quando("GET", "/", {404, "text/html", "<html>not here</html>"});
  net::HttpClient http({2000, 5000});
  const net::HttpResponse r =
      http.perform({"GET", "http://127.0.0.1:" + QByteArray::number(f.porta()) + "/a?b=1", {}, {}});
  EXPECT_TRUE(r.transportOk());
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, QByteArray("<html>not here</html>"));
}

TEST(HttpClient, TimeoutsComeFromTheEnvironmentWithDefaults) {
  struct Caso {
    const char* conectar;
    const char* total;
    int conectarMs, totalMs;
  };
  const Caso casos[] = {
      {nullptr, nullptr, 10000, 60000},
      {"2.5", "30", 2500, 30000},
      {"abc", "-1", 10000, 60000},
      {"0", "0.0001", 10000, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message()
                 << (c.conectar ? c.conectar : "-") << " " << (c.total ? c.total : "-"));
    if (c.conectar)
      qputenv("ZORVA_TESTE_CONNECT_TIMEOUT", c.conectar);
    else
      qunsetenv("ZORVA_TESTE_CONNECT_TIMEOUT");
    if (c.total)
      qputenv("ZORVA_TESTE_TIMEOUT", c.total);
    else
      qunsetenv("ZORVA_TESTE_TIMEOUT");
    const net::Timeouts t = net::Timeouts::fromEnvironment("ZORVA_TESTE", {10000, 60000});
    EXPECT_EQ(t.connectMs, c.conectarMs);
    EXPECT_EQ(t.totalMs, c.totalMs);
  }
  qunsetenv("ZORVA_TESTE_CONNECT_TIMEOUT");
  qunsetenv("ZORVA_TESTE_TIMEOUT");
}
