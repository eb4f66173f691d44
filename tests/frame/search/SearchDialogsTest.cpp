// The global search dialogs against a real database: the search word always
// travels as a value, the filter and the ordering are rebuilt in their places, and
// the picked value (or null) comes back.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <algorithm>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "tests/frame/search/SearchFixture.h"
#include "frame/dialogs/PesquisaPecas.h"
#include "platform/data/DatabaseError.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using widgets::ModalRunner;

// Runs the search dialogs on the six rows of pesq_t and checks both ends of a search: the
// statement and parameter sent to the database, and the value that Open returns. One lambda calls
// Open and a second works the dialog while it is shown, so the result is read after the modal loop
// has ended. Dialogs 2 and 5 take statement, columns and operator as arguments, dialog 1 runs what
// the caller put in its Query, and the multi-select one reads parametrosPesquisa. They are reached
// through global pointers and keep state between openings.
const QString Lista = "select codigo \"Código\", nome \"Nome\", valor \"Valor\" from pesq_t";

class Pesquisa : public SearchFixture {};

// Dialog 2: each word, operator and case mode finds exactly the rows it names,
// whatever quotes, wildcards or statement text the word holds.
TEST_F(Pesquisa, Dialog2FiltersByTheChosenColumnWithTheWordAsAValue) {
  // Wildcards in the word must match only themselves: b_c finds code 4 but not abXcd, code 5,
  // which a bare _ would match too. RadioIdentico compares as typed, so ana finds nothing and Ana
  // finds code 1. On Valor, Finalizado looks at the number's text, which ends in 0 for all six
  // rows.
  const struct {
    const char* palavra;
    const char* coluna;
    const char* operador;
    const char* caixa;
    QStringList codigos;
  } casos[] = {
      {"o'b", "Nome", "Iniciado", "RadioMaiuscula", {"2"}},
      {"100%", "Nome", "Contendo", "RadioMaiuscula", {"3"}},
      {"b_c", "Nome", "Contendo", "RadioMinuscula", {"4"}},
      {"k\\s", "Nome", "Contendo", "RadioMaiuscula", {"6"}},
      {"'; drop table pesq_t; --", "Nome", "Contendo", "RadioMaiuscula", {}},
      {"ana", "Nome", "=", "RadioIdentico", {}},
      {"Ana", "Nome", "=", "RadioIdentico", {"1"}},
      {"CD", "Nome", "Finalizado", "RadioMaiuscula", {"4", "5"}},
      // Numeric columns: as text where LIKE or a case mode meets them, as numbers
      // otherwise.
      {"1", "Código", "Iniciado", "RadioMaiuscula", {"1"}},
      {"3", "Código", ">=", "RadioIdentico", {"3", "4", "5", "6"}},
      {"5", "Valor", "Finalizado", "RadioIdentico", {}},
      {"0", "Valor", "Finalizado", "RadioIdentico", {"1", "2", "3", "4", "5", "6"}},
  };
  TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.palavra);
    QStringList achados;
    ModalRunner::withNextModal(
        [&] { d.Open(Lista, 1, 2, 1, pgWordSearch); },
        [&](QDialog&) {
          d.ComboBox1->setCurrentText(QString::fromUtf8(c.coluna));
          d.ComboBox2->setCurrentText(QString::fromUtf8(c.operador));
          d.findChild<QRadioButton*>(c.caixa)->setChecked(true);
          d.Word_Search->setText(QString::fromUtf8(c.palavra));
          d.B_PesquisaClick();
          achados = coluna(*d.Query, "Código");
          // The word is nowhere in the statement text.
          EXPECT_FALSE(d.Query->sqlText().contains(QString::fromUtf8(c.palavra)));
        });
    // Lista has no ORDER BY, so the rows may come in any order; sorting makes the comparison
    // depend on the codes alone.
    std::sort(achados.begin(), achados.end());
    EXPECT_EQ(achados, c.codigos);
  }
  // All six rows are still there, so the word holding a drop table was searched for and not run.
  EXPECT_EQ(db->scalar("select count(*) from pesq_t"), "6");
  EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Pesquisa, Dialog2ShowsTheLayoutPicksTheRowAndCancelGivesNull) {
  TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
  QVariant v;
  ModalRunner::withNextModal(
      [&] { v = d.Open(Lista, 1, 2, 2, pgWordSearch); },
      [&](QDialog&) {
        // Opening without a search already uses the layout of MontaPesquisa, with its filter and
        // order left empty. A search then fills the filter place, as the second comparison shows.
        EXPECT_EQ(d.Query->sql(), frame::MontaPesquisa(Lista, {}, {}));
        EXPECT_TRUE(d.Panel1->isVisible());
        EXPECT_TRUE(d.Pesquisa1->isEnabled());
        // Open's numbers count from 1: result column 1 is Código, search column 2 is Nome and
        // operator 2 is Iniciado.
        EXPECT_EQ(d.ComboBox1->currentText(), "Nome");
        EXPECT_EQ(d.ComboBox2->currentText(), "Iniciado");
        d.Word_Search->setText("ab");
        d.B_PesquisaClick();
        EXPECT_EQ(d.Query->sql(),
                  frame::MontaPesquisa(Lista, "WHERE Upper(\"Nome\") LIKE :VALOR_PESQUISA", {}));
        // The word ab is upper-cased to meet Upper("Nome"), and Iniciado adds a wildcard at the
        // end only, which gives AB%.
        EXPECT_EQ(d.Query->paramByName("VALOR_PESQUISA").value().toString(), "AB%");
        ASSERT_EQ(d.Query->recordCount(), 2);
        // Two rows match and their order is not fixed, so the test moves to code 5 itself before
        // it picks.
        ASSERT_TRUE(vaiPara(*d.Query, "Código", "5"));
        d.B_OK->click();
      });
  EXPECT_EQ(v.toInt(), 5);
  // The query is closed by the time Open returns, so the picked value has to be read from the row
  // before that.
  EXPECT_FALSE(d.Query->active());

  ModalRunner::withNextModal([&] { v = d.Open(Lista, 2, 1, 1, pgSingle); },
                             [&](QDialog&) {
                               // The single style hides the panel and also disables the search
                               // action, so a search cannot be started without its panel.
                               EXPECT_FALSE(d.Panel1->isVisible());
                               EXPECT_FALSE(d.Pesquisa1->isEnabled());
                               d.B_Cancela->click();
                             });
  EXPECT_TRUE(v.isNull());
}

