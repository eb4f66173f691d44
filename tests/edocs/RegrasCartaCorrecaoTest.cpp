// The decisions of the correction-letter windows without a window: the refusal of an
// NF-e not authorised, the messages after a send, the printer asked of the manager,
// and, against the database, the list's statement and the print dialog's preference.
#include <gtest/gtest.h>

#include <memory>

#include "edocs/rules/RegrasCartaCorrecao.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"

using edocs::IconeMensagem;
using edocs::Recusa;
using testing_support::TestDatabase;

namespace {

// The trailing blank is part of the expected text. It is compared exactly with a delivered e-mail
// and comes just before the line break of the longer message without one.
const QString kSucesso = QStringLiteral("Carta de Correção enviada com sucesso! ");

// Only the exact text "A" lets a letter be made. Lower case, an empty value and "A " with a blank
// after it are all refused, so a padded column value must be trimmed before it reaches
// recusaCartaNFe.
TEST(RegrasCartaCorrecao, SomenteNFeAutorizada) {
  const Recusa aviso{
      IconeMensagem::Aviso,
      QStringLiteral("Somente é possível gerar carta de correção eletrônica para NFe Autorizada!"),
      QStringLiteral("Atenção")};
  const struct {
    QString situacao;
    bool recusada;
  } casos[] = {
      {QStringLiteral("A"), false}, {QStringLiteral("D"), true}, {QStringLiteral("C"), true},
      {QStringLiteral("a"), true},  {QStringLiteral(""), true},  {QStringLiteral("A "), true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.situacao.toStdString());
    const auto r = edocs::recusaCartaNFe(c.situacao);
    // The presence of a refusal is settled first and a mismatch ends the test. The full comparison
    // of icon, text and title then applies only to the refused cases.
    ASSERT_EQ(r.has_value(), c.recusada);
    if (r) {
      EXPECT_EQ(*r, aviso);
    }
  }
  // The first argument picks the direction, 1 for an outgoing and 0 for an incoming NF-e, and the
  // key goes into the caption unchanged.
  EXPECT_EQ(edocs::legendaNFeCarta(1, QStringLiteral("K")), "NF-e de saída - chave K");
  EXPECT_EQ(edocs::legendaNFeCarta(0, QStringLiteral("K")), "NF-e de entrada - chave K");
}

// The status alone decides whether the entry window closes, and the e-mail flag only picks the
// message once the status is "135". So "135" without e-mail still closes, because the letter is
// registered, but with a warning instead of the information icon. Even "136" counts as not sent
// here.
TEST(RegrasCartaCorrecao, DepoisDoEnvio) {
  // The warning extends the success text instead of replacing it, since the letter did go out. The
  // \r starts a new line inside the message.
  const QString semEmail = kSucesso + QStringLiteral(
                                          "\rATENÇÃO: Ocorreu um erro de envio de e-mail do xml ao "
                                          "destinatário. Por favor execute o reenvio de e-mail "
                                          "manualmente na tela anterior.");
  const struct {
    QString cStat;
    bool email;
    // Empty means that decideGravaCarta gives the window nothing to show, which here goes together
    // with fechar being false.
    std::optional<Recusa> mensagem;
    bool fechar;
  } casos[] = {
      {QStringLiteral("135"), true, Recusa{IconeMensagem::Informacao, kSucesso}, true},
      {QStringLiteral("135"), false, Recusa{IconeMensagem::Aviso, semEmail}, true},
      // refused or failed: the entry window stays, with the typed text
      {QStringLiteral("573"), true, std::nullopt, false},
      {QStringLiteral(""), false, std::nullopt, false},
      {QStringLiteral("136"), true, std::nullopt, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cStat.toStdString() + (c.email ? " email" : ""));
    const edocs::DecisaoGravaCarta d = edocs::decideGravaCarta(c.cStat, c.email);
    EXPECT_EQ(d.mensagem, c.mensagem);
    EXPECT_EQ(d.fechar, c.fechar);
  }
}

// The kind of failure decides how the detail text is used: Nenhuma ignores it and gives no
// message, Envio puts it after a line break, and Transmissao leaves it out, so "timeout" does not
// appear in the expected text.
TEST(RegrasCartaCorrecao, FalhasDoEnvio) {
  using edocs::FalhaEnvioCarta;
  EXPECT_FALSE(edocs::mensagemFalhaEnvioCarta(FalhaEnvioCarta::Nenhuma, QStringLiteral("x")));
  // The parentheses around the braced Recusa are needed: the preprocessor does not see braces as
  // grouping, and would take the commas inside as separators of macro arguments.
  EXPECT_EQ(edocs::mensagemFalhaEnvioCarta(FalhaEnvioCarta::Envio, QStringLiteral("Rejeição")),
            (Recusa{IconeMensagem::Erro, QStringLiteral("Problemas ao enviar CCe!\rRejeição")}));
  // the reason is in the log, in red; the message only points there
  EXPECT_EQ(edocs::mensagemFalhaEnvioCarta(FalhaEnvioCarta::Transmissao, QStringLiteral("timeout")),
            (Recusa{IconeMensagem::Erro,
                    QStringLiteral("Ocorreu um erro durante a transmissão da CCe.\rVerifique a "
                                   "mensagem destacada em vermelho no campo \"Progresso da "
                                   "Operação\" !")}));
  EXPECT_EQ(edocs::mensagemReenvioCarta(QStringLiteral("a@b.com")).texto,
            QStringLiteral("XML da Carta de Correção Eletrônica enviado com sucesso para o "
                           "Destinatário da NFe!\rEnviada para: a@b.com"));
  EXPECT_EQ(
      edocs::mensagemFalhaReenvioCarta(QStringLiteral("sem e-mail")),
      (Recusa{IconeMensagem::Erro, QStringLiteral("Problemas ao reenviar e-mail!\rsem e-mail")}));
}

// A printer name is passed on only when printing through the manager is on and the chosen index is
// above 0; otherwise the result is empty. "Fiscal" at index 1 therefore gives "Fiscal" with
// utiliza true and nothing with it false.
TEST(RegrasCartaCorrecao, ImpressoraPedidaAoManager) {
  const struct {
    bool utiliza;
    int indice;
    QString texto, esperada;
  } casos[] = {
      {true, 1, QStringLiteral("Fiscal"), QStringLiteral("Fiscal")},
      {true, 0, QStringLiteral("Expedicao"), {}},  // the first entry is the manager's default
      {true, -1, {}, {}},
      {false, 1, QStringLiteral("Fiscal"), {}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(edocs::impressoraEscolhidaCarta(c.utiliza, c.indice, c.texto), c.esperada)
        << c.utiliza << " " << c.indice;
}

// Each test gets its own TestDatabase, with the library module loaded on its connection. The
// functions under test take the module's session, while the tests prepare and check rows through
// db.
class RegrasCartaCorrecaoBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before the database is created. GoogleTest runs TearDown even when SetUp
    // ends early, and db is then still null, hence the test of db there.
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    // Entries left in erros fail the test even when its own checks passed; they are printed joined
    // by "|".
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The module is unloaded while its connection still exists: db is a member, destroyed only
    // after TearDown has returned.
    if (db) DescarregaModulo();
  }
  // This goes through the global DataModule_Library, so it can be called only while the module is
  // loaded, between SetUp and TearDown.
  data::Session& sessao() { return *DataModule_Library->Database1; }

  std::unique_ptr<TestDatabase> db;
  QStringList erros;
};

TEST_F(RegrasCartaCorrecaoBanco, CartasPorSequenciaEUmaLinhaSemCartas) {
  // An authorised NF-e without letters is needed, so that the rows read later are exactly the ones
  // inserted here. min() returns a row even when nothing matches, which is why the result is
  // checked for being empty.
  const QString nfe = db->scalar(QStringLiteral(
      "SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal n WHERE situacao = 'A' AND NOT "
      "EXISTS (SELECT 1 FROM zorva_nfe.nota_fiscal_cce c WHERE c.id_nota_fiscal = "
      "n.id_nota_fiscal)"));
  ASSERT_FALSE(nfe.isEmpty());
  // Each call opens a new query and so sees the rows inserted in between. A row becomes
  // "sequence/e-mail", and comparing the whole list checks the number of rows, their order and
  // their content at once.
  auto linhas = [&] {
    data::Query q(sessao());
    q.setSql(edocs::sqlCartasNFe());
    q.paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(nfe.toDouble());
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next())
      l << q.fieldByName(QStringLiteral("SEQUENCIAL_EVENTO")).asString() + QLatin1Char('/') +
               q.fieldByName(QStringLiteral("EMAIL")).asString();
    return l;
  };
  // No letter: one row, the letter's columns null (the window's buttons stay off).
  EXPECT_EQ(linhas(), QStringList{QStringLiteral("/")});
  // Letter 2 is inserted before letter 1, so the expected order can only come from the statement's
  // own sorting. Letter 2 has no e-mail data and reads "2/"; for letter 1 the time and the user
  // are joined into one EMAIL text, day before month.
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_nfe.nota_fiscal_cce (id_nota_fiscal, sequencial_evento,"
                     " texto_correcao, data_registro_evento, data_ultimo_email,"
                     " usuario_ultimo_email) VALUES (%1, 2, 'b', now(), NULL, NULL),"
                     " (%1, 1, 'a', now(), timestamp '2026-02-03 10:15', 'ANA')")
          .arg(nfe)));
  EXPECT_EQ(linhas(),
            (QStringList{QStringLiteral("1/03/02/2026 10:15 ANA"), QStringLiteral("2/")}));
}

