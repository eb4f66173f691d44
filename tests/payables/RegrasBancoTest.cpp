// The bank register's rules without their windows, on the demo banks (user JOAO): the
// checks before a bank, a history or a layout type is posted, the code's and the
// histories' exits, the approved-bank lock and the copy's destination check.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

#include "frame/routines/SessaoBiblioteca.h"
#include "payables/rules/RegrasBanco.h"
#include "payables/rules/RegrasTipoCodBar.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "tests/support/TestDatabase.h"

using testing_support::TestDatabase;

namespace {

// Gives each test its own database helper, libpq connection and session, so that what one test
// leaves behind in them does not reach the next.
class RegrasBanco : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    // From here on statements run with the privileges of zorva_user instead of those of the login.
    // The result is freed at once because libpq leaves that to the caller.
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
    // Registers a raw pointer to the fixture's session through a free function, so TearDown has to
    // withdraw it before the object dies.
    frame::defineSessaoBiblioteca(sessao.get());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: first the registered pointer, then the session that uses the
    // connection, then the connection itself, which the fixture closes. conexao is still null if
    // SetUp ended before connecting.
    frame::defineSessaoBiblioteca(nullptr);
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  // A one-row data set with the columns given, as the register's rows hold them.
  std::unique_ptr<data::Query> linha(const QString& sql) {
    auto q = std::make_unique<data::Query>(*sessao);
    q->setSql(sql);
    q->open();
    // Edit mode is needed because a rule may write to the row, as antesDeGravarBanco does with the
    // remittance number.
    q->edit();
    return q;
  }

  // Declared first and therefore destroyed last, after the session and after TearDown has closed
  // the connection.
  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
};

// Blanks around the ISPB are ignored and an empty one passes; a letter, a dot or a ninth digit is
// refused. A starting number that is null, 0 or negative becomes 1, while 7 and 3 stay.
TEST_F(RegrasBanco, IspbAndFirstRemittanceNumberBeforeABankIsPosted) {
  const struct {
    const char* ispb;
    const char* numero;  // NUMERO_INICIAL_REMESSA_PAGFOR as stored ("null")
    bool recusa;
    // Expected in the field after the call, for refused rows too: "12.345" with -2 is refused, yet
    // the number has already become 1.
    int numeroGravado;
  } casos[] = {
      {"60701190", "7", false, 7}, {"", "null", false, 1},      {" 123 ", "0", false, 1},
      {"6070119A", "3", true, 3},  {"123456789", "1", true, 1}, {"12.345", "-2", true, 1},
  };
  for (const auto& c : casos) {
    // The ISPB goes between quotes but the number is pasted bare, so that the text "null" turns
    // into a real SQL NULL.
    auto q = linha(QStringLiteral("SELECT CAST('%1' AS text) AS codigo_ispb, "
                                  "CAST(%2 AS numeric) AS numero_inicial_remessa_pagfor")
                       .arg(QString::fromLatin1(c.ispb), QString::fromLatin1(c.numero)));
    const QString m = bancos::antesDeGravarBanco(*q);
    EXPECT_EQ(m, c.recusa ? QStringLiteral("O Código ISPB deve conter somente números, até 8 "
                                           "dígitos.")
                          : QString())
        << c.ispb;
    EXPECT_EQ(q->fieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).asInteger(),
              c.numeroGravado)
        << c.ispb;
  }
}

// In the demo data history 10 is a credit, 20 a debit and 99 does not exist. A refusal comes with
// an empty description.
TEST_F(RegrasBanco, HistoryExitNamesTheHistoryOrRefusesIt) {
  const struct {
    QVariant codigo;
    const char* tipo;
    const char* descricao;
    const char* recusa;
    // True only for a null or blank code, which is accepted as "no history"; a refused code leaves
    // it false.
    bool limpa;
  } casos[] = {
      {QVariant(), "C", "", "", true},
      {QStringLiteral("  "), "D", "", "", true},
      {99, "C", "", "Histórico Bancário Inexistente.", false},
      {20, "C", "", "Histórico Bancário não é do tipo 'Crédito'.", false},
      {10, "D", "", "Histórico Bancário não é do tipo 'Débito'.", false},
      {10, "C", "Depósito em conta", "", false},
  };
  for (const auto& c : casos) {
    const bancos::DecisaoHistorico d =
        bancos::saidaHistorico(*sessao, c.codigo, QLatin1String(c.tipo));
    EXPECT_EQ(d.recusa, QString::fromUtf8(c.recusa)) << c.codigo.toString().toStdString();
    EXPECT_EQ(d.descricao.toString(), QString::fromUtf8(c.descricao));
    EXPECT_EQ(d.limpa, c.limpa);
  }
  // The search of one kind lists that kind only, whatever it is asked for.
  EXPECT_TRUE(
      bancos::sqlBuscaHistorico(QStringLiteral("C")).contains(QLatin1String("E.TIPO = 'C'")));
  // A kind containing quotes is not carried into the statement: the condition ends up comparing
  // with an empty literal.
  EXPECT_TRUE(bancos::sqlBuscaHistorico(QStringLiteral("C' OR 'x'='x"))
                  .contains(QLatin1String("E.TIPO = ''")));
}

