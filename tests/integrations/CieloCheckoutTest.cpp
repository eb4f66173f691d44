// The card-payment checkout: its connection and JSON exchange, the token, the payment
// links and the payments, captures and voids of an order, against PostgreSQL and a fake
// checkout on loopback.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integrations/hooks/CheckoutCartaoCielo.h"
#include "integrations/rules/checkout/CieloCheckout.h"
#include "integrations/rules/checkout/ConexaoCheckout.h"
#include "integrations/rules/registro/RegistroIntegracao.h"
#include "tests/integrations/CenarioIntegracao.h"

// PrintTo has to sit in the namespace of QString for GoogleTest to find it by argument-dependent
// lookup; the two macros open and close that namespace when Qt was built inside one and expand to
// nothing otherwise.
QT_BEGIN_NAMESPACE
// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace checkout;
using ojson = nlohmann::ordered_json;

namespace {

// The fixture's present moment, in local time. The stored token is valid until 12:00 that day, so
// at 09:00 the tests send tok-antigo without a token exchange, and a fifteen-day validity counted
// from here ends on 2026-03-25 at 09:00.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(9, 0, 0));

// Adds to the shared scenario a checkout API numbered 70 and two orders: 9100, which the
// operations accept, and 9101, which they refuse for its charge species. A test usually puts order
// 9100 into a state with pedido(), tells the fake what to answer, runs one operation and then
// reads the requests, the order, its history and the log.
class Checkout : public cenario::Integracao {
 protected:
  void SetUp() override {
    cenario::Integracao::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked again
    // here; going on would dereference a null db.
    if (IsSkipped()) return;
    // The hand-over parameters the own connections are built from.
    sessao.drop();
    // The parameters name this test's database, so what the client writes through its own
    // connection can be read back through db. The session lets go of the adopted connection before
    // they are set and takes it back afterwards.
    sessao.setParams({QStringLiteral("SERVER NAME=") + db->name(), QStringLiteral("USER NAME="),
                      QStringLiteral("PASSWORD=")});
    sessao.adopt(db->conn());
    relogio.set(kAgora);
    // The stored URL ends in a slash and the resource paths start without one, so joining the base
    // with "links" gives /checkout/links.
    db->exec(
        QStringLiteral(
            "INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha,"
            " token, validade_token) VALUES (70, 'CIELO CHECKOUT', '%1/', 'cliente',"
            " 'segredo-cliente-xyz', 'tok-antigo', '2026-03-10 12:00:00')")
            .arg(QString::fromStdString(fake.endereco("/checkout"))));
    // Each entry is a resource name and its path, the path going into the stored_procedure column.
    // Several names share one path, and the HTTP verb and the suffix tell those operations apart.
    // The id is filled in first because arg() replaces the lowest marker left, which leaves %2 and
    // %3 for the pair.
    int id = 700;
    for (const char* r :
         {"Token=oauth/token", "CriarLinkPagamento=links", "AtualizarLinkPagamento=links",
          "ConsultarLinkPagamento=links", "ExcluirLinkPagamento=links",
          "ConsultarPagamentoIDLink=links", "ConsultarPagamentoCheckoutOrderNumber=orders",
          "CapturarTransacao=orders", "CancelarTransacao=orders"}) {
      const QStringList p = QString::fromLatin1(r).split(u'=');
      db->exec(
          QStringLiteral(
              "INSERT INTO zorva_mat.integracao_recurso (id_integracao_recurso,"
              " id_integracao_api, nome_recurso, stored_procedure) VALUES (%1, 70, '%2', '%3')")
              .arg(id++)
              .arg(p[0], p[1]));
    }
    // Species 92 has tipo_integracao_api 2 instead of 1, which is what gets order 9101 refused.
    // The product description has 33 characters, more than the 20 that reach the link body, so the
    // cut shows in the expected text.
    db->exec(QStringLiteral(
        "INSERT INTO zorva_fin.especie_cobranca (id_especie_cobranca, descricao, "
        "tipo_integracao_api,"
        " id_integracao_api, prec_acresc_pre_autorizado) VALUES (91, 'CARTAO CHECKOUT', 1, 70, 10),"
        " (92, 'CARTAO OUTRO', 2, 70, NULL);"
        "INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao,"
        " codigo_unidade_medida) VALUES (99101, 'P99101', 'PICANHA BOVINA RESFRIADA EMBALADA', "
        "'KG');"
        "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao,"
        " id_especie_cobranca, data_emissao) VALUES (9100, 123, 1, 'A', 91, DATE '2026-03-10'),"
        " (9101, 124, 1, 'A', 92, DATE '2026-03-10');"
        "INSERT INTO zorva_ven.item_pedido (sequencial_pedido, sequencial_produto, quantidade,"
        " valor_unitario) VALUES (9100, 99101, 1.5, 60.6060)"));
  }
  // The order's link and card situation, and the amount last sent (a history row).
  void pedido(const QString& link, const QString& ordem, const QString& cartao,
              const QString& enviado, const QString& nota = {}) {
    // Every call overwrites all three columns, and an empty argument becomes NULL rather than an
    // empty string, so a call with {} also clears what an earlier one had set.
    db->exec(QStringLiteral("UPDATE zorva_ven.pedido SET id_link = %1, order_number_link = %2,"
                            " cartao_situacao = %3 WHERE sequencial_pedido = 9100")
                 .arg(link.isEmpty() ? QStringLiteral("NULL") : u'\'' + link + u'\'',
                      ordem.isEmpty() ? QStringLiteral("NULL") : u'\'' + ordem + u'\'',
                      cartao.isEmpty() ? QStringLiteral("NULL") : u'\'' + cartao + u'\''));
    // The row is a pre-authorisation still in force. Its ten days count from the database server's
    // now(), not from the fixture's clock. Each call with an amount adds another row, which
    // matters to tests that compare historicos().
    if (!enviado.isEmpty())
      db->exec(
          QStringLiteral(
              "INSERT INTO zorva_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
              " sequencial_pedido, operacao, data, vigencia_autorizacao, valor, status)"
              " VALUES (nextval('zorva_ven.sq_historico_transacao_cartao'), 9100, 'A',"
              " now(), now() + interval '10 days', %1, 1)")
              .arg(enviado));
    // The invoice amount is stored as a receivable title linked to the order. The title's key is
    // fixed, so pass this argument at most once in a test.
    if (!nota.isEmpty())
      db->exec(QStringLiteral(
                   "INSERT INTO zorva_fin.titulo_receber (sequencial_titulo_receber,"
                   " codigo_empresa, numero_titulo, valor) VALUES (99100, 1, 'T-123', %1);"
                   "INSERT INTO zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber,"
                   " sequencial_pedido) VALUES (99100, 9100)")
                   .arg(nota));
  }
  QString linha(const QString& sql) { return db->scalar(sql); }
  // Reads the newest history row, the one with the highest id. concat_ws leaves NULLs out
  // altogether, so a missing value shortens the text instead of leaving an empty place; wrap a
  // column in coalesce where NULL is the expected value.
  QString historico(const QString& colunas) {
    return linha(
        QStringLiteral("SELECT concat_ws('|', %1) FROM zorva_ven.historico_transacao_cartao"
                       " WHERE sequencial_pedido = 9100 ORDER BY id_historico_transacao_cartao"
                       " DESC LIMIT 1")
            .arg(colunas));
  }
  int historicos() {
    return linha(QStringLiteral("SELECT count(*) FROM zorva_ven.historico_transacao_cartao"
                                " WHERE sequencial_pedido = 9100"))
        .toInt();
  }
  std::vector<fake::Requisicao> pedidosOperacao() {
    std::vector<fake::Requisicao> r;
    for (const auto& q : fake.requisicoes())
      if (q.alvo.find("/oauth/token") == std::string::npos) r.push_back(q);
    return r;
  }
  // Builds a new client on every call, so nothing one client remembers reaches the next. A test
  // that reads UltimaConsultaPagamento has to keep a single instance.
  TCieloCheckout cliente() { return TCieloCheckout(sessao, relogio, {2000, 2000}); }

