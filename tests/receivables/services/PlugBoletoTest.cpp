// The registration service's client against the fake service on loopback: the request
// as the service receives it (paths, headers, field order, value texts), each answer the
// service may give, the PDFs stored byte for byte and the batch print.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "receivables/services/FMXUtils.h"
#include "receivables/services/U_PlugBoleto.h"
#include "edocs/rules/ContextoEdoc.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/MemDataSet.h"
#include "platform/system/SafeFile.h"
#include "platform/system/Shell.h"
#include "platform/widgets/SilentAbort.h"
#include "tests/support/FakePlugBoleto.h"

using namespace cobranca;
using Json = nlohmann::ordered_json;

namespace {

// Sent as the token-sh header. semToken looks for it in what the user reads, and the 500 case puts
// it in the answer's body, so an answer echoed into the log would be caught.
const char* const kToken = "0123456789abcdef0123456789abcdef";

// Keeps each line with its colour in order of arrival, so a test can compare the complete list of
// one colour instead of looking for a single line.
struct Log : edocs::LogProgresso {
  QList<QPair<QString, edocs::CorLog>> linhas;
  void exibirLog(const QString& t, edocs::CorLog c) override { linhas << qMakePair(t, c); }
  void limparLog() override { linhas.clear(); }
  QStringList textos(edocs::CorLog c) const {
    QStringList r;
    for (const auto& l : linhas)
      if (l.second == c) r << l.first;
    return r;
  }
};

// Warnings and errors are kept in two separate lists. A question is answered with yes, and an
// information box is dropped without a trace, so no test here can tell whether one was shown.
struct Dialogos : edocs::DialogosEdoc {
  QStringList avisos, erros;
  void aviso(const QString& t) override { avisos << t; }
  void erro(const QString& t) override { erros << t; }
  void informacao(const QString&) override {}
  bool pergunta(const QString&, const QString&) override { return true; }
};

// The database side, recorded.
struct Dados : DadosPlugBoleto {
  QString observacao;
  QStringList atualizados;  // "id title type"
  QList<TDadosBoleto> gravados;
  // Titles, by their key, that count as already having a stored slip. gravaBoletoImpresso does not
  // add to it; a test fills it by hand.
  QSet<double> comBoleto;
  bool falhaGravacao = false;
  QString observacaoBoleto(const data::DataSet&) override { return observacao; }
  // These fixed answers reappear in the placeholder test as "NF 4711 pedido 88 cliente 12/7", and
  // PM ends each recorded update.
  QString numeroNota(double) override { return QStringLiteral("4711"); }
  QString numeroPedido(double) override { return QStringLiteral("88"); }
  QString codigoCliente(double) override { return QStringLiteral("12"); }
  QString codigoRepresentante(double) override { return QStringLiteral("7"); }
  QString tipoRemessaConta(const QVariant&) override { return QStringLiteral("PM"); }
  // The key is a double but is written without decimals, so 501.0 is recorded as "PB1 501 PM".
  void atualizaTitulo(const QString& id, double t, const QString& tipo) override {
    atualizados << QStringLiteral("%1 %2 %3").arg(id).arg(t).arg(tipo);
  }
  bool existeBoletoArmazenado(double t) override { return comBoleto.contains(t); }
  void gravaBoletoImpresso(const TDadosBoleto& b) override {
    // The error comes before the slip is recorded, so a failed write leaves gravados as it was.
    if (falhaGravacao)
      throw data::DatabaseError(QStringLiteral("53100"), QStringLiteral("sem espaço"));
    gravados << b;
  }
};

// Titles as the registration query gives them: a few of its columns are enough, the
// others go out empty.
void titulos(data::MemDataSet& ds, const QList<QVariantList>& linhas) {
  // The order of these columns is the order of the values in titulo(). A column added here needs
  // its value at the same place there, or the later values move to the wrong field.
  ds.setFieldDefs({{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), data::FieldType::Float},
                   {QStringLiteral("NUMERO_TITULO_BANCO"), data::FieldType::String},
                   {QStringLiteral("CONTA_CORRENTE_DEFAULT"), data::FieldType::String},
                   {QStringLiteral("NOME_CLIENTE"), data::FieldType::String},
                   {QStringLiteral("DATA_VENCIMENTO"), data::FieldType::Date},
                   {QStringLiteral("DATA_EMISSAO"), data::FieldType::DateTime},
                   {QStringLiteral("VALOR"), data::FieldType::Float},
                   {QStringLiteral("DESCONTO"), data::FieldType::Float},
                   {QStringLiteral("SacadoEnderecoPais"), data::FieldType::String},
                   {QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"), data::FieldType::Float},
                   {QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"), data::FieldType::String}});
  ds.open();
  for (const QVariantList& l : linhas) ds.appendRow(l);
}

// One row for titulos. A null id stands for a title that has no registration yet, and an empty
// account makes the registration refuse it.
QVariantList titulo(double seq, const QString& nn, const QString& conta = QStringLiteral("1234"),
                    const QVariant& id = QVariant()) {
  return {seq,
          nn,
          conta,
          QStringLiteral("ÁGUA Açúcar Ltda"),
          QDate(2026, 4, 10),
          QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
          1234.5,
          2.5,
          QStringLiteral("Brasil"),
          3.0,
          id};
}

// Each test gets its own server, recorders and folder. Members are destroyed in reverse order, so
// pb goes before the client, the recorders and the server it was built with.
struct PlugBoletoServico : ::testing::Test {
  fake::FakeManager servico;
  Dados dados;
  Dialogos dialogos;
  Log log;
  QList<int> esperas;
  std::unique_ptr<ClientePlugBoleto> cliente;
  std::unique_ptr<PlugBoleto> pb;
  QTemporaryDir pasta;

  void SetUp() override {
    ConfiguracaoPlugBoleto c;
    // The base address has no slash at its end; the paths the tests expect begin with one.
    c.url = QString::fromStdString(servico.endereco(""));
    c.urlDownload = c.url;
    c.cnpjSh = QStringLiteral("11222333000181");
    c.tokenSh = QString::fromLatin1(kToken);
    c.cnpjCedente = QStringLiteral("44555666000199");
    // Both limits stay below the 2500 ms delay of the late answer in the registration test, which
    // would otherwise arrive in time and count as a success of the connection.
    c.timeouts = {2000, 1500};
    cliente = CriaHTTPPlugBoleto(c);
    OpcoesPlugBoleto o;
    // Records the wait instead of sleeping, so the tests can check its length, 5000 for a single
    // slip and 6000 for a batch, without spending that time.
    o.espera = [this](int ms) { esperas << ms; };
    o.pastaPdf = pasta.path();
    // A fixed day, so nothing expected below depends on when the tests run.
    o.hoje = [] { return QDate(2026, 3, 10); };
    pb = std::make_unique<PlugBoleto>(*cliente, dados, dialogos, o);
  }

  // Nothing the user or the log sees carries the token.
  void semToken() {
    for (const auto& l : log.linhas) EXPECT_FALSE(l.first.contains(QLatin1String(kToken)));
    for (const QString& t : dialogos.avisos + dialogos.erros)
      EXPECT_FALSE(t.contains(QLatin1String(kToken)));
  }
};

TEST_F(PlugBoletoServico, TheRegistrationCarriesTheHeadersAndTheFieldsInOrder) {
  fake::simularPlugBoleto(servico);
  data::MemDataSet ds;
  titulos(ds, {titulo(501, QStringLiteral("00000123"))});
  // Three sentences with three fates. The first only loses its accents. The second has
  // placeholders whose columns this data set lacks, so the fine becomes 0,00 and the protest days
  // become nothing: "Multa de 0,00 apos .". The last has no full stop and is not sent.
  dados.observacao = QStringLiteral(
      "Não receber após o vencimento. Multa de <valor_multa> após <dias protesto>.\r\n"
      "Sem ponto final");
  const auto r = pb->IncluiBoletosPlugBoleto(ds, &log);
  EXPECT_EQ(r.incluidos, 1);

  // This is a copy of the server's list, and q below refers into it, so reqs has to live as long
  // as q is used.
  const auto reqs = servico.requisicoes();
  ASSERT_EQ(reqs.size(), 1u);
  const fake::Requisicao& q = reqs[0];
  EXPECT_EQ(q.metodo, "POST");
  EXPECT_EQ(q.alvo, "/api/v1/boletos/lote");
  EXPECT_EQ(q.cabecalho("Content-Type"), "application/json");
  EXPECT_EQ(q.cabecalho("cnpj-sh"), "11222333000181");
  EXPECT_EQ(q.cabecalho("token-sh"), kToken);
  EXPECT_EQ(q.cabecalho("cnpj-cedente"), "44555666000199");

  // The ordered JSON type keeps the keys as they stand in the text; the default type would sort
  // them and the comparison of the order would mean nothing.
  const Json corpo = Json::parse(q.corpo);
  ASSERT_TRUE(corpo.is_array());
  ASSERT_EQ(corpo.size(), 1u);
  const Json& o = corpo[0];
  std::vector<std::string> nomes;
  for (auto it = o.begin(); it != o.end(); ++it) nomes.push_back(it.key());
  // The expected order is taken from the client's own column table, followed by the two messages.
  // The count of 60 fixes the size of that table at 58, so a column added or lost there is noticed
  // here.
  std::vector<std::string> esperados;
  for (const TDeDadosParaJSON& c : CamposBoletoPlugBoleto())
    esperados.push_back(c.NomeColunaAPI().toStdString());
  esperados.push_back("TituloMensagem01");
  esperados.push_back("TituloMensagem02");
  EXPECT_EQ(nomes, esperados);
  EXPECT_EQ(esperados.size(), 60u);

  EXPECT_EQ(o["TituloValor"], "1.234,50");
  // Looked for in the raw body as well, because the parsed value does not show how it was written:
  // a quoted text, with no space after the colon.
  EXPECT_NE(q.corpo.find("\"TituloValor\":\"1.234,50\""), std::string::npos);
  EXPECT_EQ(o["SacadoNome"], "AGUA Açúcar Ltda");  // only the capital Á loses its accent
  EXPECT_NE(q.corpo.find("Açúcar"), std::string::npos) << "UTF-8, not escaped";
  EXPECT_EQ(o["TituloDataVencimento"], "10/04/2026");
  EXPECT_EQ(o["TituloDataEmissao"], "10/03/2026");
  // Not the format of the amount: 1234.5 goes out with a thousands point and two decimals, while
  // 2.5 keeps just the digits it has and is not padded to 2,50.
  EXPECT_EQ(o["TituloValorDescontoTaxa"], "2,5");
  EXPECT_EQ(o["TituloNossoNumero"], "00000123");
  EXPECT_EQ(o["SacadoEnderecoPais"], "Brasil");
  EXPECT_EQ(o["SacadoTelefone"], "");
  EXPECT_EQ(o["TituloTipoCobranca"], "");
  EXPECT_EQ(o["TituloMensagem01"], "Nao receber apos o vencimento.");
  EXPECT_EQ(o["TituloMensagem02"], "Multa de 0,00 apos .");

  // The id given by the service, the key of the title and the type of the account's remittance,
  // written once for the one title.
  EXPECT_EQ(dados.atualizados, QStringList{QStringLiteral("PB1 501 PM")});
  EXPECT_EQ(log.textos(edocs::CorLog::Verde),
            QStringList{QStringLiteral("Boleto com título nosso número 00000123 foi incluído.")});
  EXPECT_TRUE(log.textos(edocs::CorLog::Vermelho).isEmpty());
}

// Each answer of the registration: what the log shows, what is warned, what is written.
TEST_F(PlugBoletoServico, EachAnswerOfTheRegistrationIsReportedWithTheTitlesOurNumber) {
  // First red line of the failures, except for 400, whose wording is slightly different ("com o
  // título nosso número"). The texts end with a blank, which is part of the comparison.
  const QString naoIncluido =
      QStringLiteral("Boleto com título nosso número 77 não foi incluído. ");
  // What one answer must lead to: the red lines and the warnings as complete lists in order, and
  // whether the title is updated, which has to happen exactly once or not at all.
  struct Caso {
    const char* nome;
    fake::Resposta resposta;
    QStringList vermelhas;
    QStringList avisos;
    bool registrado;
  };
  auto json = [](const std::string& corpo, int status = 200) {
    fake::Resposta r;
    r.status = status;
    r.tipo = "application/json; charset=utf-8";
    r.corpo = corpo;
    return r;
  };
  // The status is 200 and the script holds a success, but the connection ends before the promised
  // length has arrived. Registering the title on the status alone would be caught here.
  fake::Resposta truncada = json("{\"_dados\":{\"_sucesso\":[{\"idintegracao\":\"X1\"}]}}");
  truncada.derrubar = true;
  fake::Resposta lenta = json("{}");
  lenta.atrasoMs = 2500;
  const QList<Caso> casos = {
      {"200 success",
       json("{\"_dados\":{\"_sucesso\":[{\"idintegracao\":\"abc9\"}],\"_falha\":[]}}"),
       {},
       {},
       true},
      {"200 refusal with escaped accents",
       json("{\"_dados\":{\"_sucesso\":[],\"_falha\":[{\"_erro\":{\"erros\":{\"SacadoCPFCNPJ\":"
            "\"N\\u00famero inv\\u00e1lido \\u20ac\"}}}]}}"),
       {QStringLiteral("Ocorreu um erro:\"SacadoCPFCNPJ\":\"Número inválido €\"")},
       {},
       false},
      {"400",
       json("{\"_mensagem\":\"campos\"}", 400),
       {QStringLiteral("Boleto com o título nosso número 77 não foi incluído. "),
        QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou "
                       "Cedente Convenio Número. Campos Obrigatórios. ")},
       {QStringLiteral(" Boleto 77 não Gerado, Verifique os campos Cedente Conta Número, Cedente "
                       "Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.")},
       false},
      {"403",
       json("{}", 403),
       {naoIncluido, QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ")},
       {},
       false},
      {"500",
       json(std::string("{\"token\":\"") + kToken + "\"}", 500),
       {naoIncluido, QStringLiteral("O serviço de boletos respondeu com o código 500.")},
       {},
       false},
      {"not JSON",
       json("{\"_dados\":"),
       {naoIncluido, QStringLiteral("A resposta do serviço de boletos não pôde ser lida.")},
       {},
       false},
  };
  for (const Caso& c : casos) {
    // Names the case in the failure message, since all of them share the assertions below.
    SCOPED_TRACE(c.nome);
    // The fixture is shared by the cases, so the records of the previous one are emptied first;
    // otherwise its lines would be compared again with the next expectations.
    servico.limpar();
    servico.responder([&](const fake::Requisicao&) { return c.resposta; });
    dados.atualizados.clear();
    log.linhas.clear();
    dialogos.avisos.clear();
    data::MemDataSet ds;
    titulos(ds, {titulo(9, QStringLiteral("77"))});
    pb->IncluiBoletosPlugBoleto(ds, &log);
    EXPECT_EQ(log.textos(edocs::CorLog::Vermelho), c.vermelhas);
    EXPECT_EQ(dialogos.avisos, c.avisos);
    EXPECT_EQ(dados.atualizados.size(), c.registrado ? 1 : 0);
    semToken();
  }
  // No complete answer, or none in time: reported for the title, nothing registered.
  for (const fake::Resposta& r : {truncada, lenta}) {
    servico.responder([&](const fake::Requisicao&) { return r; });
    log.linhas.clear();
    dados.atualizados.clear();
    data::MemDataSet ds;
    titulos(ds, {titulo(9, QStringLiteral("77"))});
    pb->IncluiBoletosPlugBoleto(ds, &log);
    const QStringList v = log.textos(edocs::CorLog::Vermelho);
    // Has to stop the test when it fails, because v[0] and v[1] are read right after it.
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0], naoIncluido);
    // Just the start is compared, so that one check serves both the dropped and the late answer,
    // whatever detail follows.
    EXPECT_TRUE(v[1].startsWith(QStringLiteral("O serviço de boletos não respondeu")))
        << v[1].toStdString();
    EXPECT_TRUE(dados.atualizados.isEmpty());
  }
}

TEST_F(PlugBoletoServico, RefusedTitlesAreWarnedOnceAfterTheLastTitle) {
  fake::simularPlugBoleto(servico);
  data::MemDataSet ds;
  // Titles 11 and 13 have no account and are refused; 12 lies between them and must still be
  // registered. One warning then names both, which shows that they are gathered until the run ends
  // and not shown one by one.
  titulos(ds, {titulo(1, QStringLiteral("11"), QString()), titulo(2, QStringLiteral("12")),
               titulo(3, QStringLiteral("13"), QString())});
  const auto r = pb->IncluiBoletosPlugBoleto(ds, &log);
  EXPECT_EQ(r.incluidos, 1);
  EXPECT_EQ(r.recusados, 2);
  ASSERT_EQ(dialogos.avisos.size(), 1);
  EXPECT_TRUE(dialogos.avisos[0].contains(QStringLiteral(" Boleto 11 não Gerado")));
  EXPECT_TRUE(dialogos.avisos[0].contains(QStringLiteral(" Boleto 13 não Gerado")));
  // Title 2 receives PB1, the first id of the service, so the refused title ahead of it used none.
  EXPECT_EQ(dados.atualizados, QStringList{QStringLiteral("PB1 2 PM")});
}

TEST_F(PlugBoletoServico, AConsultedSlipIsStoredByteForByte) {
  // The returned state is shared with the running service: what is set in situacoes afterwards
  // decides the next answers.
  auto estado = fake::simularPlugBoleto(servico);
  // A PDF with every byte value in it, as a binary PDF has.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  for (int i = 0; i < 256; ++i) pdf += char(i);
  pdf += "\r\n%%EOF\n";
  estado->situacoes["PB5"] = "EMITIDO";
  estado->situacoes["PB6"] = "SALVO";
  // A rule is looked up before the script, so this PDF takes the place of the simulated one. It is
  // added after the simulation because responder empties the rules. The lambda is called on the
  // spot: quando receives a finished answer, not a function.
  servico.quando("GET", "/api/v1/boletos/impressao/lote/", [&] {
    fake::Resposta r;
    r.tipo = "application/pdf";
    r.corpo = pdf;
    return r;
  }());
  data::MemDataSet ds;
  // One title for each way through: issued, saved but not yet printable, an id that was not
  // entered in the service's state, and no id at all. Only the first leads to a stored slip.
  titulos(ds, {titulo(5, QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("PB5")),
               titulo(6, QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("PB6")),
               titulo(7, QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("PB404")),
               titulo(8, QStringLiteral("8"))});
  const int n = pb->ConsultaBoletoPlugBoleto(ds, QStringLiteral("GESTAO_VENDAS"),
                                             QStringLiteral("E-DOC"), QString());
  EXPECT_EQ(n, 1);
  ASSERT_EQ(dados.gravados.size(), 1);
  const TDadosBoleto& b = dados.gravados[0];
  EXPECT_EQ(b.sequencialTitulo, 5);
  EXPECT_EQ(b.valorBoleto, 1234.5);
  EXPECT_EQ(b.nomeArquivo, QStringLiteral("pb_10-03-2026_PB5.pdf"));
  // "A" is the origin in the "E-DOC" flow; the same title stored from the receivables' window
  // below gets "M".
  EXPECT_EQ(b.origem, QStringLiteral("A"));
  EXPECT_EQ(b.arquivoBoleto, QByteArray::fromStdString(pdf));
  EXPECT_EQ(esperas, QList<int>{5000});
  // Without this flag the loop would pass even if no print request had been sent. The body must
  // name PB5 alone, since PB6 is not printable.
  bool pediuUm = false;
  for (const fake::Requisicao& q : servico.requisicoes())
    if (q.metodo == "POST") {
      EXPECT_EQ(q.corpo, "{\"TipoImpressao\":0,\"Boletos\":[\"PB5\"]}");
      pediuUm = true;
    }
  EXPECT_TRUE(pediuUm);

  // The same title in the flow "E-DOC" once it has a stored slip: nothing stored.
  dados.gravados.clear();
  dados.comBoleto.insert(5);
  EXPECT_EQ(pb->ConsultaBoletoPlugBoleto(ds, QStringLiteral("GESTAO_VENDAS"),
                                         QStringLiteral("E-DOC"), QString()),
            0);
  // From the receivables' own window it is stored again, with its justification.
  EXPECT_EQ(
      pb->ConsultaBoletoPlugBoleto(ds, QStringLiteral("FINANCEIRO"),
                                   QStringLiteral("TITULOS_RECEBER"), QStringLiteral("2ª via")),
      1);
  // value(0) gives an empty slip when the list is empty, so a slip that was not stored fails the
  // comparison instead of reading outside the list.
  EXPECT_EQ(dados.gravados.value(0).origem, QStringLiteral("M"));
  EXPECT_EQ(dados.gravados.value(0).justificativa, QStringLiteral("2ª via"));
  // A database error is shown and the next title is still consulted.
  dados.falhaGravacao = true;
  EXPECT_EQ(pb->ConsultaBoletoPlugBoleto(ds, QStringLiteral("FINANCEIRO"),
                                         QStringLiteral("TITULOS_RECEBER"), QString()),
            0);
  // One error, because only PB5 gets as far as being stored; the other three titles drop out
  // earlier.
  EXPECT_EQ(dialogos.erros.size(), 1);
}

TEST_F(PlugBoletoServico, ASlipInFailureShowsTheServicesReasonAndStops) {
  auto estado = fake::simularPlugBoleto(servico);
  estado->situacoes["PB1"] = "FALHA";
  estado->situacaoInicial = "FALHA";
  // Consulted as printable first, then the print request says FALHA.
  int consultas = 0;
  // Takes the place of the simulated answers. The first consultation says EMITIDO, so the print is
  // requested; that request, like anything else that is not a consultation, gets FALHA; the second
  // consultation brings the reason that the user reads.
  servico.responder([&, estado](const fake::Requisicao& r) {
    if (r.metodo == "GET" && r.alvo.rfind("/api/v1/boletos?", 0) == 0) {
      ++consultas;
      fake::Resposta a;
      a.tipo = "application/json";
      a.corpo = consultas == 1
                    ? "{\"_dados\":[{\"idintegracao\":\"PB1\",\"situacao\":\"EMITIDO\"}]}"
                    : "{\"_dados\":[{\"idintegracao\":\"PB1\",\"situacao\":\"FALHA\","
                      "\"motivo\":\"Conv\\u00eanio inv\\u00e1lido\"}]}";
      return a;
    }
    fake::Resposta a;
    a.tipo = "application/json";
    a.corpo = "{\"_status\":\"FALHA\"}";
    return a;
  });
  data::MemDataSet ds;
  titulos(ds, {titulo(1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("PB1"))});
  EXPECT_THROW(pb->ConsultaBoletoPlugBoleto(ds, QStringLiteral("GESTAO_VENDAS"),
                                            QStringLiteral("E-DOC"), QString()),
               widgets::SilentAbort);
  EXPECT_EQ(dialogos.avisos, QStringList{QStringLiteral(
                                 "Atenção! Boleto em situação de Falha, por favor, verifique os "
                                 "dados do título.")});
  EXPECT_EQ(dialogos.erros, QStringList{QStringLiteral("Convênio inválido")});
  const auto reqs = servico.requisicoes();
  // Consultation, print request, consultation again for the reason. The two consultations write
  // their parameter differently, IdIntegracao and then idIntegracao, and both spellings are held
  // here.
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].alvo, "/api/v1/boletos?IdIntegracao=PB1");
  EXPECT_EQ(reqs[2].alvo, "/api/v1/boletos?idIntegracao=PB1");
  EXPECT_TRUE(dados.gravados.isEmpty());
  // The print request failed at once, so there was nothing to wait for.
  EXPECT_TRUE(esperas.isEmpty());
}