// The supplier search: its CNPJ column shows masked in every dialog's grid, while
// the value picked from it comes back bare, as the field it fills stores it.
TEST_F(Pesquisa, DocumentColumnsShowMaskedAndReturnTheBareDigits) {
  // Code 1 gets 14 digits, code 2 gets 11 and the others EX plus their code: a CNPJ, a CPF and a
  // text that is neither and must show unchanged.
  ASSERT_TRUE(
      db->exec("ALTER TABLE pesq_t ADD COLUMN cgc varchar(14);"
               "UPDATE pesq_t SET cgc = CASE codigo WHEN 1 THEN '12345678000190'"
               " WHEN 2 THEN '12345678909' ELSE 'EX' || codigo END"));
  const QString sql =
      "select nome \"Razão Social\", codigo \"Código\", cgc \"CGC\" from pesq_t order by codigo";
  // Finds the column by its title and asks the grid's delegate for the text, because the mask is
  // the delegate's work. A grid without that delegate or that column gives a text that equals none
  // of the expected ones, so the check fails and does not crash.
  auto mostrado = [](widgets::DbGrid* grade, int linha, const QString& coluna) {
    auto* m = grade->gridModel();
    int c = 0;
    while (c < m->columnCount() &&
           m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() != coluna)
      ++c;
    auto* delegado = dynamic_cast<frame::pesquisa::DelegadoDocumentos*>(grade->itemDelegate());
    if (!delegado || c == m->columnCount()) return QStringLiteral("(no such column)");
    return delegado->texto(m->index(linha, c));
  };
  // Código goes through the same delegate and stays a plain 1, so the mask depends on the column
  // and not on the delegate being there.
  auto confere = [&](widgets::DbGrid* grade) {
    EXPECT_EQ(mostrado(grade, 0, "CGC"), "12.345.678/0001-90");
    EXPECT_EQ(mostrado(grade, 1, "CGC"), "123.456.789-09");
    EXPECT_EQ(mostrado(grade, 2, "CGC"), "EX3");
    EXPECT_EQ(mostrado(grade, 0, "Código"), "1");
  };
  QVariant v;
  {
    SCOPED_TRACE("F_PesquisaGlobal5");
    // The order by codigo makes code 1 the first and current row, so OK picks its 14 digits from
    // column 3.
    TF_PesquisaGlobal5& d = *F_PesquisaGlobal5;
    ModalRunner::withNextModal([&] { v = d.Open(sql, 3, 1, 1, pgWordSearch); },
                               [&](QDialog& w) {
                                 confere(w.findChild<widgets::DbGrid*>("DBGrid1"));
                                 d.B_OK->click();
                               });
    EXPECT_EQ(v.toString(), "12345678000190");
  }
  {
    SCOPED_TRACE("F_PesquisaGlobal2");
    TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
    ModalRunner::withNextModal([&] { v = d.Open(sql, 3, 1, 1, pgWordSearch); },
                               [&](QDialog& w) {
                                 confere(w.findChild<widgets::DbGrid*>("DBGrid1"));
                                 // Picking code 2 here covers the 11-digit value too, which the
                                 // other two dialogs do not return.
                                 ASSERT_TRUE(vaiPara(*d.Query, "Código", "2"));
                                 d.B_OK->click();
                               });
    EXPECT_EQ(v.toString(), "12345678909");
  }
  {
    SCOPED_TRACE("F_PesquisaGlobal");
    TF_PesquisaGlobal& d = *F_PesquisaGlobal;
    // Dialog 1 takes no arguments in Open: the statement, the result column and the word-search
    // switch all have to be set beforehand.
    d.Query->clearSql();
    d.Query->addSql(sql);
    d.ResultField = 3;
    d.WordSearch = false;
    ModalRunner::withNextModal([&] { v = d.Open(); },
                               [&](QDialog&) {
                                 confere(d.DBGrid1);
                                 d.B_OK->click();
                               });
    EXPECT_EQ(v.toString(), "12345678000190");
  }
}

