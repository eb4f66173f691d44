// The webhook: its connection and answers, the dataset-to-JSON converter, and the
// reclassification document of a load, against PostgreSQL and a fake webhook on loopback.

#include <gtest/gtest.h>

#include "integrations/rules/registro/RegistroIntegracao.h"
#include "integrations/rules/webhook/ConexaoWebhook.h"
#include "integrations/rules/webhook/ConversorDataSet.h"
#include "integrations/rules/webhook/Reclassificacao.h"
#include <QPointer>

#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "tests/integrations/CenarioIntegracao.h"

QT_BEGIN_NAMESPACE
// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace webhooks;

namespace {

class Webhook : public cenario::Integracao {
 protected:
  void SetUp() override {
    cenario::Integracao::SetUp();
    if (IsSkipped()) return;
    // The hand-over parameters the own connections are built from.
    sessao.drop();
    sessao.setParams({QStringLiteral("SERVER NAME=") + db->name(), QStringLiteral("USER NAME="),
                      QStringLiteral("PASSWORD=")});
    sessao.adopt(db->conn());
    // The demo's webhook (no address) gives way to the fake's.
    db->exec("DELETE FROM zorva_mat.integracao_api WHERE upper(nome) = 'MEROVANTWEBHOOKS'");
    db->exec(QStringLiteral(
                 "INSERT INTO zorva_mat.integracao_api (id_integracao_api, nome, url, usuario,"
                 " senha) VALUES (80, 'MerovantWebhooks', '%1', 'erp', 'senha-webhook-77')")
                 .arg(QString::fromStdString(fake.endereco("/webhook"))));
    db->exec(
        "INSERT INTO zorva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api,"
        " nome_recurso, stored_procedure) VALUES (800, 80, 'Reclassificacao', "
        "'produtos/reclassificacao')");
  }
  QString posta(const QString& modo, int& status) {
    TConexao c(sessao, sys::Clock::system(), {1000, 2000});
    return c.RequestJson("MerovantWebhooks", "I", "produtos/reclassificacao", "15", "{\"a\":1}",
                         status, "D", modo);
  }
  QStringList log() {
    QStringList r;
    data::Session leitura;
    leitura.adopt(db->conn());
    const data::Result q = leitura.exec(
        "SELECT situacao || '|' || identificador || '|' || coalesce(mensagem_retorno, '')"
        "  FROM zorva_mat.integracao_log ORDER BY id_integracao_log");
    for (int i = 0; i < q.rowCount(); ++i) r << q.text(i, 0);
    leitura.drop();
    return r;
  }
};

const QString kOk = QStringLiteral("Integração Concluida");

}  // namespace

