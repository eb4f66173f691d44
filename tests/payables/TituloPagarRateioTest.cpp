// The title editor's cost distribution and installments offscreen, on the demo titles
// (user JOAO): adding a line with the remainder proposed and the totals after it, the
// refusals of a line with nothing stored, the rights, deleting with the remainder
// warning, and the installment generator end to end.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <memory>

#include "tests/support/FalhaInjetada.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/windows/U_Titulo_Pagar_Parcelas.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// Exercises the cost lines and the installment generator of a payables title through nested modal
// windows, comparing the messages shown and the rows stored. SetUp leaves title 31 partly
// distributed, so there is a remainder to work with. A test calls abre to open the title editor
// and, inside its script, naLinha for the line editor or ModalRunner for the generator; inner
// windows close before the outer one. ScriptedDialogs answers the questions and keeps the
// messages, while db reads the stored result independently of the windows. Database errors gather
// in erros, which must be empty again by TearDown.
class TituloPagarRateio : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // Title 31 keeps its line of 2.000,00 of its 3.200,00.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET aprovacao_pagamento = 0, plano_contas_unificado = 0;"
        "DELETE FROM zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 31 AND "
        "codigo_empenho = 3102")));
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
  // A test that provokes a database failure must clear erros itself, or the check here fails it.
  // The list is destroyed while the module and the connection still exist, and db is null when
  // SetUp ended before creating it.
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  TF_Titulo_Pagar_Detalhe& editor() { return *F_Titulo_Pagar_Detalhe.data(); }
  // Reached through the title editor, so it is usable from a script run by abre, not after that
  // editor is gone.
  TF_Titulo_Pagar_Detalhe_Custo& linha() { return *editor().F_Titulo_Pagar_Detalhe_Custo; }
  // The editor's dataset of cost lines. It shows what the window holds, including a line not yet
  // saved; linhas() shows what is stored.
  data::Query& custos() { return *editor().Q_Custo_Titulo_Pagar; }
  // The label is looked up by object name and dereferenced at once, so nome must exist in the open
  // editor.
  QString rotulo(const char* nome) {
    return editor().findChild<QLabel*>(QString::fromLatin1(nome))->text();
  }
  // Snapshot of the stored lines as value/commitment/cost object in order of creation, such as
  // "2000.00/3101/10". Joining text with NULL gives NULL and string_agg skips it, so without the
  // coalesce a line with no cost object would vanish from the result. A title without lines
  // compares equal to QString().
  QString linhas(int titulo) {
    return db->scalar(QStringLiteral("SELECT string_agg(valor || '/' || codigo_empenho || '/' || "
                                     "coalesce(codigo_objeto_custo::text, '-'), ' ' ORDER BY "
                                     "id_custo_titulo_pagar) FROM zorva_fin.custo_titulo_pagar "
                                     "WHERE sequencial_titulo_pagar = %1")
                          .arg(titulo));
  }
  // Imitates a user: setText alone does not emit textEdited in Qt, and the lookups and totals that
  // depend on leaving the field wait for runExit.
  void digita(widgets::DbEdit* e, const QString& texto) {
    e->setFocus();
    e->setText(texto);
    emit e->textEdited(texto);
    e->runExit();
  }
  // Opens the title for editing and runs script while the window is up. A failed ASSERT inside
  // script returns from the script, not from the test.
  void abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
    ASSERT_TRUE(lista->AbrePorChave(chave)) << chave;
    EXPECT_TRUE(
        widgets::ModalRunner::withNextModal([&] { editor().AlteraRegistro(*lista->Q_TituloPagar); },
                                            [&](QDialog&) { script(editor()); }));
  }
  // The line editor opened by `abrir`, with `script` inside it.
  bool naLinha(const std::function<void()>& abrir,
               const std::function<void(TF_Titulo_Pagar_Detalhe_Custo&)>& script) {
    // A refusal the script did not expect fails the test and closes the line editor
    // without saving, instead of leaving it open.
    return widgets::ModalRunner::withNextModal(abrir, [&](QDialog&) {
      try {
        script(linha());
      } catch (const widgets::SilentAbort&) {
        // There may be no active script of dialogs, so the pointer is tested before both uses.
        widgets::ScriptedDialogs* d = widgets::ScriptedDialogs::active();
        ADD_FAILURE() << "refused: "
                      << (d && !d->messages().isEmpty() ? d->messages().last().text.toStdString()
                                                        : std::string());
        // Closing can ask whether to save; No keeps the refused line from being stored.
        if (d) d->answer(MsgResult::No);
        linha().close();
      }
    });
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  // Handed to CarregaModulo; the failures injected by the tests below are expected to turn up
  // here.
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> lista;
};

