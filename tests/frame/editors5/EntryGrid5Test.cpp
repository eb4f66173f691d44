/*
 * Runs a list window built on TF_EntryGrid5 against a database and checks what its user would see.
 * The fixture makes a small table before each test, and a sample window supplies the statements
 * and the grid. A test shows the window, then drives its dataset, title clicks, filter dialog or
 * print button, and compares button states, SQL text, rows and captions. Rights are read for the
 * window by form name, so they are stored before it is constructed. Modal dialogs, message boxes
 * and the print preview are caught by scoped hooks, so no test waits for a person.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <memory>
#include <QToolButton>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "frame/bases/C_EntryGrid5.h"
#include "frame/dialogs/C_FiltroGlobal2.h"
#include "frame/routines/LangDispatcher.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "platform/reports/PageModel.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

// A sample list window on the base: its statements and a grid; the base does the
// rest.
class TF_CartasTeste5 : public TF_EntryGrid5 {
  Q_OBJECT
 public:
  // The statement is a parameter so that a test can open the same window on all rows, on one row
  // or on none.
  explicit TF_CartasTeste5(const QString& sql = QStringLiteral("SELECT id, nome FROM el5_item"),
                           QWidget* parent = nullptr)
      : TF_EntryGrid5(parent) {
    setWindowTitle(QString::fromUtf8("Cartas de Correção"));
    MainTable->setSql(sql);
    UPD_MainTable->modifySql = {"UPDATE el5_item SET nome = :NOME WHERE id = :OLD_ID"};
    UPD_MainTable->insertSql = {"INSERT INTO el5_item (id, nome) VALUES (:ID, :NOME)"};
    UPD_MainTable->deleteSql = {"DELETE FROM el5_item WHERE id = :OLD_ID"};
    grid = new widgets::DbGrid(clientArea());
    grid->setDataSource(DS_MainTable);
    // Title clicks are forwarded to CliqueTitulo with this window's own grid, so a test can emit
    // titleClicked and then read the changed statement.
    connect(grid, &widgets::DbGrid::titleClicked, this,
            [this](const QString& f) { CliqueTitulo(grid, f); });
    // Grid is inherited and grid is declared here; both point to the same widget, so the base and
    // the tests act on one grid.
    Grid = grid;
  }
  widgets::DbGrid* grid;
};

class EntryGrid5Test : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // A skip in the base set-up only returns from that function. Without this check the statements
    // below would run although the base had given up.
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec("CREATE TABLE el5_item (id integer PRIMARY KEY, nome text NOT NULL)"));
    // The names do not follow the ids. Ascending by nome starts at id 2 and ascending by id at 1,
    // so the first row tells the two apart. Descending by either column starts at id 3, and there
    // only the statement text shows which one was ordered.
    ASSERT_TRUE(db->exec("INSERT INTO el5_item VALUES (1, 'b'), (2, 'a'), (3, 'c')"));
  }
  // Stores the rights of the session user for the sample window, whose form name is its class name
  // in upper case. The values are denials: 1 takes a right away and 0 leaves it. The old row is
  // deleted first, so a loop can call this once for each case.
  void rights(int noInsert, int noUpdate, int noDelete) {
    db->exec("DELETE FROM zorva.usuario_form_direito WHERE form = 'TF_CARTASTESTE5'");
    // A failed assertion here leaves only this helper. The failure is recorded, but the calling
    // test goes on with no rights row.
    ASSERT_TRUE(
        db->exec(QStringLiteral("INSERT INTO zorva.usuario_form_direito "
                                "(usuario, form, no_insert, no_update, no_delete) "
                                "VALUES (upper(session_user::text), 'TF_CARTASTESTE5', %1, %2, %3)")
                     .arg(noInsert)
                     .arg(noUpdate)
                     .arg(noDelete)));
  }
  // The setting lives in the shared data module and not in a window, so closing a window does not
  // undo it. Tests that switch it go back to 1 themselves.
  void language(int l) { DataModule_Library->siLangDispatcher_Main->setActiveLanguage(l); }
};

// One flag for each command; a flag covers both the toolbar button and the menu item of that
// command.
struct Estados {
  bool novo, altera, exclui, print;
};

// A button and its menu item must agree, so each flag is checked twice. These are EXPECT checks,
// so one run reports all the controls that differ.
void expectStates(const TF_EntryGrid5& w, const Estados& e) {
  EXPECT_EQ(w.B_Novo->isEnabled(), e.novo);
  EXPECT_EQ(w.Novo1->isEnabled(), e.novo);
  EXPECT_EQ(w.B_Altera->isEnabled(), e.altera);
  EXPECT_EQ(w.Altera1->isEnabled(), e.altera);
  EXPECT_EQ(w.B_Exclui->isEnabled(), e.exclui);
  EXPECT_EQ(w.Exclui1->isEnabled(), e.exclui);
  EXPECT_EQ(w.B_Print->isEnabled(), e.print);
  EXPECT_EQ(w.Imprime1->isEnabled(), e.print);
}

// Inserting depends on its right alone, while changing, deleting and printing also need a row.
// With the delete right denied and rows present, 0, 0, 1 turns off only the delete pair; on an
// empty list the same rights leave only insert enabled.
TEST_F(EntryGrid5Test, ButtonsFollowRightsAndRows) {
  struct Case {
    int noInsert, noUpdate, noDelete;
    bool rows;
    Estados expected;
  };
  const Case cases[] = {
      {0, 0, 0, true, {true, true, true, true}},
      {0, 0, 0, false, {true, false, false, false}},
      {1, 0, 0, true, {false, true, true, true}},
      {0, 1, 0, true, {true, true, true, true}},  // viewing stays possible
      {0, 0, 1, true, {true, true, false, true}},
      {0, 0, 1, false, {true, false, false, false}},
      {1, 1, 1, false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    // A failing case is named by its three denials and the row flag, for example 001true.
    SCOPED_TRACE(testing::Message() << c.noInsert << c.noUpdate << c.noDelete << c.rows);
    rights(c.noInsert, c.noUpdate, c.noDelete);
    // The ids start at 1, so id < 0 opens a valid but empty list.
    TF_CartasTeste5 w(c.rows ? "SELECT id, nome FROM el5_item"
                             : "SELECT id, nome FROM el5_item WHERE id < 0");
    w.show();
    EXPECT_TRUE(ListaCriada);
    EXPECT_EQ(w.NO_Delete, c.noDelete == 1);
    EXPECT_EQ(w.B_Altera->text(), "&Altera");  // whatever the update right
    expectStates(w, c.expected);
    w.close();
  }
}

// Checks that the states follow the dataset while the window stays open. The statement yields a
// single row, so one delete empties the list and one post fills it again; the delete pair comes
// back only when its right is there.
TEST_F(EntryGrid5Test, PostAndDeleteThatChangeEmptinessUpdateTheButtons) {
  for (int noDelete : {0, 1}) {
    SCOPED_TRACE(noDelete);
    rights(0, 0, noDelete);
    TF_CartasTeste5 w("SELECT id, nome FROM el5_item WHERE id = 1");
    w.show();
    expectStates(w, {true, true, noDelete == 0, true});
    w.MainTable->deleteRecord();
    expectStates(w, {true, false, false, false});
    w.MainTable->append();
    // Id 9 does not match the statement's id = 1, yet the buttons come back: what counts is the
    // rows the dataset holds, not what a new query would return.
    w.MainTable->fieldByName("id").setValue(9);
    w.MainTable->fieldByName("nome").setValue("z");
    w.MainTable->post();
    expectStates(w, {true, true, noDelete == 0, true});
    // Drops the pending delete and insert, so the second pass finds row 1 in the table again.
    w.MainTable->cancelUpdates();
    w.close();
  }
}

// The list has rows, so showing the window would normally enable printing. A print button that was
// hidden and disabled beforehand must stay disabled, and its menu item goes with it, while the
// visible commands are set as usual.
TEST_F(EntryGrid5Test, HiddenButtonKeepsItsState) {
  TF_CartasTeste5 w;
  // A toolbar button is hidden through its action.
  for (QAction* a : w.ToolBar1->actions())
    if (w.ToolBar1->widgetForAction(a) == w.B_Print) a->setVisible(false);
  w.B_Print->setEnabled(false);
  w.show();
  EXPECT_FALSE(w.B_Print->isEnabled());
  EXPECT_FALSE(w.Imprime1->isEnabled());
  EXPECT_TRUE(w.B_Altera->isEnabled());
  // isVisibleTo asks whether the button would appear along with the window, so the answer does not
  // depend on what covers the window on screen.
  EXPECT_FALSE(w.B_Pesquisa_Principal->isVisibleTo(&w));
}

// The first case lacks the WHERE marker and must gain it ahead of the ORDER BY marker. The second
// already has it, with a condition below, and must keep both while only the ordering is added.
TEST_F(EntryGrid5Test, TitleClicksAddTheWhereMarkerOnlyWhenAbsent) {
  struct Case {
    QString sql;
    QStringList expected;
  };
  const Case cases[] = {
      {"SELECT id, nome FROM el5_item",
       {"SELECT id, nome FROM el5_item", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
        "ORDER BY \"nome\""}},
      {"SELECT id, nome FROM el5_item\n/* Clausula WHERE */\nWHERE id > 1",
       {"SELECT id, nome FROM el5_item", "/* Clausula WHERE */", "WHERE id > 1",
        "/* Clausula ORDER BY */", "ORDER BY \"nome\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    TF_CartasTeste5 w(c.sql);
    w.show();
    emit w.grid->titleClicked("nome");
    // A repeated click must leave the same statement: no second marker, no second clause and no
    // change of direction.
    emit w.grid->titleClicked("nome");
    EXPECT_EQ(w.MainTable->sql(), c.expected);
    w.MainTable->first();
    // Id 2 carries the name a and also passes id > 1, so both cases start at the same row.
    EXPECT_EQ(w.MainTable->fieldByName("nome").asString(), "a");
  }
}

