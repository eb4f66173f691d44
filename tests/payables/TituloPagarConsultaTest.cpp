// The payable-title query: which criteria the state boxes switch on, how a search is
// cased, wrapped and bound, the titles each user may see, and how a save stores a title.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QDate>
#include <memory>
#include <set>

#include "TestDatabase.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/Session.h"
#include "payables/TituloPagarConsulta.h"

using namespace titulos;

namespace {

QStringList criterios(std::initializer_list<const char*> nomes) {
  QStringList l;
  for (const char* n : nomes) l << QStringLiteral("CRITERIO-") + QLatin1String(n);
  return l;
}

TEST(TituloPagarConsulta, StateBoxesSwitchTheirCriteria) {
  const struct {
    const char *aberto, *liquidado, *vencido;
    QStringList esperado;
  } casos[] = {
      {"S", "N", "N", criterios({"A", "B"})},
      {"S", "S", "N", criterios({"F"})},
      {"S", "N", "S", criterios({"A"})},
      {"N", "S", "N", criterios({"D"})},
      {"N", "S", "S", criterios({"C"})},
      {"N", "N", "S", criterios({"A", "C"})},
      {"S", "S", "S", {}},
      {"N", "N", "N", {}},
      {"", "", "", {}},
      {"s", "n", "n", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.aberto) + c.liquidado + c.vencido);
    EXPECT_EQ(CriteriosEstado(QLatin1String(c.aberto), QLatin1String(c.liquidado),
                              QLatin1String(c.vencido)),
              c.esperado);
  }
}

TEST(TituloPagarConsulta, SearchValueIsCasedAndWrapped) {
  const struct {
    const char* texto;
    const char* operador;
    CaixaPesquisa caixa;
    const char* esperado;
  } casos[] = {
      {"abc", "Contendo", CaixaPesquisa::Maiusculas, "%ABC%"},
      {"  aBc ", "Iniciado", CaixaPesquisa::Minusculas, "abc%"},
      {" aBc", "Finalizado", CaixaPesquisa::Identico, "%aBc"},
      {" 100 ", "<=", CaixaPesquisa::Maiusculas, "100"},
      {"ção", "=", CaixaPesquisa::Maiusculas, "ÇÃO"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(ValorPesquisa(QString::fromUtf8(c.texto), QLatin1String(c.operador), c.caixa),
              QString::fromUtf8(c.esperado));
  }
}

TEST(TituloPagarConsulta, OperatorRewritesOnlyTheCriterionsLine) {
  const QString sql = QStringLiteral(
      "WHERE X = 1\n/*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/\n"
      "/*CRITERIO-00(I)*/ AND T.NUMERO_TITULO = :NUMERO_TITULO /*CRITERIO-00(F)*/");
  EXPECT_EQ(
      AjustaOperadorCriterio(sql, QStringLiteral("CRITERIO-09"), QStringLiteral("<=")),
      QStringLiteral("WHERE X = 1\n/*CRITERIO-09(I)*/ AND T.VALOR <= :VALOR /*CRITERIO-09(F)*/\n"
                     "/*CRITERIO-00(I)*/ AND T.NUMERO_TITULO = :NUMERO_TITULO /*CRITERIO-00(F)*/"));
  EXPECT_EQ(AjustaOperadorCriterio(sql, QStringLiteral("CRITERIO-00"), QStringLiteral("Iniciado")),
            QStringLiteral(
                "WHERE X = 1\n/*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/\n"
                "/*CRITERIO-00(I)*/ AND T.NUMERO_TITULO LIKE :NUMERO_TITULO /*CRITERIO-00(F)*/"));
  // Key, dates and value compare; the other fields offer the patterns first.
  for (int campo : {1, 6, 7, 8, 9})
    EXPECT_EQ(OperadoresPesquisa(campo).first(), QStringLiteral("=")) << campo;
  for (int campo : {0, 2, 3, 4, 5, 10})
    EXPECT_EQ(OperadoresPesquisa(campo).first(), QStringLiteral("Contendo")) << campo;
  EXPECT_EQ(CamposPesquisa().size(), 11);
  EXPECT_EQ(CriteriosTitulo().size(), 20);
}

// ---- against the database ----------------------------------------------------------------

// Two companies of the test: 77 permitted to every demo user, 78 only to JOAO. Titles of
// the demo species (1 DUP, 2 TIT, 3 NF) created by different users, open, overdue,
// settled; 990004 is collected at company 78.
const char* kTitulos = R"SQL(
INSERT INTO zorva_fis.empresa (codigo_empresa, razao_social) VALUES (77, 'Empresa do Teste'), (78, 'Empresa Restrita');
INSERT INTO zorva.usuario_empresa (usuario, codigo_empresa, permitido) VALUES
  ('JOAO', 77, 1), ('JOAO', 78, 1), ('MARIA', 77, 1), ('MARIA', 78, 0), ('ANA', 77, 1);
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, ativo) VALUES
  (991234, 'Fornecedor do Teste Ltda', 'Teste', 1);
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, data_baixa, valor, usuario_criacao, observacao)
VALUES
  (990001, 'XABCY', 1, '.', 77, 77, 991234, 'D', 1, current_date - 5, current_date + 10, current_date + 10, NULL, 80, 'JOAO', NULL),
  (990002, 'T-2', 3, '.', 77, 77, 991234, 'D', 1, current_date - 30, current_date - 5, current_date - 5, NULL, 150, 'ANA', NULL),
  (990003, 'T-3', 1, '.', 78, 78, 991234, 'D', 1, current_date - 5, current_date + 5, current_date + 5, NULL, 500, 'JOAO', NULL),
  (990004, 'T-4', 1, '.', 77, 78, 991234, 'D', 1, current_date - 5, current_date + 5, current_date + 5, NULL, 500, 'JOAO', NULL),
  (990005, 'xabcy', 1, '.', 77, 77, 991234, 'D', 1, current_date - 20, current_date - 2, current_date - 2, current_date - 1, 100, 'MARIA', NULL),
  (990006, 'T-6', 2, '.', 77, 77, 991234, 'D', 1, current_date - 5, current_date + 3, current_date + 3, NULL, 100.50, 'ANA', NULL);
)SQL";

class TituloPagarBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kTitulos)));
  }
  void TearDown() override {
    if (sessao) sessao->drop();
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  // The data layer on a demo user's connection, as the module runs.
  data::Session& entra(const char* usuario) {
    if (sessao) sessao->drop();
    if (conexao) PQfinish(conexao);
    conexao = db->connect(QLatin1String(usuario));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    PQclear(PQexec(conexao, "SELECT zorva.set_nls_parameters()"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
    return *sessao;
  }
  // The list query on the session with the caller's parameters and the before-open step.
  std::unique_ptr<data::Query> consulta(data::Session& s, PesquisaTitulo* pesquisa = nullptr) {
    auto q = std::make_unique<data::Query>(s);
    upd = std::make_unique<data::UpdateSql>();
    PreparaTituloPagar(*q, *upd);
    q->beforeOpen = [pesquisa](data::DataSet& d) {
      AntesAbrirTituloPagar(static_cast<data::Query&>(d), pesquisa ? *pesquisa : PesquisaTitulo{});
    };
    q->afterOpen = [](data::DataSet& d) { FormataTituloPagar(d); };
    return q;
  }
  static void parametros(data::Query& q, double empresa, double chave, const char* estados) {
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.paramByName(QStringLiteral("chave")).setAsFloat(chave);
    q.paramByName(QStringLiteral("Usuario")).setAsString(QStringLiteral("ignorado"));
    q.paramByName(QStringLiteral("aberto")).setAsString(QString(QLatin1Char(estados[0])));
    q.paramByName(QStringLiteral("liquidado")).setAsString(QString(QLatin1Char(estados[1])));
    q.paramByName(QStringLiteral("vencido")).setAsString(QString(QLatin1Char(estados[2])));
  }
  static std::set<int> chaves(data::Query& q) {
    std::set<int> r;
    for (q.first(); !q.eof(); q.next())
      r.insert(int(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat()));
    return r;
  }
  std::string valor(const QString& sql) { return db->scalar(sql).toStdString(); }

  std::unique_ptr<testing_support::TestDatabase> db;
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
  std::unique_ptr<data::UpdateSql> upd;
};

TEST_F(TituloPagarBanco, StatesOfCompanyTitles) {
  data::Session& s = entra("joao");
  auto q = consulta(s);
  const struct {
    const char* estados;
    std::set<int> esperado;
  } casos[] = {
      {"SNN", {990001, 990004, 990006}},                  // open, not yet due
      {"SSN", {990001, 990004, 990005, 990006}},          // not yet due, or settled
      {"SNS", {990001, 990002, 990004, 990006}},          // open
      {"NSN", {990005}},                                  // settled
      {"NSS", {990002, 990005}},                          // due before today
      {"NNS", {990002}},                                  // open and overdue
      {"SSS", {990001, 990002, 990004, 990005, 990006}},  // all of company 77
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estados);
    q->close();
    parametros(*q, 77, 0, c.estados);
    q->open();
    EXPECT_EQ(chaves(*q), c.esperado);
  }
}

TEST_F(TituloPagarBanco, EachUserSeesHisSpeciesCompaniesAndOwnTitles) {
  const struct {
    const char* usuario;
    const char* antes;  // run as the cluster's superuser first
    std::set<int> visiveis;
  } casos[] = {
      {"joao", "", {990001, 990002, 990003, 990004, 990005, 990006}},
      // species DUP and TIT; company 78 refused, also as the collection place
      {"maria", "", {990001, 990005, 990006}},
      // sees only what she created, and of that only her species (NF)
      {"ana", "", {990002}},
      {"maria",
       "UPDATE zorva_rh.funcionario SET visualizar_titulo_pagar = NULL WHERE username = 'MARIA'",
       {990005}},
      {"maria", "DELETE FROM zorva_rh.funcionario WHERE username = 'MARIA'", {990005}},
      {"ana",
       "UPDATE zorva_rh.funcionario SET visualizar_titulo_pagar = 2 WHERE username = 'ANA'",
       {990002}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.usuario) + " " + c.antes);
    if (*c.antes) {
      ASSERT_TRUE(db->exec(QLatin1String(c.antes)));
    }
    data::Session& s = entra(c.usuario);
    auto q = consulta(s);
    std::set<int> vistos;
    // Opened by key, one title at a time, as the callers that need a right do.
    for (int chave = 990001; chave <= 990006; ++chave) {
      q->close();
      parametros(*q, 0, chave, "SSS");
      q->open();
      for (int k : chaves(*q)) vistos.insert(k);
    }
    EXPECT_EQ(vistos, c.visiveis);
  }
}

