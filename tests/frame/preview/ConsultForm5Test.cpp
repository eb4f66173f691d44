/*
 * Checks a query form's toolbar, its rewriting of a SELECT's ORDER BY, and the two working
 * together on real rows. The SQL rewriting is first tested as a static function on plain string
 * lists, so a failure there needs no database to reproduce. The database tests then derive a small
 * form that joins query, data source and grid, and click titles on it. Clicks build on one
 * another: each starts from the SQL that the one before left in the query.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/bases/C_Consult_Form5.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"

namespace {

const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrder = QStringLiteral("/* Clausula ORDER BY */");

// The visible toolbar buttons, left to right.
QStringList visibleButtons(TF_Consult_Form5& w) {
  QStringList out;
  for (QAction* a : w.ToolBar1->actions())
    if (auto* b = qobject_cast<QToolButton*>(w.ToolBar1->widgetForAction(a)); b && a->isVisible())
      out << b->objectName();
  return out;
}

}  // namespace

TEST(ConsultForm5, ToolbarButtons) {
  TF_Consult_Form5 w;
  struct Case {
    QToolButton* button;
    const char* name;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {w.B_Sair, "B_Sair", "&Sair", "Fechar a janela"},
      {w.B_Localiza, "B_Localiza", "&Localizar", "Localiza um registro"},
      {w.b_detalhe, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado"},
      {w.b_imprime, "b_imprime", "&Imprime", "Imprimir os dados da consulta"},
      {w.b_grafico, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.button, nullptr);
    EXPECT_EQ(w.toolButton(c.name), c.button);
    EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.hint));
  }
  w.show();
  // b_grafico is missing here although it exists with caption and hint: it is hidden by default.
  // The order is that of the toolbar, not that of the table above, so B_Sair comes last.
  EXPECT_EQ(visibleButtons(w), (QStringList{"B_Localiza", "b_detalhe", "b_imprime", "B_Sair"}));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  // Two calls must give the same dialog, so that what is set on it lasts from one use to the next.
  EXPECT_EQ(w.PrintDialog1(), w.PrintDialog1());
  EXPECT_EQ(w.PrintDialog1()->objectName(), "PrintDialog1");
}

TEST(ConsultForm5, LocalizaFinishesThePendingEdit) {
  TF_Consult_Form5 w;
  auto* l = new QVBoxLayout(w.clientArea());
  auto* edit = new QLineEdit(w.clientArea());
  l->addWidget(edit);
  int finished = 0;
  QObject::connect(edit, &QLineEdit::editingFinished, [&] { ++finished; });
  w.show();
  w.activateWindow();
  // Focus only works in an active window; without this wait the edit might have no focus to lose
  // and the count would stay 0.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  edit->setFocus();
  QTest::keyClicks(edit, "abc");
  // click() from code does not move the focus the way a mouse press can, so the focus loss that
  // ends the edit must come from the button's handler.
  w.B_Localiza->click();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(edit->hasFocus());
}

