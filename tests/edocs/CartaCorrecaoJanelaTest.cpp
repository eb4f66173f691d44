// The correction letter window on demo NF-e, with the module loaded on a test database
// and the company's manager pointing at the fake manager: the refusal of an NF-e not
// authorised, a letter typed and sent from the entry window, the count handed back and
// the red rows of letters never e-mailed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "edocs/windows/U_CartaCorrecaoEletronica.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

using testing_support::TestDatabase;

namespace {

// Each test gets a database and a fake manager of its own. The tests never hand a manager to the
// window, so the port written to parametros in SetUp is the link they set up between the two.
class CartaCorrecaoJanela : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
    fake.cartasCorrecao();
    // The module is loaded and the fake has its letter answers before the port is published. The
    // UPDATE has no WHERE, so every row of parametros points at the fake.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
  }
  void TearDown() override {
    // Pending events run first, so that an error they report is still in erros when the list is
    // checked. The module is then unloaded while db is alive, since the members are destroyed
    // after TearDown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // gtest calls TearDown even when SetUp stopped early, and db is then still null.
    if (db) DescarregaModulo();
  }
  // condicao goes straight after WHERE and may use the alias n. When no row matches, min() gives
  // NULL and the result is 0, which is why callers assert an id above 0 before using it.
  int nfe(const char* condicao) {
    return db
        ->scalar(QStringLiteral("SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal n WHERE ") +
                 QLatin1String(condicao))
        .toInt();
  }

  widgets::ScriptedDialogs dialogs;
  std::unique_ptr<TestDatabase> db;
  QStringList erros;
  fake::FakeManager fake;
};

TEST_F(CartaCorrecaoJanela, NFeNaoAutorizadaNaoAbre) {
  const int id = nfe("situacao <> 'A'");
  ASSERT_GT(id, 0);
  TF_CartaCorrecaoEletronica w;
  // -1 is a value no count can have, so finding it again at the end shows that a refused call
  // leaves the argument untouched.
  qint16 quantidade = -1;
  EXPECT_THROW(
      widgets::ModalRunner::withNextModal([&] { w.gerenciarCCE(id, quantidade); }, [](QDialog&) {}),
      widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(
      dialogs.messages().first().text,
      QStringLiteral("Somente é possível gerar carta de correção eletrônica para NFe Autorizada!"));
  EXPECT_EQ(dialogs.messages().first().icon, widgets::MsgIcon::Warning);
  EXPECT_EQ(quantidade, -1);
  EXPECT_TRUE(fake.requisicoes().empty());
}

TEST_F(CartaCorrecaoJanela, CartaDigitadaEnviadaEContada) {
  // The addressee has no billing address: the letter is accepted but never e-mailed.
  const int id = nfe(
      "situacao = 'A' AND emitente = 0 AND NOT EXISTS (SELECT 1 FROM zorva_nfe.nota_fiscal_cce c"
      " WHERE c.id_nota_fiscal = n.id_nota_fiscal)");
  ASSERT_GT(id, 0);
  TF_CartaCorrecaoEletronica w;
  qint16 quantidade = -1;
  // Each flag starts at the value that fails its check below, so a handler that never ran cannot
  // pass the test.
  bool botoesSemCarta = true, botoesComCarta = false, vermelha = false;
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { w.gerenciarCCE(id, quantidade); },
      [&](QDialog&) {
        // Joined with || so that one enabled button is enough to fail; the check after the letter
        // uses && for the opposite reason.
        botoesSemCarta = w.B_Print->isEnabled() || w.B_Filtro->isEnabled() ||
                         w.B_Pesquisa_Principal->isEnabled();
        widgets::ModalRunner::withNextModal([&] { w.B_NovoClick(); },
                                            [&](QDialog&) {
                                              w.detalhe()->cxMemoTextoCorrecao->setPlainText(
                                                  QStringLiteral("Correção do peso\nlíquido"));
                                              w.detalhe()->B_Grava->click();
                                            });
        botoesComCarta = w.B_Print->isEnabled() && w.B_Filtro->isEnabled() &&
                         w.B_Pesquisa_Principal->isEnabled();
        widgets::DbGridModel* m = w.cxGrid1DBTableView1->gridModel();
        // The NF-e was chosen for having no letters, so row 0 is the one just sent.
        vermelha = m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
      });
  ASSERT_TRUE(abriu);
  EXPECT_FALSE(botoesSemCarta);
  EXPECT_TRUE(botoesComCarta);
  EXPECT_TRUE(vermelha);
  EXPECT_EQ(quantidade, 1);
  EXPECT_EQ(w.getcStat(), QStringLiteral("135"));
  ASSERT_FALSE(dialogs.messages().isEmpty());
  EXPECT_TRUE(dialogs.messages().last().text.startsWith(QStringLiteral(
      "Carta de Correção enviada com sucesso! \rATENÇÃO: Ocorreu um erro de envio")));
  // The line break typed as "\n" is stored as "\r\n".
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT texto_correcao FROM zorva_nfe.nota_fiscal_cce"
                                      " WHERE id_nota_fiscal = %1")
                           .arg(id)),
            QStringLiteral("Correção do peso\r\nlíquido"));
}

}  // namespace
