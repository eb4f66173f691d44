// The multi-select search dialog: the active-flag filter, ticks kept in memory, the
// values it returns, and the reset of its parameters.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "tests/frame/search/SearchFixture.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

using widgets::ModalRunner;

// Drives the multi-select dialog through its modal loop: a test fills parametrosPesquisa, calls
// Open inside ModalRunner and works the shown dialog in the second lambda. Open answers the picked
// values as a list of texts, or no value when the search is cancelled or fails. The dialog object
// and its parameters outlive one Open, so what a call leaves behind reaches the next one;
// esperaReset checks that the parameters are back at their defaults.
class MultiSelecao : public SearchFixture {
 protected:
  TF_PesquisaGlobal5Report& d() { return *F_PesquisaGlobal5Report; }
  static QStringList itens(QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
  }
  // The defaults are not all zero or empty: result column 1, search column 2 and operator 3, which
  // the first test sees as Nome and Contendo.
  static void esperaReset(const TParametrosPesquisa& p) {
    EXPECT_TRUE(p.Sql.isEmpty());
    EXPECT_EQ(p.ResultField.toInt(), 1);
    EXPECT_EQ(p.DefaultField.toInt(), 2);
    EXPECT_EQ(p.DefaultOperator.toInt(), 3);
    EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
    EXPECT_EQ(p.Style, pgWordSearch);
    EXPECT_FALSE(p.utilizaMultiplasSelecao);
  }
};

