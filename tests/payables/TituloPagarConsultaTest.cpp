// The payable-title query: which criteria the state boxes switch on, how a search is
// cased, wrapped and bound, the titles each user may see, and how a save stores a title.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QDate>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "payables/rules/TituloPagarConsulta.h"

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
  // The rows of the titles `chaves` as a part of the list `q` opened reads them: the
  // list's statement in its per-title form, narrowed to those keys, with q's parameters.
  static std::unique_ptr<data::Query> parteDe(data::Query& q, const QStringList& chaves) {
    auto parte = std::make_unique<data::Query>(q.session());
    parte->setSql(QStringList{QStringLiteral("SELECT * FROM (")} + SqlLinhasTituloPagar(q.sql()) +
                  QStringList{QStringLiteral(") X WHERE X.SEQUENCIAL_TITULO_PAGAR = "
                                             "ANY(CAST(:CHAVES AS NUMERIC[]))")});
    for (const data::Param& p : q.params())
      if (data::Param* x = parte->params().find(p.name())) *x = p;
    parte->paramByName(QStringLiteral("CHAVES"))
        .setAsString(QLatin1Char('{') + chaves.join(QLatin1Char(',')) + QLatin1Char('}'));
    parte->open();
    return parte;
  }
  // The titles the list's key statement finds for the statement and parameters `q` opened
  // with: the same as the statement's own rows.
  static std::set<int> chavesSo(data::Query& q) {
    const QStringList sql = SqlChavesTituloPagar(q.sql());
    EXPECT_FALSE(sql.isEmpty());
    data::Query k(q.session());
    k.setSql(sql);
    for (const data::Param& p : q.params())
      if (data::Param* x = k.params().find(p.name())) *x = p;
    k.open();
    std::set<int> r;
    for (k.first(); !k.eof(); k.next()) r.insert(int(k.field(0).asFloat()));
    return r;
  }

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
    EXPECT_EQ(chavesSo(*q), c.esperado);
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
    EXPECT_EQ(chavesSo(*q), c.esperado);
  }
  q->close();
  q->setSql(SqlTituloPagar());
  pesquisa = {QStringLiteral("abc"), 0, QStringLiteral("Contendo"), CaixaPesquisa::Maiusculas};
  q->open();
  EXPECT_EQ(q->paramByName(QStringLiteral("NUMERO_TITULO")).value().toString(),
            QStringLiteral("%ABC%"));
}

// Titles whose amounts take every branch of the stored functions: payments before, on
// and after today (partial, whole, more than the value), abatements positive and
// negative, charges of a late title, discounts by percent and by value before and after
// their date, a daily discount before the original due date, interest, a title settled
// before and one after today, foreign indexes with rates and one without any.
const char* kValores = R"SQL(
INSERT INTO zorva_fin.indice (codigo_indice, descricao, sigla) VALUES (98, 'Sem cotação', 'SC');
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, data_baixa, valor, abatimento, multa, mora_diaria, valor_juros, desconto, tipo_desconto,
   data_desconto, desconto_diario, usuario_criacao)
SELECT 991000 + g, 'V-' || g, 1 + g % 3, '.', 77, 77, 991234, CASE WHEN g % 5 = 0 THEN 'T' ELSE 'D' END,
       (ARRAY[1, 1, 1, 2, 3, 98])[1 + g % 6], current_date - 40, current_date + (g % 9) - 4,
       current_date + (g % 7) - 3,
       CASE g % 8 WHEN 0 THEN current_date - 2 WHEN 1 THEN current_date + 2 WHEN 2 THEN current_date END,
       (ARRAY[100, 250.55, 999.99, 0.01, 1500])[1 + g % 5],
       (ARRAY[0, 10, -5, 120])[1 + g % 4], (ARRAY[0, 7.5, -2])[1 + g % 3],
       (ARRAY[0, 0.33, 1.25, -1])[1 + g % 4], (ARRAY[0, 2.5, 0.01, -3, 4])[1 + g % 5],
       (ARRAY[0, 5, 12.5, NULL, 2000])[1 + (g / 3) % 5], (ARRAY['P', 'V', 'V'])[1 + g % 3],
       current_date + (g % 5) - 2, (ARRAY[0, 0.5, -1, 0.07])[1 + (g / 2) % 4], 'JOAO'
  FROM generate_series(1, 120) g;
