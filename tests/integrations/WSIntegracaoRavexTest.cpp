// The SOAP trip service's client: the request envelopes as they go on the wire (a fresh
// trip, a filled one, the cancel), the answer read into a Retorno, and every way a call
// can fail against the fake service on loopback.

#include <gtest/gtest.h>

#include "integrations/rules/ravex/WSIntegracaoRavex.h"
#include "tests/support/FakeServicoViagem.h"

namespace {

using namespace ravex;

const QString kNs = QStringLiteral("http://servico.exemplo/viagem");

const std::string kEnvelope =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";

QDateTime utc(int a, int m, int d, int h, int mi) {
  return QDateTime(QDate(a, m, d), QTime(h, mi), Qt::UTC);
}

}  // namespace

TEST(WSIntegracaoRavex, DecimalTextIsPlainAndLocaleFree) {
  const std::pair<double, const char*> casos[] = {
      {0, "0"},
      {1234, "1234"},
      {12.5, "12.5"},
      {-56.1, "-56.1"},
      {0.00001, "0.00001"},
      {123456789012.345, "123456789012.345"},
      {1e20, "100000000000000000000"},
      {0.1 + 0.2, "0.3"},
      {-0.0, "0"},
  };
  for (const auto& [v, t] : casos) EXPECT_EQ(TextoDecimal(v), QLatin1String(t)) << v;
}

TEST(WSIntegracaoRavex, FreshTripSendsPlainAndNillableFieldsOnly) {
  Viagem v;
  v.Entregas.emplace();
  const QByteArray e = EnvelopeImportarViagem(kNs, QStringLiteral("u"), QStringLiteral("p&1"), v);
  EXPECT_EQ(e.toStdString(),
            kEnvelope +
                "<ImportarViagem xmlns=\"http://servico.exemplo/viagem\"><Login>u</Login>"
                "<Senha>p&amp;1</Senha><Viagem>"
                "<EstimativaInicio>1899-12-30T00:00:00.000Z</EstimativaInicio>"
                "<EstimativaFim>1899-12-30T00:00:00.000Z</EstimativaFim>"
                "<IdCliente>0</IdCliente><IdEmbarcador>0</IdEmbarcador><IdUnidade>0</IdUnidade>"
                "<IdCooperativa>0</IdCooperativa><IdTransportadora>0</IdTransportadora>"
                "<TemperaturaMinima>0</TemperaturaMinima><TemperaturaMaxima>0</TemperaturaMaxima>"
                "<Peso xsi:nil=\"true\"/><Valor xsi:nil=\"true\"/><Cubagem xsi:nil=\"true\"/>"
                "<ViagemPrioritaria>0</ViagemPrioritaria><Entregas/>"
                "<QtdCaixas>0</QtdCaixas><PossuiOrdemEspecial>false</PossuiOrdemEspecial>"
                "<InicioCarregamento xsi:nil=\"true\"/><FimCarregamento xsi:nil=\"true\"/>"
                "<InicioPreFrio xsi:nil=\"true\"/>"
                "</Viagem></ImportarViagem></soap:Body></soap:Envelope>");
  // Never set, the list itself is left out.
  Viagem semLista;
  EXPECT_FALSE(EnvelopeImportarViagem(kNs, {}, {}, semLista).contains("Entregas"));
}