// Title 31 is worth 3.200,00 with 2.000,00 distributed, so the first new line is offered 1.200,00.
// Typing 700 over it brings the total to 2.700,00 and leaves 500,00, which the second new line is
// offered.
TEST_F(TituloPagarRateio, NewLineProposesTheRemainderAndTotalsFollow) {
  widgets::ScriptedDialogs dialogs;
  abre(31, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_EQ(rotulo("L_ADistribuir"), QStringLiteral("1.200,00"));
    EXPECT_TRUE(naLinha(
        [&] { e.b_adicionaClick(); },
        [&](TF_Titulo_Pagar_Detalhe_Custo& d) {
          EXPECT_EQ(custos().fieldByName(QStringLiteral("VALOR")).asFloat(), 1200.0);
          EXPECT_EQ(d.L_ADistribuir->text(), QStringLiteral("1.200,00"));
          EXPECT_EQ(d.LabelEmpenho->text(), QStringLiteral("Empenho"));
          EXPECT_TRUE(d.Panelhistorico->isVisible());
          digita(d.DBEdit1, QStringLiteral("700"));
          // Leaving the commitment field looks the code up and fills in its description, which is
          // why the dataset is checked straight after the typing.
          digita(d.DBEdit3, QStringLiteral("3101"));
          EXPECT_EQ(custos().fieldByName(QStringLiteral("DESCRICAO_EMPENHO")).asString(),
                    QStringLiteral("(3101) MATERIAL DE CONSUMO"));
          digita(d.DBEdit2, QStringLiteral("20"));
          EXPECT_EQ(d.L_Conta_Contabil->text(), QStringLiteral("3101 - MATERIAL DE CONSUMO"));
          digita(d.DBEdit4, QStringLiteral("102"));
          EXPECT_EQ(custos().fieldByName(QStringLiteral("DESCRICAO_HISTORICO")).asString(),
                    QStringLiteral("DESPESAS DIVERSAS"));
          d.B_GravaClick();
        }));
    // Saving a valid line must be silent, so whatever message was kept counts as a failure.
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
    EXPECT_EQ(rotulo("L_Distribuido"), QStringLiteral("2.700,00"));
    EXPECT_EQ(rotulo("L_ADistribuir"), QStringLiteral("500,00"));
    EXPECT_EQ(custos().recordCount(), 2);
    // The next line proposes what is left.
    EXPECT_TRUE(naLinha([&] { e.b_adicionaClick(); },
                        [&](TF_Titulo_Pagar_Detalhe_Custo& d) {
                          EXPECT_EQ(custos().fieldByName(QStringLiteral("VALOR")).asFloat(), 500.0);
                          // The second line is given up: the stored lines checked at the end are
                          // still two.
                          dialogs.answer(MsgResult::No);
                          d.close();
                        }));
    e.close();
  });
  EXPECT_EQ(linhas(31), QStringLiteral("2000.00/3101/10 700.00/3101/20"));
  // The user types the code 102 but the line stores id_historico, so the code is recovered through
  // the join.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT h.codigo_historico FROM zorva_fin.custo_titulo_pagar "
                                      "c JOIN zorva_fis.historico h USING (id_historico) WHERE "
                                      "c.sequencial_titulo_pagar = 31 AND c.valor = 700")),
            QStringLiteral("102"));
}