INSERT INTO zorva_fin.pagamento_titulo (sequencial_titulo_pagar, data_pagamento, valor_bruto, valor_liquido, moeda_pagamento)
SELECT 991000 + g, current_date + d, round((ARRAY[30, 0.01, 80.5, 3000])[1 + (g + d + 40) % 4] * k, 2),
       round((ARRAY[30, 0.01, 80.5, 3000])[1 + (g + d + 40) % 4] * k, 2), 1
  FROM generate_series(1, 120) g
  CROSS JOIN LATERAL (SELECT d FROM unnest(ARRAY[-10, -1, 0, 1]) d WHERE (g + d + 10) % 3 <> 0) p
  CROSS JOIN (VALUES (1)) v (k)
 WHERE g % 4 <> 3;
INSERT INTO zorva_fin.contrato_cambio (sequencial_titulo_pagar, numero_contrato, valor_cambio)
SELECT 991000 + g, 'C-' || g, 5.1 + g / 100.0 FROM generate_series(1, 120) g WHERE g % 10 = 0;
)SQL";

// The amounts the list computes for every title, set-based, are exactly those of the
// stored functions that compute one title's (the rate, the settled, open and updated
// values and what the statement derives from them), on the demo's titles and on titles
// made to take every branch.
TEST_F(TituloPagarBanco, AmountsAreThoseOfTheStoredFunctions) {
  ASSERT_TRUE(db->exec(QString::fromUtf8(kValores)));
  data::Session& s = entra("joao");
  auto q = consulta(s);
  parametros(*q, 0, 0, "SSS");
  q->open();
  data::Query ref(s);
  ref.setSql(QStringList{
      QStringLiteral(
          "SELECT T.SEQUENCIAL_TITULO_PAGAR, F.ATU VALOR_LIQUIDO, F.LIQ VALOR_LIQUIDO_DOLAR,"),
      QStringLiteral("       F.ABERTO VALOR_ABERTO, F.COT COTACAO_HOJE,"),
      QStringLiteral("       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_NACIONAL THEN F.ATU"),
      QStringLiteral("            ELSE (T.VALOR - F.LIQ) * F.COT END VALOR_ATUALIZADO,"),
      QStringLiteral(
          "       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_NACIONAL THEN F.ATU / NULLIF(F.COT, 0)"),
      QStringLiteral("            ELSE T.VALOR - F.LIQ END VALOR_ATUALIZADO_DOLAR,"),
      QStringLiteral("       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_NACIONAL THEN T.VALOR"),
      QStringLiteral(
          "            ELSE T.VALOR * CASE WHEN T.ORIGEM = 'T' AND EXISTS (SELECT 1 FROM"),
      QStringLiteral(
          "                 ZORVA_FIN.CONTRATO_CAMBIO C WHERE C.SEQUENCIAL_TITULO_PAGAR ="),
      QStringLiteral(
          "                 T.SEQUENCIAL_TITULO_PAGAR) THEN (SELECT C.VALOR_CAMBIO FROM"),
      QStringLiteral(
          "                 ZORVA_FIN.CONTRATO_CAMBIO C WHERE C.SEQUENCIAL_TITULO_PAGAR ="),
      QStringLiteral(
          "                 T.SEQUENCIAL_TITULO_PAGAR ORDER BY C.ID_CONTRATO_CAMBIO DESC"),
      QStringLiteral("                 LIMIT 1) ELSE F.COT END END VALOR_TITULO"),
      QStringLiteral("  FROM ZORVA_FIN.TITULO_PAGAR T LEFT JOIN ZORVA.CONFIG_ZORVA CFG ON TRUE"),
      QStringLiteral(" CROSS JOIN LATERAL (SELECT"),
      QStringLiteral("   PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE "
                     "AS DATE)) ATU,"),
      QStringLiteral("   ROUND(PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, "
                     "CAST(:HOJE AS DATE),"),
      QStringLiteral("         T.CODIGO_INDICE), 2) LIQ,"),
      QStringLiteral("   PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, CAST(:HOJE AS "
                     "DATE)) ABERTO,"),
      QStringLiteral("   ZORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, CAST(:HOJE AS DATE)) COT) F")});
  ref.paramByName(QStringLiteral("HOJE")) = q->paramByName(QStringLiteral("HOJE"));
  ref.open();
  const QStringList colunas{"VALOR_LIQUIDO", "VALOR_LIQUIDO_DOLAR", "VALOR_ABERTO",
                            "COTACAO_HOJE",  "VALOR_ATUALIZADO",    "VALOR_ATUALIZADO_DOLAR",
                            "VALOR_TITULO"};
  std::map<int, QStringList> esperado;
  for (ref.first(); !ref.eof(); ref.next()) {
    QStringList v;
    for (const QString& c : colunas) v << ref.fieldByName(c).value().toString();
    esperado[int(ref.field(0).asFloat())] = v;
  }
  int vistos = 0, teste = 0, demo = 0;
  std::set<QString> abertos;  // the updated values seen
  for (q->first(); !q->eof(); q->next()) {
    const int chave = int(q->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
    QStringList v;
    for (const QString& c : colunas) v << q->fieldByName(c).value().toString();
    EXPECT_EQ(v, esperado[chave]) << chave;
    abertos.insert(q->fieldByName(QStringLiteral("VALOR_LIQUIDO")).value().toString());
    ++vistos;
    (chave > 991000 && chave <= 991120 ? teste : demo) += 1;
  }
  EXPECT_EQ(teste, 120);
  EXPECT_GT(demo, 0);
  EXPECT_GT(abertos.size(), size_t(20));  // the updated values vary: not all 0 or null
  EXPECT_GT(vistos, 120);
}

// A part of the list read by its keys, each title's aggregates read for that title alone,
// holds the list's own rows (whose aggregates are grouped for every title): every column
// and value, on the demo's titles (payments through the bank, modalities) and on titles
// with payments, exchange contracts and approvals of both kinds.
TEST_F(TituloPagarBanco, APartsRowsAreTheListsRows) {
  ASSERT_TRUE(db->exec(QString::fromUtf8(kValores)));
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, data, "
      "usuario) SELECT 991000 + g, (ARRAY['A', 'V', 'R'])[1 + (g + k) % 3], "
      "timestamp '2026-01-01 10:00' + (g * k) * interval '1 hour', 'U' || k "
      "FROM generate_series(1, 120) g CROSS JOIN generate_series(1, 3) k WHERE g % 4 <> k;"
      "UPDATE zorva_fin.pagamento_titulo SET sequencial_movimento_bancario = "
      "901 + id_pagamento_titulo % 2 WHERE sequencial_titulo_pagar BETWEEN 991001 AND 991060")));
  data::Session& s = entra("joao");
  auto q = consulta(s);
  parametros(*q, 0, 0, "SSS");
  q->open();
  const QStringList linhas = SqlLinhasTituloPagar(q->sql());
  ASSERT_FALSE(linhas.isEmpty());
  auto valores = [](data::Query& d) {
    std::map<int, QStringList> r;
    for (d.first(); !d.eof(); d.next()) {
      QStringList v;
      for (int c = 0; c < d.fieldCount(); ++c)
        v << d.field(c).fieldName().toUpper() + QLatin1Char('=') + d.field(c).value().toString();
      r[int(d.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat())] = v;
    }
    return r;
  };
  const std::map<int, QStringList> lista = valores(*q);
  ASSERT_GT(lista.size(), size_t(120));
  QStringList chaves;
  for (const auto& [k, v] : lista) chaves << QString::number(k);
  const std::map<int, QStringList> porTitulo = valores(*parteDe(*q, chaves));
  ASSERT_EQ(porTitulo.size(), lista.size());
  for (const auto& [k, v] : lista) EXPECT_EQ(porTitulo.at(k), v) << k;
  // the aggregates have work here
  std::set<QString> vistos;
  for (const auto& [k, v] : lista)
    for (const QString& c : v)
      if (c.startsWith(QLatin1String("USUARIO_VISTO=U")) ||
          c.startsWith(QLatin1String("CONTRATO_CAMBIO=1")) ||
          (c.startsWith(QLatin1String("CODIGO_BANCO_PAGAMENTO=")) &&
           c != QLatin1String("CODIGO_BANCO_PAGAMENTO=0")) ||
          (c.startsWith(QLatin1String("DESCRICAO_MODALIDADE_PAGAMENTO=")) &&
           c != QLatin1String("DESCRICAO_MODALIDADE_PAGAMENTO=")))
        vistos.insert(c.section(QLatin1Char('='), 0, 0));
  EXPECT_EQ(vistos.size(), size_t(4))
      << QStringList(vistos.begin(), vistos.end()).join(' ').toStdString();
}