TEST_F(TituloPagarBanco, SearchByFieldAndOperator) {
  data::Session& s = entra("joao");
  PesquisaTitulo pesquisa;
  auto q = consulta(s, &pesquisa);
  const struct {
    int campo;
    const char* operador;
    std::string texto;
    CaixaPesquisa caixa;
    const char* estados;
    std::set<int> esperado;
  } casos[] = {
      {9, "<=", "100", CaixaPesquisa::Maiusculas, "SSS", {990001, 990005}},
      // a fresh statement: the earlier "<=" is gone
      {9, ">", "100", CaixaPesquisa::Maiusculas, "SSS", {990002, 990004, 990006}},
      {9, "=", "100,50", CaixaPesquisa::Maiusculas, "SSS", {990006}},
      {0, "Contendo", "abc", CaixaPesquisa::Maiusculas, "SSS", {990001}},
      {0, "Contendo", "ABC", CaixaPesquisa::Minusculas, "SSS", {990005}},
      {0, "Iniciado", "xab", CaixaPesquisa::Identico, "SSS", {990005}},
      {2, "=", "nf", CaixaPesquisa::Maiusculas, "SSS", {990002}},
      {10, "Contendo", "1234", CaixaPesquisa::Maiusculas, "SNS", {990001, 990002, 990004, 990006}},
      {10, "=", "991234", CaixaPesquisa::Maiusculas, "NSN", {990005}},
      // a key search keeps the state criteria: only open and not yet due
      {1, "=", "990001", CaixaPesquisa::Maiusculas, "SNN", {990001}},
      {1, "=", "990002", CaixaPesquisa::Maiusculas, "SNN", {}},
      {1, "=", "990005", CaixaPesquisa::Maiusculas, "SNN", {}},
      {6,
       "<",
       QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yyyy")).toStdString(),
       CaixaPesquisa::Maiusculas,
       "SSS",
       {990002, 990005}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.campo) + " " + c.operador + " " + c.texto);
    q->setSql(SqlTituloPagar());  // the list restores the designed statement
    parametros(*q, 77, 0, c.estados);
    pesquisa = {QString::fromStdString(c.texto), c.campo, QLatin1String(c.operador), c.caixa};
    q->open();
    EXPECT_EQ(chaves(*q), c.esperado);
  }
  q->close();
  q->setSql(SqlTituloPagar());
  pesquisa = {QStringLiteral("abc"), 0, QStringLiteral("Contendo"), CaixaPesquisa::Maiusculas};
  q->open();
  EXPECT_EQ(q->paramByName(QStringLiteral("NUMERO_TITULO")).value().toString(),
            QStringLiteral("%ABC%"));
}