// Every case fills the same fields directly and calls Grava, so the refusal comes from the save.
// The table varies the commitment, the cost object and the settings. In the commitment term case
// the place's minimum is set to 0 and the commitment's to 365, so a message quoting 365 shows
// which one was used.
TEST_F(TituloPagarRateio, RefusedLinesStoreNothing) {
  const struct {
    const char* caso;
    const char* preparo;  // SQL run first (empty: none)
    int titulo;
    const char *empenho, *objeto;
    const char* mensagem;
    widgets::MsgIcon icone;
  } casos[] = {
      {"cost object not linked to the commitment", "", 31, "3201", "20",
       "Objeto Custo Inexistente ou não permitido para o usuário!", widgets::MsgIcon::Warning},
      {"commitment not reached by the user", "", 31, "3105", "30",
       "Empenho Inexistente ou não permitido para o usuário!", widgets::MsgIcon::Warning},
      {"commitment of a revenue group",
       "INSERT INTO zorva_ger.empenho_conta VALUES (4101, 1, 10, NULL)", 31, "4101", "10",
       "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !",
       widgets::MsgIcon::Error},
      {"minimum term of the place", "UPDATE zorva_fin.parametros SET dias_minimo_vencimento = 400",
       31, "3101", "10", "O prazo de vencimento deve ser maior que 400 dias!",
       widgets::MsgIcon::Information},
      {"a commitment's term replaces the place's",
       "UPDATE zorva_fin.parametros SET dias_minimo_vencimento = 0, id_parametro = codigo_empresa;"
       "INSERT INTO zorva_fin.parametros_empenho VALUES (1, 3101, 365)",
       31, "3101", "10", "O prazo de vencimento deve ser maior que 365 dias!",
       widgets::MsgIcon::Information},
      {"invoice title whose costs the invoice manages",
       "SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(24)", 24, "3101", "10",
       "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de "
       "Notas de Entrada, é necessário ajustar a Distribuição Financeira da Nota!",
       widgets::MsgIcon::Error},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Tests the first character, so an empty literal means there is nothing to run.
    if (*c.preparo) {
      ASSERT_TRUE(db->exec(QString::fromUtf8(c.preparo)));
    }
    // Taken after preparo, because the last case creates the lines of title 24 itself; taken
    // earlier, the comparison at the end would blame the refusal for them.
    const QString antes = linhas(c.titulo);
    widgets::ScriptedDialogs dialogs;
    abre(c.titulo, [&](TF_Titulo_Pagar_Detalhe& e) {
      dialogs.clear();
      EXPECT_TRUE(naLinha([&] { e.b_adicionaClick(); },
                          [&](TF_Titulo_Pagar_Detalhe_Custo& d) {
                            // The values go straight into the dataset, past the exit handlers that
                            // digita would run. Otherwise a lookup on leaving a field could refuse
                            // the code before Grava is reached.
                            custos().fieldByName(QStringLiteral("VALOR")).setValue(10.0);
                            custos()
                                .fieldByName(QStringLiteral("CODIGO_EMPENHO"))
                                .setValue(QString::fromLatin1(c.empenho).toDouble());
                            custos()
                                .fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
                                .setValue(QString::fromLatin1(c.objeto).toDouble());
                            // The commitment was set behind the control, so the control is brought
                            // up to date before the save.
                            d.DBEdit3->refresh();
                            // The refusal shows its message and then aborts with SilentAbort,
                            // leaving the line editor open.
                            EXPECT_THROW(d.Grava(), widgets::SilentAbort);
                            EXPECT_TRUE(d.isVisible());
                            dialogs.answer(MsgResult::No);
                            d.close();
                          }));
      e.close();
    });
    // The refusal is the first message, as clear() ran before the line was opened; closing may add
    // questions after it, so the count is left open.
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().first().text, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(dialogs.messages().first().icon, c.icone);
    EXPECT_EQ(linhas(c.titulo), antes);
    // Takes back the settings that would decide the next case: a minimum term of 400 days left in
    // place would refuse later lines for the wrong reason.
    if (*c.preparo) {
      ASSERT_TRUE(db->exec(QStringLiteral(
          "DELETE FROM zorva_ger.empenho_conta WHERE codigo_empenho = 4101;"
          "DELETE FROM zorva_fin.parametros_empenho; UPDATE zorva_fin.parametros SET "
          "dias_minimo_vencimento = NULL")));
    }
  }
}