// A title waits for the bank's return (RETORNO 1) while it is open and an item of it sent
// to the bank has no answer yet; settled (before or after today), answered or never sent,
// 0; several unanswered items still list the title once. The list (every title's items at
// once) and a part read by its keys (each title's items alone) say the same.
TEST_F(TituloPagarBanco, ReturnMarksOpenTitlesWaitingForTheBank) {
  ASSERT_TRUE(db->exec(QString::fromUtf8(kValores)));
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.item_pagamento_eletronico (sequencial_titulo_pagar, retorno) "
      "VALUES (991003, NULL), (991008, NULL), (991009, NULL), (991004, 'OK'), (991005, 'OK'), "
      "(991005, NULL), (991011, NULL), (991011, NULL)")));
  const std::map<int, double> esperado = {{991003, 1}, {991005, 1}, {991011, 1}, {991004, 0},
                                          {991006, 0}, {991008, 0}, {991009, 0}};
  data::Session& s = entra("joao");
  auto q = consulta(s);
  parametros(*q, 0, 0, "SSS");
  q->open();
  auto retornos = [&](data::Query& d) {
    std::map<int, double> r;
    std::map<int, int> vezes;
    for (d.first(); !d.eof(); d.next()) {
      const int chave = int(d.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
      if (!esperado.count(chave)) continue;
      r[chave] = d.fieldByName(QStringLiteral("RETORNO")).asFloat();
      ++vezes[chave];
    }
    for (const auto& [chave, n] : vezes) EXPECT_EQ(n, 1) << chave;
    return r;
  };
  EXPECT_EQ(retornos(*q), esperado);
  QStringList chaves;
  for (const auto& [k, v] : esperado) chaves << QString::number(k);
  EXPECT_EQ(retornos(*parteDe(*q, chaves)), esperado);
}