TEST_F(Webhook, Answers) {
  const struct {
    const char* nome;
    fake::Resposta resposta;
    const char* modo;
    QString resultado;  // empty: the call throws `erro`
    QString erro;
    QStringList log;
  } casos[] = {
      {"OK",
       fake::json("{\"status\":\"OK\",\"message\":\"x\"}"),
       "N",
       "OK",
       {},
       {kOk + "|EXCLUSÃO|{\"status\":\"OK\",\"message\":\"x\"}"}},
      {"mensagem",
       fake::json("{\"status\":\"OK\",\"mensagem\":\"x\",\"detalhe\":{\"mensagem\":1}}"),
       "N",
       "OK",
       {},
       {kOk + "|EXCLUSÃO|{\"status\":\"OK\",\"message\":\"x\",\"detalhe\":{\"mensagem\":1}}"}},
      {"ERRO in N",
       fake::json("{\"status\":\"ERRO\",\"message\":\"x\"}"),
       "N",
       {},
       "x",
       {kOk + "|EXCLUSÃO|{\"status\":\"ERRO\",\"message\":\"x\"}",
        "Integração Pendente (Cliente)|EXCLUSÃO|" + integracoes::RetornaJsonErro("x")}},
      {"ERRO raw",
       fake::json("{\"status\":\"ERRO\",\"message\":\"x\"}"),
       "S",
       "{\"status\":\"ERRO\",\"message\":\"x\"}",
       {},
       {kOk + "|EXCLUSÃO|{\"status\":\"ERRO\",\"message\":\"x\"}"}},
      {"out of format",
       fake::json("{\"foo\":1}"),
       "N",
       {},
       TextoForaDoPadrao(),
       {"Integração Pendente (Cliente)|EXCLUSÃO|" + TextoForaDoPadrao()}},
      {"words in a page",
       fake::json("<p>status message</p>"),
       "S",
       {},
       TextoForaDoPadrao(),
       {"Integração Pendente (Cliente)|EXCLUSÃO|" + TextoForaDoPadrao()}},
      {"403 blank",
       fake::json("", 403),
       "N",
       integracoes::RetornaJsonErro("403 : Permissão negada"),
       {},
       {"Integração Pendente (Cliente)|EXCLUSÃO|" +
        integracoes::RetornaJsonErro("403 : Permissão negada")}},
      {"500 body",
       fake::json("{\"erro\":\"fora\"}", 500),
       "N",
       "{\"erro\":\"fora\"}",
       {},
       {"Integração Pendente (Servidor)|EXCLUSÃO|{\"erro\":\"fora\"}"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fake.limpar();
    db->exec("DELETE FROM zorva_mat.integracao_log");
    fake.responder([&](const fake::Requisicao&) { return c.resposta; });
    int status = 0;
    if (c.resultado.isEmpty()) {
      try {
        posta(QString::fromLatin1(c.modo), status);
        ADD_FAILURE() << "no throw";
      } catch (const ErroWebhook& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), c.erro);
      }
    } else {
      EXPECT_EQ(posta(QString::fromLatin1(c.modo), status), c.resultado);
    }
    EXPECT_EQ(status, c.resposta.status);
    EXPECT_EQ(log(), c.log);
    ASSERT_EQ(fake.requisicoes().size(), 1u);
    const fake::Requisicao q = fake.requisicoes()[0];
    EXPECT_EQ(q.metodo, "POST");
    EXPECT_EQ(q.alvo, "/webhook/produtos/reclassificacao");
    EXPECT_EQ(q.corpo, "{\"a\":1}");
    EXPECT_EQ(q.cabecalho("Content-Encoding"), "UTF-8");
    EXPECT_EQ(q.cabecalho("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(q.cabecalho("Authorization"), "Basic ZXJwOnNlbmhhLXdlYmhvb2stNzc=");
  }
  // The password is in no log row.
  EXPECT_EQ(linhasLog("concat(json_envio, json_retorno, mensagem_retorno) LIKE '%senha-webhook%'"),
            0);
}

TEST_F(Webhook, NoAddressOrNoPeer) {
  db->exec("UPDATE zorva_mat.integracao_api SET url = NULL");
  int status = 7;
  EXPECT_EQ(posta("N", status), integracoes::RetornaJsonErro("URL API não informado."));
  EXPECT_EQ(status, 7);
  EXPECT_TRUE(log().isEmpty());

  // A closed port: logged as a refused connection, then thrown.
  db->exec("UPDATE zorva_mat.integracao_api SET url = 'http://127.0.0.1:1/webhook'");
  status = 0;
  EXPECT_THROW(posta("N", status), ErroWebhook);
  ASSERT_EQ(log().size(), 1);
  EXPECT_TRUE(log()[0].startsWith("Conexão Recusada (Servidor não está online)|EXCLUSÃO|"))
      << log()[0].toStdString();
}

// ---- The converter ---------------------------------------------------------------------

TEST_F(Webhook, RowsAsJson) {
  data::Query q(sessao);
  q.setSql(
      "SELECT 1::numeric AS codigo_empresa, timestamp '2024-01-31 10:20:30' AS data,"
      " 'ROM15'::text AS documento, NULL::text AS texto, NULL::numeric AS numero,"
      " NULL::timestamp AS quando, date '2024-02-29' AS dia, 12.5::numeric AS valor,"
      " 12.3456::numeric AS outro, 2::int AS \"CODIGO\", true AS ativo, false AS flag,"
      " '\\x00ff'::bytea AS bytes, NULL::bytea AS vazio, time '08:09:10' AS hora, 52.3::numeric AS "
      "peso");
  q.open();
  TDataSetConverter c(&q);
  c.SetOrigem("valor", "Currency");
  c.SetOrigem("outro", " currency ");
  c.SetOrigem("flag", "Integer");
  EXPECT_EQ(
      c.CurrentRecordAsObject()->dump(),
      "{\"codigo_empresa\":1,\"data\":\"2024-01-31 10:20:30\",\"documento\":\"ROM15\","
      "\"texto\":\"\",\"numero\":0,\"quando\":null,\"dia\":\"2024-02-29\",\"valor\":\"12,50\","
      "\"outro\":\"12,3456\",\"codigo\":2,\"ativo\":true,\"flag\":0,\"bytes\":[0,255],"
      "\"vazio\":[],\"hora\":\"08:09:10\",\"peso\":52.3}");
  DefineSeparadorDecimalProcesso(u'.');
  EXPECT_EQ((*c.CurrentRecordAsObject())["valor"], "12.50");
  DefineSeparadorDecimalProcesso(u',');

  data::Query vazia(sessao);
  vazia.setSql("SELECT 1 AS a WHERE false");
  vazia.open();
  EXPECT_FALSE(JSONObjectFromDataSet(vazia));
  EXPECT_FALSE(JSONArrayFromDataSet(vazia));
  EXPECT_THROW(TDataSetConverter().CurrentRecordAsObject(), EDataSetConverterException);

  // Every row, the current one kept.
  data::Query tres(sessao);
  tres.setSql("SELECT g AS n FROM generate_series(1, 3) g");
  tres.open();
  tres.next();
  EXPECT_EQ(JSONArrayFromDataSet(tres)->dump(), "[{\"n\":1},{\"n\":2},{\"n\":3}]");
  EXPECT_EQ(tres.recNo(), 2);
}

TEST(ConversorDataSet, JsonIntoARecord) {
  data::MemDataSet ds;
  ds.setFieldDefs({{"VALOR", data::FieldType::Float},
                   {"NOME", data::FieldType::String},
                   {"DIA", data::FieldType::Date}});
  ds.open();
  JSONObjectToRecord(ojson::parse(R"({"valor":1.25,"nome":"x","dia":"2024-01-31"})"), ds, false);
  EXPECT_EQ(ds.fieldByName("VALOR").asFloat(), 1.25);
  EXPECT_EQ(ds.fieldByName("DIA").asDate(), QDate(2024, 1, 31));
  const struct {
    const char* json;
    const char* erro;
  } casos[] = {
      {R"({"valor":"abc"})", "Valor [abc] inválido para o campo [valor]"},
      {R"({"dia":"2024-13-01"})", "Valor [2024-13-01] inválido para o campo [dia]"},
      {R"({"dia":"24-01-31xx"})", "Valor [24-01-31xx] inválido para o campo [dia]"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.json);
    try {
      JSONObjectToRecord(ojson::parse(c.json), ds, false);
      ADD_FAILURE() << "no throw";
    } catch (const EDataSetConverterException& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.erro));
    }
    ds.cancel();
  }
  EXPECT_EQ(ds.recordCount(), 1);
}