// Each case removes one right and asks for the matching action. The same column governs adding and
// deleting, and both 0 and NULL count as no right. The third case needs payment approval switched
// on and a title already visaed, since that right concerns approved or visaed titles.
TEST_F(TituloPagarRateio, RightsCloseTheDistribution) {
  const struct {
    const char* preparo;
    int titulo;
    // Passed to VerificaPermissaoDistribuicao: 0 adds a line, 1 changes one and 2 deletes one, as
    // the expected messages show.
    int acao;
    const char* mensagem;
  } casos[] = {
      {"UPDATE zorva_rh.funcionario SET permite_excluir_distrib_fin = 0 WHERE username = 'JOAO'",
       31, 0, "Usuário não possui permissão para adicionar a Distribuição Financeira !"},
      {"UPDATE zorva_rh.funcionario SET permite_excluir_distrib_fin = NULL WHERE username = 'JOAO'",
       31, 2, "Usuário não possui permissão para excluir a Distribuição Financeira !"},
      // 21 is visaed
      {"UPDATE zorva.config_zorva SET aprovacao_pagamento = 1; UPDATE zorva_rh.funcionario SET "
       "alterar_distribuicao = 0 WHERE username = 'JOAO'",
       21, 1,
       "Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados "
       "ou Vistados !"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    ASSERT_TRUE(db->exec(QString::fromLatin1(c.preparo)));
    widgets::ScriptedDialogs dialogs;
    abre(c.titulo, [&](TF_Titulo_Pagar_Detalhe& e) {
      dialogs.clear();
      // The check is called directly, so no line editor has to open and the message belongs to the
      // right alone.
      EXPECT_THROW(e.VerificaPermissaoDistribuicao(c.acao), widgets::SilentAbort);
      ASSERT_EQ(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages().first().text, QString::fromUtf8(c.mensagem));
      EXPECT_EQ(dialogs.messages().first().icon, widgets::MsgIcon::Information);
      dialogs.answer(MsgResult::No);
      e.close();
    });
    // Gives both rights back and switches approval off again, as SetUp had it, so that the next
    // case lacks just its own right.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva_rh.funcionario SET permite_excluir_distrib_fin = 1, alterar_distribuicao = 1 "
        "WHERE username = 'JOAO'; UPDATE zorva.config_zorva SET aprovacao_pagamento = 0")));
  }
}

// Deletes the single line of 2.000,00 left on title 31, so the remainder is the whole value: 0,00
// distributed of 3.200,00.
TEST_F(TituloPagarRateio, DeletingWarnsOfTheRemainder) {
  widgets::ScriptedDialogs dialogs;
  abre(31, [&](TF_Titulo_Pagar_Detalhe& e) {
    dialogs.answer(MsgResult::Yes);  // "Deseja excluir registro?"
    e.b_excluiClick();
    // The first message is the question and the second the warning. The count is asserted first
    // because the second is read by index.
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(
        dialogs.messages()[1].text,
        QStringLiteral("Atenção! Faltam 3200 a serem distribuídos na apuração dos custos!!!"));
    EXPECT_EQ(dialogs.messages()[1].icon, widgets::MsgIcon::Warning);
    EXPECT_EQ(rotulo("L_ADistribuir"), QStringLiteral("3.200,00"));
    // The answer changes from Yes to No before closing. The line is still expected to be gone
    // afterwards, so the deletion must be stored at once and not wait for the title to be saved.
    dialogs.answer(MsgResult::No);
    e.close();
  });
  EXPECT_EQ(linhas(31), QString());
}

// The table is applied to the remainder of title 31, not to its full value: 60% of 1.200,00 is
// 720,00 and 40% is 480,00. The line of 2.000,00 already there stays as it was.
TEST_F(TituloPagarRateio, TableDistributionThroughThePackage) {
  widgets::ScriptedDialogs dialogs;
  abre(31, [&](TF_Titulo_Pagar_Detalhe& e) {
    auto* tabela = e.findChild<QLineEdit*>(QStringLiteral("Edit2"));
    tabela->setText(QStringLiteral("1"));
    // Setting the text does not count as leaving the field, so the exit handler is called by hand
    // before the button uses the table.
    e.Edit2Exit();
    dialogs.answer(MsgResult::Yes);
    e.SpeedButton5Click();
    ASSERT_FALSE(dialogs.messages().isEmpty());
    // The question is the last message, so nothing was refused or reported after the Yes.
    EXPECT_EQ(dialogs.messages().last().text,
              QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela "
                             "ADMINISTRAÇÃO 60% / PRODUÇÃO 40%?"));
    // One line kept plus two from the table, which together use up the remainder.
    EXPECT_EQ(custos().recordCount(), 3);
    EXPECT_EQ(rotulo("L_ADistribuir"), QStringLiteral("0,00"));
    dialogs.answer(MsgResult::No);
    e.close();
  });
  // The 1.200,00 left: 60% and 40%.
  EXPECT_EQ(linhas(31), QStringLiteral("2000.00/3101/10 720.00/3101/10 480.00/3101/20"));
}

