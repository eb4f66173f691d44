// The HTTP client's answers decoded by their charset.

#include <gtest/gtest.h>

#include "tests/support/FakeManager.h"
#include "platform/net/Charset.h"
#include "platform/net/HttpClient.h"

// Runs net::HttpClient against a FakeManager listening on the loopback and checks what reaches
// HttpResponse: decoded text, status, body and kind of transport error. A request test first tells
// the fake what to answer, then performs a GET on the port the fake reports. Limits and the
// waiting callback travel in the HttpRequest, so they hold for that request and not for the
// client. The timeout test sends nothing and works on environment variables, which the whole
// process shares and which it therefore removes at the end.
TEST(HttpClient, DecodesTheAnswerByItsCharset) {
  struct Caso {
    const char* tipo;
    std::string corpo;
    QString texto;
  };
  // The same word comes as two bytes per accented letter in UTF-8 and as one in ISO-8859-1.
  // Without a charset, valid UTF-8 is read as UTF-8 and other bytes as windows-1252, which is why
  // \x80 gives the euro sign. An unknown charset must still yield readable text, and a quoted
  // charset name counts like a bare one.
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
    // The answer keeps a reference to the case. casos is declared before the fake and so outlives
    // it.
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
  // The answer set for "/" also serves "/a?b=1", so the path works as a prefix.
  f.quando("GET", "/", {404, "text/html", "<html>not here</html>"});
  net::HttpClient http({2000, 5000});
  const net::HttpResponse r =
      http.perform({"GET", "http://127.0.0.1:" + QByteArray::number(f.porta()) + "/a?b=1", {}, {}});
  // A 404 is a completed transfer: transportOk() holds while ok() does not, and the body of the
  // error page is kept for the caller.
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
  // The variables hold seconds and the result milliseconds, so "2.5" gives 2500. Text, negative
  // values and zero fall back to the default. 0.0001 s is a tenth of a millisecond and becomes 1,
  // not 0.
  const Caso casos[] = {
      {nullptr, nullptr, 10000, 60000},
      {"2.5", "30", 2500, 30000},
      {"abc", "-1", 10000, 60000},
      {"0", "0.0001", 10000, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message()
                 << (c.conectar ? c.conectar : "-") << " " << (c.total ? c.total : "-"));
    // An absent value must be unset explicitly, or the case would inherit what an earlier one left
    // in the environment.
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

// An answer past the request's limit is refused, whether its length is announced or it
// comes in chunks, and it is never held whole: the transfer stops near the limit.
TEST(HttpClient, RefusesAnAnswerPastItsLimit) {
  struct Caso {
    const char* nome;
    std::size_t repeticoes;
    bool semTamanho;
    bool aceito;
  };
  // The fake repeats this piece, so 8192 x 64 KiB makes 512 MiB without the test ever building
  // such a string.
  const std::string pedaco(64 * 1024, 'x');
  const qint64 limite = 1024 * 1024;  // 16 pieces
  const Caso casos[] = {
      {"512 MiB anunciados", 8192, false, false},  {"512 MiB em pedaços", 8192, true, false},
      {"um byte além do limite", 0, false, false}, {"no limite", 16, false, true},
      {"no limite em pedaços", 16, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new fake for each case starts the count of sent bytes afresh.
    fake::FakeManager f;
    fake::Resposta r{200, "text/plain", pedaco};
    r.repeticoes = c.repeticoes;
    r.semTamanho = c.semTamanho;
    // Whole pieces cannot make one byte more than the limit, so this case sends a single body of
    // 1048577 bytes.
    if (c.repeticoes == 0) r.corpo = std::string(std::size_t(limite) + 1, 'y');
    f.quando("GET", "/", r);
    net::HttpClient http({2000, 20000});
    net::HttpRequest pedido{
        "GET", "http://127.0.0.1:" + QByteArray::number(f.porta()) + "/x", {}, {}};
    pedido.maxBodyBytes = limite;
    const net::HttpResponse resposta = http.perform(pedido);
    if (c.aceito) {
      ASSERT_TRUE(resposta.ok()) << resposta.errorText.toStdString();
      // The limit is inclusive: 16 x 64 KiB is exactly 1048576 bytes and is accepted whole.
      EXPECT_EQ(resposta.body.size(), limite);
      continue;
    }
    EXPECT_EQ(resposta.error, net::TransportError::TooLarge) << resposta.errorText.toStdString();
    // The part already received is not handed over, so a caller cannot mistake it for a complete
    // answer.
    EXPECT_TRUE(resposta.body.isEmpty());
    EXPECT_TRUE(resposta.errorText.contains("limite de 1048576 bytes"))
        << resposta.errorText.toStdString();
    // Far from the whole answer went out before the client stopped reading.
    EXPECT_LT(f.bytesRepetidosEnviados(), std::size_t(64) * 1024 * 1024);
  }
}

// The wait for a silent peer is handed to the caller in short steps; giving up ends the
// request at once, and the client serves the next request normally.
TEST(HttpClient, TheCallerMayGiveUpWaiting) {
  fake::FakeManager f;
  f.quando("GET", "/lento", {200, "text/plain", "tarde", 30000});
  f.quando("GET", "/", {200, "text/plain", "ok"});
  net::HttpClient http({2000, 60000});
  const QByteArray base = "http://127.0.0.1:" + QByteArray::number(f.porta());
  int chamadas = 0, ultimo = -1;
  bool crescente = true;
  net::HttpRequest pedido{"GET", base + "/lento", {}, {}};
  // Returns true three times and false on the fourth call, so a count of exactly 4 also shows that
  // nobody asks again after the refusal. ultimo starts at -1 to let a first elapsed time of 0
  // pass, and equal times are allowed.
  pedido.keepWaiting = [&](int decorrido) {
    crescente = crescente && decorrido >= ultimo;
    ultimo = decorrido;
    return ++chamadas < 4;
  };
  const net::HttpResponse r = http.perform(pedido);
  EXPECT_EQ(r.error, net::TransportError::Cancelled) << r.errorText.toStdString();
  EXPECT_EQ(chamadas, 4);
  EXPECT_TRUE(crescente);
  EXPECT_TRUE(r.body.isEmpty());

  // An exception of the wait gives up as well.
  pedido.keepWaiting = [](int) -> bool { throw std::runtime_error("x"); };
  EXPECT_EQ(http.perform(pedido).error, net::TransportError::Cancelled);

  // Uses the same client after two abandoned requests: nothing of the slow answer may turn up in
  // this one.
  const net::HttpResponse depois = http.perform({"GET", base + "/a", {}, {}});
  ASSERT_TRUE(depois.ok()) << depois.errorText.toStdString();
  EXPECT_EQ(depois.body, QByteArray("ok"));
}