// Dialogs 2 and 5: a second search replaces the first filter, and the order chosen
// by a title click survives it.
TEST_F(Pesquisa, SearchingAgainReplacesTheFilterAndKeepsTheTitleOrder) {
  // Both dialogs run the same steps through their common base, PesquisaFiltrada. Opening and title
  // click come in as lambdas, because each dialog has its own Open arguments and its own
  // DBGrid1TitleClick.
  auto verifica = [&](frame::PesquisaFiltrada& d, const std::function<void()>& abre,
                      const std::function<void(const QString&)> titulo) {
    ModalRunner::withNextModal(abre, [&](QDialog&) {
      // The order is chosen before the first search, so it has to outlast two rebuilds of the
      // filter.
      titulo("Valor");
      d.ComboBox1->setCurrentText("Valor");
      d.ComboBox2->setCurrentText(">");
      d.RadioIdentico->setChecked(true);
      d.Word_Search->setText("15");
      d.Pesquisar();
      d.Word_Search->setText("35");
      d.Pesquisar();
      // Comparing the whole statement shows that it holds one condition and one order after two
      // searches. With 35 bound in place of 15, codes 6, 3 and 5 come back by rising Valor.
      EXPECT_EQ(d.Query->sql(), frame::MontaPesquisa(Lista, "WHERE \"Valor\" > :VALOR_PESQUISA",
                                                     "ORDER BY \"Valor\""));
      EXPECT_EQ(coluna(*d.Query, "Código"), (QStringList{"6", "3", "5"}));
      // And the filter survives a new order.
      titulo("Código");
      EXPECT_EQ(coluna(*d.Query, "Código"), (QStringList{"3", "5", "6"}));
    });
  };
  TF_PesquisaGlobal2& d2 = *F_PesquisaGlobal2;
  verifica(
      d2, [&] { d2.Open(Lista, 1, 1, 1, pgWordSearch); },
      [&](const QString& f) { d2.DBGrid1TitleClick(f); });
  TF_PesquisaGlobal5& d5 = *F_PesquisaGlobal5;
  // The last argument opens dialog 5 already ordered by Código, so here the title click must also
  // replace an order that is in place.
  verifica(
      d5, [&] { d5.Open(Lista, 1, 1, 1, pgWordSearch, "Código"); },
      [&](const QString& f) { d5.DBGrid1TitleClick(f); });
}

