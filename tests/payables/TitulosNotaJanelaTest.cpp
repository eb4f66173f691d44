/*
 * Drives the invoice windows' add, change, delete and print commands for payable titles against a
 * real database, with the real title editor plugged in through a hook. Each test picks an invoice
 * that has no titles yet, opens it from the list through abre, and runs its own script while the
 * modal invoice window is up. Modal windows nest: the script may open the title editor inside the
 * invoice window, and both must be closed before abre returns. Outcomes are then read from three
 * places: the database, the messages recorded in qualquer and, for printing, the captured
 * documents.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QToolButton>
#include <functional>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "invoices/hooks/TitulosNota.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "payables/windows/TitulosNotaJanela.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgIcon;
using widgets::MsgResult;

// The invoice header's title commands on the real title list and editor.
class TitulosNotaJanela : public ::testing::Test {
 protected:
  // The order matters: the database comes first, then the user's rights, then the module and the
  // hook, and the list window last because it works on top of them. Leaving species 1 as the
  // user's only one is what lets the tests use species 3 as a title the user may not touch.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // The session's user may use the duplicates only, and sees every title.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL;"
        "DELETE FROM zorva_fin.especie_titulo_usuario WHERE usuario = upper(session_user);"
        "INSERT INTO zorva_fin.especie_titulo_usuario (id_especie_titulo, usuario)"
        " VALUES (1, upper(session_user))")));
    CarregaModulo(db->conn(), erros);
    InstalaTitulosNota(&CriaTitulosNota);
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  // Pending events are processed first so that errors they raise still reach erros before it is
  // checked. The empty hook keeps CriaTitulosNota from staying installed after the test, and the
  // list goes before the module is unloaded. db is null when SetUp ended before creating it, and
  // then there is no module to unload.
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    InstalaTitulosNota({});
    lista.reset();
    if (!db) return;
    DescarregaModulo();
  }

  // Picks the lowest key among existing invoices of company 1 with a supplier, a positive total
  // and no title or customer return. Having no title lets a test later find its own title by the
  // invoice key alone. With no match the EXPECT fails but the function still returns 0, so callers
  // check HasFailure before going on.
  double nota() {
    const QString chave = db->scalar(QStringLiteral(
        "SELECT min(n.sequencial_nota_entrada) FROM zorva_mat.nota_entrada n"
        " WHERE n.codigo_empresa = 1 AND n.codigo_fornecedor > 0 AND n.valor_total > 0"
        "   AND n.origem = 'M' AND n.situacao IN ('F', 'D', 'C', 'R')"
        "   AND NOT EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar t"
        "                    WHERE t.sequencial_nota_entrada = n.sequencial_nota_entrada)"
        "   AND NOT EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente d"
        "                    WHERE d.sequencial_nota_entrada = n.sequencial_nota_entrada)"));
    EXPECT_FALSE(chave.isEmpty());
    return chave.toDouble();
  }
  // Finds the invoice in the list, opens it, runs the script inside the modal window and closes it
  // again. An ASSERT that fails here leaves only this helper, not the test, so a test must also
  // check something that the script produced.
  void abre(double chave, const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
    const QDate dia = QDate::fromString(
        db->scalar(
            QStringLiteral(
                "SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
                .arg(chave)),
        Qt::ISODate);
    // Both ends of the period get the invoice's own book date, which narrows the search to that
    // one day and still has to include the invoice.
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave)) << chave;
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { lista->B_AlteraClick(); },
        [&](QDialog& d) {
          auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
          ASSERT_NE(w, nullptr);
          script(*w);
          // Set after the script, so these values hold at the moment of leaving whatever the
          // script did before.
          w->alterou_tributacao = false;
          w->PageControl1->setTabVisible(w->PageControl1->indexOf(w->TabSheet9), false);
          // This recorder exists only for the closing and answers No, while the tests count and
          // index the messages in qualquer.
          widgets::ScriptedDialogs fecha;
          fecha.answer(MsgResult::No);
          w->B_SairClick();
        });
    EXPECT_TRUE(abriu);
  }
  // Inserts a title of 10 directly, bypassing the editor, so a test can choose a species that the
  // user lacks. The number T-1 and the value 10 are what the print test looks for on paper.
  // Returns the new key as text, ready to be put into another query.
  QString titulo(double chaveNota, int especie) {
    return db->scalar(
        QStringLiteral("INSERT INTO zorva_fin.titulo_pagar (codigo_empresa, codigo_empresa_local,"
                       " codigo_indice, data_emissao, data_vencimento, valor, origem,"
                       " sequencial_especie_titulo, sequencial_nota_entrada, numero_titulo)"
                       " VALUES (1, 1, 1, DATE '2026-03-01', DATE '2026-04-01', 10, 'M', %1, %2,"
                       " 'T-1') RETURNING sequencial_titulo_pagar")
            .arg(especie)
            .arg(chaveNota));
  }
  QString sql(const QString& s) { return db->scalar(s); }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
  // Lives for the whole test, so messages raised by the commands are recorded here instead of
  // waiting for a person.
  widgets::ScriptedDialogs qualquer;
};

TEST_F(TitulosNotaJanela, AddedTitleIsSavedInTheEditorWithTheInvoicesFields) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  const QString antes = sql(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar"));
  bool editorAberto = false;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    editorAberto =
        widgets::ModalRunner::withNextModal([&] { w.b_add_vencimentoClick(nullptr); },
                                            [&](QDialog& d) {
                                              auto* e = qobject_cast<TF_Titulo_Pagar_Detalhe*>(&d);
                                              ASSERT_NE(e, nullptr);
                                              // Opened from an invoice, the editor must keep the
                                              // origin fixed and leave the new-title action
                                              // without a key.
                                              EXPECT_TRUE(e->RG_Origem->readOnly());
                                              EXPECT_TRUE(e->Novo1->shortcut().isEmpty());
                                              e->B_GravaClick();
                                            });
  });
  EXPECT_TRUE(editorAberto);
  // Saving has to go through without a single message, so whatever was recorded is reported as a
  // failure with its text.
  for (const auto& m : qualquer.messages()) ADD_FAILURE() << m.text.toStdString();
  EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar")).toInt(),
            antes.toInt() + 1);
  // Joins the title's fields into one string and compares it with the same string built from the
  // invoice. An invoice of company 1, supplier 20, total 150.00, entered on 2026-03-05 expects
  // M|1|20|150.00|.|2026-03-05|1: the due date is the entry date, the bank number a dot and the
  // species 1. In SQL a null field makes the whole joined string null, so an unset title column
  // shows up as a mismatch.
  EXPECT_EQ(sql(QStringLiteral(
                    "SELECT t.origem || '|' || t.codigo_empresa || '|' || t.codigo_fornecedor ||"
                    " '|' || t.valor || '|' || t.numero_titulo_banco || '|' || t.data_vencimento"
                    " || '|' || t.sequencial_especie_titulo"
                    "  FROM zorva_fin.titulo_pagar t WHERE t.sequencial_nota_entrada = %1")
                    .arg(chave)),
            sql(QStringLiteral("SELECT 'M|' || n.codigo_empresa || '|' || n.codigo_fornecedor ||"
                               " '|' || n.valor_total || '|.|' || n.data_entrada || '|1'"
                               "  FROM zorva_mat.nota_entrada n WHERE sequencial_nota_entrada = %1")
                    .arg(chave)));
}

TEST_F(TitulosNotaJanela, ATitleOfASpeciesTheUserLacksCannotBeChangedOrDeleted) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  const QString t = titulo(chave, 3);  // "NF": not among the user's species
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    w.b_modifica_vencimentoClick(nullptr);
    w.b_exclui_vencimentoClick(nullptr);
  });
  // Exactly two messages means that each command was refused outright, with no delete question in
  // between. It must be an ASSERT because the next lines index both entries, in the order the
  // commands ran.
  ASSERT_EQ(qualquer.messages().size(), 2);
  EXPECT_EQ(qualquer.messages()[0].icon, MsgIcon::Information);
  EXPECT_EQ(qualquer.messages()[0].text,
            QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
  EXPECT_EQ(qualquer.messages()[1].text,
            QStringLiteral("Usuário não possui direitos para excluir este vencimento !"));
  // The refusal text alone is not enough; the row must still be there.
  EXPECT_EQ(
      sql(QStringLiteral(
              "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
              .arg(t)),
      QStringLiteral("1"));
}

TEST_F(TitulosNotaJanela, AVisibleTitleOpensWithoutNewAndIsDeletedAfterTheQuestion) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  const QString t = titulo(chave, 1);
  bool editorAberto = false;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    editorAberto =
        widgets::ModalRunner::withNextModal([&] { w.b_modifica_vencimentoClick(nullptr); },
                                            [&](QDialog& d) {
                                              auto* e = qobject_cast<TF_Titulo_Pagar_Detalhe*>(&d);
                                              ASSERT_NE(e, nullptr);
                                              // Checked while the editor is open, since a closed
                                              // window would report its button as not visible
                                              // anyway.
                                              EXPECT_FALSE(e->B_Novo->isVisible());
                                              EXPECT_FALSE(e->Novo1->isVisible());
                                              EXPECT_FALSE(e->Novo1->isEnabled());
                                              EXPECT_TRUE(e->RG_Origem->readOnly());
                                              widgets::ScriptedDialogs fecha;
                                              fecha.answer(MsgResult::No);
                                              e->B_SairClick();
                                            });
    // Queued only now, after the editor has closed with its own recorder, so the Yes is there for
    // the delete question.
    qualquer.answer(MsgResult::Yes);
    w.b_exclui_vencimentoClick(nullptr);
  });
  EXPECT_TRUE(editorAberto);
  // back() needs at least one message, and only the last one is compared, so earlier messages do
  // not disturb the check.
  ASSERT_FALSE(qualquer.messages().isEmpty());
  EXPECT_EQ(qualquer.messages().back().text, QStringLiteral("Deseja excluir registro?"));
  EXPECT_EQ(
      sql(QStringLiteral(
              "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
              .arg(t)),
      QStringLiteral("0"));
}

TEST_F(TitulosNotaJanela, TheEditorPrintsTheHistoryAsItsScreenShowsIt) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  const QString t = titulo(chave, 1);
  // A payment of 4 against the title of 10, dated between issue and due date, gives the history
  // one line and leaves the title partly paid.
  ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO zorva_fin.pagamento_titulo"
                                      " (sequencial_titulo_pagar, data_pagamento, valor_bruto,"
                                      " valor_liquido, moeda_pagamento)"
                                      " VALUES (%1, DATE '2026-03-20', 4, 4, 1)")
                           .arg(t)));
  std::vector<reports::Document> impressos;
  // Collects printed documents in impressos. It is declared after the vector, so it is destroyed
  // first and its callback cannot outlive what it refers to.
  frame::ScopedPreview captura([&](const reports::Document& d) { impressos.push_back(d); });
  QString atualizadoNaTela;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    widgets::ModalRunner::withNextModal(
        [&] { w.b_modifica_vencimentoClick(nullptr); },
        [&](QDialog& d) {
          auto* botao = d.findChild<QAbstractButton*>(QStringLiteral("b_imprimir"));
          ASSERT_NE(botao, nullptr);
          ASSERT_TRUE(botao->isEnabled());
          // Read before printing, while the editor still exists. A missing label leaves the string
          // empty, which the later ASSERT turns into a failure.
          if (auto* l = d.findChild<QLabel*>(QStringLiteral("DBText_VALOR_ATUALIZADO_N")))
            atualizadoNaTela = l->text();
          botao->click();
          widgets::ScriptedDialogs fecha;
          fecha.answer(MsgResult::No);
          qobject_cast<TF_Titulo_Pagar_Detalhe*>(&d)->B_SairClick();
        });
  });
  ASSERT_EQ(impressos.size(), 1u);
  ASSERT_FALSE(impressos[0].pages.empty());
  const QStringList textos = impressos[0].pages[0].texts();
  // Only the first page is searched, for whole text items: the title's 10 must appear as 10,00 and
  // the payment's 4 as 4,00.
  for (const char* esperado : {"Histórico Pagamento", "ZORVA - Sistemas Corporativos (RB)", "T-1",
                               "Original", "10,00", "Em Aberto", "4,00"})
    EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado;
  // The updated value printed is the one the screen shows.
  ASSERT_FALSE(atualizadoNaTela.isEmpty());
  // The value is expected as the text item right after its caption. Without the ASSERT, a missing
  // caption would give -1 and compare the page's first text instead. If nothing follows the
  // caption, value() returns an empty string, which cannot equal the non-empty screen text.
  const int i = textos.indexOf(QStringLiteral("Atualizado"));
  ASSERT_GE(i, 0);
  EXPECT_EQ(textos.value(i + 1), atualizadoNaTela);
}

}  // namespace