TEST_F(PlugBoletoServico, TheBatchPrintAsksOncePrintsOneFileAndReportsItsErrors) {
  auto estado = fake::simularPlugBoleto(servico);
  // Two different situations that allow printing, and a failure in small letters, which must be
  // recognised all the same. The fourth title below has no id and must not appear in the requests.
  estado->situacoes["11"] = "EMITIDO";
  estado->situacoes["12"] = "REGISTRADO";
  estado->situacoes["13"] = "falha";
  data::MemDataSet ds;
  titulos(ds, {titulo(1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("11")),
               titulo(2, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("12")),
               titulo(3, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("13")),
               titulo(4, QStringLiteral("4"))});
  QStringList impressos;
  // Takes the place of the system's print action while acoes lives, so no printer is needed and
  // the path handed over can be checked.
  sys::ScopedShellActions acoes({}, [&](const QString& p) {
    impressos << p;
    return true;
  });
  const QString caminho =
      pb->ImprimeBoletosPlugBoleto(ds, QStringLiteral("Print"), QString(), &log);
  // A folder of its own for the batch, inside the PDF folder.
  EXPECT_EQ(QFileInfo(caminho).fileName(), QStringLiteral("MEROVANTPlugBoleto.pdf"));
  // Going up two levels from the file must give the PDF folder: one level for the batch's own
  // folder, one for the folder that holds it.
  EXPECT_EQ(QFileInfo(QFileInfo(caminho).path()).path(), pasta.path());
  EXPECT_EQ(impressos, QStringList{caminho});
  EXPECT_EQ(sys::readFile(caminho, 1 << 20),
            QByteArray::fromStdString(fake::pdfPlugBoleto({"11", "12"})));
  // One wait for the whole batch, not one for each slip.
  EXPECT_EQ(esperas, QList<int>{6000});
  const auto reqs = servico.requisicoes();
  ASSERT_EQ(reqs.size(), 3u);
  // A single consultation for all ids, separated by commas. The print request that follows leaves
  // out 13, whose situation is a failure.
  EXPECT_EQ(reqs[0].alvo, "/api/v1/boletos?IdIntegracao=11,12,13");
  // Ids made of digits go out as numbers, without quotes; PB5 in the single print goes out as a
  // text.
  EXPECT_EQ(reqs[1].corpo, "{\"TipoImpressao\":0,\"Boletos\":[11,12]}");
  EXPECT_EQ(reqs[2].alvo, "/api/v1/boletos/impressao/lote/PR1");

  // The service knows none of them: said in the log, nothing printed.
  estado->situacoes.clear();
  impressos.clear();
  EXPECT_TRUE(pb->ImprimeBoletosPlugBoleto(ds, QStringLiteral("Print"), QString(), &log).isEmpty());
  // The log is not emptied between the runs, so this full comparison also shows that the first
  // batch wrote nothing in red.
  EXPECT_EQ(log.textos(edocs::CorLog::Vermelho),
            QStringList{QStringLiteral("Não foi possível solicitar os Boletos")});
  EXPECT_TRUE(impressos.isEmpty());

  // The print system refuses the next batch: the clerk reads why and where the PDF is,
  // in a file of its own (the first batch's stays as it was).
  estado->situacoes["11"] = "EMITIDO";
  {
    // In this block the printer is replaced by one that refuses and gives a reason, which has to
    // reach the log word for word.
    sys::ScopedShellActions semImpressora({}, [](const QString&) {
      return sys::ShellOutcome{false, QStringLiteral("Nenhuma impressora padrão configurada.")};
    });
    const QString outro =
        pb->ImprimeBoletosPlugBoleto(ds, QStringLiteral("Print"), QString(), &log);
    // The path is returned although the printing failed, since the PDF itself was saved.
    EXPECT_NE(outro, caminho);
    EXPECT_TRUE(QFileInfo(outro).isFile());
    EXPECT_EQ(log.textos(edocs::CorLog::Vermelho).last(),
              QStringLiteral("Não foi possível imprimir: Nenhuma impressora padrão configurada."
                             "\rO arquivo foi salvo em ") +
                  outro);
    // The second batch holds slip 11 alone, so if it had been written over the first file, that
    // file would no longer match 11 and 12.
    EXPECT_EQ(sys::readFile(caminho, 1 << 20),
              QByteArray::fromStdString(fake::pdfPlugBoleto({"11", "12"})));
  }

  // The print request refused with 401: the warning, and the run stops.
  servico.responder([](const fake::Requisicao& r) {
    fake::Resposta a;
    a.tipo = "application/json";
    // Only the print request is refused; the consultation before it succeeds, or the run would not
    // get that far.
    a.status = r.metodo == "POST" ? 401 : 200;
    a.corpo = "{\"_dados\":[{\"idintegracao\":\"11\",\"situacao\":\"EMITIDO\"}]}";
    return a;
  });
  // Runs without a log: the warning must reach the user through the dialog. It is also the first
  // warning of this test, which the full comparison below confirms for the earlier runs.
  EXPECT_THROW(pb->ImprimeBoletosPlugBoleto(ds, QStringLiteral("Print"), QString(), nullptr),
               widgets::SilentAbort);
  EXPECT_EQ(dialogos.avisos,
            QStringList{QStringLiteral(
                "Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. ")});
}