TEST_F(MultiSelecao, AnAtivoColumnFiltersTheRowsAndBothBoxesUntickedAreRefused) {
  widgets::ScriptedDialogs dialogs;
  d().parametrosPesquisa.Sql = "select codigo \"Código\", nome \"Nome\", ativo from pesq_t";
  std::optional<QStringList> r;
  const bool abriu = ModalRunner::withNextModal(
      [&] { r = d().Open(); },
      [&](QDialog&) {
        EXPECT_TRUE(d().pnlAtivo->isVisible());
        EXPECT_FALSE(d().pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(d().chkAtivos->isChecked());
        EXPECT_FALSE(d().chkInativos->isChecked());
        // The active rows, searched at once by the preselected column and operator.
        EXPECT_EQ(coluna(*d().Query, "Código"), (QStringList{"1", "2", "4", "6"}));
        EXPECT_EQ(d().Query->sql().last(), " AND \"ativo\" = 1 ");
        EXPECT_EQ(itens(d().ComboBox1), (QStringList{"Código", "Nome"}));
        EXPECT_EQ(d().ComboBox1->currentText(), "Nome");
        EXPECT_EQ(d().ComboBox2->currentText(), "Contendo");
        widgets::DbGridModel* m = d().cxGrid1()->gridModel();
        EXPECT_EQ(m->columnCount(), 2);
        // The statement selects ativo, yet it gets neither a grid column nor an entry in the list
        // of search columns.
        EXPECT_EQ(m->sectionOf("ativo"), -1);

        d().chkInativos->click();  // both: every row, inactive ones in red
        EXPECT_EQ(coluna(*d().Query, "Código"), (QStringList{"1", "2", "3", "4", "5", "6"}));
        for (int row = 0; row < 6; ++row) {
          // Rows 2 and 4, counted from 0, hold codes 3 and 5, the inactive ones that the next
          // click leaves alone in the list.
          const bool ativo = row != 2 && row != 4;
          EXPECT_EQ(m->data(m->index(row, 0), Qt::ForegroundRole).value<QColor>(),
                    ativo ? QColor(Qt::black) : QColor(Qt::red))
              << row;
        }
        d().chkAtivos->click();  // inactive only
        EXPECT_EQ(coluna(*d().Query, "Código"), (QStringList{"3", "5"}));
        EXPECT_EQ(d().Query->sql().last(), " AND \"ativo\" = 0 ");

        // With both boxes unticked the dialog shows a message and runs no new search, so the rows
        // of the last valid choice stay.
        d().chkInativos->click();  // neither
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Information);
        EXPECT_EQ(dialogs.messages()[0].text,
                  QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(coluna(*d().Query, "Código"), (QStringList{"3", "5"}));
        d().B_Cancela->click();
      });
  // withNextModal tells whether a dialog came up at all. The answer in r cannot tell that, since
  // Open can also pick a row without showing anything.
  EXPECT_TRUE(abriu);
  EXPECT_FALSE(r.has_value());
  esperaReset(d().parametrosPesquisa);
  EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MultiSelecao, AtivoOnlyInTheConditionIsNoFlagColumn) {
  d().parametrosPesquisa.Sql =
      "select codigo \"Código\", nome \"Nome\" from pesq_t where ativo = 1";
  // Column 1 and operator 4 preselect Código and "=", which the search for 6 below relies on.
  d().parametrosPesquisa.DefaultField = 1;
  d().parametrosPesquisa.DefaultOperator = 4;
  std::optional<QStringList> r;
  ModalRunner::withNextModal(
      [&] { r = d().Open(); },
      [&](QDialog&) {
        // The word ativo in the where part must not bring up the panel; it takes a selected
        // column.
        EXPECT_FALSE(d().pnlAtivo->isVisible());
        EXPECT_EQ(d().cxGrid1()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        d().RadioIdentico->setChecked(true);
        d().Word_Search->setText("6");  // "=" on Código: one row picks itself
        d().B_Localiza->click();
      });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, QStringList{"6"});
}

TEST_F(MultiSelecao, TicksChooseTheReturnedValuesInRowOrder) {
  TParametrosPesquisa& p = d().parametrosPesquisa;
  // sel comes from the literal 0 and not from the table, so a tick exists only in the fetched
  // rows.
  p.Sql = "select 0 as sel, codigo, nome, valor, codigo * 2 dobro from pesq_t order by codigo";
  p.utilizaMultiplasSelecao = true;
  // Column numbers leave out sel: codigo is 1 and nome is 2. The same holds for the search column,
  // whose default 2 also gives nome.
  p.ResultField = 2;  // nome
  std::optional<QStringList> r;
  ModalRunner::withNextModal(
      [&] { r = d().Open(); },
      [&](QDialog&) {
        EXPECT_TRUE(d().pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(itens(d().ComboBox1), (QStringList{"codigo", "nome", "valor", "dobro"}));
        EXPECT_EQ(d().ComboBox1->currentText(), "nome");
        widgets::DbGrid* grid = d().cxGrid1();
        widgets::DbGridModel* m = grid->gridModel();
        EXPECT_EQ(m->columns().first().fieldName, "sel");
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString().trimmed(), "");
        EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::ResizeToContents);
        ASSERT_EQ(d().Query->recordCount(), 6);

        // Starting on record 3 shows whether ticking all rows, which has to visit each of them,
        // puts the position back.
        d().Query->setRecNo(3);
        d().b_SelecionarTodosClick();
        EXPECT_EQ(coluna(*d().Query, "sel"), (QStringList{"1", "1", "1", "1", "1", "1"}));
        EXPECT_EQ(d().Query->recNo(), 3);  // back on the row it was on
        d().b_InverterSelecaoClick();
        EXPECT_EQ(coluna(*d().Query, "sel"), (QStringList{"0", "0", "0", "0", "0", "0"}));
        // A click on a row's check box ticks it, a second one clears it.
        grid->resize(500, 300);
        // Row 4 is clicked before row 1 so that click order and row order differ in the answer;
        // row 5 is clicked twice and ends up clear.
        for (int row : {4, 1, 5, 5}) {
          const QRect cel = grid->visualRect(m->index(row, 0));
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cel.center());
        }
        EXPECT_EQ(coluna(*d().Query, "sel"), (QStringList{"0", "1", "0", "0", "1", "0"}));
        // Inverting twice must give back the same ticks, those of codes 2 and 5.
        d().b_InverterSelecaoClick();
        d().b_InverterSelecaoClick();
        // A double click ticks its row and picks.
        d().Query->setRecNo(1);
        // Record 1 joins the ticks of codes 2 and 5, and the answer follows the rows: Ana,
        // O'Brien, abXcd.
        d().cxGrid1DblClick();
      });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (QStringList{"Ana", "O'Brien", "abXcd"}));
  esperaReset(p);
}

