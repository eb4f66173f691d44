// The decisions of the certificate / guide window without a window: the document type
// asked for, the routine of each type and the product lines' form, and the refusal of a
// routine the module does not know; against the database, the outgoing invoice of an
// NF-e and the edible flag of an invoice's products.
#include <gtest/gtest.h>

#include <memory>

#include "edocs/rules/RegrasCertificadoSanitario.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/data/Session.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"

using edocs::IconeMensagem;
using edocs::Recusa;
using testing_support::TestDatabase;

namespace {

// Type 0 is the transit guide, 1 the sanitary certificate and -1 no choice. recusaTipoCertificado
// stops the missing choice, and decideImpressaoCertificado then turns a valid type and the
// configured routines into the routine to run and the form of the product lines.
TEST(RegrasCertificadoSanitario, TipoERotina) {
  EXPECT_EQ(edocs::recusaTipoCertificado(-1),
            (Recusa{IconeMensagem::Informacao,
                    QStringLiteral("Informe o tipo de Documento para imprimir!")}));
  EXPECT_FALSE(edocs::recusaTipoCertificado(0));
  EXPECT_FALSE(edocs::recusaTipoCertificado(1));

  // The name is asked of the rules instead of being written out, since it is the value the
  // configured guide routine is compared with. The name in guia stands for a guide routine that
  // does not match.
  const QString sif = edocs::rotinaGuiaComSif();
  const QString guia = QStringLiteral("ex_impressao_guia_transito_quenfar");
  const QString cert = QStringLiteral("ex_impressao_certificado_sanitario_pradomar");
  const struct {
    int tipo;
    edocs::RotinasConfiguradas rotinas;
    bool guia;
    QString rotina;
    // This depends on the guide routine alone, not on the type. With {sif, cert}, type 1 runs cert
    // and still gets true; with {guia, cert} both types get false.
    bool comSif;
  } casos[] = {
      {0, {guia, cert}, true, guia, false},
      {1, {guia, cert}, false, cert, false},
      {0, {sif, cert}, true, sif, true},
      // the guide's routine decides the product lines' form for the certificate too
      {1, {sif, cert}, false, cert, true},
      {1, {guia, {}}, false, {}, false},
  };
  for (const auto& c : casos) {
    // The type repeats among the cases, so the guide routine is traced as well to tell a failing
    // case apart.
    SCOPED_TRACE(c.tipo);
    SCOPED_TRACE(c.rotinas.guia.toStdString());
    const edocs::DecisaoImpressaoCertificado d =
        edocs::decideImpressaoCertificado(c.tipo, c.rotinas);
    EXPECT_EQ(d.guia, c.guia);
    // A certificate routine that is not configured comes through as an empty name and is not
    // refused at this step; recusaRotinaCertificado is the one that turns it into a message.
    EXPECT_EQ(d.rotina, c.rotina);
    EXPECT_EQ(d.relatorioComSif, c.comSif);
  }
}

// Whether the routine is known decides the refusal, and the guia flag only picks between the two
// texts. An empty name and an unknown one such as "ex_outra" give the same message.
TEST(RegrasCertificadoSanitario, RotinaDesconhecida) {
  const QString naoGuia =
      QStringLiteral("Não foi possível executar a impressão da(s) guia(s) de transito!");
  const QString naoCertificado =
      QStringLiteral("Não foi possível executar a impressão do(s) certificado(s) sanitário!");
  const struct {
    bool guia;
    QString rotina;
    bool conhecida;
    std::optional<QString> erro;
  } casos[] = {
      {true, {}, false, naoGuia},
      {false, {}, false, naoCertificado},
      {false, QStringLiteral("ex_outra"), false, naoCertificado},
      {true, QStringLiteral("ex_impressao_guia_transito_lunterra"), true, std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rotina.toStdString());
    const auto r = edocs::recusaRotinaCertificado(c.guia, c.rotina, c.conhecida);
    // This must be an ASSERT: once both sides agree, a refusal in r guarantees that c.erro has a
    // value, and the dereference below relies on it.
    ASSERT_EQ(r.has_value(), c.erro.has_value());
    if (r) {
      EXPECT_EQ(*r, (Recusa{IconeMensagem::Erro, *c.erro}));
    }
  }
  EXPECT_EQ(edocs::mensagemSemProdutosCertificado(),
            (Recusa{IconeMensagem::Erro, QStringLiteral("Não há produtos para imprimir!")}));
}

// The tests read through the module's session and compare with what db selects directly, so the
// expected values do not come from the functions under test.
class RegrasCertificadoSanitarioBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    // It stands first because the module needs a connection to load on. When SetUp ends here, db
    // stays null and TearDown has nothing to unload.
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // Unloading comes before the fixture destroys db, so the module does not outlive the
    // connection it was given.
    if (db) DescarregaModulo();
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }

  std::unique_ptr<TestDatabase> db;
  QStringList erros;
};