  sys::FixedClock relogio;
};

}  // namespace

// ---- The connection --------------------------------------------------------------------

TEST_F(Checkout, RequestJsonOutcomes) {
  // The two flags matter for the empty 404: with verifica set and vigente false it counts as an
  // expired link and gives OK, and with both set it is an error. An empty body is accepted with
  // 204 but not with 200, and a bare 42 is refused although it is valid JSON. The garbage row
  // passes its length of 5 because the NUL would otherwise end the text; both control bytes are
  // quoted as question marks.
  const struct {
    const char* nome;
    fake::Resposta resposta;
    bool verifica, vigente;
    QString resultado;
    int status;
    const char* situacaoLog;
  } casos[] = {
      {"201 with content", fake::json("{\"id\":\"L1\"}", 201), false, true, "OK", 201,
       "Integração Concluida"},
      {"404 empty, expired", fake::json("", 404), true, false, "OK", 404,
       "Integração Pendente (Cliente)"},
      {"404 empty, in force", fake::json("", 404), true, true,
       integracoes::RetornaJsonErro("Erro ao executar "), 404, "Integração Pendente (Cliente)"},
      {"500 with a body", fake::json("falhou", 500), false, true,
       integracoes::RetornaJsonErro("Erro ao executar falhou"), 500,
       "Integração Pendente (Servidor)"},
      {"401", fake::json("{\"message\":\"token\"}", 401), false, true,
       integracoes::RetornaJsonErro("Erro ao executar {\"message\":\"token\"}"), 401,
       "Integração Pendente (Cliente)"},
      // A success status over what is no JSON is no success; the log quotes its start.
      {"200 html", fake::json("<html><body>Bem-vindo</body></html>"), false, true,
       integracoes::RetornaJsonErro("Erro ao executar: o checkout respondeu 200 sem um JSON "
                                    "(\"<html><body>Bem-vindo</body></html>\")"),
       200, "Integração Pendente (Servidor)"},
      {"200 empty", fake::json(""), false, true,
       integracoes::RetornaJsonErro(
           "Erro ao executar: o checkout respondeu 200 sem um JSON (\"\")"),
       200, "Integração Pendente (Servidor)"},
      {"200 garbage and NUL", fake::json(std::string("\x01{\0zz", 5)), false, true,
       integracoes::RetornaJsonErro("Erro ao executar: o checkout respondeu 200 sem um JSON "
                                    "(\"?{?zz\")"),
       200, "Integração Pendente (Servidor)"},
      {"200 truncated", fake::json("{\"id\":\"L1"), false, true,
       integracoes::RetornaJsonErro("Erro ao executar: o checkout respondeu 200 sem um JSON "
                                    "(\"{\"id\":\"L1\")"),
       200, "Integração Pendente (Servidor)"},
      {"200 bare number", fake::json("42"), false, true,
       integracoes::RetornaJsonErro("Erro ao executar: o checkout respondeu 200 sem um JSON "
                                    "(\"42\")"),
       200, "Integração Pendente (Servidor)"},
      {"204 empty", fake::json("", 204), false, true, "OK", 204, "Integração Concluida"},
  };
  // The fake's record and the log table are emptied on each round, since the checks below expect
  // exactly one request and read the log as a single row.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fake.limpar();
    fake.responder([&](const fake::Requisicao&) { return c.resposta; });
    db->exec(QStringLiteral("DELETE FROM zorva_mat.integracao_log"));
    TMerovantCheckoutConn m(&sessao, relogio, {2000, 2000});
    // Starts at 0, a value no row expects, so a call that failed to set the status would be
    // noticed.
    int status = 0;
    QString retorno;
    const QString r =
        m.RequestJson("70", "G", "links", "ConsultarPagamentoIDLink", "9100", "{}", "K1/payments",
                      status, retorno, "G", TAutenticacao::OAUTH2, c.verifica, c.vigente);
    EXPECT_EQ(r, c.resultado);
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(fake.requisicoes().size(), 1u);
    const fake::Requisicao q = fake.requisicoes()[0];
    EXPECT_EQ(q.metodo, "GET");
    EXPECT_EQ(q.alvo, "/checkout/links/K1/payments");
    EXPECT_EQ(q.cabecalho("Content-Length"), "2");  // the body "{}" goes with a GET too
    EXPECT_EQ(q.cabecalho("Authorization"), "Bearer tok-antigo");
    EXPECT_EQ(q.cabecalho("Content-Type"), "application/json");
    // The log names the operation by its kind, CONSULTA for "G", and files it under the order
    // number passed as the key.
    EXPECT_EQ(linha("SELECT situacao || '|' || identificador || '|' || chave FROM "
                    "zorva_mat.integracao_log"),
              QString::fromUtf8(c.situacaoLog) + QStringLiteral("|CONSULTA|9100"));
    // The log keeps the answer as it came, or the error object.
    EXPECT_EQ(linha("SELECT json_retorno FROM zorva_mat.integracao_log"),
              r == "OK" ? QString::fromStdString(c.resposta.corpo) : r);
    // Here the log holds the empty body the peer sent, while the caller receives a generated
    // document with status EXPIRED. Callers can therefore read an expired link the same way as a
    // real payment answer.
    if (QString::fromLatin1(c.nome) == QLatin1String("404 empty, expired")) {
      const ojson j = ojson::parse(retorno.toStdString());
      EXPECT_EQ(j["orders"][0]["payment"]["status"], "EXPIRED");
    }
  }
}