TEST(PlugBoletoConfiguracao, MissingSettingsAreNamedWithoutTheirValues) {
  ConfiguracaoPlugBoleto c;
  c.url = QStringLiteral("https://servico.exemplo");
  c.urlDownload = c.url;
  // Two settings are wrong in different ways: a number that is too short, and a token with a line
  // break, which would begin a new header in the request.
  c.cnpjSh = QStringLiteral("123");
  c.tokenSh = QString::fromLatin1(kToken) + QStringLiteral("\r\nX: 1");
  c.cnpjCedente = QStringLiteral("44555666000199");
  try {
    CriaHTTPPlugBoleto(c);
    // Reached only when the client was created in spite of the bad settings; a different exception
    // would also fail the test.
    FAIL() << "a client without its settings";
  } catch (const ErroPlugBoleto& e) {
    // The whole text is compared, so it can name the two settings but cannot contain what was
    // entered in them.
    EXPECT_EQ(e.texto(), QStringLiteral("O serviço de registro de boletos não está configurado. "
                                        "Verifique: ZORVA_PLUGBOLETO_CNPJ_SH, "
                                        "ZORVA_PLUGBOLETO_TOKEN_SH."));
  }
  // With nothing filled in there are five problems, as many as the settings given above; the
  // timeouts are not counted.
  EXPECT_EQ(ConfiguracaoPlugBoleto().problemas().size(), 5);
}