// Unlike CliqueTitulo, this handler writes a direction and flips it while the same column stays
// focused. A newly focused column starts at ASC. In the last step nome is ASC again although ASC
// was also its latest order, so the alternation is not remembered for each column.
TEST_F(EntryGrid5Test, ViewTitleClicksAlternateOnTheFocusedColumn) {
  TF_CartasTeste5 w;
  w.show();
  auto focus = [&](const char* field) {
    // The field name is turned into its grid section, and row 0 is used because the table has rows
    // in this test.
    w.grid->setCurrentIndex(w.grid->gridModel()->index(0, w.grid->gridModel()->sectionOf(field)));
  };
  struct Step {
    const char* focused;
    const char* order;
    const char* firstId;
  };
  const Step steps[] = {
      {"nome", "ORDER BY \"nome\" ASC", "2"}, {"nome", "ORDER BY \"nome\" DESC", "3"},
      {"nome", "ORDER BY \"nome\" ASC", "2"}, {"id", "ORDER BY \"id\" ASC", "1"},
      {"id", "ORDER BY \"id\" DESC", "3"},    {"nome", "ORDER BY \"nome\" ASC", "2"}};
  focus("nome");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.order);
    // Focus is moved only when the column changes. Between two steps on one column it has to
    // survive the reordering by itself, which the last check of the loop confirms.
    if (w.grid->currentFieldName() != s.focused) focus(s.focused);
    // The clicked column does not matter: the focused one is ordered.
    w.CliqueTituloCxGrid(w.grid, "id");
    const QString sql = w.MainTable->sqlText();
    EXPECT_TRUE(sql.endsWith(s.order)) << sql.toStdString();
    // All six steps work on one window, so a handler that added to the text instead of replacing
    // its clause would push these counts above 1.
    EXPECT_EQ(sql.count("/* Clausula ORDER BY */"), 1);
    EXPECT_EQ(sql.count("/* Clausula WHERE */"), 1);
    w.MainTable->first();
    EXPECT_EQ(w.MainTable->fieldByName("id").asString(), s.firstId);
    EXPECT_EQ(w.grid->currentFieldName(), s.focused);
  }
}