// Title 7001-1 is worth 500,00. Asking for 2 installments adds 7001-2 and 7001-3, each a copy with
// the full value and both cost lines, not a share of it. A second run with the same numbers is
// refused, and the three titles remain as they were.
TEST_F(TituloPagarRateio, InstallmentsEndToEnd) {
  widgets::ScriptedDialogs dialogs;
  abre(60, [&](TF_Titulo_Pagar_Detalhe& e) {
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { e.b_parcelaClick(); },
        [&](QDialog&) {
          TF_GerarParcelasContasPagar& g = *F_GerarParcelasContasPagar;
          EXPECT_EQ(g.Label7->text(), QStringLiteral("500,00"));
          EXPECT_EQ(g.modo(), 2);
          g.Edit1->setText(QStringLiteral("2"));
          // The preview follows the typed count without a further click. The row count is asserted
          // because item() returns null for a row that does not exist.
          ASSERT_EQ(g.GridPrevia->rowCount(), 2);
          // Rows count from 0, so row 1 is the second new installment: 7001-1 is the title itself,
          // row 0 is 7001-2 and row 1 is 7001-3.
          EXPECT_EQ(g.GridPrevia->item(1, 0)->text(), QStringLiteral("7001-3"));
          EXPECT_EQ(g.GridPrevia->item(1, 2)->text(), QStringLiteral("500,00"));
          dialogs.clear();
          dialogs.answer(MsgResult::Yes);
          g.B_OKClick();
          ASSERT_EQ(dialogs.messages().size(), 2);
          EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Confirma a criação das parcelas?"));
          EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Parcelas geradas com sucesso !"));
          // Not zero after a run that succeeded. A refused run sets it back to 0, as checked
          // below, so the value of the earlier run does not survive.
          EXPECT_NE(g.v_new_sequencial, 0);
          // Again: the first new number exists already, and nothing more is written.
          dialogs.clear();
          dialogs.answer(MsgResult::Yes);
          EXPECT_THROW(g.B_OKClick(), widgets::SilentAbort);
          EXPECT_EQ(dialogs.messages().last().text,
                    QStringLiteral("Operação não permitida! Já existe um título a pagar com este "
                                   "mesmo número, fornecedor, espécie e empresa!"));
          EXPECT_EQ(g.v_new_sequencial, 0);
          g.close();
        });
    EXPECT_TRUE(abriu);
    // A run that ended on a refusal leaves the editor on its title.
    EXPECT_EQ(lista->Q_TituloPagar->fieldByName(QStringLiteral("NUMERO_TITULO")).asString(),
              QStringLiteral("7001-1"));
    dialogs.answer(MsgResult::No);
    e.close();
  });
  // Lists every title of the series with its value and its own lines. A fourth title, a missing
  // line or a line copied twice would change the text.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT string_agg(t.numero_titulo || '=' || t.valor || ':' || (SELECT "
                "string_agg(c.valor::text, '+' ORDER BY c.id_custo_titulo_pagar) FROM "
                "zorva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = "
                "t.sequencial_titulo_pagar), ' ' ORDER BY t.numero_titulo) FROM "
                "zorva_fin.titulo_pagar t WHERE t.numero_titulo LIKE '7001-%'")),
            QStringLiteral("7001-1=500.00:300.00+200.00 7001-2=500.00:300.00+200.00 "
                           "7001-3=500.00:300.00+200.00"));
}

