// The statements the occurrence checks read, against the demo registers: the user's right
// to delete occurrences and the right on the type, and which occurrence that updates the
// title is the latest of its title.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

#include "payables/rules/OcorrenciaTitulo.h"
#include "platform/data/Session.h"
#include "tests/support/TestDatabase.h"

namespace {

namespace oc = titulos::ocorrencia;

class OcorrenciaTitulo : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
  }
  void TearDown() override {
    if (sessao) sessao->drop();
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  data::Session& entra(const char* usuario) {
    if (sessao) sessao->drop();
    if (conexao) PQfinish(conexao);
    conexao = db->connect(QLatin1String(usuario));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
    return *sessao;
  }
  std::unique_ptr<testing_support::TestDatabase> db;
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
};

TEST_F(OcorrenciaTitulo, DeleteRightsOfTheUserAndOfTheType) {
  // Type 4 is open to everyone; type 6 only to MARIA.
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario)"
                     " VALUES (6, 'MARIA')")));
  const struct {
    const char* caso;
    const char* usuario;
    const char* sql;
    int tipo;
    std::optional<int> permite;
    bool tipoPermitido;
  } casos[] = {
      {"the right given", "joao", "", 4, 1, true},
      {"the right refused", "maria", "", 4, 0, true},
      {"an empty right counts as 0", "joao",
       "UPDATE zorva_rh.funcionario SET permite_excluir_ocorrencia = NULL WHERE username = 'JOAO'",
       4, 0, true},
      {"no employee row", "joao", "DELETE FROM zorva_rh.funcionario WHERE username = 'JOAO'", 4,
       std::nullopt, true},
      {"a type of other users", "ana", "", 6, 1, false},
      {"a type of the user", "maria", "", 6, 0, true},
      {"an unknown type", "ana", "", 9999, 1, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    if (*c.sql) {
      ASSERT_TRUE(db->exec(QString::fromLatin1(c.sql)));
    }
    oc::Exclusao e;
    oc::LeDireitosExclusao(entra(c.usuario), c.tipo, e);
    EXPECT_EQ(e.permiteExcluir, c.permite);
    EXPECT_EQ(e.tipoPermitido, c.tipoPermitido);
  }
}

TEST_F(OcorrenciaTitulo, LatestOccurrenceThatUpdatesTheTitle) {
  // Type 7 updates the title; type 4 does not. Title 31 gets two of 7 and a later 4.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "DELETE FROM zorva_fin.historico_ocorrencia WHERE sequencial_titulo_pagar IN (31, 32);"
      "INSERT INTO zorva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento,"
      " tipo_complemento, atualiza_titulo) VALUES (7, 'Altera vencimento', 1, 'D', 1);"
      "INSERT INTO zorva_fin.historico_ocorrencia (sequencial_titulo_pagar, id_ocorrencia_pagar,"
      " complemento, data_criacao) VALUES"
      " (31, 7, '01012026', TIMESTAMP '2026-01-01 10:00'),"
      " (31, 7, '02012026', TIMESTAMP '2026-01-02 10:00'),"
      " (31, 4, '03012026', TIMESTAMP '2026-01-03 10:00')")));
  data::Session& s = entra("joao");
  const struct {
    int titulo;
    QDateTime criacao;
    bool ultima;
  } casos[] = {
      {31, QDateTime(QDate(2026, 1, 2), QTime(10, 0)), true},
      {31, QDateTime(QDate(2026, 1, 1), QTime(10, 0)), false},
      // A later occurrence of a type that does not update the title does not count.
      {31, QDateTime(QDate(2026, 1, 3), QTime(10, 0)), false},
      // A title without such occurrences: any is the latest.
      {32, QDateTime(QDate(2026, 1, 1), QTime(10, 0)), true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.criacao.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(oc::EhAUltimaQueAtualiza(s, c.titulo, c.criacao), c.ultima);
  }
}

}  // namespace