TEST(WSIntegracaoRavex, FilledTripNestsItsListsWithTextsEscaped) {
  Item i;
  i.Sequencia = 256;  // an unsigned byte keeps its low 8 bits
  i.Codigo = QStringLiteral("P<1>");
  i.Quantidade = DecimalDe(10);
  i.ValorUnitario = DecimalDe(12.5);
  i.FabricadoEm = utc(2024, 5, 1, 8, 0);
  NotaFiscal n;
  n.Sequencia = 1;
  n.Numero = QStringLiteral("4711");
  n.Observacoes = QStringLiteral(" ");
  n.Itens = std::vector<Item>{i};
  Entrega en;
  en.Sequencia = 1;
  en.Latitude = DecimalDe(-15.6);
  en.EstimativaInicio = utc(2024, 5, 6, 14, 30);
  en.Valor = Decimal{QStringLiteral("800.0")};
  en.Endereco = QStringLiteral("Rua A & B");
  en.NotasFiscais = std::vector<NotaFiscal>{n};
  Viagem v;
  v.Identificador = QStringLiteral("15");
  v.Entregas = std::vector<Entrega>{en};
  const std::string e = EnvelopeImportarViagem(kNs, {}, {}, v).toStdString();
  for (const char* trecho :
       {"<Viagem><Identificador>15</Identificador>",
        "<Entregas><Entrega><Sequencia>1</Sequencia><Latitude>-15.6</Latitude>"
        "<Longitude "
        "xsi:nil=\"true\"/><EstimativaInicio>2024-05-06T14:30:00.000Z</EstimativaInicio>",
        "<Valor>800.0</Valor><Endereco>Rua A &amp; B</Endereco><NotasFiscais><NotaFiscal>"
        "<Sequencia>1</Sequencia><Numero>4711</Numero><Serie>0</Serie>",
        "<Observacoes> "
        "</Observacoes><Itens><Item><Sequencia>0</Sequencia><Codigo>P&lt;1&gt;</Codigo>"
        "<Quantidade>10</Quantidade><ValorUnitario>12.5</ValorUnitario><PesoUnitario>0</"
        "PesoUnitario>",
        "<Lote",  // never set: absent (checked below)
        "<ValidoAte xsi:nil=\"true\"/><FabricadoEm>2024-05-01T08:00:00.000Z</FabricadoEm>"
        "<DiasValidade>0</DiasValidade></Item></Itens><DivisaoEmpresarial>0</DivisaoEmpresarial>"
        "<QtdCaixas>0</QtdCaixas><OrdemEspecial>false</OrdemEspecial><NumeroPedido>0</NumeroPedido>"
        "</NotaFiscal></NotasFiscais><QtdCaixas>0</QtdCaixas><TempoEntrega>0</TempoEntrega></"
        "Entrega>"
        "</Entregas>"}) {
    if (std::string(trecho) == "<Lote")
      EXPECT_EQ(e.find(trecho), std::string::npos);
    else
      EXPECT_NE(e.find(trecho), std::string::npos) << trecho << "\n" << e;
  }
}

TEST(WSIntegracaoRavex, CancelEnvelopeCarriesItsSixArguments) {
  EXPECT_EQ(EnvelopeCancelarViagem(kNs, QStringLiteral("u"), QStringLiteral("p"), 123,
                                   QStringLiteral("15"), {}, QStringLiteral("9"))
                .toStdString(),
            kEnvelope +
                "<CancelarViagem xmlns=\"http://servico.exemplo/viagem\"><Login>u</Login>"
                "<Senha>p</Senha><IdViagem>123</IdViagem><Identificador>15</Identificador>"
                "<Cnpj></Cnpj><Anomalia>9</Anomalia></CancelarViagem></soap:Body></soap:Envelope>");
}

TEST(WSIntegracaoRavex, CallPostsTheEnvelopeAndReadsTheAnswer) {
  fake::FakeManager f;
  f.responder([](const fake::Requisicao& r) {
    return fake::retornoSoap("http://servico.exemplo/viagem", "ImportarViagem", 123,
                             "Viagem importada", fake::elementoSoap(r.corpo, "Identificador"));
  });
  SiviraFullWebServiceSoap s({QString::fromStdString(f.endereco("/ws/Sivira.asmx")), kNs, {}});
  Viagem v;
  v.Identificador = QStringLiteral("15");
  const Retorno r = s.ImportarViagem(QStringLiteral("u"), QStringLiteral("p"), v);
  EXPECT_EQ(r.Id, 123);
  EXPECT_EQ(r.Mensagem, QStringLiteral("Viagem importada"));
  EXPECT_EQ(r.Identificador, QStringLiteral("15"));
  const auto reqs = f.requisicoes();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].metodo, "POST");
  EXPECT_EQ(reqs[0].alvo, "/ws/Sivira.asmx");
  EXPECT_EQ(reqs[0].cabecalho("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(reqs[0].cabecalho("SOAPAction"), "\"http://servico.exemplo/viagem/ImportarViagem\"");
  EXPECT_EQ(QByteArray::fromStdString(reqs[0].corpo), EnvelopeImportarViagem(kNs, "u", "p", v));
}

