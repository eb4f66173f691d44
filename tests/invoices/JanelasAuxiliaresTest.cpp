/*
 * Tests two small windows: the one that asks for a justification and the one that lists an
 * invoice's recorded changes. The first is run through ModalRunner, whose script types, clicks and
 * inspects the dialog while it is open, and its result code is checked afterwards. The second gets
 * its invoice key through SetSequencialNota before it is shown, and showing it opens the query.
 * The justification tests load the frame themselves and take it down with LibExit before Unload.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QToolButton>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "invoices/windows/U_Consulta_Divergencia_Baixar.h"
#include "invoices/windows/U_HistoricoAlteracaoNFEntrada.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

TEST(Justificativa, OnlyACompletelyEmptyTextIsRefused) {
  frame::Load();
  const struct {
    QString texto;
    bool aceita;
  } casos[] = {{QString(), false},
               {QStringLiteral(" "), true},
               {QStringLiteral("Conferido com o fornecedor"), true}};
  for (const auto& c : casos) {
    widgets::ScriptedDialogs dialogs;
    TF_Consulta_Divergencia_Baixar d;
    bool abertoAposRecusa = false;
    const int r = widgets::ModalRunner::run(d, [&](QDialog&) {
      d.Memo1->setPlainText(c.texto);
      d.B_OK->click();
      // Sampled inside the script, because once `run` has returned the dialog is closed in the
      // refused case as well.
      abertoAposRecusa = d.isVisible();
    });
    if (c.aceita) {
      EXPECT_EQ(r, QDialog::Accepted);
      EXPECT_TRUE(dialogs.messages().isEmpty());
      EXPECT_EQ(d.Memo1->toPlainText(), c.texto);
    } else {
      EXPECT_EQ(r, QDialog::Rejected);  // closed by the runner, not by OK
      EXPECT_TRUE(abertoAposRecusa);
      ASSERT_EQ(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
      EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Justificativa inválida !"));
    }
  }
  frame::LibExit();
  frame::Unload();
}

TEST(Justificativa, TheMemoTakesAtMost250CharactersAndCancelEndsWithCancel) {
  frame::Load();
  TF_Consulta_Divergencia_Baixar d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Informe uma Justificativa..."));
  const QString longo = QString(260, QLatin1Char('x'));
  const int r = widgets::ModalRunner::run(d, [&](QDialog&) {
    // Exactly 250 characters are kept whole, and 260 are cut to the first 250. Inserting at the
    // end of a full memo then changes nothing, so the limit holds for typed text as well as for
    // text that is set.
    d.Memo1->setPlainText(QString(250, QLatin1Char('a')));
    EXPECT_EQ(d.Memo1->toPlainText().size(), 250);
    d.Memo1->setPlainText(longo);
    EXPECT_EQ(d.Memo1->toPlainText(), longo.left(250));
    d.Memo1->moveCursor(QTextCursor::End);
    d.Memo1->insertPlainText(QStringLiteral("mais"));
    EXPECT_EQ(d.Memo1->toPlainText(), longo.left(250));
    d.Cancela1->trigger();
  });
  EXPECT_EQ(r, QDialog::Rejected);
  // A second dialog is used because the first one is already closed by its action; this one tries
  // the button.
  TF_Consulta_Divergencia_Baixar d2;
  EXPECT_EQ(widgets::ModalRunner::run(d2, [&](QDialog&) { d2.B_Cancela->click(); }),
            QDialog::Rejected);
  frame::LibExit();
  frame::Unload();
}

class Historico : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // The base may skip the test, but that does not stop this function, which would go on to use
    // `db`.
    if (IsSkipped()) return;
    // The changes are inserted out of date order and two share 09:00, so the order shown must come
    // from the query. The value of 300 characters tests the cut, and the change of invoice 99002
    // must not appear under 99001.
    ASSERT_TRUE(db->exec(
        "INSERT INTO zorva_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao)"
        " VALUES (9901, 'Categoria do teste');"
        "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa,"
        " sequencial_categoria_entrada, nota_entrada, data_livro, situacao, codigo_indice)"
        " VALUES (99001, 1, 9901, 501, '2031-01-15', 'F', 1), (99002, 1, 9901, 502, '2031-01-15', "
        "'F', 1);"
        "INSERT INTO zorva_mat.historico_alteracao_nf_entrada"
        " (sequencial_nota_entrada, data, usuario, nome_tabela, nome_campo, valor_anterior, "
        "valor_novo) VALUES"
        " (99001, '2031-01-16 10:00', 'MARIA', 'NOTA_ENTRADA', 'SERIE', '1', '2'),"
        " (99001, '2031-01-15 09:00', 'JOAO', 'NOTA_ENTRADA', 'VALOR_TOTAL', '10', '20'),"
        " (99001, '2031-01-15 09:00', 'JOAO', 'ITEM_ENTRADA', 'QUANTIDADE', repeat('a', 300), '3'),"
        " (99002, '2031-01-15 08:00', 'ANA', 'NOTA_ENTRADA', 'FRETE', '0', '5')"));
  }
  // Walks the query from its first row and leaves it at the end, so a caller that wants a certain
  // row must move there afterwards.
  QStringList coluna(data::Query& q, const char* campo) {
    QStringList r;
    for (q.first(); !q.eof(); q.next()) r << q.fieldByName(QString::fromLatin1(campo)).asString();
    return r;
  }
};

TEST_F(Historico, ShowsTheInvoicesChangesInOrderAndOrdersByTitle) {
  TF_HistoricoAlteracaoNFEntrada w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Histórico de alterações Efetuadas..."));
  w.SetSequencialNota(99001);
  w.show();
  ASSERT_TRUE(w.Q_Historico->active());
  // Oldest first. Of the two changes at 09:00 QUANTIDADE comes first although it was inserted
  // second, so ties do not follow the order of insertion.
  EXPECT_EQ(coluna(*w.Q_Historico, "NOME_CAMPO"),
            (QStringList{"QUANTIDADE", "VALOR_TOTAL", "SERIE"}));
  w.Q_Historico->first();
  EXPECT_EQ(w.Q_Historico->fieldByName("VALOR_ANTERIOR").asString(),
            QString(255, QLatin1Char('a')));
  QStringList titulos;
  for (int i = 0; i < w.DBGrid1->model()->columnCount(); ++i)
    titulos << w.DBGrid1->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(titulos,
            (QStringList{"Data", "Usuário", "Tabela", "Campo", "Valor Anterior", "Valor Novo"}));
  // Sorting must keep the invoice filter: the three rows come back and ANA, who changed only
  // 99002, does not.
  w.DBGrid1TitleClick(QStringLiteral("USUARIO"));
  EXPECT_EQ(coluna(*w.Q_Historico, "USUARIO"), (QStringList{"JOAO", "JOAO", "MARIA"}));
  w.DBGrid1TitleClick(QStringLiteral("NOME_CAMPO"));
  EXPECT_EQ(coluna(*w.Q_Historico, "NOME_CAMPO"),
            (QStringList{"QUANTIDADE", "SERIE", "VALOR_TOTAL"}));
  w.close();
}

TEST_F(Historico, AnInvoiceWithoutChangesShowsAnEmptyGrid) {
  ASSERT_TRUE(
      db->exec("DELETE FROM zorva_mat.historico_alteracao_nf_entrada WHERE sequencial_nota_entrada "
               "= 99002"));
  TF_HistoricoAlteracaoNFEntrada w;
  w.SetSequencialNota(99002);
  w.show();
  ASSERT_TRUE(w.Q_Historico->active());
  EXPECT_TRUE(w.Q_Historico->isEmpty());
  EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);
}

}  // namespace
