/*
 * Exercises the list-window base TF_EntryGrid2 through a minimal descendant over a three-row
 * table. Showing a window opens its query and keeps the statement that later filters are built on,
 * so the tests show it before they sort, filter or print. They then drive it by direct calls or
 * button clicks. Results are read from the window (captions, query text, current row) and, through
 * db, from the table, which tells a cached change from a written one.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <memory>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/bases/C_EntryGrid2.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "platform/reports/PageModel.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

namespace {

// A small list window on the base.
class TF_ListaTeste : public TF_EntryGrid2 {
  Q_OBJECT
 public:
  explicit TF_ListaTeste(data::Session& s, QWidget* parent = nullptr) : TF_EntryGrid2(parent) {
    query = new data::Query(s, this);
    query->setSql("SELECT id, nome FROM el_item ORDER BY id");
    // No insert or delete statement is set; the tests make such changes through db instead.
    upd.modifySql = {"UPDATE el_item SET nome = :NOME WHERE id = :OLD_ID"};
    query->setUpdateObject(&upd);
    query->setCachedUpdates(true);
    source = new widgets::DataSource(query, this);
    grid = new widgets::DbGrid(clientArea());
    grid->setDataSource(source);
    // The base works through these two pointers, so they must name this window's query and grid
    // before it is shown.
    MainTable = query;
    Grid = grid;
  }
  // The query is handed this object's address, so it has to be a member, not a local of the
  // constructor.
  data::UpdateSql upd;
  data::Query* query;
  widgets::DataSource* source;
  widgets::DbGrid* grid;
};

class EntryGrid2Test : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // A skip in the fixture's SetUp only returns from that function; without this check the
    // statements below would still run.
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec("CREATE TABLE el_item (id integer PRIMARY KEY, nome text NOT NULL)"));
    // Names run against the ids, so the first row tells how the rows were sorted: 2 for nome
    // ascending, 3 for nome descending, 1 for id ascending.
    ASSERT_TRUE(db->exec("INSERT INTO el_item VALUES (1, 'b'), (2, 'a'), (3, 'c')"));
  }
};

TEST_F(EntryGrid2Test, RightsAtShowSetCaptionsAndStates) {
  struct Case {
    int noInsert, noUpdate, noDelete;
    bool novo;
    const char* altera;
    bool exclui;
  };
  // A denied insert or delete disables its button and menu action. A denied update leaves B_Altera
  // enabled and only changes its caption to "&Visualiza".
  const Case cases[] = {{0, 0, 0, true, "&Altera", true},
                        {1, 0, 0, false, "&Altera", true},
                        {0, 1, 0, true, "&Visualiza", true},
                        {0, 0, 1, true, "&Altera", false},
                        {1, 1, 1, false, "&Visualiza", false}};
  for (const Case& c : cases) {
    // The form key is the class name in upper case. Removing the previous case's row first leaves
    // exactly one rights row for the window.
    db->exec("DELETE FROM zorva.usuario_form_direito WHERE form = 'TF_LISTATESTE'");
    ASSERT_TRUE(
        db->exec(QStringLiteral("INSERT INTO zorva.usuario_form_direito "
                                "(usuario, form, no_insert, no_update, no_delete) "
                                "VALUES (upper(session_user::text), 'TF_LISTATESTE', %1, %2, %3)")
                     .arg(c.noInsert)
                     .arg(c.noUpdate)
                     .arg(c.noDelete)));
    TF_ListaTeste w(session());
    w.show();
    EXPECT_TRUE(ListaCriada);
    EXPECT_EQ(db->scalar("SELECT pkg_zorva.get_form()"), "TF_LISTATESTE");
    EXPECT_EQ(w.B_Novo->isEnabled(), c.novo);
    EXPECT_EQ(w.Novo1->isEnabled(), c.novo);
    EXPECT_EQ(w.B_Altera->text(), c.altera);
    EXPECT_TRUE(w.B_Altera->isEnabled());
    EXPECT_EQ(w.B_Exclui->isEnabled(), c.exclui);
    EXPECT_EQ(w.Exclui1->isEnabled(), c.exclui);
    EXPECT_TRUE(w.query->active());
    EXPECT_EQ(w.SQL_INICIAL_Filtro, "SELECT id, nome FROM el_item ORDER BY id");
    w.close();
  }
}

TEST_F(EntryGrid2Test, TitleClicksAlternateAndWrapOnce) {
  TF_ListaTeste w(session());
  w.show();
  struct Step {
    const char* field;
    const char* firstId;
    const char* dir;
  };
  // The second click on nome turns ASC into DESC and the third turns it back. The click before
  // "id" was ascending, so the last step shows that another column starts at ASC again instead of
  // continuing the alternation.
  const Step steps[] = {{"nome", "2", " ASC /* ORDER ASC */"},
                        {"nome", "3", " DESC /* ORDER DESC */"},
                        {"nome", "2", " ASC /* ORDER ASC */"},
                        {"id", "1", " ASC /* ORDER ASC */"}};
  for (const Step& s : steps) {
    w.OnCliqueTitulo(w.grid, s.field);
    const QString sql = w.query->sqlText();
    // One wrapper after four clicks: a new ordering replaces the last one and does not nest around
    // it.
    EXPECT_EQ(sql.count("SELECT * FROM ("), 1) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral("ORDER BY \"%1\"%2").arg(s.field, s.dir)))
        << sql.toStdString();
    EXPECT_EQ(sql.count("/* Clausula ORDER BY */"), 1);
    w.query->first();
    EXPECT_EQ(w.query->fieldByName("id").asString(), s.firstId);
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"%1\"").arg(s.field));
  }
  // Called directly, the function adds no direction, so the text ends right after the quoted name.
  OrdenaPorColuna(w.grid, "nome");
  EXPECT_TRUE(w.query->sqlText().endsWith("ORDER BY \"nome\""));
}