TEST_F(RegrasBanco, HistoryWithoutDescriptionIsRefused) {
  for (const auto& [texto, recusa] :
       {std::pair{"PIX RECEBIDO", false}, {"   ", true}, {"", true}}) {
    auto q = linha(QStringLiteral("SELECT CAST('%1' AS text) AS historico_correspondente")
                       .arg(QLatin1String(texto)));
    // Blanks alone count as no description. Only the presence of a message is compared here, not
    // its wording.
    EXPECT_EQ(bancos::antesDeGravarHistorico(*q).isEmpty(), !recusa) << texto;
  }
}

TEST_F(RegrasBanco, CodeExitApprovedLockAndCopyDestination) {
  const bancos::DecisaoCodigoBanco itau = bancos::saidaCodigoBanco(341);
  EXPECT_EQ(itau.nome.toString(), QStringLiteral("Itaú Unibanco S.A."));
  EXPECT_EQ(itau.homePage.toString(), QStringLiteral("www.itau.com.br"));
  // An unknown code and a null one give the same answer: null name and null home page, with no
  // error.
  for (const QVariant& v : {QVariant(999), QVariant()}) {
    const bancos::DecisaoCodigoBanco d = bancos::saidaCodigoBanco(v);
    EXPECT_TRUE(d.nome.isNull() && d.homePage.isNull());
  }
  // Banco do Brasil's account 1 is approved; Bradesco has none.
  EXPECT_TRUE(bancos::bancoHomologado(*sessao, 1));
  EXPECT_FALSE(bancos::bancoHomologado(*sessao, 237));
  // A null bank code counts as not approved.
  EXPECT_FALSE(bancos::bancoHomologado(*sessao, QVariant()));

  // The destination is trimmed before the lookup and also in the message, where "999 " appears as
  // (999). A null string is refused too and leaves the brackets empty.
  EXPECT_EQ(bancos::recusaBancoDestino(QStringLiteral(" 341 ")), QString());
  EXPECT_EQ(bancos::recusaBancoDestino(QStringLiteral("999 ")),
            QStringLiteral("Banco Destino informado (999) não encontrado !\nInforme um Banco "
                           "válido!"));
  EXPECT_EQ(
      bancos::recusaBancoDestino(QString()),
      QStringLiteral("Banco Destino informado () não encontrado !\nInforme um Banco válido!"));
}

// The type being posted must not count as its own rival: the stored default passes with its own
// id, whereas id -1, another type of that bank, is refused if it is default and passes if it is
// not.
TEST_F(RegrasBanco, OneDefaultLayoutTypePerBank) {
  // The bank's default type, and a second type of the same bank made default.
  const QString padrao = db->scalar(
      QStringLiteral("SELECT id_tipo_codbar || '|' || codigo_banco FROM zorva_fin.tipo_codbar "
                     "WHERE codigo_barra_padrao = 1 ORDER BY id_tipo_codbar LIMIT 1"));
  // Without a stored default the split below would yield no second part, and p[1] would be out of
  // range.
  ASSERT_FALSE(padrao.isEmpty());
  const QStringList p = padrao.split(QLatin1Char('|'));
  const struct {
    QString id;
    int padrao;
    bool recusa;
  } casos[] = {{p[0], 1, false}, {QStringLiteral("-1"), 1, true}, {QStringLiteral("-1"), 0, false}};
  for (const auto& c : casos) {
    auto q = linha(QStringLiteral("SELECT CAST(%1 AS numeric) AS id_tipo_codbar, CAST(%2 AS "
                                  "numeric) AS codigo_banco, %3 AS codigo_barra_padrao")
                       .arg(c.id, p[1])
                       .arg(c.padrao));
    const QString m = bancos::antesDeGravarTipo(*q);
    EXPECT_EQ(m, c.recusa ? QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo "
                                           "de Barras Padrão para este Banco.")
                          : QString())
        << c.id.toStdString() << ' ' << c.padrao;
  }
}

TEST_F(RegrasBanco, FieldNamesAreColumnsOfTheModalityRecordInUpperCase) {
  const struct {
    const char* nome;
    bool valido;
  } casos[] = {{"NOSSO_NUMERO", true},
               {"nosso_numero", false},
               {"", false},
               {"NAO_EXISTE", false},
               {"NOSSO_NUMERO' OR '1'='1", false}};
  // The comparison is case-sensitive, so the lower-case spelling of a real column fails. The last
  // row would make a condition always true if the name were pasted between quotes, and it has to
  // come out invalid.
  for (const auto& c : casos)
    EXPECT_EQ(bancos::campoValido(*sessao, QString::fromLatin1(c.nome)), c.valido) << c.nome;
}

}  // namespace