TEST_F(TituloPagarBanco, ValueThatDoesNotConvertLeavesTheListClosed) {
  data::Session& s = entra("joao");
  PesquisaTitulo pesquisa;
  auto q = consulta(s, &pesquisa);
  for (const auto& [campo, texto] : {std::pair{9, "cem"}, {1, "12a"}, {7, "31/02/2026"}}) {
    SCOPED_TRACE(texto);
    q->close();
    q->setSql(SqlTituloPagar());
    parametros(*q, 77, 0, "SSS");
    pesquisa = {QLatin1String(texto), campo, QStringLiteral("="), CaixaPesquisa::Maiusculas};
    EXPECT_THROW(q->open(), data::DatabaseError);
    EXPECT_FALSE(q->active());
  }
}

TEST_F(TituloPagarBanco, SaveStoresTheRecordsFormat) {
  data::Session& s = entra("joao");
  auto q = consulta(s);
  parametros(*q, 0, 990001, "SSS");
  q->open();
  ASSERT_EQ(q->recordCount(), 1);
  const QString longa = QString(600, QLatin1Char('x')) + QStringLiteral("fim");
  q->edit();
  q->fieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).clear();
  q->fieldByName(QStringLiteral("MULTA")).clear();
  q->fieldByName(QStringLiteral("DESCONTO")).clear();
  q->fieldByName(QStringLiteral("VALOR_DOCUMENTO")).clear();
  q->fieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).clear();
  q->fieldByName(QStringLiteral("OBSERVACAO")).setAsString(longa);
  // Fixed at creation: an update never writes them.
  q->fieldByName(QStringLiteral("CODIGO_USUARIO")).setAsFloat(5);
  q->fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(1);
  q->post();
  q->applyUpdates();
  q->commitUpdates();
  EXPECT_EQ(
      valor(QStringLiteral(
          "SELECT numero_titulo_banco || '|' || multa || '|' || coalesce(desconto::text, 'null') "
          "|| '|' ||"
          " coalesce(valor_documento::text, 'null') || '|' || "
          "coalesce(valor_fechamento_cambio::text, 'null') ||"
          " '|' || length(observacao) || '|' || coalesce(codigo_usuario::text, 'null') || '|' ||"
          " coalesce(sequencial_nota_entrada::text, 'null')"
          " FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 990001")),
      ".|0.00|null|null|0.00000000|603|null|null");
  // Read back whole.
  q->close();
  q->open();
  EXPECT_EQ(q->fieldByName(QStringLiteral("OBSERVACAO")).asString(), longa);

  // A new title: the five fixed columns written; the document value 0 when empty, the
  // exchange value as given.
  q->append();
  const struct {
    const char* campo;
    QVariant valor;
  } novos[] = {
      {"SEQUENCIAL_TITULO_PAGAR", 990100.0},
      {"CODIGO_USUARIO", 7.0},
      {"NUMERO_TITULO", QStringLiteral("NOVO-1")},
      {"SEQUENCIAL_ESPECIE_TITULO", 1.0},
      {"CODIGO_EMPRESA", 77.0},
      {"CODIGO_EMPRESA_LOCAL", 77.0},
      {"CODIGO_FORNECEDOR", 991234.0},
      {"ORIGEM", QStringLiteral("D")},
      {"CODIGO_INDICE", 1.0},
      {"DATA_EMISSAO", QDate(2026, 3, 2)},
      {"DATA_VENCIMENTO", QDate(2026, 4, 2)},
      {"VALOR", 10.0},
      {"TIPO_DESCONTO", QStringLiteral("P")},
      {"MODALIDADE_PAGAMENTO", QStringLiteral("00")},
      {"USUARIO_CRIACAO", QStringLiteral("JOAO")},
  };
  for (const auto& n : novos) q->fieldByName(QLatin1String(n.campo)).setValue(n.valor);
  q->post();
  q->applyUpdates();
  q->commitUpdates();
  EXPECT_EQ(
      valor(QStringLiteral(
          "SELECT numero_titulo_banco || '|' || despesas || '|' || coalesce(valor_documento::text, "
          "'null') ||"
          " '|' || coalesce(valor_fechamento_cambio::text, 'null') || '|' || codigo_usuario || '|' "
          "||"
          " data_emissao FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 990100")),
      ".|0.00|0.00|null|7|2026-03-02");
}

}  // namespace