// Dialogs 2, 5 and the multi-select one: a search the column's type cannot read
// fails alone; the rows and statement of the search before it stay, and the next
// search runs.
TEST_F(Pesquisa, AFailedSearchLeavesTheDialogReadyForTheNext) {
  auto verifica = [&](frame::PesquisaFiltrada& d, const std::function<void()>& abre) {
    ModalRunner::withNextModal(abre, [&](QDialog& w) {
      d.ComboBox1->setCurrentText("Código");
      d.ComboBox2->setCurrentText(">=");
      d.RadioIdentico->setChecked(true);
      d.Word_Search->setText("2");
      d.Pesquisar();
      // The statement is noted after the good search for 2, because that one, and not the opening
      // statement, has to be there after the failure.
      const QStringList antes = d.Query->sql();
      d.Word_Search->setText("abc");
      // RadioIdentico compares Código as a number, so the database refuses abc. Pesquisar is
      // called directly, which lets the exception reach the test; a click on the button would send
      // it to the error window.
      EXPECT_THROW(d.Pesquisar(), data::DatabaseError);
      EXPECT_TRUE(d.Query->active());
      EXPECT_EQ(d.Query->sql(), antes);
      // These are the codes from 2 up, the rows of the earlier search, so the failed one has not
      // emptied the grid.
      EXPECT_EQ(coluna(*d.Query, "Código"), (QStringList{"2", "3", "4", "5", "6"}));
      d.Word_Search->setText("5");
      // PostgreSQL refuses further statements in a transaction that has failed until it is rolled
      // back, so this search would fail too if the error were left standing.
      EXPECT_NO_THROW(d.Pesquisar());
      EXPECT_EQ(coluna(*d.Query, "Código"), (QStringList{"5", "6"}));
      EXPECT_TRUE(w.isVisible());
      d.B_Cancela->click();
    });
  };
  TF_PesquisaGlobal2& d2 = *F_PesquisaGlobal2;
  verifica(d2, [&] { d2.Open(Lista, 1, 1, 1, pgWordSearch); });
  TF_PesquisaGlobal5& d5 = *F_PesquisaGlobal5;
  verifica(d5, [&] { d5.Open(Lista, 1, 1, 1, pgWordSearch, "Código"); });
  TF_PesquisaGlobal5Report& dr = *F_PesquisaGlobal5Report;
  // This dialog finds its statement in parametrosPesquisa, which Open resets when it ends, so it
  // is set right before the single opening.
  dr.parametrosPesquisa.Sql = Lista;
  verifica(dr, [&] { dr.Open(); });
}

TEST_F(Pesquisa, Dialog5PicksTheOnlyRowFoundAndLeavesRowidOut) {
  TF_PesquisaGlobal5& d = *F_PesquisaGlobal5;
  // The statement fetches rowid, but the dialog must keep it out of the grid's columns and out of
  // the list of search columns.
  const QString sql =
      "select ctid::text rowid, nome \"Nome\", codigo \"Código\", valor \"Valor\" from pesq_t";
  QVariant v;
  bool fechou = false;
  ModalRunner::withNextModal(
      [&] { v = d.Open(sql, 3, 1, 3, pgWordSearch, " Valor "); },
      [&](QDialog& w) {
        // The order argument is trimmed and quoted, from " Valor " to ORDER BY "Valor", and puts
        // code 2, the lowest amount, first.
        EXPECT_EQ(d.Query->sql().last(), "ORDER BY \"Valor\"");
        EXPECT_EQ(coluna(*d.Query, "Código"), (QStringList{"2", "4", "1", "6", "3", "5"}));
        QStringList itens;
        for (int i = 0; i < d.ComboBox1->count(); ++i) itens << d.ComboBox1->itemText(i);
        EXPECT_EQ(itens, (QStringList{"Nome", "Código", "Valor"}));
        EXPECT_EQ(d.ComboBox2->currentText(), "Contendo");
        auto* grid = d.findChild<widgets::DbGrid*>("DBGrid1");
        EXPECT_EQ(grid->gridModel()->columnCount(), 3);
        EXPECT_EQ(grid->gridModel()->sectionOf("rowid"), -1);
        // No word, no search.
        d.Word_Search->clear();
        EXPECT_FALSE(d.B_Localiza->isEnabled());
        d.Word_Search->setText("A");
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        d.B_LocalizaClick();  // several rows: the first is current, the dialog stays
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(d.Query->recNo(), 1);
        // Only O'Brien contains this word, so the dialog picks the row and closes by itself,
        // without a click on OK.
        d.Word_Search->setText("brien");
        d.B_LocalizaClick();
        // Visibility is read inside the lambda, because after Open has returned the dialog is gone
        // in either case and would prove nothing.
        fechou = !w.isVisible();
      });
  EXPECT_TRUE(fechou);
  EXPECT_EQ(v.toInt(), 2);
}