TEST(ConsultForm5, OrderedSqlCutsAtTheLastMarkerOrAppendsTheWhereMarker) {
  struct Case {
    const char* what;
    QStringList sql;
    QString field;
    QStringList expected;
  };
  const QString base = QStringLiteral("SELECT id, nome FROM t");
  const Case cases[] = {
      {"no marker", {base}, "id", {base, kWhere, kOrder, "ORDER BY \"id\""}},
      {"markers of a filter",
       {base, kWhere, "WHERE id > 1", kOrder, "ORDER BY \"id\""},
       "nome",
       {base, kWhere, "WHERE id > 1", kOrder, "ORDER BY \"nome\""}},
      {"the last of two markers",
       {base, kOrder, "x", kOrder, "ORDER BY a", "DESC"},
       "nome",
       {base, kOrder, "x", kOrder, "ORDER BY \"nome\""}},
      {"marker inside a line",
       {base, "  " + kOrder + " order by 2"},
       "id",
       {base, kOrder, "ORDER BY \"id\""}},
      {"marker on the first line counts as absent",
       {kOrder + " " + base},
       "id",
       {kOrder + " " + base, kWhere, kOrder, "ORDER BY \"id\""}},
      {"a quote in the name is doubled",
       {base},
       "a\"b",
       {base, kWhere, kOrder, "ORDER BY \"a\"\"b\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TF_Consult_Form5::OrderedSql(c.sql, c.field), c.expected);
  }
}

namespace {

class TF_ConsultaTeste : public TF_Consult_Form5 {
 public:
  explicit TF_ConsultaTeste(data::Session& s) {
    query = new data::Query(s, this);
    // The doubled quote in the alias makes the column's name Dez"x, which must be doubled again
    // when it goes into an ORDER BY.
    query->setSql("SELECT id, nome, id * 10 AS \"Dez\"\"x\" FROM cf_item");
    source = new widgets::DataSource(query, this);
    grid = new widgets::DbGrid(clientArea());
    grid->setDataSource(source);
    connect(grid, &widgets::DbGrid::titleClicked, this,
            [this](const QString& f) { OnCliqueTitulo(grid, f); });
    query->open();
  }
  // Returns the ids in the order the query yields them, and leaves the cursor past the last row.
  QList<int> ids() {
    QList<int> out;
    for (query->first(); !query->eof(); query->next())
      out << int(query->fieldByName("id").asInteger());
    return out;
  }
  data::Query* query;
  widgets::DataSource* source;
  widgets::DbGrid* grid;
};

class ConsultForm5Db : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // A skip inside the base SetUp only returns from that function, so without this check the
    // statements below would run without a usable database.
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec("CREATE TABLE cf_item (id integer PRIMARY KEY, nome text NOT NULL)"));
    // The names run against the ids, so ordering by nome gives 2, 3, 1 and cannot be mistaken for
    // the id order.
    ASSERT_TRUE(db->exec("INSERT INTO cf_item VALUES (1, 'c'), (2, 'a'), (3, 'b')"));
  }
};

}  // namespace

TEST_F(ConsultForm5Db, TitleClicksOrderTheGridsQuery) {
  TF_ConsultaTeste w(session());
  const QString base = w.query->sqlText();

  // The title is given in capitals but the clause gets "nome": the field is found regardless of
  // case and written in its own spelling.
  w.CliqueTitulo(w.grid, "NOME");
  EXPECT_EQ(w.query->sql(), (QStringList{base, kWhere, kOrder, "ORDER BY \"nome\""}));
  EXPECT_TRUE(w.query->active());
  EXPECT_EQ(w.ids(), (QList<int>{2, 3, 1}));

  // The second click replaces the order; the markers stay one each.
  w.CliqueTitulo(w.grid, "id");
  EXPECT_EQ(w.query->sqlText().count(kOrder), 1);
  EXPECT_EQ(w.query->sqlText().count(kWhere), 1);
  EXPECT_EQ(w.query->sql().last(), "ORDER BY \"id\"");
  EXPECT_EQ(w.ids(), (QList<int>{1, 2, 3}));

  // A column named with a quote, through the grid's title click.
  emit w.grid->titleClicked("Dez\"x");
  EXPECT_EQ(w.query->sql().last(), "ORDER BY \"Dez\"\"x\"");
  EXPECT_TRUE(w.query->active());
  // Dez"x is id * 10, that is 10, 20, 30, so its order equals that of the ids.
  EXPECT_EQ(w.ids(), (QList<int>{1, 2, 3}));

  // A name that is no column of the query never reaches the statement.
  const QStringList before = w.query->sql();
  w.CliqueTitulo(w.grid, "nome\"; DROP TABLE cf_item; --");
  EXPECT_EQ(w.query->sql(), before);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM cf_item"), "3");
}