TEST(PlugBoletoObservacao, SentencesBecomeUpToEightMessages) {
  // An observation and the messages it must be cut into; an empty list means that nothing is sent.
  struct Caso {
    QString texto;
    QStringList mensagens;
  };
  // 80 letters and a full stop: the message is cut at 70, so the stop is lost with the last ten
  // letters.
  const QString longa = QString(80, QLatin1Char('x')) + QLatin1Char('.');
  // Blanks before a sentence go and those inside it stay, hence "Segunda e  aqui.". Text without a
  // full stop gives no message. Of ten sentences the first eight are kept. A line break is removed
  // without leaving a blank, so "Linha" and "um" are joined, and the trademark sign becomes the
  // two letters TM.
  const QList<Caso> casos = {
      {QStringLiteral("Primeira frase.  Segunda é  aqui. terceira sem ponto"),
       {QStringLiteral("Primeira frase."), QStringLiteral("Segunda e  aqui.")}},
      {QStringLiteral("sem ponto nenhum"), {}},
      {QStringLiteral("   "), {}},
      {longa, {QString(70, QLatin1Char('x'))}},
      {QStringLiteral("a.b.c.d.e.f.g.h.i.j."),
       {QStringLiteral("a."), QStringLiteral("b."), QStringLiteral("c."), QStringLiteral("d."),
        QStringLiteral("e."), QStringLiteral("f."), QStringLiteral("g."), QStringLiteral("h.")}},
      {QStringLiteral("Linha\r\num. Ação ção ™."),
       {QStringLiteral("Linhaum."), QStringLiteral("Acao cao TM.")}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(MensagensObservacao(c.texto), c.mensagens) << c.texto.toStdString();
}

TEST(PlugBoletoObservacao, PlaceholdersAreReplacedBeforeTheCut) {
  Dados dados;
  data::MemDataSet ds;
  ds.setFieldDefs({{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), data::FieldType::Float},
                   {QStringLiteral("DESCONTO_ABATIMENTO"), data::FieldType::Float},
                   {QStringLiteral("VALOR_MULTA"), data::FieldType::Float},
                   {QStringLiteral("DIAS_PROTESTO"), data::FieldType::Float}});
  ds.open();
  // The same 1234.5 is used twice because it is written in two ways: the reduction as R$1.234,50,
  // the fine as 1234,50 without a thousands point.
  ds.appendRow({1.0, 1234.5, 1234.5, 5.0});
  ds.first();
  // The reduction and the protest days each become a whole sentence, while the other placeholders
  // become just their value. The accents are still there at this stage; MensagensObservacao
  // removes them later.
  EXPECT_EQ(
      ExpandeObservacao(QStringLiteral("NF <numero nota> pedido <numero pedido> cliente "
                                       "<codigo cliente>/<codigo agente>.<valor abatimento>."
                                       " Multa <valor_multa>. <dias protesto>."),
                        ds, dados),
      QStringLiteral("NF 4711 pedido 88 cliente 12/7. Conceder Abatimento de R$1.234,50 sobre "
                     "o Valor do Título. Multa 1234,50. Sujeito a Protesto após 5 dias do "
                     "Vencimento."));
  // Opened again so that the row of zeros is the one that first() finds.
  ds.close();
  ds.open();
  ds.appendRow({1.0, 0.0, 0.0, 0.0});
  ds.first();
  // With zero, the reduction and the protest disappear completely, but the fine is still written
  // as 0,00. The brackets make an empty result visible.
  EXPECT_EQ(ExpandeObservacao(
                QStringLiteral("[<valor abatimento>][<dias protesto>][<valor_multa>]"), ds, dados),
            QStringLiteral("[][][0,00]"));
}

TEST(PlugBoletoTextos, TheHelpersOfTheClient) {
  // Two digits for each of these characters, A as 41 and é as E9. The example for the way back has
  // four digits, 00E9.
  EXPECT_EQ(TFMXUtils::StringToHex(QStringLiteral("Aé")), QStringLiteral("41E9"));
  EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("00E9")), QStringLiteral("é"));
  EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("caf\\u00e9 \\u00e9 \\u20ac")),
            QStringLiteral("café é ") + QChar(0xAC));
  // An escape with other letters in place of digits, or cut off at the end of the text, stays as
  // it is.
  EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("a\\u00zz \\u")),
            QStringLiteral("a\\u00zz \\u"));
  EXPECT_EQ(TFMXUtils::ReplaceCommaText(QStringLiteral("\"a\",\"b\"")), QStringLiteral("a,b"));
  // A letter with an accent falls back to its plain letter; ß and the euro sign have none and
  // become a question mark.
  EXPECT_EQ(TFMXUtils::RemoveAcento(QStringLiteral("Ação Órgão Ñ ß €")),
            QStringLiteral("Acao Orgao N ? ?"));
  EXPECT_TRUE(SituacaoPermiteImpressao(QStringLiteral("EMITIDO")));
  // The situations that prevent printing are recognised in capitals, small letters or a mixture.
  for (const char* s : {"FALHA", "falha", "Salvo", "REJEITADO"})
    EXPECT_FALSE(SituacaoPermiteImpressao(QString::fromLatin1(s))) << s;
}

}  // namespace