TEST_F(Pesquisa, AFaultyStatementReachesTheCaller) {
  // These calls need no ModalRunner, since Open throws instead of showing the dialog.
  EXPECT_THROW(F_PesquisaGlobal5->Open("select nada from pesq_t", 1, 1, 1, pgWordSearch),
               data::DatabaseError);
  EXPECT_THROW(F_PesquisaGlobal2->Open("select from where", 1, 1, 1, pgSingle),
               data::DatabaseError);
  F_PesquisaGlobal->Query->clearSql();
  F_PesquisaGlobal->Query->addSql("select nada from pesq_t");
  EXPECT_THROW(F_PesquisaGlobal->Open(), data::DatabaseError);
  // A search that fails inside the dialog goes to the error window.
  TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
  ModalRunner::withNextModal([&] { d.Open(Lista, 1, 1, 4, pgWordSearch); },
                             [&](QDialog&) {
                               d.RadioIdentico->setChecked(true);
                               d.Word_Search->setText("abc");
                               // Column 1 and operator 4 compare Código with "=", which abc cannot
                               // satisfy as a number. The real click makes the error arise in an
                               // event handler, where the caller of Open does not catch it, so it
                               // lands in erros.
                               d.B_Pesquisa->click();
                             });
  EXPECT_EQ(erros.size(), 1);
}

// Dialog 1 on a statement the caller writes, with word search.
class PesquisaSimples : public SearchFixture {
 protected:
  // Writes the statement anew and sets the result column to 2, Nome. The condition with
  // :WordSearch and the WordSearch switch go together: the switch shows the panel, and the panel's
  // search binds that parameter. The query is the same object at each opening, so its old text is
  // cleared first.
  void preenche(bool palavra) {
    TF_PesquisaGlobal& d = *F_PesquisaGlobal;
    d.Query->clearSql();
    d.Query->addSql("select codigo \"Código\", nome \"Nome\", valor \"Valor\" from pesq_t");
    if (palavra) d.Query->addSql("where upper(nome) like :WordSearch");
    d.ResultField = 2;
    d.WordSearch = palavra;
  }
};