// Adds one criterion row to the dialog's dataset, joined by E. The fields are filled between
// append and post, and only the first value is given.
void criterio(data::DataSet& q, const QString& campo, const QString& op, const QString& valor) {
  q.append();
  q.fieldByName("CONECTOR").setAsString("E");
  q.fieldByName("CAMPO").setAsString(campo);
  q.fieldByName("OPERADOR").setAsString(op);
  q.fieldByName("VALOR1").setAsString(valor);
  q.post();
}

// Follows the criterion rows through an accepted filter, an accepted change, a cancelled dialog
// and a close of the window, all on the same window object.
TEST_F(EntryGrid5Test, CriterionRowsSurviveAFilterReopenButNotAClose) {
  TF_CartasTeste5 w;
  w.show();
  // B_FiltroClick blocks while its dialog is open, so the script runs from inside the modal loop.
  // It must leave through B_OKClick or B_CancelaClick. The window's F_FiltroGlobal2 points to the
  // dialog only meanwhile and must be null afterwards.
  auto filtro = [&](const std::function<void(TF_FiltroGlobal2&)>& script) {
    const bool shown =
        widgets::ModalRunner::withNextModal([&] { w.B_FiltroClick(); },
                                            [&](QDialog& d) {
                                              // A failed assertion returns from this lambda, so
                                              // the cast below is reached only with the expected
                                              // dialog.
                                              ASSERT_EQ(&d, w.F_FiltroGlobal2);
                                              script(static_cast<TF_FiltroGlobal2&>(d));
                                            });
    EXPECT_TRUE(shown);
    EXPECT_EQ(w.F_FiltroGlobal2, nullptr);
  };
  filtro([](TF_FiltroGlobal2& f) {
    EXPECT_TRUE(f.Q_Criterio->isEmpty());
    // The condition id > 1 leaves ids 2 and 3, hence the two records expected after the dialog.
    criterio(*f.Q_Criterio, "id", "MAIOR", "1");
    f.B_OKClick();
  });
  EXPECT_EQ(w.MainTable->recordCount(), 2);
  EXPECT_EQ(w.Q_Criterio_Filtro2->recordCount(), 1);

  // The dialog opens on the last accepted rows; an accepted empty result
  // disables what needs a row.
  filtro([](TF_FiltroGlobal2& f) {
    ASSERT_EQ(f.Q_Criterio->recordCount(), 1);
    f.Q_Criterio->first();
    EXPECT_EQ(f.Q_Criterio->fieldByName("CAMPO").asString(), "id");
    EXPECT_EQ(f.Q_Criterio->fieldByName("VALOR1").asString(), "1");
    f.Q_Criterio->edit();
    // No id exceeds 99, so accepting this gives an empty list.
    f.Q_Criterio->fieldByName("VALOR1").setAsString("99");
    f.Q_Criterio->post();
    f.B_OKClick();
  });
  EXPECT_EQ(w.MainTable->recordCount(), 0);
  expectStates(w, {true, false, false, false});

  // A cancelled dialog keeps the rows of the last accepted filter.
  filtro([](TF_FiltroGlobal2& f) {
    f.Q_Criterio->first();
    // The row is deleted in the dialog's dataset only. Cancelling must not carry that over to
    // Q_Criterio_Filtro2, which still holds the row with 99.
    f.Q_Criterio->deleteRecord();
    f.B_CancelaClick();
  });
  ASSERT_EQ(w.Q_Criterio_Filtro2->recordCount(), 1);
  w.Q_Criterio_Filtro2->first();
  EXPECT_EQ(w.Q_Criterio_Filtro2->fieldByName("VALOR1").asString(), "99");

  // Closing forgets the kept rows even though the window object lives on, so the next dialog
  // starts empty.
  w.close();
  w.show();
  filtro([](TF_FiltroGlobal2& f) {
    EXPECT_TRUE(f.Q_Criterio->isEmpty());
    f.B_CancelaClick();
  });
}