// The approval columns from the title's history: how many approvals and visas, and the
// user and time of the latest of each (by date, the higher id between two of the same
// date); a refusal counts as neither. The list (every title's history at once) and a part
// read by its keys (each title's history alone) say the same.
TEST_F(TituloPagarBanco, ApprovalColumnsComeFromTheLatestOfEachKind) {
  ASSERT_TRUE(db->exec(QString::fromUtf8(kValores)));
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_fin.titulo_pagar_aprovacao (id_titulo_pagar_aprovacao, "
                     "sequencial_titulo_pagar, tipo, data, usuario) VALUES "
                     "(9001, 991003, 'V', '2026-01-01 10:00', 'ANA'), "
                     "(9005, 991003, 'V', '2026-01-03 08:00', 'CAIO'), "
                     "(9004, 991003, 'V', '2026-01-03 08:00', 'DUDA'), "
                     "(9002, 991003, 'V', '2026-01-02 09:00', 'BETO'), "
                     "(9006, 991003, 'A', '2026-01-04 12:00', 'FABIO'), "
                     "(9003, 991003, 'A', '2026-01-05 12:00', 'EVA'), "
                     "(9007, 991003, 'R', '2026-02-01 00:00', 'GIL'), "
                     "(9008, 991004, 'R', '2026-02-01 00:00', 'GIL')")));
  const QStringList colunas{"EXISTE_VISTO",     "USUARIO_VISTO",     "DATA_VISTO",
                            "EXISTE_APROVACAO", "USUARIO_APROVACAO", "DATA_APROVACAO"};
  const std::map<int, QStringList> esperado = {
      {991003, {"4", "CAIO", "03/01/2026 08:00:00", "2", "EVA", "05/01/2026 12:00:00"}},
      {991004, {"0", "", "", "0", "", ""}},
      {991005, {"0", "", "", "0", "", ""}}};
  data::Session& s = entra("joao");
  auto q = consulta(s);
  parametros(*q, 0, 0, "SSS");
  q->open();
  auto historico = [&](data::Query& d) {
    std::map<int, QStringList> r;
    for (d.first(); !d.eof(); d.next()) {
      const int chave = int(d.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
      if (!esperado.count(chave)) continue;
      QStringList v;
      for (const QString& c : colunas) v << d.fieldByName(c).asString();
      r[chave] = v;
    }
    return r;
  };
  EXPECT_EQ(historico(*q), esperado);
  EXPECT_EQ(historico(*parteDe(*q, {QStringLiteral("991003"), QStringLiteral("991004"),
                                    QStringLiteral("991005")})),
            esperado);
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