// Two failures without any answer from the peer. API 71 has no row, so there is no URL and the
// method itself sets the status to 500. In the time-out case no HTTP status ever arrives, so the 0
// set by the caller survives even though the error object carries the code 404.
TEST_F(Checkout, RequestJsonWithoutAddressOrPeer) {
  TMerovantCheckoutConn m(&sessao, relogio, {500, 500});
  int status = 0;
  QString retorno;
  EXPECT_EQ(m.RequestJson("71", "I", "links", "CriarLinkPagamento", "9100", "{}", {}, status,
                          retorno, "I", TAutenticacao::BASIC, false, true),
            integracoes::RetornaJsonErro("URL API não informado."));
  EXPECT_EQ(status, 500);

  // A peer that never answers: the time-out is the error, the status stays as it was.
  fake.quando("POST", "/", [] {
    // The delay of 1500 ms is well past the 500 ms given to the connection above, so the client
    // gives up before the fake answers.
    fake::Resposta r = fake::json("{}");
    r.atrasoMs = 1500;
    return r;
  }());
  status = 0;
  const QString r = m.RequestJson("70", "I", "links", "CriarLinkPagamento", "9100", "{}", {},
                                  status, retorno, "I", TAutenticacao::BASIC, false, true);
  EXPECT_TRUE(r.startsWith(
      QStringLiteral("{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"Erro ao executar ")))
      << r.toStdString();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fake.requisicoes()[0].cabecalho("Authorization").rfind("Basic ", 0), 0u);
  // Neither the password nor a token reaches the log.
  EXPECT_EQ(linhasLog("json_envio LIKE '%segredo%' OR json_retorno LIKE '%segredo%'"
                      " OR json_retorno LIKE '%tok-%' OR mensagem_retorno LIKE '%segredo%'"),
            0);
  EXPECT_EQ(linhasLog(), 1);
}

// A huge or endless answer, an HTML error page or a dropped connection is no success,
// and the huge ones are given up at the bound, never held whole.
TEST_F(Checkout, HostileAnswersAreNoSuccess) {
  // A block of 1024 opening brackets sent 17 * 1024 times makes 17 MiB, just over the 16 MiB bound
  // checked below. The second answer repeats the block 512 * 1024 times, which is 512 MiB, and has
  // semTamanho set.
  fake::Resposta enorme = fake::json(std::string(1024, '['));
  enorme.repeticoes = 17 * 1024;  // 17 MiB
  fake::Resposta semFim = enorme;
  semFim.repeticoes = 512 * 1024;
  semFim.semTamanho = true;
  fake::Resposta derrubada = fake::json("{}");
  derrubada.derrubar = true;
  const struct {
    const char* nome;
    fake::Resposta resposta;
  } casos[] = {
      {"huge", enorme},
      {"endless", semFim},
      {"html 500", {500, "text/html", "<html><body>Internal Server Error</body></html>"}},
      {"dropped", derrubada},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fake.limpar();
    fake.responder([&](const fake::Requisicao&) { return c.resposta; });
    TMerovantCheckoutConn m(&sessao, relogio, {2000, 5000});
    int status = 0;
    QString retorno;
    const QString r =
        m.RequestJson("70", "G", "links", "ConsultarPagamentoIDLink", "9100", "{}", "K1/payments",
                      status, retorno, "G", TAutenticacao::OAUTH2, false, true);
    EXPECT_TRUE(r.startsWith(QStringLiteral("{\"errorCode\""))) << r.left(200).toStdString();
    EXPECT_LE(retorno.size(), 16 * 1024 * 1024);
  }
  // Read to the end, the two large answers would come to 529 MiB. Staying under 64 MiB on the
  // sending side shows that the client broke off the transfer, rather than reading everything and
  // discarding it afterwards.
  EXPECT_LT(fake.bytesRepetidosEnviados(), std::size_t(64) << 20);
}

TEST_F(Checkout, ExpiredLinkAnswer) {
  TMerovantCheckoutConn m(&sessao, relogio, {});
  const ojson j = ojson::parse(m.RetornaLinkExpirado().toStdString());
  // ordered_json keeps the keys in the order of the text, so this checks the order in which they
  // were written; the plain json type would have sorted them.
  std::vector<std::string> chaves;
  for (auto it = j.begin(); it != j.end(); ++it) chaves.push_back(it.key());
  EXPECT_EQ(chaves, (std::vector<std::string>{"$id", "productId", "createdDate", "orders"}));
  const ojson& p = j["orders"][0]["payment"];
  EXPECT_EQ(j["orders"][0]["orderNumber"], "");
  // The 55 characters end inside the name createdDate, before the part that depends on the clock.
  // They fix the key order and show that price and numberOfPayments are written as strings, not
  // numbers.
  EXPECT_EQ(p.dump().substr(0, 55),
            "{\"$id\":\"3\",\"price\":\"0\",\"numberOfPayments\":\"1\",\"createdD");
  EXPECT_EQ(p["status"], "EXPIRED");
  // The instant in UTC, with milliseconds and the designator.
  EXPECT_EQ(j["createdDate"].get<std::string>(),
            kAgora.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString());
  // Reading the UTC text back has to give the same instant as the local clock, whatever the time
  // zone of the machine.
  EXPECT_EQ(LeDataIso(QString::fromStdString(j["createdDate"].get<std::string>())), kAgora);
}

// ---- Links and the token ---------------------------------------------------------------

TEST_F(Checkout, CreateLinkRenewsTheTokenAndRecordsTheLink) {
  fake::simularCheckout(fake);
  // At the very moment the validity ends the token already counts as expired, so the exchange has
  // to happen. The new validity, 13:00, is one hour after this clock.
  relogio.set(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));  // the token's validity exactly
  QString retorno;
  EXPECT_EQ(cliente().CriarLinkPagamento("9100", retorno), "OK");

  const auto todas = fake.requisicoes();
  // The order of the requests matters: the token is fetched first with Basic credentials, and the
  // link request then carries the new token as Bearer.
  ASSERT_EQ(todas.size(), 2u);
  EXPECT_EQ(todas[0].alvo, "/checkout/oauth/token");
  EXPECT_EQ(todas[0].cabecalho("Authorization").rfind("Basic ", 0), 0u);
  const std::string token = "Bearer tok-1";
  EXPECT_EQ(todas[1].cabecalho("Authorization"), token);
  EXPECT_EQ(todas[1].metodo, "POST");
  // In the body the price is in cents and the weight in grams, both as text: 100.00 becomes
  // "10000" and 1.5 kg becomes "1500".
  EXPECT_EQ(todas[1].alvo, "/checkout/links");
  // 1.5 kg at 60.606 is 90.91; with the species' 10 % surcharge 100.00.
  EXPECT_EQ(
      todas[1].corpo,
      "{\"Type\":\"Asset\",\"name\":\"Pedido (123)\",\"description\":\"PICANHA BOVINA RESFR"
      " - 1,500(KG) - R$ 90,91|\",\"showDescription\":\"true\",\"price\":\"10000\","
      "\"weight\":\"1500\",\"shipping\":{\"type\":\"Free\"},\"SoftDescriptor\":\"Pedido123\"}");
  EXPECT_EQ(linha("SELECT concat_ws('|', token, validade_token) FROM zorva_mat.integracao_api"
                  " WHERE id_integracao_api = 70"),
            "tok-1|2026-03-10 13:00:00");
  EXPECT_EQ(linha("SELECT concat_ws('|', id_link, url_link, situacao, cartao_situacao, "
                  "perc_pre_autorizacao)"
                  " FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "L2|https://checkout.exemplo/L2|E|P|10.0000");
  // The link's expiry is an instant in UTC but the column holds local time, so the expected value
  // is converted too and the test passes in any time zone.
  EXPECT_EQ(historico("operacao, status, valor, vigencia_autorizacao, link_preautorizacao"),
            QStringLiteral("A|1|100.00|%1|https://checkout.exemplo/L2")
                .arg(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC)
                         .toLocalTime()
                         .toString("yyyy-MM-dd HH:mm:ss")));
  // The token exchange is not logged; the link's is, without the token.
  EXPECT_EQ(linhasLog(), 1);
  EXPECT_EQ(linhasLog("json_envio LIKE '%tok-%' OR json_retorno LIKE '%tok-%'"), 0);

  // A valid token is not renewed; an update sends the body without showDescription.
  fake.limpar();
  EXPECT_EQ(cliente().AtualizarLinkPagamento("9100", retorno), "OK");
  ASSERT_EQ(fake.requisicoes().size(), 1u);
  EXPECT_EQ(fake.requisicoes()[0].metodo, "PUT");
  EXPECT_EQ(fake.requisicoes()[0].alvo, "/checkout/links/L2");
  EXPECT_EQ(fake.requisicoes()[0].corpo.find("showDescription"), std::string::npos);

  // Deleting clears the link and records the cancellation.
  EXPECT_EQ(cliente().ExcluirLinkPagamento("9100", retorno), "OK");
  EXPECT_EQ(fake.requisicoes().back().metodo, "DELETE");
  // Only the link and the card situation change on deletion; the order's own situacao stays at the
  // E that creating the link had set.
  EXPECT_EQ(linha("SELECT concat_ws('|', coalesce(id_link, '-'), situacao, cartao_situacao)"
                  " FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "-|E|C");
  EXPECT_EQ(historico("operacao, status, coalesce(valor::text, '-')"), "C|5|-");
}

TEST_F(Checkout, LinkWithoutExpiryIsGoodForFifteenDays) {
  // The order has a link but no history row, so the row read below can only come from the lookup.
  pedido("L9", {}, "P", {});
  fake.quando("GET", "/checkout/links/L9",
              fake::json("{\"id\":\"L9\",\"shortUrl\":\"https://c/L9\",\"price\":\"10000\"}"));
  QString retorno;
  EXPECT_EQ(cliente().ConsultarLinkPagamento("9100", retorno), "OK");
  // The answer names no expiry, so the validity is the clock's 2026-03-10 09:00 plus fifteen days.
  // The price of 10000 cents is stored as 100.00.
  EXPECT_EQ(historico("operacao, valor, vigencia_autorizacao"), "A|100.00|2026-03-25 09:00:00");
}

// Each refusal is decided from the database alone. The order of the steps matters, because order
// 9100 has neither link nor order number until pedido() gives it both halfway through.
TEST_F(Checkout, RefusalsBeforeAnyRequest) {
  const QString semLink = QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");
  QString r;
  TCieloCheckout c = cliente();
  EXPECT_EQ(c.CriarLinkPagamento("abc", r), "Pedido não foi encontrado, Verifique.");
  EXPECT_EQ(c.CapturarTransacao("9101", r),
            "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
  EXPECT_EQ(c.AtualizarLinkPagamento("9100", r), semLink);
  EXPECT_EQ(c.ConsultarLinkPagamento("9100", r), semLink);
  EXPECT_EQ(c.ExcluirLinkPagamento("9100", r), semLink);
  EXPECT_EQ(c.ConsultarPagamentoIDLink("9100", r), semLink);
  EXPECT_EQ(c.ConsultarPagamentoCheckoutOrderNumber("9100", r),
            "Order Number Link não gerado para o pedido, Verifique.");
  // Prepares two refusals at once: the card situation C blocks the void, and the invoice of 101
  // exceeds the 100 sent. The situation is then set to A so that the capture gets as far as
  // comparing the amounts.
  pedido("L1", "O1", "C", "100", "101");
  EXPECT_EQ(c.CancelarTransacao("9100", r),
            "A Transação já está cancelado no sistema Cielo, Verifique.");
  db->exec("UPDATE zorva_ven.pedido SET cartao_situacao = 'A' WHERE sequencial_pedido = 9100");
  EXPECT_EQ(c.CapturarTransacao("9100", r),
            "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de "
            "Crédito, Verifique.");
  EXPECT_TRUE(fake.requisicoes().empty());
  // The one row is the one pedido() inserted; the refused operations added none.
  EXPECT_EQ(historicos(), 1);

  // Without credentials for its own connection nothing runs.
  data::Session semParametros;
  // An adopted connection is not enough: the client opens a connection of its own from the
  // session's parameters, and this session was given none.
  semParametros.adopt(db->conn());
  EXPECT_EQ(TCieloCheckout(semParametros).CapturarTransacao("9100", r),
            "Não foi possível conectar ao banco de dados.");
}

TEST_F(Checkout, TokenRefusedStopsTheOperation) {
  pedido("L1", "O1", "A", "100");
  // A missing validity counts as expired, so the capture has to ask for a new token first.
  db->exec(
      "UPDATE zorva_mat.integracao_api SET validade_token = NULL WHERE id_integracao_api = 70");
  fake.quando("POST", "/checkout/oauth/token", fake::json("{\"error\":\"invalid_client\"}", 401));
  QString r;
  EXPECT_EQ(cliente().CapturarTransacao("9100", r), "Falha ao gerar novo token.");
  // The single request is the token exchange. The capture was never sent, and the order and the
  // stored token stay as they were.
  ASSERT_EQ(fake.requisicoes().size(), 1u);
  EXPECT_EQ(linha("SELECT cartao_situacao FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "A");
  EXPECT_EQ(linha("SELECT token FROM zorva_mat.integracao_api WHERE id_integracao_api = 70"),
            "tok-antigo");
}

// The search goes through the document in its own order and enters a nested object before moving
// on to later siblings, so {"a":{"b":1},"B":2} gives 1. Keys match regardless of case and
// surrounding spaces. An empty value ends the search unless a value is demanded, in which case it
// continues to the next match. Text that is no JSON and a missing key both give an empty string.
TEST(CheckoutJson, FieldSearch) {
  const struct {
    const char* json;
    const char* chave;
    bool exigeValor;
    const char* valor;
  } casos[] = {
      {"{\"a\":{\"b\":1},\"B\":2}", "b", false, "1"},
      {"{\"a\":[{\"b\":3},{\"b\":4}]}", "b", false, "3"},
      {"não é json", "b", false, ""},
      {"{\"x\":1}", "b", false, ""},
      {"{\" Status \":\"Pago\"}", "status", false, "Pago"},
      {"{\"a\":{\"b\":\"\"},\"b\":\"ção\"}", "b", false, ""},
      {"{\"a\":{\"b\":\"\"},\"b\":\"ção\"}", "b", true, "ção"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(getCamposJsonString(QString::fromUtf8(c.json), c.chave, c.exigeValor),
              QString::fromUtf8(c.valor));
  }
}

// English and Portuguese words lead to the same codes, and anything unknown gives 0. Case is
// ignored for unaccented letters only, which is why the lower-case "não finalizado" gives 0, and
// spaces are not trimmed, so "PAID " gives 0 as well.
TEST(CheckoutJson, PaymentStatusWords) {
  const struct {
    const char* palavra;
    int codigo;
  } casos[] = {{"PENDING", 1},        {"pago", 2},
               {"Paid", 2},           {"DENIED", 3},
               {"Expirado", 4},       {"voided", 5},
               {"Anulado", 5},        {"NÃO FINALIZADO", 6},
               {"não finalizado", 0}, {"Not Finished", 6},
               {"authorized", 7},     {"Chargeback", 8},
               {"PAID ", 0},          {"", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.palavra);
    EXPECT_EQ(TraduzStatusPagamento(QString::fromUtf8(c.palavra)), c.codigo);
  }
}

// ---- Payments, capture and void --------------------------------------------------------

TEST_F(Checkout, CaptureTheInvoiceAmount) {
  // 100.00 was sent and the invoice came to 95.50, so the capture is partial: the request names
  // the invoice amount in cents, amount=9550, and the history records 95.50.
  pedido("L1", "O1", "A", "100.00", "95.50");
  fake.quando("PUT", "/checkout/orders/O1/capture", fake::json("{\"status\":2}"));
  QString r;
  EXPECT_EQ(cliente().CapturarTransacao("9100", r), "OK");
  ASSERT_EQ(fake.requisicoes().size(), 1u);
  EXPECT_EQ(fake.requisicoes()[0].alvo, "/checkout/orders/O1/capture?amount=9550");
  EXPECT_EQ(fake.requisicoes()[0].metodo, "PUT");
  EXPECT_EQ(historico("operacao, status, valor"), "V|2|95.50");
  EXPECT_EQ(linha("SELECT cartao_situacao FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "A");
  EXPECT_EQ(linha("SELECT identificador FROM zorva_mat.integracao_log"), "ALTERAÇÃO");
}

// The document manager's card steps reach the checkout through the factory the module
// installs: the capture and the lookup answer as the client does.
TEST_F(Checkout, TheManagersCardStepsUseThisClient) {
  pedido("L1", "O1", "A", "100.00", "95.50");
  // The factory takes only the session, so the fixture's clock does not reach this client. The
  // validity is therefore set relative to the real time; with the fixed date the token would in
  // time expire and an exchange the fake is not set up for would come first.
  db->exec(
      QStringLiteral("UPDATE zorva_mat.integracao_api SET validade_token = now() + interval '1 day'"
                     " WHERE id_integracao_api = 70"));
  fake.quando("PUT", "/checkout/orders/O1/capture", fake::json("{\"status\":2}"));
  const std::unique_ptr<edocs::CheckoutCartao> c = CriaCheckoutCartao(sessao);
  EXPECT_EQ(c->CapturarTransacao(QStringLiteral("9100")), "OK");
  EXPECT_EQ(historico("operacao, status, valor"), "V|2|95.50");
  // Order 9101 has no order number and a species the checkout does not accept, so the lookup has
  // to give something other than OK.
  EXPECT_NE(c->ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("9101")), "OK");
}

TEST_F(Checkout, CaptureOfTheWholeAmountAndItsRefusals) {
  // The amount sent and the invoice are equal, so the capture covers the whole amount and the URL
  // carries no amount parameter, unlike the partial capture.
  pedido("L1", "O1", "A", "95.50", "95.50");
  // Only status 2 makes a capture succeed in these tests; 1, 3 and 8 arrive with HTTP 200 and are
  // still refused, each with its own text. The null result in the last row marks the case whose
  // expected text has to be built at run time from the error object.
  const struct {
    const char* resposta;
    int http;
    const char* resultado;
  } casos[] = {
      {"{\"status\":3}", 200, "Erro ao capturar a transação: Transação não autorizada"},
      {"{\"status\":1}", 200, "Erro ao capturar a transação: Transação em processamento"},
      {"{\"status\":8}", 200, "Erro ao capturar a transação: Transação cancelada pelo cliente"},
      {"<html><body>Bad gateway</body></html>", 200,
       "Retorno da API não é um JSON válido. Por favor verifique."},
      {"{\"status\":", 200, "Retorno da API não é um JSON válido. Por favor verifique."},
      {"", 200, "Retorno da API vazio. Por favor verifique."},
      {"erro interno", 503, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.resposta);
    fake.limpar();
    fake.responder([&](const fake::Requisicao&) { return fake::json(c.resposta, c.http); });
    QString r;
    const QString esperado = c.resultado
                                 ? QString::fromUtf8(c.resultado)
                                 : integracoes::RetornaJsonErro("Erro ao executar erro interno");
    EXPECT_EQ(cliente().CapturarTransacao("9100", r), esperado);
    EXPECT_EQ(fake.requisicoes().at(0).alvo, "/checkout/orders/O1/capture");
    // pedido() inserted the one row that is there, so a refused capture leaves both the history
    // and the card situation alone and the next case starts from the same state.
    EXPECT_EQ(historicos(), 1);  // nothing written
    EXPECT_EQ(linha("SELECT cartao_situacao FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
              "A");
  }
  // Refused captures are logged as well. The log is not emptied between rounds, so the seven cases
  // leave seven rows.
  EXPECT_EQ(linhasLog(), 7);  // one row per exchange
}

// Unlike a capture, a void answered with status 3 still returns OK: the history keeps the 3 and
// the order's card situation becomes C. As with the capture, the invoice amount of 95.50 goes out
// as amount=9550 because it is below the 100.00 sent.
TEST_F(Checkout, VoidRecordsEvenADenial) {
  pedido("L1", "O1", "A", "100.00", "95.50");
  fake.quando("PUT", "/checkout/orders/O1/void", fake::json("{\"status\":3}"));
  QString r;
  EXPECT_EQ(cliente().CancelarTransacao("9100", r), "OK");
  EXPECT_EQ(fake.requisicoes()[0].alvo, "/checkout/orders/O1/void?amount=9550");
  EXPECT_EQ(historico("operacao, status, valor"), "C|3|95.50");
  EXPECT_EQ(linha("SELECT cartao_situacao FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "C");
}

TEST_F(Checkout, PaymentByOrderNumber) {
  pedido("L1", "O1", "P", "100.00");
  fake.quando(
      "GET", "/checkout/orders/O1",
      fake::json("{\"cart\":{\"items\":[{\"unitPrice\":9999}]},\"payment\":{\"createdDate\":"
                 "\"2024-05-01T09:58:00\",\"finishedDate\":\"2024-05-01T10:00:00\","
                 "\"status\":\"AUTHORIZED\",\"authorizationCode\":\"A1\",\"brand\":\"Visa\"}}"));
  QString r;
  // One client serves the whole test because UltimaConsultaPagamento is asked of the same object
  // that made the lookup.
  TCieloCheckout c = cliente();
  EXPECT_EQ(c.ConsultarPagamentoCheckoutOrderNumber("9100", r), "OK");
  // The amount comes from the cart item's unitPrice, 9999 cents, and not from the 100.00 sent
  // earlier. The event takes createdDate, while the validity runs fifteen days from finishedDate,
  // from 1 May 10:00 to 16 May 10:00.
  EXPECT_EQ(historico("operacao, status, valor, data_evento, vigencia_autorizacao, bandeira, "
                      "codigo_autorizacao"),
            "F|7|99.99|2024-05-01 09:58:00|2024-05-16 10:00:00|Visa|A1");
  EXPECT_EQ(linha("SELECT cartao_situacao FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "A");
  const std::optional<ConsultaPagamento> u = c.UltimaConsultaPagamento("9100");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->valorCentavos, 9999);
  EXPECT_EQ(u->status, 7);
  EXPECT_EQ(u->vigencia_autorizacao, QDateTime(QDate(2024, 5, 16), QTime(10, 0)));

  // An empty cart leaves nothing half written.
  fake.responder([](const fake::Requisicao&) {
    return fake::json("{\"cart\":{\"items\":[]},\"payment\":{\"status\":\"PAID\"}}");
  });
  EXPECT_EQ(c.ConsultarPagamentoCheckoutOrderNumber("9100", r),
            "Retorno da API sem os itens do carrinho. Por favor verifique.");
  // One row from pedido() and one from the first lookup; the answer with the empty cart added
  // none.
  EXPECT_EQ(historicos(), 2);
}

TEST_F(Checkout, PaymentThroughTheLink) {
  // The order has no order number yet; this lookup learns it from the answer and stores O7, the
  // value that lookups by order number depend on.
  pedido("L1", {}, "P", "100.00");
  fake.quando("GET", "/checkout/links/L1/payments",
              fake::json("{\"orders\":[{\"orderNumber\":\"O7\",\"payment\":{\"createdDate\":"
                         "\"2026-03-10T11:00:00Z\",\"status\":\"Paid\",\"price\":10001}}]}"));
  QString r;
  EXPECT_EQ(cliente().ConsultarPagamentoIDLink("9100", r), "OK");
  EXPECT_EQ(
      linha("SELECT concat_ws('|', order_number_link, situacao, cartao_situacao, data_alteracao)"
            " FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
      "O7|A|A|2026-03-10 09:00:00");
  // The answer has no finishedDate, so the fifteen days run from the clock's 09:00. The price of
  // 10001 cents becomes 100.01.
  EXPECT_EQ(historico("operacao, status, valor, vigencia_autorizacao"),
            "P|2|100.01|2026-03-25 09:00:00");
  // The Z marks the time as UTC, so it is stored converted to local time. The dates in the
  // order-number test carry no designator and are stored as they stand.
  EXPECT_EQ(historico("data_evento"), QDateTime(QDate(2026, 3, 10), QTime(11, 0), Qt::UTC)
                                          .toLocalTime()
                                          .toString("yyyy-MM-dd HH:mm:ss"));
}

TEST_F(Checkout, ExpiredLinkWithoutAnswer) {
  // No amount is passed, because the row pedido() would add is valid for ten more days and this
  // test needs one that has already lapsed.
  pedido("L1", "O5", "P", {});
  // A pre-authorisation whose validity has passed.
  db->exec(
      "INSERT INTO zorva_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
      " sequencial_pedido, operacao, data, vigencia_autorizacao, valor, status) VALUES"
      " (nextval('zorva_ven.sq_historico_transacao_cartao'), 9100, 'A', now(),"
      " now() - interval '1 day', 100, 1)");
  fake.quando("GET", "/checkout/links/L1/payments", fake::json("", 404));
  QString r;
  EXPECT_EQ(cliente().ConsultarPagamentoIDLink("9100", r), "OK");
  // The 404 has no body, so these values come from the generated expired answer: EXPIRED is code 4
  // and its price is 0. That answer also has an empty orderNumber, which must not overwrite the
  // stored O5.
  EXPECT_EQ(historico("operacao, status, valor"), "C|4|0.00");
  EXPECT_EQ(linha("SELECT concat_ws('|', order_number_link, situacao, cartao_situacao)"
                  " FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "O5|C|C");

  // While it is in force the same answer is an error, and nothing changes.
  db->exec(
      "UPDATE zorva_ven.historico_transacao_cartao SET vigencia_autorizacao = now() + interval '1 "
      "day'"
      " WHERE operacao = 'A'");
  // The first lookup left the card situation at C. Setting it back to P lets the check at the end
  // show that the failed lookup changed nothing.
  db->exec("UPDATE zorva_ven.pedido SET cartao_situacao = 'P' WHERE sequencial_pedido = 9100");
  EXPECT_EQ(cliente().ConsultarPagamentoIDLink("9100", r),
            integracoes::RetornaJsonErro("Erro ao executar "));
  EXPECT_EQ(linha("SELECT cartao_situacao FROM zorva_ven.pedido WHERE sequencial_pedido = 9100"),
            "P");
}