// The listing title is a text of the active language joined to the window title. The button and
// menu item of one command share a caption, and the delete hint stays the same in all three
// languages.
TEST_F(EntryGrid5Test, CaptionsAndListingTitleFollowTheActiveLanguage) {
  struct Case {
    int language;
    const char* titulo;
    const char* altera;
    const char* localiza;
    const char* sair;
  };
  const Case cases[] = {
      {1, "Listagem Cartas de Correção", "&Altera", "&Localiza", "&Sair"},
      {2, "ListadoCartas de Correção", "&Edita", "En&contra", "&Salir"},
      {3, "ReportCartas de Correção", "&Edit", "&Find", "E&xit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    language(c.language);
    TF_CartasTeste5 w;  // made with the language already active
    EXPECT_EQ(w.TituloListagem(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(w.B_Altera->text(), QString::fromUtf8(c.altera));
    EXPECT_EQ(w.Altera1->text(), QString::fromUtf8(c.altera));
    EXPECT_EQ(w.B_Localiza->text(), QString::fromUtf8(c.localiza));
    EXPECT_EQ(w.Sair1->text(), QString::fromUtf8(c.sair));
    EXPECT_EQ(w.B_Exclui->toolTip(), "Exclui o registro corrente");
  }
  language(1);
}

// Language 3 expects the same box texts as language 1. When the window is gone the general texts
// return, which shows in Atenção against Advertência and Cancelar against Cancela.
TEST_F(EntryGrid5Test, MessageBoxesTakeTheWindowsTextsWhileItLives) {
  struct Case {
    int language;
    const char *confirmacao, *erro, *informacao, *advertencia, *sim, *nao, *cancela;
  };
  const Case cases[] = {
      {1, "Confirmação", "Erro", "Informação", "Advertência", "&Sim", "&Não", "Cancela"},
      {2, "Confirmação", "Error", "Informacíon", "Advertência", "&Si", "&No", "Cancela"},
      {3, "Confirmação", "Erro", "Informação", "Advertência", "&Sim", "&Não", "Cancela"},
  };
  using widgets::Dialogs;
  using widgets::MsgIcon;
  using widgets::MsgResult;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Held by pointer so that the window can be destroyed in the middle of the pass and the texts
    // read once more.
    auto w = std::make_unique<TF_CartasTeste5>();
    language(c.language);  // a switch while the window lives counts as well
    widgets::ScriptedDialogs dlg;
    Dialogs::information("x");
    ASSERT_EQ(dlg.messages().size(), 1);
    EXPECT_EQ(dlg.messages()[0].caption, QString::fromUtf8(c.informacao));
    EXPECT_EQ(Dialogs::defaultCaption(MsgIcon::Confirmation), QString::fromUtf8(c.confirmacao));
    EXPECT_EQ(Dialogs::defaultCaption(MsgIcon::Error), QString::fromUtf8(c.erro));
    EXPECT_EQ(Dialogs::defaultCaption(MsgIcon::Warning), QString::fromUtf8(c.advertencia));
    EXPECT_EQ(Dialogs::buttonCaption(MsgResult::Yes), QString::fromUtf8(c.sim));
    EXPECT_EQ(Dialogs::buttonCaption(MsgResult::No), QString::fromUtf8(c.nao));
    EXPECT_EQ(Dialogs::buttonCaption(MsgResult::Cancel), QString::fromUtf8(c.cancela));
    w.reset();
    EXPECT_EQ(Dialogs::defaultCaption(MsgIcon::Warning), QString::fromUtf8("Atenção"));
    EXPECT_EQ(Dialogs::buttonCaption(MsgResult::Cancel), "Cancelar");
    language(1);
  }
}

}  // namespace

#include "EntryGrid5Test.moc"

// The print command lists the grid under the translated title, on the translated
// report base (its product line has a leading blank).
TEST_F(EntryGrid5Test, PrintListsTheGridUnderTheTranslatedTitle) {
  // The language is set before the window is constructed and stays active until the report has
  // been made.
  language(2);
  TF_CartasTeste5 w;
  w.show();
  std::vector<reports::Document> shown;
  {
    // The hook receives each previewed document, and push_back keeps a copy that can be read once
    // the hook has ended with its block.
    frame::ScopedPreview hook([&](const reports::Document& d) { shown.push_back(d); });
    w.B_Print->click();
  }
  // Set back before the first assertion, because a failed ASSERT would leave the test at once with
  // language 2 still active.
  language(1);
  ASSERT_EQ(shown.size(), 1u);
  const reports::Page& page = shown[0].pages.at(0);
  EXPECT_TRUE(page.findText(QString::fromUtf8("ListadoCartas de Correção")));
  EXPECT_TRUE(page.findText(" ZORVA - Sistemas Corporativos"));
  for (const char* nome : {"a", "b", "c"}) EXPECT_TRUE(page.findText(nome)) << nome;
}