TEST_F(EntryGrid2Test, AtualizaValueFieldsRereadsRowAndKeepsOtherChanges) {
  TF_ListaTeste w(session());
  w.show();
  // Leaves a posted but unapplied change on row 3, which the reread of row 1 must not touch.
  w.query->locate("id", 3);
  w.query->edit();
  w.query->fieldByName("nome").setValue("pendente");
  w.query->post();
  ASSERT_TRUE(db->exec("UPDATE el_item SET nome = 'de fora' WHERE id = 1"));
  w.query->locate("id", 1);
  w.AtualizaValueFields("id");
  EXPECT_EQ(w.query->fieldByName("nome").asString(), "de fora");
  // The value taken from the table must not count as an edit, or a later apply would write it
  // back.
  EXPECT_EQ(w.query->updateStatus(), data::UpdateStatus::Unmodified);
  ASSERT_TRUE(w.query->locate("id", 3));
  EXPECT_EQ(w.query->fieldByName("nome").asString(), "pendente");
  EXPECT_TRUE(w.query->updatesPending());
  // The table still holds "c", so the reread did not apply the pending change either.
  EXPECT_EQ(db->scalar("SELECT nome FROM el_item WHERE id = 3"), "c");
  // A key that finds no row changes nothing.
  ASSERT_TRUE(db->exec("DELETE FROM el_item WHERE id = 2"));
  // Row 2 is gone from the table but still among the rows the query has read, so it can be located
  // and keeps "a".
  w.query->locate("id", 2);
  w.AtualizaValueFields("id");
  EXPECT_EQ(w.query->fieldByName("nome").asString(), "a");
}

TEST_F(EntryGrid2Test, FilterByCodeAndCancelledDialog) {
  TF_ListaTeste w(session());
  w.show();
  w.AplicaFiltro("id > 1");
  EXPECT_EQ(w.ULTIMA_CONDICAO_EXTRA, "id > 1");
  EXPECT_EQ(w.query->recordCount(), 2);
  const QString filtered = w.query->sqlText();
  EXPECT_TRUE(filtered.startsWith("SELECT * FROM ( SELECT id, nome FROM el_item ORDER BY id"));
  // The filter is always built on the statement the window was shown with.
  w.AplicaFiltro("id > 2");
  EXPECT_EQ(w.query->recordCount(), 1);
  // The count of 1 record alone proves little, since "id > 2" inside "id > 1" also gives one row;
  // a single wrapper shows the first filter was dropped.
  EXPECT_EQ(w.query->sqlText().count("SELECT * FROM ("), 1);
  // Cancelling the dialog runs nothing again and keeps the state.
  const QString before = w.query->sqlText();
  // The second function receives the dialog opened by the first and has to end it before
  // B_FiltroClick can return.
  const bool shown = widgets::ModalRunner::withNextModal([&] { w.B_FiltroClick(); },
                                                         [](QDialog& d) { d.reject(); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(w.query->sqlText(), before);
  EXPECT_EQ(w.ULTIMA_CONDICAO_EXTRA, "id > 2");
  // The condition set by code is not reported as a criterion: "id > 2" is in force, yet this is
  // empty.
  EXPECT_EQ(w.GetCriterioFiltro(), "");
}

}  // namespace

#include "EntryGrid2Test.moc"

// The print command lists the window's grid under "Listagem " + caption, the rows
// in the grid's order; a window without a grid prints nothing.
TEST_F(EntryGrid2Test, PrintListsTheGridUnderTheWindowCaption) {
  TF_ListaTeste w(session());
  w.setWindowTitle("Itens");
  w.show();
  w.query->open();
  w.B_Print->setEnabled(true);  // descendants enable it; the base starts it disabled
  std::vector<reports::Document> shown;
  // The hook stays in place to the end of the test, so a document from either click would land in
  // shown.
  frame::ScopedPreview hook([&](const reports::Document& d) { shown.push_back(d); });
  w.B_Print->click();
  ASSERT_EQ(shown.size(), 1u);
  const reports::Page& page = shown[0].pages.at(0);
  EXPECT_TRUE(page.findText("Listagem Itens"));
  for (const char* nome : {"a", "b", "c"}) EXPECT_TRUE(page.findText(nome)) << nome;

  w.Grid = nullptr;
  w.B_Print->click();
  EXPECT_EQ(shown.size(), 1u);
}