// A run writes each installment and its cost lines: a failure at a later copy, at a
// cost line or at the commit stores none of them, keeps the generator open and
// reports no success; the next run stores them all.
TEST_F(TituloPagarRateio, AFailedWriteOfTheRunStoresNoInstallment) {
  using Q = FalhaInjetada::Quando;
  // The failing writes come late in the run on purpose: 7001-3 fails after 7001-2 was written, and
  // the line of 200,00 after the one of 300,00. What was already written must then be undone. In
  // the last case the inserts go through and the failure waits for the commit.
  const struct {
    const char* caso;
    const char* tabela;
    const char* condicao;
    Q quando;
  } casos[] = {
      {"the second copy", "zorva_fin.titulo_pagar", "NEW.numero_titulo = '7001-3'", Q::NaEscrita},
      {"a cost line", "zorva_fin.custo_titulo_pagar", "NEW.valor = 200", Q::NaEscrita},
      {"the commit", "zorva_fin.custo_titulo_pagar", "true", Q::NoCommit},
  };
  // Counts the titles of the series and, after the bar, all cost lines of the table, so a line
  // left behind without its title would show as well.
  const QString titulos = QStringLiteral(
      "SELECT count(*) || '|' || (SELECT count(*) FROM zorva_fin.custo_titulo_pagar) FROM "
      "zorva_fin.titulo_pagar WHERE numero_titulo LIKE '7001-%'");
  const QString antes = db->scalar(titulos);
  widgets::ScriptedDialogs dialogs;
  abre(60, [&](TF_Titulo_Pagar_Detalhe& e) {
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { e.b_parcelaClick(); },
        [&](QDialog&) {
          TF_GerarParcelasContasPagar& g = *F_GerarParcelasContasPagar;
          g.Edit1->setText(QStringLiteral("2"));
          for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            // Lives for one turn of the loop, so the failure is gone before the next case and
            // before the successful run after the loop.
            FalhaInjetada falha(*db, QString::fromLatin1(c.tabela), QStringLiteral("INSERT"),
                                QString::fromLatin1(c.condicao), c.quando);
            dialogs.clear();
            dialogs.answer(MsgResult::Yes);
            // The button is clicked here instead of calling B_OKClick: the failure is then
            // expected in erros and not as an exception in the script.
            g.B_OK->click();
            EXPECT_TRUE(g.isVisible());
            EXPECT_EQ(g.v_new_sequencial, 0);
            // The question alone: a second message would be the report of success, which must not
            // appear when nothing was stored.
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages()[0].text,
                      QStringLiteral("Confirma a criação das parcelas?"));
            ASSERT_EQ(erros.size(), 1);
            EXPECT_TRUE(erros[0].contains(FalhaInjetada::texto())) << erros[0].toStdString();
            // Both the next case, which expects exactly one error, and TearDown, which expects
            // none, depend on this.
            erros.clear();
            EXPECT_EQ(db->scalar(titulos), antes);
          }
          dialogs.clear();
          dialogs.answer(MsgResult::Yes);
          // Same window and same count of 2 as in the failed runs: they must leave neither numbers
          // in use nor a state that blocks another try.
          g.B_OK->click();
          ASSERT_EQ(dialogs.messages().size(), 2);
          EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Parcelas geradas com sucesso !"));
          EXPECT_NE(g.v_new_sequencial, 0);
          g.close();
        });
    EXPECT_TRUE(abriu);
    dialogs.answer(MsgResult::No);
    e.close();
  });
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT string_agg(t.numero_titulo || '=' || t.valor || ':' || (SELECT "
                "string_agg(c.valor::text, '+' ORDER BY c.id_custo_titulo_pagar) FROM "
                "zorva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = "
                "t.sequencial_titulo_pagar), ' ' ORDER BY t.numero_titulo) FROM "
                "zorva_fin.titulo_pagar t WHERE t.numero_titulo LIKE '7001-%'")),
            QStringLiteral("7001-1=500.00:300.00+200.00 7001-2=500.00:300.00+200.00 "
                           "7001-3=500.00:300.00+200.00"));
}