namespace {

// Names and values of every record, "NOME=x,N=1;..." in record order.
QString registros(data::DataSet& ds) {
  QStringList r;
  for (ds.first(); !ds.eof(); ds.next())
    r << ds.fieldByName("NOME").asString() + u'=' +
             QString::number(ds.fieldByName("N").asInteger());
  return r.join(u';');
}

std::unique_ptr<data::MemDataSet> conjunto(int linhas, int atual) {
  auto ds = std::make_unique<data::MemDataSet>();
  ds->setFieldDefs({{"NOME", data::FieldType::String}, {"N", data::FieldType::Integer}});
  ds->open();
  for (int i = 1; i <= linhas; ++i) ds->appendRow({QStringLiteral("r%1").arg(i), i});
  if (linhas > 0) ds->setRecNo(atual);
  return ds;
}

}  // namespace

TEST(ConversorDataSet, JsonArraysIntoRecords) {
  const struct {
    const char* caso;
    int linhas, atual;  // the dataset before: its records and the current one
    const char* json;
    bool editar;
    const char* depois;
  } casos[] = {
      {"append an array to an empty dataset", 0, 0, R"([{"nome":"a","n":7},{"nome":"b"},{"n":9}])",
       false, "a=7;b=0;=9"},
      {"append an array after two records", 2, 1, R"([{"nome":"a"},{"nome":"b"}])", false,
       "r1=1;r2=2;a=0;b=0"},
      {"an array inside the array is walked the same way", 0, 0,
       R"([[{"nome":"a"},{"nome":"b"}],{"nome":"c"}])", false, "a=0;b=0;c=0"},
      {"edit: the elements go into the records in turn", 3, 3, R"([{"nome":"a"},{"nome":"b"}])",
       true, "a=1;b=2;r3=3"},
      {"edit: an object goes into the current record", 3, 2, R"({"nome":"x","n":null})", true,
       "r1=1;x=0;r3=3"},
      {"append an object", 1, 1, R"({"nome":"x","n":"12"})", false, "r1=1;x=12"},
      {"an element that is no object writes nothing", 1, 1, R"([5,"x",{"nome":"y"}])", false,
       "r1=1;y=0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto ds = conjunto(c.linhas, c.atual);
    auto* json = new ojson(ojson::parse(c.json));
    const std::shared_ptr<IJSONConverter> j = json->is_array()
                                                  ? TConverter::New()->ForJSONArray(json, true)
                                                  : TConverter::New()->ForJSONObject(json, true);
    if (c.editar)
      j->EditCurrentRecord(*ds);
    else
      j->AppendToDataSet(*ds);
    EXPECT_EQ(registros(*ds), QString::fromUtf8(c.depois));
  }
}

TEST(ConversorDataSet, SourcesAndWhoFreesThem) {
  // An owned dataset dies with its converter or when another source replaces it; one not
  // owned stays.
  QPointer<data::MemDataSet> dono = conjunto(1, 1).release();
  QPointer<data::MemDataSet> emprestado = conjunto(2, 2).release();
  {
    const std::shared_ptr<IDataSetConverter> c = TConverter::New()->ForDataSet(dono, true);
    EXPECT_EQ(c->CurrentRecordAsObject()->dump(), R"({"nome":"r1","n":1})");
    c->SetSource(emprestado, false);
    EXPECT_TRUE(dono.isNull());
    EXPECT_EQ(c->AllRecordsAsArray()->dump(), R"([{"nome":"r1","n":1},{"nome":"r2","n":2}])");
  }
  ASSERT_FALSE(emprestado.isNull());
  QPointer<data::MemDataSet> outro = conjunto(1, 1).release();
  TConverter::New()->ForDataSet(outro, true);
  EXPECT_TRUE(outro.isNull());
  EXPECT_EQ(emprestado->recNo(), 2);

  try {
    TConverter::New()->ForDataSet()->AllRecordsAsArray();
    ADD_FAILURE() << "no throw";
  } catch (const EDataSetConverterException& e) {
    EXPECT_STREQ(e.what(), "DataSet Uninformed.");
  }
  try {
    TConverter::New()->ForJSON()->AppendToDataSet(*emprestado);
    ADD_FAILURE() << "no throw";
  } catch (const EDataSetConverterException& e) {
    EXPECT_STREQ(e.what(), "JSON Value Uninformed.");
  }

  // A JSON source not owned is left to its holder; a new source clears both.
  ojson objeto = ojson::parse(R"({"nome":"o"})");
  ojson lista = ojson::parse(R"([{"nome":"l"}])");
  auto j = std::make_shared<TJSONConverter>();
  j->SetSourceObject(&objeto, false);
  j->SetSourceArray(&lista, false);
  j->AppendToDataSet(*emprestado);
  EXPECT_EQ(registros(*emprestado), QStringLiteral("r1=1;r2=2;l=0"));
  EXPECT_EQ(objeto.dump(), R"({"nome":"o"})");

  // The edit flag is down again after an edit that failed.
  data::MemDataSet datas;
  datas.setFieldDefs({{"DIA", data::FieldType::Date}});
  datas.open();
  datas.appendRow({QDate(2024, 1, 31)});
  ojson ruim = ojson::parse(R"({"dia":"31/01/2024"})");
  j->SetSourceObject(&ruim, false);
  EXPECT_THROW(j->EditCurrentRecord(datas), EDataSetConverterException);
  EXPECT_FALSE(j->IsRecord());
  datas.cancel();
  EXPECT_EQ(datas.fieldByName("DIA").asDate(), QDate(2024, 1, 31));
  delete emprestado.data();
}

// ---- The reclassification of a load ---------------------------------------------------

namespace {
// Load 15 with three orders (10, 11 and 12 May): boxes of products 1001 and 2002 shipped
// for items that came from stock entries of 2002 and 3003.
void carga(testing_support::TestDatabase& db) {
  db.exec(
      "INSERT INTO zorva_fis.tipo_item_efd VALUES ('04', 'Produto acabado') ON CONFLICT DO NOTHING;"
      "INSERT INTO zorva_mat.material (codigo_material, nome_material, codigo_unidade_medida,"
      " codigo_tipo_item_efd) VALUES (99201, 'CORTE A', 'KG', '04'), (99202, 'CORTE B', 'KG', "
      "'04'),"
      " (99203, 'CORTE C', 'KG', '04');"
      "INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, "
      "codigo_material)"
      " VALUES (99201, '1001', 'CORTE A', 99201), (99202, '2002', 'CORTE B', 99202),"
      " (99203, '3003', 'CORTE C', 99203);"
      "INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa, data_romaneio)"
      " VALUES (15, 1, DATE '2024-05-12');"
      "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao,"
      " data_emissao, sequencial_romaneio) VALUES (9202, 202, 1, 'A', DATE '2024-05-11', 15),"
      " (9201, 201, 1, 'A', DATE '2024-05-10', 15), (9203, 203, 1, 'A', DATE '2024-05-12', 15);"
      "INSERT INTO zorva_ven.conta_corrente_estoque (sequencial_conta_corrente, sequencial_produto,"
      " codigo_almoxarifado, operacao) VALUES (99301, 99202, 3, 'E'), (99302, 99203, 3, 'E');"
      "INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
      "sequencial_produto,"
      " quantidade, sequencial_conta_corrente_entrada) VALUES (99401, 9201, 99202, 2, 99301),"
      " (99402, 9202, 99202, 2, 99301), (99403, 9203, 99203, 1, 99302);"
      "INSERT INTO zorva_ven.item_pedido_lote (sequencial_item_pedido, codigo_caixa, peso,"
      " sequencial_produto, codigo_almoxarifado) VALUES"
      " (99401, 'C1', 13.1, 99201, 3), (99401, 'C2', 13.05, 99201, 3),"
      " (99402, 'C3', 13.1, 99201, 3), (99402, 'C4', 13.05, 99201, 3),"
      " (99403, 'C5', 10, 99203, 3)");  // the same product on both sides: left out
}
}  // namespace

TEST_F(Webhook, ReclassificationOfALoad) {
  carga(*db);
  fake.responder(&fake::atenderWebhook);
  TReclassificacao r(sessao, sys::Clock::system(), {1000, 2000});
  EXPECT_EQ(r.Post_Reclassificacao("15", "D", "FAT", "N"), "OK");
  ASSERT_EQ(fake.requisicoes().size(), 1u);
  EXPECT_EQ(fake.requisicoes()[0].metodo, "POST");
  EXPECT_EQ(
      fake.requisicoes()[0].corpo,
      "{\"documento\":\"Reclassificacao\",\"operacao\":\"delete\",\"id_integracao\":15,"
      "\"dados\":{\"codigo_empresa\":1,\"data\":\"2024-05-10 00:00:00\",\"documento\":\"ROM15\","
      "\"itens\":[{\"codigo_produto_origem\":\"1001\",\"codigo_almoxarifado_origem\":3,"
      "\"id_endereco_origem\":\" \",\"codigo_produto_destino\":\"2002\","
      "\"codigo_almoxarifado_destino\":3,\"id_endereco_destino\":\" \",\"quantidade\":4,"
      "\"peso\":52.3}]}}");
  EXPECT_EQ(
      log(),
      QStringList{kOk + "|EXCLUSÃO|{\"status\":\"OK\",\"message\":\"Reclassificação recebida\"}"});

  // No document, no post: a key that is not a number, another type, a disabled resource.
  fake.limpar();
  EXPECT_EQ(r.Post_Reclassificacao("15a", "D", "FAT", "N"), "OK");
  EXPECT_EQ(r.Post_Reclassificacao("15", "D", "OP", "N"), "OK");
  db->exec(
      "UPDATE zorva_ven.item_pedido_lote SET sequencial_produto = 99202 WHERE codigo_caixa <> "
      "'C5'");
  EXPECT_EQ(r.Post_Reclassificacao("15", "D", "FAT", "N"),
            "Não foi encontrado o item para a Reclassificacao informada: 15");
  db->exec("UPDATE zorva_mat.integracao_recurso SET nome_recurso = 'Outro'");
  EXPECT_EQ(r.Post_Reclassificacao("15", "D", "FAT", "N"), "OK");
  EXPECT_TRUE(fake.requisicoes().empty());
}

TEST_F(Webhook, ReclassificationRefused) {
  carga(*db);
  fake.quando("POST", "/",
              fake::json("{\"status\":\"ERRO\",\"mensagem\":\"Produto 2002 bloqueado\"}"));
  EXPECT_EQ(TReclassificacao(sessao, sys::Clock::system(), {1000, 2000})
                .Post_Reclassificacao("15", "D", "FAT", "N"),
            "Produto 2002 bloqueado");
  EXPECT_EQ(log().size(), 2);
}

// The demo's other documents: cutting table 9701, incoming invoice 180 received as
// another product, boning 9702 (a quarter sent to production rather than reclassified
// and a product received as it was bought stay out).
TEST_F(Webhook, ReclassificationOfTheOtherDocuments) {
  fake.responder(&fake::atenderWebhook);
  TReclassificacao r(sessao, sys::Clock::system(), {1000, 2000});
  const auto item = [](const char* origem, const char* destino, const char* quantidade,
                       const char* peso) {
    return QStringLiteral(
               "{\"codigo_produto_origem\":\"%1\",\"codigo_almoxarifado_origem\":11,"
               "\"id_endereco_origem\":\" \",\"codigo_produto_destino\":\"%2\","
               "\"codigo_almoxarifado_destino\":11,\"id_endereco_destino\":\" \","
               "\"quantidade\":%3,\"peso\":%4}")
        .arg(QLatin1String(origem), QLatin1String(destino), QLatin1String(quantidade),
             QLatin1String(peso));
  };
  const struct {
    const char* tipo;
    const char* id;
    QString dados;
  } casos[] = {
      {"OP", "9701",
       "{\"codigo_empresa\":1,\"data\":\"2026-03-09 "
       "06:30:00\",\"documento\":\"OP9701\",\"itens\":[" +
           item("BV7001", "BV7002", "3", "181.45") + ',' + item("BV7001", "BV7003", "2", "103.05") +
           "]}"},
      {"NF", "180",
       "{\"codigo_empresa\":1,\"data\":\"2026-03-10 "
       "00:00:00\",\"documento\":\"NE180\",\"itens\":[" +
           item("101", "97005", "650", "39000") + "]}"},
      {"EP", "9702",
       "{\"codigo_empresa\":1,\"data\":\"2026-03-09 "
       "07:15:00\",\"documento\":\"EP9702\",\"itens\":[" +
           item("97002", "BV7001", "2", "477.75") + ',' + item("97003", "BV7001", "1", "241.5") +
           "]}"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    fake.limpar();
    EXPECT_EQ(r.Post_Reclassificacao(c.id, "I", c.tipo, "N"), "OK");
    ASSERT_EQ(fake.requisicoes().size(), 1u);
    EXPECT_EQ(fake.requisicoes()[0].metodo, "POST");
    EXPECT_EQ(QString::fromStdString(fake.requisicoes()[0].corpo),
              QStringLiteral("{\"documento\":\"Reclassificacao\",\"operacao\":\"insert\","
                             "\"id_integracao\":%1,\"dados\":%2}")
                  .arg(QLatin1String(c.id), c.dados));
    // another type's key finds nothing
    EXPECT_EQ(r.Documento(c.id, "I", QString::fromLatin1(c.tipo) == "OP" ? "EP" : "OP"), "");
  }

  // A table that is not a cutting table is no "OP" document; an invoice whose receptions
  // give no pair, and a boning whose quarters left the stock otherwise, have no items.
  fake.limpar();
  db->exec(
      "UPDATE zorva_pcp.tabela_pcp SET operacao = 'D' WHERE id_tabela_pcp = 9701;"
      "DELETE FROM zorva_ven.item_recepcao_produto WHERE sequencial_produto = 97005;"
      "UPDATE zorva_ven.conta_corrente_estoque SET codigo_tipo_movimento = 98"
      " WHERE id_tabela_pcp = 9702");
  EXPECT_EQ(r.Post_Reclassificacao("9701", "I", "OP", "N"), "OK");
  EXPECT_EQ(r.Post_Reclassificacao("180", "I", "NF", "N"),
            "Não foi encontrado o item para a Reclassificacao informada: 180");
  EXPECT_EQ(r.Post_Reclassificacao("9702", "I", "EP", "N"),
            "Não foi encontrado o item para a Reclassificacao informada: 9702");
  EXPECT_TRUE(fake.requisicoes().empty());
}

// ---- Undoing the demo load's invoicing -----------------------------------------------

#include "edocs/hooks/Reclassificacao.h"
#include "edocs/rules/DesfazerFaturamento.h"
#include "integrations/hooks/ReclassificacaoWebhook.h"
#include "tests/edocs/CenarioEdoc.h"

namespace {
// The demo's load 501: order 501 with its NF-e in typing, shipped as boxes of product 101
// for goods booked as product 102; the demo's webhook pointed at a fake.
struct DesfazCarga : teste::CenarioEdoc {
  fake::FakeManager webhook;
  DesfazCarga() {
    sessao.drop();
    sessao.setParams({QStringLiteral("SERVER NAME=") + db.name(), QStringLiteral("USER NAME="),
                      QStringLiteral("PASSWORD=")});
    sessao.adopt(db.conn());
    db.exec(QStringLiteral(
                "UPDATE zorva_mat.integracao_api SET url = '%1' WHERE id_integracao_api = 20")
                .arg(QString::fromStdString(webhook.endereco("/webhook"))));
    janela.selecao = notas(QStringLiteral("id_nota_fiscal = 95001"), 1);
    InstalaReclassificacao(&PostaReclassificacaoCarga);
  }
  ~DesfazCarga() { InstalaReclassificacao({}); }
  QList<edocs::LinhaRomaneio> linhas() const {
    edocs::LinhaRomaneio l;
    l.sel = true;
    l.id_nota_fiscal = 95001;
    l.sequencial_romaneio = 501;
    l.sequencial_pedido = 501;
    l.sequencial_nota_saida = 95101;
    l.reentrega = QStringLiteral("Não");
    return {l};
  }
  QString faturamento() {
    return db.scalar(
        "SELECT coalesce(data_faturamento::text, '-') FROM zorva_ven.pedido"
        " WHERE sequencial_pedido = 501");
  }
};
}  // namespace

TEST(DesfazerFaturamentoCarga, PostsTheReclassificationOnceUndone) {
  REQUIRE_DATABASE();
  DesfazCarga c;
  ASSERT_EQ(c.janela.selecao.size(), 1);
  const QString antes = c.faturamento();
  ASSERT_NE(antes, "-");

  // A refusal of the webhook rolls the undo back.
  c.webhook.quando("POST", "/",
                   fake::json("{\"status\":\"ERRO\",\"message\":\"Estoque fechado\"}"));
  edocs::desfazerFaturamento(c.janela, c.linhas(), ReclassificacaoInstalada(c.sessao));
  EXPECT_EQ(c.janela.erros, QStringList{"Estoque fechado"});
  EXPECT_EQ(c.faturamento(), antes);

  c.webhook.limpar();
  c.webhook.responder(&fake::atenderWebhook);
  edocs::desfazerFaturamento(c.janela, c.linhas(), ReclassificacaoInstalada(c.sessao));
  EXPECT_EQ(c.janela.informacoes, QStringList{"Processamento Concluído!"});
  EXPECT_EQ(c.faturamento(), "-");
  ASSERT_EQ(c.webhook.requisicoes().size(), 1u);
  const fake::Requisicao q = c.webhook.requisicoes()[0];
  EXPECT_EQ(q.alvo, "/webhook/produtos/reclassificacao");
  EXPECT_EQ(
      q.corpo,
      "{\"documento\":\"Reclassificacao\",\"operacao\":\"delete\",\"id_integracao\":501,"
      "\"dados\":{\"codigo_empresa\":1,\"data\":\"2026-03-07 00:00:00\",\"documento\":\"ROM501\","
      "\"itens\":[{\"codigo_produto_origem\":\"000101\",\"codigo_almoxarifado_origem\":11,"
      "\"id_endereco_origem\":\" \",\"codigo_produto_destino\":\"000102\","
      "\"codigo_almoxarifado_destino\":11,\"id_endereco_destino\":\" \",\"quantidade\":4,"
      "\"peso\":90}]}}");
  EXPECT_EQ(
      c.db.scalar(
          "SELECT string_agg(identificador || ':' || situacao, ',' ORDER BY id_integracao_log)"
          " FROM zorva_mat.integracao_log"),
      QStringLiteral("EXCLUSÃO:Integração Concluida,EXCLUSÃO:Integração Pendente (Cliente),"
                     "EXCLUSÃO:Integração Concluida"));
}