// The three reads for company 1 build on each other: no preference at all, then a preference of
// another entity, then the user's own. The rows stay between the steps, so their order matters.
TEST_F(RegrasCartaCorrecaoBanco, PreferenciaDeImpressao) {
  // All preferences are deleted so that the first read starts from none, whatever the database
  // came with.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_nfe.parametros SET impressoras_edoc = 'Expedicao; Fiscal;;' "
                     "WHERE codigo_empresa = 1;"
                     "DELETE FROM zorva.usuario_preferencias;")));
  // The user without a preference prints on this machine.
  edocs::PreferenciaImpressaoCarta p = edocs::lerPreferenciaImpressaoCarta(sessao(), 1);
  EXPECT_FALSE(p.utilizaEdoc);
  EXPECT_TRUE(p.preferida.isEmpty());
  // The list comes back as stored, with its blank and its empty entries; splitting and trimming it
  // is not done by this read.
  EXPECT_EQ(p.impressoras, "Expedicao; Fiscal;;");

  // The user as an employee, whose entity has the preference; another entity's row is
  // not the user's.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username, id_entidade)"
      " SELECT 99001, 'Teste', zorva.usuario(), min(id_entidade)"
      "   FROM zorva_ven.entidade;"
      "INSERT INTO zorva.usuario_preferencias (id_entidade, utiliza_impressao_edoc, impressora)"
      " SELECT id_entidade, 0, 'Outra' FROM zorva_ven.entidade"
      "  WHERE id_entidade > (SELECT min(id_entidade) FROM zorva_ven.entidade) LIMIT 1;")));
  p = edocs::lerPreferenciaImpressaoCarta(sessao(), 1);
  EXPECT_FALSE(p.utilizaEdoc);
  // This is the check that tells the rows apart. The other entity's row has the flag 0, which
  // looks the same as no preference, but its printer "Outra" would show up here if it were picked.
  EXPECT_TRUE(p.preferida.isEmpty());
  // The entity is taken from employee 99001, whose username is the one zorva.usuario() returned,
  // so this row belongs to the user of the session.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva.usuario_preferencias (id_entidade, utiliza_impressao_edoc, impressora)"
      " SELECT id_entidade, 1, 'Fiscal' FROM zorva_rh.funcionario WHERE codigo_funcionario = "
      "99001")));
  p = edocs::lerPreferenciaImpressaoCarta(sessao(), 1);
  EXPECT_TRUE(p.utilizaEdoc);
  EXPECT_EQ(p.preferida, "Fiscal");
  // A company without parameters has no printers of the manager.
  EXPECT_TRUE(edocs::lerPreferenciaImpressaoCarta(sessao(), 999).impressoras.isEmpty());
}

}  // namespace