// A line's save rebuilds the lines from the invoice when the title's stored value moved
// (here, changed meanwhile by someone else): the line's write, the rebuild's delete and
// insert, and the commit succeed together or leave the lines as they were, the line
// editor open with the typed value.
TEST_F(TituloPagarRateio, AFailedWriteOfTheLineStoresNoLine) {
  using Q = FalhaInjetada::Quando;
  // The cases follow the order of the save: the line is updated, then the old lines are deleted
  // and the new ones inserted. The last one lets the insert pass and fails at the commit.
  const struct {
    const char* caso;
    const char* operacao;
    Q quando;
  } casos[] = {
      {"the line", "UPDATE", Q::NaEscrita},
      {"the rebuild's delete", "DELETE", Q::NaEscrita},
      {"the rebuild's insert", "INSERT", Q::NaEscrita},
      {"the commit", "INSERT", Q::NoCommit},
  };
  // The species asks for no complete distribution: the editor closes over any lines.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_fin.especie_titulo SET obrigatorio_rateio_custo_pagar = 0")));
  // The cases build on one another: each adds 10,00 to the title's stored value, so 1.250,00
  // becomes 1.260,00 in the first case and 1.270,00 in the second.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    widgets::ScriptedDialogs dialogs;
    abre(24, [&](TF_Titulo_Pagar_Detalhe& e) {
      // Title 24 starts without lines; showing this page creates them from the invoice, and
      // without them there would be no line to modify.
      e.PageControl1->setCurrentWidget(e.findChild<QWidget*>(QStringLiteral("TabSheet2")));
      ASSERT_GT(custos().recordCount(), 0);
      // Written through db after the editor has loaded the title, so the stored value is 10,00
      // above the one the lines were spread over. This difference is what sets off the rebuild.
      ASSERT_TRUE(
          db->exec(QStringLiteral("UPDATE zorva_fin.titulo_pagar SET valor = valor + 10 "
                                  "WHERE sequencial_titulo_pagar = 24")));
      // Taken after the value moved but before the save, so it still holds the lines of the old
      // value, to which a failed save must return.
      const QString antes = linhas(24);
      EXPECT_TRUE(naLinha(
          [&] { e.b_modificaClick(); },
          [&](TF_Titulo_Pagar_Detalhe_Custo& d) {
            // A value unlike the invoice's own, so it is easy to tell whether the typed line or
            // the rebuilt one ended up stored.
            custos().fieldByName(QStringLiteral("VALOR")).setValue(7.77);
            {
              // The inner block ends this object before the second click, which must run without
              // the failure.
              FalhaInjetada falha(*db, QStringLiteral("zorva_fin.custo_titulo_pagar"),
                                  QString::fromLatin1(c.operacao), QStringLiteral("true"),
                                  c.quando);
              d.B_Grava->click();
              EXPECT_TRUE(d.isVisible());
              // The dataset must still be in editing with 7.77 in it, or the second click would
              // have nothing to save.
              EXPECT_TRUE(frame::editor::editing(custos()));
              EXPECT_EQ(custos().fieldByName(QStringLiteral("VALOR")).asFloat(), 7.77);
              ASSERT_EQ(erros.size(), 1);
              EXPECT_TRUE(erros[0].contains(FalhaInjetada::texto())) << erros[0].toStdString();
              erros.clear();
              EXPECT_EQ(linhas(24), antes);
            }
            // The same line is saved again without retyping; this time the whole sequence goes
            // through and the window closes.
            d.B_Grava->click();
            EXPECT_FALSE(d.isVisible());
          }));
      // Rebuilt over the value stored now.
      EXPECT_EQ(db->scalar(QStringLiteral(
                    "SELECT sum(c.valor) = t.valor FROM zorva_fin.custo_titulo_pagar c JOIN "
                    "zorva_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE "
                    "t.sequencial_titulo_pagar = 24 GROUP BY t.valor")),
                QStringLiteral("t"));
      // The rebuild replaces the typed value too. The slash ties the search to the value part of
      // the snapshot.
      EXPECT_EQ(linhas(24).contains(QStringLiteral("7.77/")), false);
      dialogs.answer(MsgResult::No);
      e.close();
    });
  }
}

// The second line of title 60 drops to 100,00, so 300,00 + 100,00 = 400,00 falls short of 500,00.
// The generator must refuse before it creates a title, or the incomplete distribution would be
// copied to every installment.
TEST_F(TituloPagarRateio, GeneratorRefusesAnIncompleteDistribution) {
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_fin.custo_titulo_pagar SET valor = 100 WHERE "
                              "sequencial_titulo_pagar = 60 AND codigo_empenho = 3103")));
  widgets::ScriptedDialogs dialogs;
  abre(60, [&](TF_Titulo_Pagar_Detalhe& e) {
    widgets::ModalRunner::withNextModal(
        [&] { e.b_parcelaClick(); },
        [&](QDialog&) {
          TF_GerarParcelasContasPagar& g = *F_GerarParcelasContasPagar;
          dialogs.clear();
          dialogs.answer(MsgResult::Yes);
          EXPECT_THROW(g.B_OKClick(), widgets::SilentAbort);
          // The question may come before the refusal, so the last message is the one compared.
          EXPECT_EQ(
              dialogs.messages().last().text,
              QStringLiteral("O total do rateio custo ( 400,00 ) não confere com o \nvalor do "
                             "título ( 500,00 ) !"));
          EXPECT_EQ(dialogs.messages().last().icon, widgets::MsgIcon::Error);
          g.close();
        });
    // The editor keeps an incomplete distribution from closing as well.
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva_fin.custo_titulo_pagar SET valor = 200 WHERE "
                                "sequencial_titulo_pagar = 60 AND codigo_empenho = 3103")));
    dialogs.answer(MsgResult::No);
    e.close();
  });
  // The series still consists of 7001-1 alone.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE numero_titulo LIKE '7001-%'")),
            QStringLiteral("1"));
}

}  // namespace