// In both cases the result holds either an invoice or a warning: a found invoice comes without
// aviso, and a missing one leaves nota empty and explains why.
TEST_F(RegrasCertificadoSanitarioBanco, NotaDeSaidaDaNFe) {
  // The id is taken from nota_saida itself, so an exit invoice is sure to exist for it.
  const QString nfe =
      db->scalar(QStringLiteral("SELECT min(id_nota_fiscal) FROM zorva_mat.nota_saida"));
  ASSERT_FALSE(nfe.isEmpty());
  const edocs::NotaCertificadoLida lida = edocs::lerNotaCertificado(sessao(), nfe.toDouble());
  // An ASSERT, because nota is dereferenced in the checks that follow.
  ASSERT_TRUE(lida.nota);
  EXPECT_FALSE(lida.aviso);
  // When several exit invoices share the NF-e, the one with the lowest sequence is expected.
  EXPECT_EQ(QString::number(lida.nota->sequencialNotaSaida),
            db->scalar(QStringLiteral("SELECT min(sequencial_nota_saida) FROM zorva_mat.nota_saida"
                                      " WHERE id_nota_fiscal = ") +
                       nfe));
  // The company is looked up by the sequence just returned, which shows that both values come from
  // the same row.
  EXPECT_EQ(QString::number(lida.nota->codigoEmpresa),
            db->scalar(QStringLiteral("SELECT codigo_empresa FROM zorva_mat.nota_saida"
                                      " WHERE sequencial_nota_saida = %1")
                           .arg(lida.nota->sequencialNotaSaida)));

  // The id travels as a double, yet the warning must show all its digits. Qt's default number
  // format would turn 999999999 into "1e+09".
  const edocs::NotaCertificadoLida nenhuma = edocs::lerNotaCertificado(sessao(), 999999999);
  EXPECT_FALSE(nenhuma.nota);
  EXPECT_EQ(nenhuma.aviso,
            (Recusa{IconeMensagem::Aviso,
                    QStringLiteral("A NF-e 999999999 não tem nota fiscal de saída para o "
                                   "certificado.")}));
}

// A NULL flag counts as not edible and gives 0. That is different from an empty result, which
// means the invoice has no products.
TEST_F(RegrasCertificadoSanitarioBanco, ProdutoComestivel) {
  const struct {
    // Kept as text because it is spliced into the UPDATE: "NULL" becomes the SQL keyword there and
    // not a string.
    const char* comestivel;
    int esperado;
  } casos[] = {{"1", 1}, {"0", 0}, {"NULL", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.comestivel);
    // All cases share one database, so each one sets the flag of the three products again before
    // the invoice is read.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_ven.produto SET comestivel = %1"
                                        " WHERE sequencial_produto BETWEEN 770001 AND 770003")
                             .arg(QLatin1String(c.comestivel))));
    EXPECT_EQ(edocs::produtoComestivelCertificado(sessao(), 4521), c.esperado);
  }
  // An invoice without products: nothing to print.
  EXPECT_EQ(edocs::produtoComestivelCertificado(sessao(), 987654), std::nullopt);
}

}  // namespace
