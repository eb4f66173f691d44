// The exits of the payable-title editor's header fields without the window, on the demo
// data (user JOAO): the species, the supplier (found, unknown, inactive entity) and the
// favoured party (the first of the supplier's accounts, or refused).
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

#include "frame/routines/SessaoBiblioteca.h"
#include "payables/rules/CamposTitulo.h"
#include "platform/data/Session.h"
#include "tests/support/TestDatabase.h"

using testing_support::TestDatabase;
using namespace titulos;

namespace {

class CamposTitulo : public ::testing::Test {
 public:
  // A fatal failure or skip in SetUp ends it early, but TearDown still runs. That is why conexao
  // starts as null and is tested before PQfinish.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    // The role is set before the session adopts the connection and stays for later statements on
    // it. PQexec hands its result to the caller, so PQclear frees it at once.
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
    // saidaEspecie takes just a code, with no session argument, so the session is registered here
    // before a test calls it.
    frame::defineSessaoBiblioteca(sessao.get());
  }
  // The order matters: the registered pointer is cleared before its session is destroyed, and the
  // session goes while the connection is still open. The fixture closes the connection itself,
  // even after adopt().
  void TearDown() override {
    frame::defineSessaoBiblioteca(nullptr);
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  // "COLUMN=value|..." of a decision's values, null as "null".
  static QString valores(const DecisaoSaida& d) {
    QStringList l;
    // The decision's own order is kept, so comparing the joined text also checks which columns are
    // present and in what sequence. A non-null empty value prints as "COLUMN=", distinct from
    // "COLUMN=null".
    for (const auto& [c, v] : d.valores)
      l << c + QLatin1Char('=') + (v.isNull() ? QStringLiteral("null") : v.toString());
    return l.join(QLatin1Char('|'));
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
};

TEST_F(CamposTitulo, SpeciesOfTheUserOrRefusedAndEmptied) {
  // The expected code and description come from the demo data itself: the first "code|description"
  // row linked to JOAO, later split into p[0] and p[1].
  const QString permitida = db->scalar(QStringLiteral(
      "SELECT e.codigo_especie || '|' || e.descricao FROM zorva_fin.especie_titulo e "
      "JOIN zorva_fin.especie_titulo_usuario u ON u.id_especie_titulo = "
      "e.sequencial_especie_titulo WHERE u.usuario = 'JOAO' ORDER BY 1 LIMIT 1"));
  ASSERT_FALSE(permitida.isEmpty());
  const QStringList p = permitida.split(QLatin1Char('|'));
  const DecisaoSaida ok = saidaEspecie(p[0]);
  EXPECT_FALSE(ok.recusa);
  EXPECT_EQ(valores(ok), QStringLiteral("DESCRICAO_ESPECIE_TITULO=") + p[1]);
  // The last code carries quotes: pasted into an SQL literal it would make the condition true for
  // any row, so it must be compared as plain text and refused like "NAO".
  for (const QString& codigo :
       {QString(), QStringLiteral("NAO"), QStringLiteral("DUP' OR '1'='1")}) {
    const DecisaoSaida d = saidaEspecie(codigo);
    ASSERT_TRUE(d.recusa) << codigo.toStdString();
    EXPECT_EQ(
        d.recusa->mensagem,
        QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
    // Both columns are nulled, so the description of an earlier species cannot remain beside an
    // emptied code.
    EXPECT_EQ(valores(d), QStringLiteral("CODIGO_ESPECIE=null|DESCRICAO_ESPECIE_TITULO=null"));
  }
}

TEST_F(CamposTitulo, SupplierFoundUnknownOrWithAnInactiveEntity) {
  // Vetpharma (83) is active with an active entity (183).
  const DecisaoSaida ok = saidaFornecedor(*sessao, 83);
  EXPECT_FALSE(ok.recusa);
  EXPECT_EQ(valores(ok), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR=Vetpharma Animal Health GmbH|"
                                        "CGC_FORNECEDOR=00000000000000|TIPO_PESSOA_FORNECEDOR=J"));
  // An unknown number and a null code end alike: no message, and the name alone is nulled. The
  // decision does not mention the other two supplier columns.
  for (const QVariant& codigo : {QVariant(999999), QVariant()}) {
    const DecisaoSaida d = saidaFornecedor(*sessao, codigo);
    EXPECT_FALSE(d.recusa);
    EXPECT_EQ(valores(d), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR=null"));
  }
  // Here the supplier row stays active and just its entity is switched off, which separates the
  // refusal from the "unknown supplier" answer.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_ven.entidade SET ativa = 0 WHERE id_entidade = 183")));
  const DecisaoSaida inativo = saidaFornecedor(*sessao, 83);
  ASSERT_TRUE(inativo.recusa);
  EXPECT_EQ(inativo.recusa->tipo, TipoMensagem::Erro);
  EXPECT_EQ(inativo.recusa->mensagem,
            QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                           "Cadastro de Entidades! "));
  EXPECT_FALSE(inativo.focaCampo);
  // The row still takes the supplier's data before the refusal.
  EXPECT_EQ(inativo.valores.size(), 3);
  // An inactive supplier is no supplier of a title.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_mat.fornecedor SET ativo = 0 WHERE codigo_fornecedor = 83")));
  // Entity 183 is still inactive from the step above, yet the three values shrink to a null name:
  // the supplier's own flag takes precedence.
  EXPECT_EQ(valores(saidaFornecedor(*sessao, 83)), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR=null"));
}

TEST_F(CamposTitulo, FavouredPartyIsTheFirstAccountOrRefused) {
  // The demo supplier whose entity has two accounts favouring itself: Banco do Brasil first.
  const QString ultimo = db->scalar(QStringLiteral(
      "SELECT max(f.codigo_fornecedor) FROM zorva_mat.fornecedor f WHERE EXISTS (SELECT 1"
      " FROM zorva_fin.conta_corrente_entidade c WHERE c.id_entidade = f.id_entidade"
      " AND c.id_entidade_favorecido = f.id_entidade AND c.codigo_banco = 1)"));
  // max() over no matching rows is NULL. The test stops here instead of going on with a supplier
  // number of 0.
  ASSERT_FALSE(ultimo.isEmpty());
  // Supplier and favoured party are the same number, matching the query's condition that the
  // entity favours itself.
  const DecisaoFavorecido d = saidaFavorecido(*sessao, ultimo.toLongLong(), ultimo.toLongLong());
  ASSERT_FALSE(d.recusa);
  // Looking values up by column leaves order and further columns unchecked, unlike the text built
  // by valores().
  QHash<QString, QString> v;
  for (const auto& [c, x] : d.valores) v.insert(c, x.toString());
  EXPECT_TRUE(v.value(QStringLiteral("BANCO_FAV")).startsWith(QLatin1String("1-")));
  EXPECT_EQ(v.value(QStringLiteral("CODIGO_AGENCIA_FAV")), QStringLiteral("0101-1"));
  EXPECT_EQ(v.value(QStringLiteral("CONTA_CORRENTE_FAV")), QStringLiteral("0012345-6"));
  // The _CCE columns carry the parts separately: account "0012345-6" gives "0012345" without its
  // digit, and agency "0101-1" gives the digit "1".
  EXPECT_EQ(v.value(QStringLiteral("CONTA_FAVORECIDO_CCE")), QStringLiteral("0012345"));
  EXPECT_EQ(v.value(QStringLiteral("DIGITO_AGENCIA_CCE")), QStringLiteral("1"));
  EXPECT_FALSE(d.tipoPessoa.isEmpty());

  // A favoured party of no account of the supplier.
  const DecisaoFavorecido nao = saidaFavorecido(*sessao, 83, ultimo.toLongLong());
  ASSERT_TRUE(nao.recusa);
  EXPECT_EQ(nao.recusa->mensagem, QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"));
  EXPECT_EQ(nao.recusa->tipo, TipoMensagem::Aviso);
  // The refusal nulls these five columns and leaves the _CCE ones out of the decision.
  EXPECT_EQ(valores(nao), QStringLiteral("RAZAO_FAVORECIDO=null|CGC_FAVORECIDO=null|BANCO_FAV=null|"
                                         "CODIGO_AGENCIA_FAV=null|CONTA_CORRENTE_FAV=null"));
}

}  // namespace
