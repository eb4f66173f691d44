/*
 * Tests how an entry invoice's value is split over cost lines: who may change or delete a line,
 * the check of the total to the cent, and the page's add, change and delete buttons. Setup and
 * read-back go through `db` as plain SQL, while the rules run on the module's session or inside
 * the real windows. `abre` opens the list and the invoice header and runs the test's script while
 * that header is open; each such script ends with `fecha`, which leaves without saving. A
 * ScriptedDialogs object made before `abre` records the messages and answers the questions raised
 * meanwhile.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>

#include "tests/support/ListaNotas.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoices/rules/NotasEntradaCampos.h"
#include "invoices/rules/NotasEntradaCusto.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "invoices/windows/U_NotasEntradaDetalheCusto.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/money/Money.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// The columns are added only where they are missing, so the script also runs on a schema that has
// them already. The UPDATE has no WHERE: it sets whatever configuration rows exist to audit log
// off, payment approval off and a cost-system date of 2020-01-01. `notaM` repeats that date as a
// literal, so the two must change together.
const char* kConfiguracao = R"SQL(
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS gerar_item_entrada numeric(1),
  ADD COLUMN IF NOT EXISTS documento_nota_entrada numeric(1),
  ADD COLUMN IF NOT EXISTS visualiza_numero_complemento numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_objeto_custo_entrada numeric(1),
  ADD COLUMN IF NOT EXISTS plano_contas_unificado numeric(1);
UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = DATE '2020-01-01',
  aprovacao_pagamento = 0;
)SQL";

// The base class supplies `db` and the hooks overridden here. The list window belongs to the
// fixture and is released in `liberaJanelas`, instead of waiting until the members are destroyed.
class NotasEntradaDistribuicaoCusto : public ModuloCarregadoTeste {
 protected:
  void preparaBase() override { ASSERT_TRUE(db->exec(QString::fromUtf8(kConfiguracao))); }
  void liberaJanelas() override { lista.reset(); }
  data::Session& sessao() { return *DataModule_Library->Database1; }

  // The session's user with the two rights, or without a row (`rights` < 0).
  void funcionario(int excluir, int alterar, bool semLinha = false) {
    // The old row goes first, so a second call in the same test replaces the rights instead of
    // adding another employee for the user. `semLinha` alone decides whether the row is missing;
    // the two numbers are then ignored. Key 9901 is used again in LineChecksRefuseWithTheirTexts,
    // which gives that employee a cost object.
    ASSERT_TRUE(db->exec(
        QStringLiteral("DELETE FROM zorva_rh.funcionario WHERE username = zorva.usuario();") +
        (semLinha ? QString()
                  : QStringLiteral("INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome,"
                                   " username, permite_excluir_distrib_fin, alterar_distribuicao)"
                                   " VALUES (9901, 'Teste', zorva.usuario(), %1, %2)")
                        .arg(excluir)
                        .arg(alterar))));
  }
  // A demo invoice of origin M of company 1 entered after the cost-system date.
  double notaM(const QString& condicao = QStringLiteral("TRUE")) {
    // `condicao` is pasted in as SQL and may refer to the invoice as `n`. Taking the minimum key
    // makes the choice repeatable on the same data; with no match the minimum is null and `chave`
    // is empty.
    const QString chave = db->scalar(
        "SELECT min(n.sequencial_nota_entrada) FROM zorva_mat.nota_entrada n WHERE"
        " n.codigo_empresa = 1 AND n.origem = 'M' AND n.data_entrada >= DATE '2020-01-01' AND " +
        condicao);
    // An ASSERT cannot stand in a function that returns a value, so a missing invoice is only
    // recorded here and the test goes on with key 0.
    EXPECT_FALSE(chave.isEmpty()) << condicao.toStdString();
    return chave.toDouble();
  }
  void abre(double chave, const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
    MostraNotaNaLista(*lista, *db, chave);
    // A fatal failure inside MostraNotaNaLista ends only that helper, so it has to be asked for
    // here, before the header is opened on the wrong row or on none.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(AbreCabecalhoDaLista(*lista, [&](TF_NotasEntradaDetalhe& w) {
      ASSERT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheet9)));
      w.PageControl1->setCurrentWidget(w.TabSheet9);
      script(w);
    }));
  }
  // Closes the header without saving and without the distribution check.
  static void fecha(TF_NotasEntradaDetalhe& w, widgets::ScriptedDialogs& dialogs) {
    // The flag for changed taxes is cleared first. The current page is then moved away from the
    // distribution page before that page is hidden, and the answer is queued before the click
    // because the question is asked inside B_SairClick.
    w.alterou_tributacao = false;
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.PageControl1->setTabVisible(w.PageControl1->indexOf(w.TabSheet9), false);
    dialogs.answer(MsgResult::No);
    w.B_SairClick();
  }
  // Gives the stored lines as one text in key order: 600.00 and 400.00 of origin M read
  // "600.00M|400.00M", and no lines read as an empty text through COALESCE. A line with a null
  // origem would be left out, because the concatenation is then null and string_agg skips nulls.
  QString linhas(double chave) {
    return db->scalar(QStringLiteral("SELECT COALESCE(string_agg(valor::text || origem, '|'"
                                     " ORDER BY id_nota_entrada_custo), '')"
                                     " FROM zorva_mat.nota_entrada_custo"
                                     " WHERE sequencial_nota_entrada = %1")
                          .arg(chave));
  }
  // Compares the full text and looks through the whole record, not just the last message. Callers
  // clear the record first, so that a message from an earlier step cannot satisfy the check.
  static bool mostrou(const widgets::ScriptedDialogs& d, const QString& texto) {
    for (const auto& m : d.messages())
      if (m.text == texto) return true;
    return false;
  }

  std::unique_ptr<TF_NotasEntrada> lista;
};

// Changing and deleting a line both need PERMITE_EXCLUIR_DISTRIB_FIN; with payment
// approval on, an approved or visaed title that is not a forecast needs
// ALTERAR_DISTRIBUICAO as well, for both. A user without a row may do neither.
TEST_F(NotasEntradaDistribuicaoCusto, RightsMatrix) {
  // An invoice with titles is needed, or the approval rule would have nothing to look at; their
  // status and origin are rewritten for each case below.
  const QString chave =
      db->scalar("SELECT min(sequencial_nota_entrada) FROM zorva_fin.titulo_pagar");
  ASSERT_FALSE(chave.isEmpty());
  const QString alterar = QStringLiteral(
      "Usuário não possui permissão para alterar a "
      "Distribuição Financeira !");
  const QString excluir = QStringLiteral(
      "Usuário não possui permissão para excluir a "
      "Distribuição Financeira !");
  const QString alterarAprovado = QStringLiteral(
      "Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados "
      "ou Vistados !");
  const QString excluirAprovado = QStringLiteral(
      "Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados "
      "ou Vistados !");
  // Neighbouring rows differ in little, so that each shows one condition. With the delete right
  // but not the change right and approval on, status A or V of origin M is refused with the longer
  // texts; origin P passes as a forecast, and so do statuses N and R. Approval off lets the same
  // user through on status A. Without the delete right the short texts come back, whatever the
  // other right says.
  const struct {
    bool semLinha;
    int excluir, alterar;
    int aprovacao;
    const char *situacao, *origem;  // of the invoice's titles
    QString alteracao, exclusao;    // expected refusals
  } casos[] = {
      {true, 0, 0, 0, "N", "M", alterar, excluir},
      {true, 1, 1, 0, "N", "M", alterar, excluir},
      {false, 1, 1, 1, "A", "M", {}, {}},
      {false, 1, 0, 0, "A", "M", {}, {}},
      {false, 0, 1, 0, "A", "M", alterar, excluir},
      {false, 0, 1, 1, "N", "M", alterar, excluir},
      {false, 0, 0, 0, "N", "M", alterar, excluir},
      {false, 1, 0, 1, "A", "M", alterarAprovado, excluirAprovado},
      {false, 1, 0, 1, "V", "M", alterarAprovado, excluirAprovado},
      {false, 1, 0, 1, "A", "P", {}, {}},
      {false, 1, 0, 1, "N", "M", {}, {}},
      {false, 1, 0, 1, "R", "M", {}, {}},
  };
  int caso = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(caso++);
    funcionario(c.excluir, c.alterar, c.semLinha);
    // The invoice's titles all get the same status and origin, so the outcome does not depend on
    // which of them the rule happens to find first.
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva.config_zorva SET aprovacao_pagamento = %1;"
                                "UPDATE zorva_fin.titulo_pagar SET situacao_aprovacao ="
                                " '%2', origem = '%3' WHERE sequencial_nota_entrada = %4")
                     .arg(c.aprovacao)
                     .arg(QString::fromLatin1(c.situacao), QString::fromLatin1(c.origem), chave)));
    EXPECT_EQ(
        VerificaDireitoDistribuicao(sessao(), chave.toDouble(), OperacaoDistribuicao::Alterar),
        c.alteracao);
    EXPECT_EQ(
        VerificaDireitoDistribuicao(sessao(), chave.toDouble(), OperacaoDistribuicao::Excluir),
        c.exclusao);
  }
  // ALTERAR_DISTRIBUICAO alone does not let a user change a line: it only adds to the
  // other right for approved titles.
  EXPECT_EQ(RecusaDireitoDistribuicao({true, 0, 1}, OperacaoDistribuicao::Alterar, false, false),
            alterar);
  EXPECT_EQ(RecusaDireitoDistribuicao({true, 1, 0}, OperacaoDistribuicao::Alterar, false, false),
            QString());
}

// Closing with the "Financeiro" page: one cent short is refused with the message and
// the page shown; the exact total passes.
TEST_F(NotasEntradaDistribuicaoCusto, CloseCheckComparesCents) {
  funcionario(1, 1);
  const double chave = notaM();
  // 600.00 and 399.99 make 999.99 against a total of 1000.00, one cent short. The invoice's own
  // lines are deleted first, or they would count in the sum.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.nota_entrada SET valor_total = 1000.00"
                                      " WHERE sequencial_nota_entrada = %1;"
                                      "DELETE FROM zorva_mat.nota_entrada_custo"
                                      " WHERE sequencial_nota_entrada = %1;"
                                      "INSERT INTO zorva_mat.nota_entrada_custo"
                                      " (sequencial_nota_entrada, valor) VALUES (%1, 600.00),"
                                      " (%1, 399.99)")
                           .arg(chave)));
  widgets::ScriptedDialogs dialogs;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    EXPECT_FALSE(w.Verifica_Total_Distribuicao());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().icon, widgets::MsgIcon::Error);
    EXPECT_EQ(dialogs.messages().first().text,
              QStringLiteral("O total do rateio custo ( 999,99 ) não confere com o \n"
                             "valor da nota ( 1.000,00 ) !"));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet9);
    dialogs.clear();
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.nota_entrada_custo SET valor = 400.00"
                                        " WHERE sequencial_nota_entrada = %1 AND valor = 399.99")
                             .arg(chave)));
    // The line was changed by SQL behind the window, so the page is left and entered again before
    // the second check.
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.PageControl1->setCurrentWidget(w.TabSheet9);
    EXPECT_TRUE(w.Verifica_Total_Distribuicao());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    fecha(w, dialogs);
  });
}

// The commands: a new line starts with the remainder and is stored; with nothing
// left another is refused; the line is changed and deleted; a line from the items'
// split is not changed.
TEST_F(NotasEntradaDistribuicaoCusto, LinesAddedChangedAndDeletedThroughTheCommands) {
  funcionario(1, 1);
  // An invoice with an item is needed for the last step, which attaches a split to the invoice's
  // lowest item key.
  const double chave =
      notaM(QStringLiteral("EXISTS (SELECT 1 FROM zorva_mat.item_entrada i"
                           " WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada)"));
  // Both the invoice's lines and the items' split are emptied, so that the whole total is still
  // open and no line counts as coming from an item.
  ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM zorva_mat.nota_entrada_custo"
                                      " WHERE sequencial_nota_entrada = %1;"
                                      "DELETE FROM zorva_mat.objeto_custo_item_entrada"
                                      " WHERE sequencial_nota_entrada = %1")
                           .arg(chave)));
  widgets::ScriptedDialogs dialogs;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    auto* adiciona = w.findChild<QToolButton*>(QStringLiteral("b_AdicionaCusto"));
    auto* modifica = w.findChild<QToolButton*>(QStringLiteral("b_ModificaCusto"));
    auto* exclui = w.findChild<QToolButton*>(QStringLiteral("b_ExcluiCusto"));
    ASSERT_TRUE(adiciona && modifica && exclui);
    // Clicks a button and runs `script` inside the line editor that it opens, then saves through
    // B_Grava. The script therefore works on the row between the editor's opening and its save.
    const auto editor = [&](QAbstractButton* b, const std::function<void()>& script) {
      const bool abriu = widgets::ModalRunner::withNextModal(
          [&] { b->click(); },
          [&](QDialog& d) {
            auto* e = qobject_cast<TF_NotasEntradaDetalheCusto*>(&d);
            EXPECT_NE(e, nullptr);
            if (!e) return d.reject();
            script();
            e->B_Grava->click();
            // A refused save leaves the editor open. Rejecting it ends the modal loop, and the
            // failure then shows when the stored lines are compared.
            if (e->isVisible()) e->reject();
          });
      EXPECT_TRUE(abriu);
    };
    // Added with the whole remainder (the invoice total once the header is saved).
    qint64 total = 0;
    editor(adiciona, [&] {
      EXPECT_EQ(w.Q_DistribuicaoCusto->state(), data::DataSetState::Insert);
      // Read inside the first editor and not before the click, because the header is saved on the
      // way there and its total may change. Kept in cents for the later steps.
      total =
          money::Money::fromText(db->scalar(QStringLiteral("SELECT valor_total FROM "
                                                           "zorva_mat.nota_entrada"
                                                           " WHERE sequencial_nota_entrada = %1")
                                                .arg(chave)))
              ->cents();
      EXPECT_GT(total, 60000);
      EXPECT_EQ(w.Q_DistribuicaoCusto->fieldByName("VALOR").asMoney().cents(), total);
      w.Q_DistribuicaoCusto->fieldByName("VALOR").setAsFloat(600);
    });
    // What is left after 600.00, written as the database prints it: a total of 100000 cents gives
    // "400.00".
    const QString resto = QString::number((total - 60000) / 100.0, 'f', 2);
    EXPECT_EQ(linhas(chave), QStringLiteral("600.00M"));
    editor(adiciona, [&] {
      EXPECT_EQ(w.Q_DistribuicaoCusto->fieldByName("VALOR").asMoney().cents(), total - 60000);
    });
    EXPECT_EQ(linhas(chave), QStringLiteral("600.00M|") + resto + QLatin1Char('M'));
    // Nothing left: refused before the editor opens.
    dialogs.clear();
    // Clicked without `editor`, because no modal window is expected here.
    adiciona->click();
    EXPECT_TRUE(mostrou(dialogs, QStringLiteral("Não há mais Saldo a ser Distribuído!!!")));
    // Changed.
    EXPECT_EQ(w.Q_DistribuicaoCusto->recordCount(), 2);
    w.Q_DistribuicaoCusto->first();
    editor(modifica, [&] {
      EXPECT_EQ(w.Q_DistribuicaoCusto->state(), data::DataSetState::Edit);
      w.Q_DistribuicaoCusto->fieldByName("VALOR").setAsFloat(599.99);
    });
    EXPECT_EQ(linhas(chave), QStringLiteral("599.99M|") + resto + QLatin1Char('M'));
    // Deleted after the question.
    w.Q_DistribuicaoCusto->last();
    dialogs.answer(MsgResult::Yes);
    exclui->click();
    EXPECT_EQ(linhas(chave), QStringLiteral("599.99M"));
    // A line of the items' split: not changed here, no editor.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_mat.nota_entrada_custo SET codigo_empenho ="
                       " (SELECT min(codigo_empenho) FROM zorva_ger.empenho)"
                       " WHERE sequencial_nota_entrada = %1;"
                       "INSERT INTO zorva_mat.objeto_custo_item_entrada (sequencial_item_entrada,"
                       " sequencial_nota_entrada, codigo_empenho, valor)"
                       " SELECT min(i.sequencial_item_entrada), %1,"
                       " (SELECT min(codigo_empenho) FROM zorva_ger.empenho), 599.99"
                       " FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = %1")
            .arg(chave)));
    // The line and the item's split now name the same commitment and the same 599.99. The page is
    // entered again so that the line is read with its new commitment before the button is pressed.
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.PageControl1->setCurrentWidget(w.TabSheet9);
    dialogs.clear();
    modifica->click();
    EXPECT_TRUE(mostrou(dialogs, QStringLiteral("Não é permitido alterar esta Distribuição "
                                                "Financeira pois ela é proveniente da "
                                                "distribuição do item. Por favor, altere a "
                                                "distribuição pelo item !")));
    fecha(w, dialogs);
  });
}

}  // namespace

namespace {

// A header save that fails before a line is changed: its message, then the line in
// its editor all the same, and what the user typed in the header is kept.
TEST_F(NotasEntradaDistribuicaoCusto, FailedHeaderSaveKeepsTheTypedHeaderAndOpensTheLine) {
  funcionario(1, 1);
  const double chave = notaM();
  // The trigger refuses an update only when the remarks are 'falha', so the test switches the
  // failure on by typing that word. Neither object is created with OR REPLACE, so the database
  // must not hold them yet. The line of 10.00 gives the change button a row to open.
  ASSERT_TRUE(db->exec(
      QStringLiteral("DELETE FROM zorva_mat.nota_entrada_custo"
                     " WHERE sequencial_nota_entrada = %1;"
                     "INSERT INTO zorva_mat.nota_entrada_custo"
                     " (sequencial_nota_entrada, valor) VALUES (%1, 10.00);"
                     "CREATE FUNCTION public.recusa_nota() RETURNS trigger LANGUAGE plpgsql"
                     " AS $$ BEGIN IF NEW.observacoes = 'falha' THEN"
                     " RAISE EXCEPTION 'Gravação recusada'; END IF; RETURN NEW; END $$;"
                     "CREATE TRIGGER recusa_nota BEFORE UPDATE ON zorva_mat.nota_entrada"
                     " FOR EACH ROW EXECUTE FUNCTION public.recusa_nota()")
          .arg(chave)));
  widgets::ScriptedDialogs dialogs;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    auto* modifica = w.findChild<QToolButton*>(QStringLiteral("b_ModificaCusto"));
    ASSERT_NE(modifica, nullptr);
    lista->Q_Nota_Entrada->fieldByName("OBSERVACOES").setAsString(QStringLiteral("falha"));
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { modifica->click(); },
        [&](QDialog& d) {
          EXPECT_NE(qobject_cast<TF_NotasEntradaDetalheCusto*>(&d), nullptr);
          EXPECT_EQ(w.Q_DistribuicaoCusto->state(), data::DataSetState::Edit);
          d.reject();
        });
    EXPECT_TRUE(abriu);
    bool aviso = false;
    for (const auto& m : dialogs.messages())
      aviso |= m.caption == QStringLiteral("Atenção") && m.text.contains("Gravação recusada");
    EXPECT_TRUE(aviso);
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    EXPECT_EQ(lista->Q_Nota_Entrada->fieldByName("OBSERVACOES").asString(),
              QStringLiteral("falha"));
    // Replaces the word that the trigger refuses before the window is closed.
    lista->Q_Nota_Entrada->fieldByName("OBSERVACOES").setAsString(QStringLiteral("ok"));
    fecha(w, dialogs);
  });
}

}  // namespace

namespace {

// The checks of a line before it is stored, in their order; the account number
// fills the account key.
TEST_F(NotasEntradaDistribuicaoCusto, LineChecksRefuseWithTheirTexts) {
  const double chave = notaM();
  const QString folha = db->scalar(
      "SELECT min(conta) FROM zorva_fis.conta_contabil WHERE codigo_empresa = 1 AND"
      " pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0");
  const QString grupo = db->scalar(
      "SELECT min(conta) FROM zorva_fis.conta_contabil WHERE codigo_empresa = 1 AND"
      " pkg_conta_contabil.possui_filhos(codigo_conta_contabil) > 0");
  const QString objeto = db->scalar("SELECT min(codigo_objeto_custo) FROM zorva_ger.objeto_custo");
  ASSERT_FALSE(folha.isEmpty() || grupo.isEmpty() || objeto.isEmpty());
  // The cost object is the user's and tied to both commitments for the company, so that
  // the checks after the permission one are reached.
  funcionario(1, 1);
  // Employee 9901 must exist before this insert, hence the call above it. The commitment may be
  // tied to the object already, which the conflict clause lets pass.
  ASSERT_TRUE(
      db->exec(QStringLiteral("INSERT INTO zorva_ger.objeto_custo_funcionario VALUES (%1, 9901);"
                              "INSERT INTO zorva_ger.empenho_conta (codigo_empenho, codigo_empresa,"
                              " codigo_objeto_custo) VALUES (4101, 1, %1) ON CONFLICT DO NOTHING")
                   .arg(objeto)));
  // The cases show where the checks stop. Without a commitment even the unknown account 999999
  // passes; commitment 4101 is refused for its group only when a cost object is given. With 3101
  // the account is checked: 999999 is invalid, a parent account is not of the last level, and the
  // leaf passes.
  const struct {
    QVariant empenho, objeto, conta;
    QString texto, foco;
  } casos[] = {
      {QVariant(), objeto, QStringLiteral("999999"), {}, {}},
      {4101,
       objeto,
       folha,
       QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não "
                      "Operacionais' !"),
       {}},
      {4101, QVariant(), folha, {}, {}},
      {3101, objeto, QStringLiteral("999999"), QStringLiteral("Conta Contábil inválida !"),
       QStringLiteral("DBEdit3")},
      {3101, objeto, grupo, QStringLiteral("Conta Contábil não é do último nível !"),
       QStringLiteral("DBEdit3")},
      {3101, objeto, folha, {}, {}},
  };
  data::Query q(sessao());
  data::UpdateSql upd;
  PreparaDistribuicaoCusto(q, upd);
  q.paramByName(QStringLiteral("sequencial_nota_entrada")).setValue(chave);
  q.open();
  int caso = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(caso++);
    // Each case gets a new row that is cancelled at the end, so nothing is stored and no value
    // leaks into the next case.
    q.append();
    q.fieldByName("CODIGO_EMPENHO").setValue(c.empenho);
    q.fieldByName("CODIGO_OBJETO_CUSTO").setValue(c.objeto);
    q.fieldByName("CONTA").setValue(c.conta);
    const RecusaDistribuicao r = VerificaLinhaDistribuicao(sessao(), q, 1);
    EXPECT_EQ(r.texto, c.texto);
    EXPECT_EQ(r.foco, c.foco);
    // For a passing line with a commitment the key of the typed account must have been filled in,
    // even without a cost object. The case without a commitment is left out, as it uses the
    // unknown account 999999.
    if (c.texto.isEmpty() && !c.empenho.isNull()) {
      EXPECT_EQ(q.fieldByName("CODIGO_CONTA_CONTABIL").asString(),
                db->scalar("SELECT codigo_conta_contabil FROM zorva_fis.conta_contabil"
                           " WHERE codigo_empresa = 1 AND conta = " +
                           c.conta.toString()));
    }
    q.cancel();
  }
}

}  // namespace