TEST_F(PesquisaSimples, WordModesBindTheParameterAndOkFillsResults) {
  TF_PesquisaGlobal& d = *F_PesquisaGlobal;
  // RadioButton1 puts % on both sides of the word, RadioButton2 only after it and RadioButton3
  // only before it. The word is trimmed and upper-cased, and a % or _ of its own gets a backslash:
  // " b " is bound as %B%, and 0% as %0\%%.
  const struct {
    const char* modo;
    const char* palavra;
    const char* ligado;
    QStringList codigos;
  } casos[] = {
      {"RadioButton1", " b ", "%B%", {"2", "3", "4", "5", "6"}},
      {"RadioButton2", "b", "B%", {"3", "6"}},
      {"RadioButton3", "cd", "%CD", {"4", "5"}},
      {"RadioButton1", "_", "%\\_%", {"4"}},
      {"RadioButton1", "0%", "%0\\%%", {"3"}},
      {"RadioButton1", "'", "%'%", {"2"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.palavra);
    preenche(true);
    QVariant v;
    QString atual;
    ModalRunner::withNextModal([&] { v = d.Open(); },
                               [&](QDialog&) {
                                 // Shown with an empty word: every row.
                                 EXPECT_TRUE(d.Panel1->isVisible());
                                 EXPECT_TRUE(d.Word_Search->text().isEmpty());
                                 EXPECT_EQ(d.Query->recordCount(), 6);
                                 d.findChild<QRadioButton*>(c.modo)->setChecked(true);
                                 d.Word_Search->setText(QString::fromUtf8(c.palavra));
                                 d.B_PesquisaClick();
                                 EXPECT_EQ(d.Query->paramByName("WordSearch").value().toString(),
                                           QString::fromUtf8(c.ligado));
                                 QStringList achados = coluna(*d.Query, "Código");
                                 std::sort(achados.begin(), achados.end());
                                 EXPECT_EQ(achados, c.codigos);
                                 // Going to the last row makes OK read the current record; where
                                 // several rows were found, taking the first would show.
                                 d.Query->last();
                                 atual = d.Query->fieldByName("Código").asString();
                                 d.B_OK->click();
                               });
    ASSERT_FALSE(v.isNull());
    // Results holds one value for each of the three columns of the picked row, and GetResults
    // counts them from 1: 1 is the code and 2 the name that Open returned. The numbers 0 and 4 lie
    // outside and give null.
    EXPECT_EQ(d.Results.size(), 3);
    EXPECT_EQ(v, d.GetResults(2));
    EXPECT_EQ(d.GetResults(1).toString(), atual);
    EXPECT_TRUE(c.codigos.contains(atual));
    EXPECT_TRUE(d.GetResults(0).isNull());
    EXPECT_TRUE(d.GetResults(4).isNull());
    // The query is closed after the pick, so Results has to hold the values itself.
    EXPECT_FALSE(d.Query->active());
  }
}

TEST_F(PesquisaSimples, CancelReturnsNullAndKeepsTheLastResults) {
  TF_PesquisaGlobal& d = *F_PesquisaGlobal;
  preenche(false);
  QVariant v;
  ModalRunner::withNextModal([&] { v = d.Open(); },
                             [&](QDialog&) {
                               ASSERT_TRUE(vaiPara(*d.Query, "Código", "3"));
                               d.B_OK->click();
                             });
  EXPECT_EQ(v.toString(), "Bia 100%");
  preenche(false);
  ModalRunner::withNextModal([&] { v = d.Open(); },
                             [&](QDialog&) {
                               ASSERT_TRUE(vaiPara(*d.Query, "Código", "1"));
                               d.B_Cancela->click();
                             });
  EXPECT_TRUE(v.isNull());
  // Results still holds code 3 from the first opening, although code 1 was the current row at the
  // cancel. A caller therefore has to look at the null from Open, and not at Results, to notice a
  // cancel.
  ASSERT_EQ(d.Results.size(), 3);
  EXPECT_EQ(d.Results[0].toInt(), 3);
  EXPECT_EQ(d.Results[1].toString(), "Bia 100%");
  EXPECT_EQ(d.Results[2].toDouble(), 50.0);
}

TEST_F(PesquisaSimples, WithoutWordSearchThereIsNoPanelAndF3DoesNothing) {
  TF_PesquisaGlobal& d = *F_PesquisaGlobal;
  preenche(false);
  ModalRunner::withNextModal([&] { d.Open(); },
                             [&](QDialog& w) {
                               EXPECT_FALSE(d.Panel1->isVisible());
                               EXPECT_FALSE(d.Pesquisa1->isEnabled());
                               // The text is kept to show that F3 neither rebuilds nor reorders
                               // the statement.
                               const QString antes = d.Query->sqlText();
                               // Qt reports a focus widget only within the active window, so the
                               // dialog is made active before the focus is set and checked.
                               QApplication::setActiveWindow(&w);
                               d.DBGrid1->setFocus();
                               ASSERT_EQ(QApplication::focusWidget(), d.DBGrid1);
                               QTest::keyClick(d.DBGrid1, Qt::Key_F3);
                               EXPECT_EQ(d.Query->sqlText(), antes);
                               EXPECT_TRUE(w.isVisible());
                               // Enter in the grid picks the row.
                               QTest::keyClick(d.DBGrid1, Qt::Key_Return);
                               EXPECT_FALSE(w.isVisible());
                             });
  EXPECT_EQ(d.Results.size(), 3);
}

TEST_F(PesquisaSimples, EnterSearchesInThePanelAndPicksInTheGrid) {
  TF_PesquisaGlobal& d = *F_PesquisaGlobal;
  preenche(true);
  QVariant v;
  ModalRunner::withNextModal([&] { v = d.Open(); },
                             [&](QDialog& w) {
                               QApplication::setActiveWindow(&w);
                               d.Word_Search->setFocus();
                               ASSERT_EQ(QApplication::focusWidget(), d.Word_Search);
                               QTest::keyClicks(d.Word_Search, "o'b");
                               // Return in the word box searches and moves the focus to the grid,
                               // so that a second Return picks. A single row found is not picked
                               // by itself here, unlike in dialog 5.
                               QTest::keyClick(d.Word_Search, Qt::Key_Return);
                               EXPECT_TRUE(w.isVisible());
                               EXPECT_EQ(d.Query->recordCount(), 1);
                               EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
                               QTest::keyClick(d.DBGrid1, Qt::Key_Return);
                               EXPECT_FALSE(w.isVisible());
                             });
  EXPECT_EQ(v.toString(), "O'Brien");
  // Esc cancels.
  preenche(true);
  ModalRunner::withNextModal([&] { v = d.Open(); },
                             [&](QDialog& w) {
                               QApplication::setActiveWindow(&w);
                               d.DBGrid1->setFocus();
                               QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
                               EXPECT_FALSE(w.isVisible());
                             });
  EXPECT_TRUE(v.isNull());
}

TEST_F(PesquisaSimples, TitleClicksOrderAscendingThenDescendingAndKeepTheWord) {
  TF_PesquisaGlobal& d = *F_PesquisaGlobal;
  preenche(true);
  ModalRunner::withNextModal(
      [&] { d.Open(); },
      [&](QDialog&) {
        // Starting with A leaves codes 1, 4 and 5, enough rows to tell the two directions apart.
        d.RadioButton2->setChecked(true);
        d.Word_Search->setText("a");
        d.B_PesquisaClick();
        // The first click orders by rising Valor, the second turns it round and the third turns it
        // back, so the direction has to be carried from one click to the next.
        const QStringList ordens[] = {{"4", "1", "5"}, {"5", "1", "4"}, {"4", "1", "5"}};
        for (const QStringList& esperado : ordens) {
          d.DBGrid1TitleClick("Valor");
          EXPECT_EQ(coluna(*d.Query, "Código"), esperado);
          // The click changes the statement, and the word bound by the search must still be bound
          // in the new one; otherwise the rows would no longer be those starting with A.
          EXPECT_EQ(d.Query->paramByName("WordSearch").value().toString(), "A%");
        }
        EXPECT_TRUE(d.Query->sqlText().endsWith(" order by \"Valor\" ASC /* ORDER ASC */"));
        // After three clicks there is still one order by, so each click replaces the order before
        // it and does not add another.
        EXPECT_EQ(d.Query->sqlText().count("order by", Qt::CaseInsensitive), 1);
      });
}

TEST_F(PesquisaSimples, AFailingOrderRestoresTheStatementAndSaysSo) {
  widgets::ScriptedDialogs dialogs;
  data::Query q(session());
  // OrdenaGridPorTitulo is tried here on a plain query and grid without a dialog. The statement
  // brings its own order by and a bound parameter, and both have to survive a failure.
  q.setSql("select codigo, valor from pesq_t where codigo > :MINIMO order by codigo");
  q.paramByName("MINIMO").setAsInteger(4);
  q.open();
  widgets::DataSource fonte(&q);
  widgets::DbGrid grid;
  grid.setDataSource(&fonte);
  const QStringList antes = q.sql();
  // The user gets one message, and the exception that follows stops the caller from going on as if
  // the order had changed.
  EXPECT_THROW(OrdenaGridPorTitulo(&grid, "nao_existe"), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
  EXPECT_EQ(dialogs.messages()[0].text, "Erro no filtro!");
  EXPECT_EQ(q.sql(), antes);
  // The query still delivers the codes above 4 in their old order, so MINIMO kept its value along
  // with the text.
  EXPECT_EQ(coluna(q, "codigo"), (QStringList{"5", "6"}));

  OrdenaGridPorTitulo(&grid, "valor");
  // Had valor been added behind codigo, the codes would still read 5, 6; the changed sequence
  // shows that the old order was replaced.
  EXPECT_EQ(coluna(q, "codigo"), (QStringList{"6", "5"}));
  grid.setDataSource(nullptr);
}

// Every search dialog fits its grid's columns to their content (no column narrower
// than its title or the values it shows) and fills the grid's width, and the word
// typed in the search box shows whole in it.
TEST_F(Pesquisa, GridColumnsFitTheirContentAndTheTypedWordShows) {
  // The name repeated three times and the long title make one column that needs much more room
  // than the other two.
  const QString larga =
      "select codigo \"Código\", nome || ' ' || nome || ' ' || nome \"Nome completo do cliente\","
      " valor \"Valor\" from pesq_t";
  const QString palavra = "Construcoes Alvares Ltda";
  auto confere = [&](widgets::DbGrid* grade, QLineEdit* caixa) {
    QHeaderView* h = grade->horizontalHeader();
    // A failed assertion leaves only this lambda, so the dialog is still closed and the remaining
    // ones are checked.
    ASSERT_GT(h->count(), 0);
    int total = 0;
    for (int s = 0; s < h->count(); ++s) {
      if (h->isSectionHidden(s)) continue;
      SCOPED_TRACE(s);
      // The call goes through the base class because sizeHintForColumn is public there, while
      // QTableView declares it protected.
      const auto* vista = static_cast<QAbstractItemView*>(grade);
      EXPECT_GE(h->sectionSize(s), std::max(vista->sizeHintForColumn(s), h->sectionSizeHint(s)));
      total += h->sectionSize(s);
    }
    // The sections together must reach the edge of the viewport; they may go beyond it, since wide
    // content is not squeezed to fit.
    EXPECT_GE(total, grade->viewport()->width());
    caixa->clear();
    QTest::keyClicks(caixa, palavra);
    EXPECT_EQ(caixa->text(), palavra);
    // Two average letters are added to the width of the text, as the box's frame and margins take
    // up part of its width.
    EXPECT_GE(caixa->width(), caixa->fontMetrics().horizontalAdvance(palavra) +
                                  caixa->fontMetrics().averageCharWidth() * 2);
  };
  {
    TF_PesquisaGlobal& d = *F_PesquisaGlobal;
    d.Query->clearSql();
    d.Query->addSql(larga);
    d.Query->addSql("where upper(nome) like :WordSearch");
    d.WordSearch = true;
    SCOPED_TRACE("F_PesquisaGlobal");
    ModalRunner::withNextModal([&] { d.Open(); },
                               [&](QDialog& w) {
                                 confere(d.DBGrid1, d.Word_Search);
                                 w.reject();
                               });
  }
  {
    TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
    SCOPED_TRACE("F_PesquisaGlobal2");
    ModalRunner::withNextModal([&] { d.Open(larga, 1, 2, 1, pgWordSearch); },
                               [&](QDialog& w) {
                                 confere(w.findChild<widgets::DbGrid*>("DBGrid1"), d.Word_Search);
                                 w.reject();
                               });
  }
  {
    TF_PesquisaGlobal5& d = *F_PesquisaGlobal5;
    SCOPED_TRACE("F_PesquisaGlobal5");
    ModalRunner::withNextModal([&] { d.Open(larga, 1, 2, 1, pgWordSearch); },
                               [&](QDialog& w) {
                                 confere(w.findChild<widgets::DbGrid*>("DBGrid1"), d.Word_Search);
                                 w.reject();
                               });
  }
  // The second statement is larga cut off before valor, with ativo and Dobro put in, so the widths
  // are also checked with the active filter at work and a selected column that the grid leaves
  // out.
  for (const QString& sql :
       {larga, larga.left(larga.indexOf(" valor")) + " ativo, valor \"Valor\", "
                                                     "codigo * 2 \"Dobro\" from pesq_t"}) {
    TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
    // The statement is set on each pass, because the Open before it has reset the parameters.
    d.parametrosPesquisa.Sql = sql;
    SCOPED_TRACE(sql.toStdString());
    ModalRunner::withNextModal([&] { d.Open(); },
                               [&](QDialog& w) {
                                 confere(d.cxGrid1(), d.Word_Search);
                                 w.reject();
                               });
  }
  EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

}  // namespace