TEST(WSIntegracaoRavex, ResultElementNameIsASetting) {
  const std::string corpo =
      kEnvelope +
      "<s:CancelarViagemResponse xmlns:s=\"http://servico.exemplo/viagem\"><s:Resultado>"
      "<s:Id>0</s:Id><s:Mensagem/></s:Resultado></s:CancelarViagemResponse></soap:Body></"
      "soap:Envelope>";
  const Retorno r = LeRetorno(QByteArray::fromStdString(corpo), kNs,
                              QStringLiteral("CancelarViagem"), QStringLiteral("Resultado"));
  EXPECT_EQ(r.Id, 0);
  EXPECT_EQ(r.Mensagem, QString());
  EXPECT_THROW(
      LeRetorno(QByteArray::fromStdString(corpo), kNs, QStringLiteral("CancelarViagem"), {}),
      FalhaSoap);
}

TEST(WSIntegracaoRavex, FailuresCarryTheirText) {
  struct Caso {
    const char* nome;
    fake::Resposta resposta;
    const char* texto;  // a part of the error's text
  };
  fake::Resposta html;
  html.status = 500;
  html.tipo = "text/html";
  html.corpo = "<html><body><h1>Runtime Error</h1></body></html>";
  fake::Resposta truncada =
      fake::retornoSoap("http://servico.exemplo/viagem", "ImportarViagem", 1, "x", "y");
  truncada.corpo.resize(truncada.corpo.size() / 2);
  const fake::Resposta outroNs =
      fake::retornoSoap("http://outro.exemplo/", "ImportarViagem", 5, "ok", "15");
  fake::Resposta lenta =
      fake::retornoSoap("http://servico.exemplo/viagem", "ImportarViagem", 5, "ok", "15");
  lenta.atrasoMs = 3000;
  const Caso casos[] = {
      {"fault", fake::faultSoap("Login ou senha inválidos"), "Login ou senha inválidos"},
      {"html", html, "HTTP 500"},
      {"truncated", truncada, "não é um XML válido"},
      {"namespace", outroNs, "sem o elemento ImportarViagemResponse"},
      {"timeout", lenta, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fake::FakeManager f;
    f.quando("POST", "/", c.resposta);
    ConfiguracaoSoap conf{QString::fromStdString(f.endereco("/ws")), kNs, {}};
    conf.timeouts = {1000, 1000};
    SiviraFullWebServiceSoap s(conf);
    Viagem v;
    try {
      s.ImportarViagem(QStringLiteral("u"), QStringLiteral("segredo"), v);
      ADD_FAILURE() << "no error";
    } catch (const FalhaSoap& e) {
      EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos);
    }
  }
}

TEST(WSIntegracaoRavex, RefusesAClosedPortAndPlainHttpToAnotherHost) {
  Viagem v;
  SiviraFullWebServiceSoap fechada({QStringLiteral("http://127.0.0.1:9/ws"), kNs, {}});
  EXPECT_THROW(fechada.ImportarViagem({}, {}, v), FalhaSoap);
  // The password would cross the network in the clear: refused before any connection.
  SiviraFullWebServiceSoap aberta({QStringLiteral("http://servico.exemplo/ws"), kNs, {}});
  try {
    aberta.ImportarViagem(QStringLiteral("u"), QStringLiteral("p"), v);
    ADD_FAILURE() << "no error";
  } catch (const FalhaSoap& e) {
    EXPECT_NE(std::string(e.what()).find("https"), std::string::npos);
  }
}