TEST_F(MultiSelecao, OneRowIsReturnedWhateverItsTick) {
  TParametrosPesquisa& p = d().parametrosPesquisa;
  // Found by the search inside the dialog.
  p.Sql = "select 0 as sel, codigo, nome from pesq_t";
  p.utilizaMultiplasSelecao = true;
  std::optional<QStringList> r;
  ModalRunner::withNextModal([&] { r = d().Open(); },
                             [&](QDialog&) {
                               d().Word_Search->setText("brien");
                               // The default column nome and operator Contendo leave only O'Brien,
                               // and its code is returned although its sel is still 0.
                               d().B_LocalizaClick();
                             });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, QStringList{"2"});

  // The only row of the statement: picked as the dialog opens, nothing is shown.
  // The word stays in the box for the next search; without one every row counts.
  d().Word_Search->clear();
  p.Sql = "select 0 as sel, codigo, nome from pesq_t where codigo = 6";
  p.utilizaMultiplasSelecao = true;
  r.reset();
  const bool abriu = ModalRunner::withNextModal([&] { r = d().Open(); }, [](QDialog&) {});
  EXPECT_FALSE(abriu);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, QStringList{"6"});
}

TEST_F(MultiSelecao, CancelAndFailuresResetTheParametersAndAnswerNothing) {
  widgets::ScriptedDialogs dialogs;
  TParametrosPesquisa& p = d().parametrosPesquisa;
  p.Sql = "select codigo, nome from pesq_t";
  p.ResultField = 2;
  p.DefaultField = 1;
  p.DefaultOperator = 1;
  p.nomeCampoAtivo = "situacao";  // no such column: no active filter
  p.Style = pgSingle;
  p.utilizaMultiplasSelecao = true;
  // r starts out filled, so that its being empty afterwards can only come from Open.
  std::optional<QStringList> r{QStringList{"x"}};
  ModalRunner::withNextModal([&] { r = d().Open(); }, [&](QDialog&) { d().B_Cancela->click(); });
  EXPECT_FALSE(r.has_value());
  esperaReset(p);

  // The next Open runs on the reset values: single mode, result column 1.
  p.Sql = "select codigo, nome from pesq_t order by codigo";
  ModalRunner::withNextModal([&] { r = d().Open(); },
                             [&](QDialog&) {
                               EXPECT_FALSE(d().pnlMultiplasSelecao->isVisible());
                               EXPECT_EQ(d().ComboBox1->currentText(), "nome");
                               d().Query->setRecNo(4);
                               // OK takes the current record; the order by codigo makes the fourth
                               // one code 4.
                               d().B_OK->click();
                             });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, QStringList{"4"});

  // A faulty statement: nothing, silently, and reset.
  p.Sql = "select nada from pesq_t";
  p.ResultField = 3;
  r = QStringList{"x"};
  // Open keeps the database error to itself here, whereas the other search dialogs pass theirs on
  // to the caller.
  EXPECT_FALSE(ModalRunner::withNextModal([&] { r = d().Open(); }, [](QDialog&) {}));
  EXPECT_FALSE(r.has_value());
  esperaReset(p);
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_TRUE(erros.isEmpty());
}

TEST_F(MultiSelecao, TheDialogWorksAgainAfterTheLibraryIsReloaded) {
  frame::LibExit();  // the dialog stays, the data module goes
  frame::Load();
  frame::DBSync(db->conn());
  ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
  d().parametrosPesquisa.Sql = "select codigo, nome from pesq_t where codigo = 2";
  // No ModalRunner is needed: the condition leaves one row, which is picked without showing the
  // dialog.
  const auto r = d().Open();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, QStringList{"2"});
  // The dialog's query has to be bound to the session of the reloaded library, because the session
  // it used before went with the old data module.
  EXPECT_EQ(&d().Query->session(), DataModule_Library->Database1);
  // The caller-filled dialog has its query as soon as the library is loaded.
  ASSERT_NE(F_PesquisaGlobal->Query, nullptr);
  EXPECT_EQ(&F_PesquisaGlobal->Query->session(), DataModule_Library->Database1);
}

}  // namespace
