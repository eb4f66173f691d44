// The statements of the title's cost-line editor against the demo registers (user JOAO):
// the history switch, the cost object a line may take and the ledger account it posts to,
// also from a branch; and the commitment as the line shows it.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

#include "payables/rules/LinhaCustoTitulo.h"
#include "platform/data/Session.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace titulos;

class LinhaCustoTitulo : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
  }
  // The session may be missing if SetUp stopped early. It is dropped and destroyed before
  // PQfinish, so nothing holds the connection when it closes.
  void TearDown() override {
    if (sessao) sessao->drop();
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  std::unique_ptr<testing_support::TestDatabase> db;
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
};

// A plain TEST that needs no database. It has a suite name of its own because googletest does not
// allow TEST and TEST_F to share one.
TEST(LinhaCustoTituloTexto, CommitmentShowsItsCodeAndDescriptionTrimmed) {
  EXPECT_EQ(descricaoEmpenhoLinha(QStringLiteral(" 3101 "), QStringLiteral(" MATERIAL  ")),
            QStringLiteral("(3101) MATERIAL"));
  // The code may also come as a number. Without a description the space after the parenthesis
  // stays.
  EXPECT_EQ(descricaoEmpenhoLinha(3101, QString()), QStringLiteral("(3101) "));
}

TEST_F(LinhaCustoTitulo, HistoryShowsOnlyWhenTheParameterIsOne) {
  const struct {
    const char* caso;
    const char* sql;
    bool mostra;
  } casos[] = {
      {"the demo's 1", "", true},
      {"0",
       "UPDATE zorva_fis.parametro_contabil SET valor_n = 0"
       " WHERE nome = 'p$_visualiza_historico_titulo_pagar'",
       false},
      {"empty",
       "UPDATE zorva_fis.parametro_contabil SET valor_n = NULL"
       " WHERE nome = 'p$_visualiza_historico_titulo_pagar'",
       false},
      {"no parameter",
       "DELETE FROM zorva_fis.parametro_contabil"
       " WHERE nome = 'p$_visualiza_historico_titulo_pagar'",
       false},
  };
  // The cases share one database and their changes add up, so the order counts: the DELETE comes
  // last, as an UPDATE after it would find no row. The same session asks each time, so an answer
  // remembered from the first case would fail the second.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (*c.sql) {
      ASSERT_TRUE(db->exec(QString::fromLatin1(c.sql)));
    }
    EXPECT_EQ(visualizaHistorico(*sessao), c.mostra);
  }
}

TEST_F(LinhaCustoTitulo, CostObjectIsCheckedAgainstTheLookUp) {
  // The look-up itself filters on ativo = 1, so inactive object 90 and unknown object 12345 are
  // alike to the check: neither is found.
  const QString busca = QStringLiteral(
      "SELECT codigo_objeto_custo AS \"Código\", descricao AS \"Descrição\""
      " FROM zorva_ger.objeto_custo WHERE ativo = 1");
  const QString doEmpenho = QStringLiteral(
      "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, "
      "pode não estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!");
  const QString daConta = QStringLiteral(
      "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, "
      "pode não estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de "
      "Conta Contábil!");
  // The flag unificado picks the wording of the refusal: object 90 is refused by the commitment
  // when false, by the ledger account when true. The object may be a number or text, as with "10".
  const struct {
    QVariant objeto;
    bool unificado;
    QString descricao, recusa;
  } casos[] = {
      {20, false, QStringLiteral("PRODUÇÃO"), QString()},
      {QStringLiteral("10"), true, QStringLiteral("ADMINISTRAÇÃO"), QString()},
      {90, false, QString(), doEmpenho},  // inactive
      {90, true, QString(), daConta},
      {12345, false, QString(), doEmpenho},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.objeto.toString().toStdString());
    const ObjetoCustoLinha r = verificaObjetoCustoLinha(*sessao, busca, c.unificado, c.objeto);
    // Description and refusal exclude each other: a found object leaves the refusal empty, a
    // refused one has no description.
    EXPECT_EQ(r.descricao, c.descricao);
    EXPECT_EQ(r.recusa, c.recusa);
  }
}

// The result is "code - description" of the account. Commitment 3101 gives the same account for
// companies 1 and 2, and the unknown 9999 gives an empty text rather than an error.
TEST_F(LinhaCustoTitulo, AccountOfTheLineFromItsCompanyOrTheHeadOffice) {
  const struct {
    int empenho, empresa, objeto;
    const char* conta;
  } casos[] = {
      {3101, 1, 20, "3101 - MATERIAL DE CONSUMO"},
      {3102, 1, 20, "3102 - ENERGIA ELÉTRICA"},
      // Company 12 is a branch of 1: the account is the head office's.
      {3103, 12, 10, "3103 - FRETES E CARRETOS"},
      {3101, 2, 30, "3101 - MATERIAL DE CONSUMO"},
      {9999, 1, 20, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.empenho);
    // The expected texts hold accented letters, as in ELÉTRICA, so they are read as UTF-8; Latin-1
    // would garble them.
    EXPECT_EQ(contaDaLinha(*sessao, c.empenho, c.empresa, c.objeto), QString::fromUtf8(c.conta));
  }
}

}  // namespace