namespace {

// With the unified chart the account decides the cost object, so the three accounts are typed in
// turn into one line editor. The order matters: 3101 has to release the lock set by 3102, and 3201
// has to clear the value and lock the field again.
TEST_F(TituloPagarRateio, UnifiedChartAccountFillsOrClearsTheCostObject) {
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET plano_contas_unificado = 1")));
  widgets::ScriptedDialogs dialogs;
  abre(31, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_TRUE(naLinha(
        [&] { e.b_adicionaClick(); },
        [&](TF_Titulo_Pagar_Detalhe_Custo& d) {
          // The labels depend on the setting, which is changed before the editor opens.
          EXPECT_EQ(d.LabelEmpenho->text(), QStringLiteral("Conta Contábil"));
          EXPECT_FALSE(d.L_Conta_Contabil->isVisible());
          // Account 3102 takes exactly one cost object: filled and locked.
          digita(d.DBEdit3, QStringLiteral("3102"));
          EXPECT_EQ(custos().fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).asInteger(), 20);
          EXPECT_FALSE(d.b_objeto->isEnabled());
          // Account 3101 takes several: the user chooses.
          digita(d.DBEdit3, QStringLiteral("3101"));
          EXPECT_TRUE(d.b_objeto->isEnabled());
          // Account 3201 has no cost centre: cleared and locked, and stored without one.
          digita(d.DBEdit3, QStringLiteral("3201"));
          EXPECT_TRUE(custos().fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).isNull());
          EXPECT_FALSE(d.b_objeto->isEnabled());
          // No value was typed, so the line is saved with the remainder it was offered: 3.200,00 -
          // 2.000,00 = 1.200,00.
          d.B_GravaClick();
        }));
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
    dialogs.answer(MsgResult::No);
    e.close();
  });
  // The dash stands for the missing cost object, which the line with account 3201 may be stored
  // without.
  EXPECT_EQ(linhas(31), QStringLiteral("2000.00/3101/10 1200.00/3201/-"));
}

}  // namespace

namespace {

TEST_F(TituloPagarRateio, InvoiceTitleLinesComeFromTheInvoiceWhenThePageOpens) {
  // Title 24 of an invoice entered after the cost system started, without lines: opening
  // the page spreads the invoice's distribution over the title's value.
  ASSERT_EQ(linhas(24), QString());
  widgets::ScriptedDialogs dialogs;
  abre(24, [&](TF_Titulo_Pagar_Detalhe& e) {
    // Changing the page is the one action here that can create the lines; the editor's value field
    // is not touched.
    e.PageControl1->setCurrentWidget(e.findChild<QWidget*>(QStringLiteral("TabSheet2")));
    EXPECT_GT(custos().recordCount(), 0);
    EXPECT_EQ(rotulo("L_ADistribuir"), QStringLiteral("0,00"));
    dialogs.answer(MsgResult::No);
    e.close();
  });
  // The question to save is tolerated on closing; a refusal or a warning is not.
  for (const auto& m : dialogs.messages())
    if (m.text != QStringLiteral("Dados alterados. Deseja gravar o registro?"))
      ADD_FAILURE() << m.text.toStdString();
  // The lines are stored although closing was answered with No, so they are written when the page
  // opens and do not wait for the title to be saved.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT sum(valor) FROM zorva_fin.custo_titulo_pagar WHERE "
                                      "sequencial_titulo_pagar = 24")),
            QStringLiteral("1250.00"));
}

// Unlike a run that ended on a refusal, one that succeeded moves the editor to the last title it
// created. Three installments after 7001-1 are 7001-2, 7001-3 and 7001-4, so the list, the editor
// and its cost lines must all be on 7001-4.
TEST_F(TituloPagarRateio, EditorGoesOnWithTheLastInstallment) {
  widgets::ScriptedDialogs dialogs;
  abre(60, [&](TF_Titulo_Pagar_Detalhe& e) {
    widgets::ModalRunner::withNextModal([&] { e.b_parcelaClick(); },
                                        [&](QDialog&) {
                                          TF_GerarParcelasContasPagar& g =
                                              *F_GerarParcelasContasPagar;
                                          g.Edit1->setText(QStringLiteral("3"));
                                          dialogs.answer(MsgResult::Yes);
                                          g.B_OKClick();
                                          // Read before the generator closes; the editor must show
                                          // the same number afterwards.
                                          EXPECT_EQ(g.v_numero_titulo, QStringLiteral("7001-4"));
                                          g.close();
                                        });
    EXPECT_TRUE(e.gerou_parcela);
    EXPECT_EQ(lista->Q_TituloPagar->fieldByName(QStringLiteral("NUMERO_TITULO")).asString(),
              QStringLiteral("7001-4"));
    // The lines of the new title, copied from the 300,00 and 200,00 of title 60, so the dataset
    // has to follow the move.
    EXPECT_EQ(custos().recordCount(), 2);
    dialogs.answer(MsgResult::No);
    e.close();
  });
}

}  // namespace
