#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "tests/support/TestDatabase.h"
#include "tests/platform/widgets/WidgetTestSupport.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/widgets/DbGrid.h"

using namespace widgets;
using data::FieldType;

namespace {

void fill(data::MemDataSet& m, int rows) {
  m.setFieldDefs(
      {{"ID", FieldType::Integer}, {"NOME", FieldType::String}, {"VALOR", FieldType::Float}});
  m.open();
  for (int i = 1; i <= rows; ++i) m.appendRow({i, QStringLiteral("linha %1").arg(i), i * 1000.5});
}

}  // namespace

// The model stays consistent through the data set's whole life: open, edits,
// inserts, deletes, cancelled inserts, close and reopen.
TEST(DbGridModel, PassesTheModelTesterThroughEditsInsertsDeletesAndReopen) {
  data::MemDataSet m;
  fill(m, 5);
  DataSource ds(&m);
  DbGridModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setDataSource(&ds);
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(model.columnCount(), 3);

  m.setRecNo(2);
  m.edit();
  m.fieldByName("NOME").setAsString("mudou");
  m.post();
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), "mudou");
  m.append();
  m.fieldByName("ID").setAsInteger(6);
  EXPECT_EQ(model.rowCount(), 6);
  m.cancel();
  EXPECT_EQ(model.rowCount(), 5);
  m.first();
  m.deleteRecord();
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "2");
  m.close();
  EXPECT_EQ(model.rowCount(), 0);
  m.open();
  model.setColumns({{"VALOR", "Valor"}, {"NOME"}});
  EXPECT_EQ(model.columnCount(), 2);
}

// Captions, formats, alignment, hidden columns, colours per row.
TEST(DbGridModel, ColumnsGiveCaptionsFormatsAlignmentAndRowColours) {
  data::MemDataSet m;
  fill(m, 3);
  m.fieldByName("NOME").setDisplayLabel("Nome do item");
  DataSource ds(&m);
  DbGridModel model;
  model.setDataSource(&ds);
  model.setColumns({{"ID", "Código", 40, Qt::AlignCenter},
                    {"VALOR", "", 0, {}, "###,###,##0.00"},
                    {"VALOR", "Sem formato"},
                    {"NOME"},
                    {"ID", "Oculta", 0, {}, {}, false},
                    {"NAO_EXISTE", "Nada"}});
  model.setRowColours([&](int row) -> std::optional<RowColours> {
    if (m.valueAt(row, 0).toInt() == 2) return RowColours{Qt::red, Qt::white};
    return std::nullopt;
  });
  ASSERT_EQ(model.columnCount(), 5);
  struct Case {
    int col;
    QString caption, row0;
  } cases[] = {{0, "Código", "1"},
               {1, "VALOR", "1.000,50"},
               {2, "Sem formato", "1000,5"},
               {3, "Nome do item", "linha 1"},
               {4, "Nada", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(model.headerData(c.col, Qt::Horizontal).toString(), c.caption) << c.col;
    EXPECT_EQ(model.data(model.index(0, c.col)).toString(), c.row0) << c.col;
  }
  EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_TRUE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_TRUE(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
  EXPECT_EQ(model.data(model.index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(model.data(model.index(1, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_FALSE(model.data(model.index(0, 3), Qt::BackgroundRole).isValid());
  // The field's own display format is not touched by a column's format.
  EXPECT_EQ(m.fieldByName("VALOR").displayFormat(), "");
}

// A large result: building the model reads no row, showing it reads only what is
// on screen, and scrolling to the end reads only the rows that come into view.
TEST(DbGrid, ReadsOnlyTheVisibleRows) {
  data::MemDataSet m;
  fill(m, 100000);
  DataSource ds(&m);
  DbGrid grid;
  std::set<int> rows;
  int reads = 0;
  grid.gridModel()->readObserver = [&](int row, int) {
    rows.insert(row);
    ++reads;
  };
  grid.resize(400, 300);
  grid.setDataSource(&ds);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(grid.model()->rowCount(), 100000);
  widget_tests::showActive(grid);
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(*rows.rbegin(), 40);
  const size_t onScreen = rows.size();

  rows.clear();
  grid.scrollToBottom();
  QApplication::processEvents();
  grid.repaint();
  ASSERT_FALSE(rows.empty());
  EXPECT_GT(*rows.begin(), 100000 - 60);
  EXPECT_LE(rows.size(), onScreen + 2);
}

// The grid's current row and the data set's cursor follow each other; Enter's
// next-column move wraps within the row; title clicks name the field.
TEST(DbGrid, CurrentRowFollowsTheCursorBothWaysAndColumnsWrap) {
  data::MemDataSet m;
  fill(m, 50);
  DataSource ds(&m);
  DbGrid grid;
  grid.setDataSource(&ds);
  grid.setColumns({{"ID"}, {"NOME"}, {"VALOR"}});
  widget_tests::showActive(grid);

  m.setRecNo(30);
  EXPECT_EQ(grid.currentIndex().row(), 29);
  grid.setCurrentIndex(grid.model()->index(4, 1));
  EXPECT_EQ(m.recNo(), 5);
  EXPECT_EQ(grid.currentFieldName(), "NOME");

  grid.nextColumnWrap();
  EXPECT_EQ(grid.currentFieldName(), "VALOR");
  grid.nextColumnWrap();
  EXPECT_EQ(grid.currentFieldName(), "ID");
  EXPECT_EQ(grid.currentIndex().row(), 4);
  grid.horizontalHeader()->hideSection(1);
  grid.nextColumnWrap();
  EXPECT_EQ(grid.currentFieldName(), "VALOR");

  QSignalSpy titles(&grid, &DbGrid::titleClicked);
  emit grid.horizontalHeader()->sectionClicked(2);
  ASSERT_EQ(titles.count(), 1);
  EXPECT_EQ(titles[0][0].toString(), "VALOR");
}

TEST(DbGrid, MultiSelectListsBookmarksAndReadOnlyRefusesEdits) {
  data::MemDataSet m;
  fill(m, 10);
  DataSource ds(&m);
  DbGrid grid;
  grid.setDataSource(&ds);
  grid.setMultiSelect(true);
  widget_tests::showActive(grid);
  QItemSelection sel;
  sel.select(grid.model()->index(7, 0), grid.model()->index(7, 2));
  sel.select(grid.model()->index(2, 0), grid.model()->index(2, 2));
  grid.selectionModel()->select(sel, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const auto marks = grid.selectedBookmarks();
  ASSERT_EQ(marks.size(), 2);
  m.gotoBookmark(marks[0]);
  EXPECT_EQ(m.fieldByName("ID").asInteger(), 3);
  m.gotoBookmark(marks[1]);
  EXPECT_EQ(m.fieldByName("ID").asInteger(), 8);

  // Editable: a cell edit writes the field of that row, entering edit state.
  const QModelIndex cell = grid.model()->index(1, 1);
  ASSERT_TRUE(grid.model()->flags(cell) & Qt::ItemIsEditable);
  ASSERT_TRUE(grid.model()->setData(cell, "novo"));
  EXPECT_EQ(m.state(), data::DataSetState::Edit);
  EXPECT_EQ(m.recNo(), 2);
  m.post();
  EXPECT_EQ(m.fieldByName("NOME").asString(), "novo");

  grid.setReadOnly(true);
  EXPECT_FALSE(grid.model()->flags(cell) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid.model()->setData(cell, "outro"));
  ds.setReadOnly(true);
  grid.setReadOnly(false);
  EXPECT_FALSE(grid.model()->flags(cell) & Qt::ItemIsEditable);
  EXPECT_EQ(m.fieldByName("NOME").asString(), "novo");
}

// Over a real query: the tester passes through open, post, refresh and close, and
// numbers, dates and NULLs read as the grid shows them.
TEST(DbGridModel, PassesTheModelTesterOverAQuery) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(
      db.exec("create table item (id int primary key, nome text, valor numeric(12,2), data date);"
              "insert into item select g, 'item ' || g, g * 1.5, date '2024-01-01' + g"
              " from generate_series(1, 300) g; update item set nome = null where id = 2"));
  data::Session s;
  s.open(db.conninfo());
  data::Query q(s);
  q.setSql(QStringList{"select id, nome, valor, data from item order by id"});
  data::UpdateSql upd;
  upd.modifySql = {"update item set nome = :NOME where id = :OLD_ID"};
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  DataSource ds(&q);
  DbGrid grid;
  QAbstractItemModelTester tester(grid.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  grid.setDataSource(&ds);
  grid.setColumns({{"ID"}, {"NOME"}, {"VALOR", "Valor", 0, {}, "###,##0.00"}, {"DATA"}});
  q.open();
  widget_tests::showActive(grid);
  ASSERT_EQ(grid.model()->rowCount(), 300);
  auto cell = [&](int r, int c) {
    return grid.model()->data(grid.model()->index(r, c)).toString();
  };
  EXPECT_EQ(cell(0, 2), "1,50");
  EXPECT_EQ(cell(0, 3), "02/01/2024");
  EXPECT_EQ(cell(1, 1), "");
  q.setRecNo(3);
  q.edit();
  q.fieldByName("NOME").setAsString("trocado");
  q.post();
  EXPECT_EQ(cell(2, 1), "trocado");
  q.applyUpdates();
  q.commitUpdates();
  EXPECT_EQ(db.scalar("select nome from item where id = 3"), "trocado");
  q.refresh();
  EXPECT_EQ(grid.model()->rowCount(), 300);
  q.close();
  EXPECT_EQ(grid.model()->rowCount(), 0);
}

// A query read a part at a time: the grid shows the first part at once and grows as the
// rest arrives, by inserted rows (no reset), keeping its current row, its scroll
// position and the cell being edited.
TEST(DbGrid, GrowsAsTheRestOfAResultArrives) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(
      db.exec("create table item (id int primary key, nome text);"
              "insert into item select g, 'item ' || g from generate_series(1, 1000) g"));
  data::Session s;
  s.open(db.conninfo());
  data::Query q(s);
  q.setSql(QStringList{"select id, nome from item order by id"});
  q.setFetchInChunks(100);
  data::UpdateSql upd;
  upd.modifySql = {"update item set nome = :NOME where id = :OLD_ID"};
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  DataSource ds(&q);
  DbGrid grid;
  QAbstractItemModelTester tester(grid.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  grid.resize(400, 300);
  grid.setDataSource(&ds);
  grid.setColumns({{"ID"}, {"NOME"}});
  q.open();
  EXPECT_EQ(grid.model()->rowCount(), 100);
  widget_tests::showActive(grid);

  QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
  const int before = grid.model()->rowCount();
  q.setRecNo(40);
  grid.setCurrentIndex(grid.model()->index(39, 1));
  grid.scrollTo(grid.model()->index(30, 0), QAbstractItemView::PositionAtTop);
  grid.edit(grid.currentIndex());
  const int scroll = grid.verticalScrollBar()->value();
  EXPECT_GT(scroll, 0);
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor && editor->isVisible());
  editor->setText("digitando");
  for (int i = 0; i < 1000 && q.fetching(); ++i) QApplication::processEvents();
  EXPECT_FALSE(q.fetching());
  EXPECT_EQ(grid.model()->rowCount(), 1000);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserted.count(), (1000 - before) / 100);
  EXPECT_EQ(grid.currentIndex().row(), 39);
  EXPECT_EQ(q.recNo(), 40);
  EXPECT_EQ(grid.verticalScrollBar()->value(), scroll);
  EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>(), editor);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "digitando");
  EXPECT_EQ(grid.model()->data(grid.model()->index(999, 1)).toString(), "item 1000");
}

// Rows that arrive below a screen the rows already fill change only the scroll range:
// no row is painted again for them. Rows that arrive while the screen still has room are
// painted as they come, and the last row is reached by scrolling either way.
TEST(DbGrid, RowsArrivingBelowTheScreenPaintNothingAgain) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  ASSERT_TRUE(
      db.exec("create table item (id int primary key, nome text);"
              "insert into item select g, 'item ' || g from generate_series(1, 600) g"));
  data::Session s;
  s.open(db.conninfo());
  for (int chunk : {100, 4}) {
    SCOPED_TRACE(chunk);
    data::Query q(s);
    q.setSql(QStringList{"select id, nome from item order by id"});
    q.setFetchInChunks(chunk);
    DataSource ds(&q);
    DbGrid grid;
    grid.resize(400, 300);
    grid.setDataSource(&ds);
    grid.setColumns({{"ID"}, {"NOME"}});
    q.open();
    widget_tests::showActive(grid);
    const int lastOnScreen = grid.rowAt(grid.viewport()->height() - 1);
    const int before = grid.model()->rowCount();
    std::set<int> read;
    grid.gridModel()->readObserver = [&](int row, int) { read.insert(row); };
    for (int i = 0; i < 1000 && q.fetching(); ++i) QApplication::processEvents();
    ASSERT_FALSE(q.fetching());
    ASSERT_EQ(grid.model()->rowCount(), 600);
    QTest::qWait(100);  // the window's pending paints
    const int shown = grid.rowAt(grid.viewport()->height() - 1);
    if (lastOnScreen >= 0) {
      EXPECT_TRUE(read.empty()) << *read.begin();
    } else {
      ASSERT_GT(shown, before);
      for (int r = before; r <= shown; ++r) EXPECT_TRUE(read.count(r)) << r;
      EXPECT_LE(*read.rbegin(), shown);
    }
    read.clear();
    grid.scrollToBottom();
    QApplication::processEvents();
    grid.repaint();
    EXPECT_TRUE(read.count(599));
  }
}

// A grid that selects whole rows keeps the cursor's row selected from end to end,
// also when the cursor moves from the data set's side.
TEST(DbGrid, RowSelectionFollowsTheCursorAcrossEveryColumn) {
  data::MemDataSet m;
  fill(m, 10);
  DataSource ds(&m);
  DbGrid grid;
  grid.setDataSource(&ds);
  grid.setColumns({{"ID"}, {"NOME"}, {"VALOR"}});
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  widget_tests::showActive(grid);
  for (int rec : {4, 7}) {
    m.setRecNo(rec);
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    std::set<int> columns, rows;
    for (const QModelIndex& i : selected) {
      columns.insert(i.column());
      rows.insert(i.row());
    }
    EXPECT_EQ(columns, (std::set<int>{0, 1, 2})) << rec;
    EXPECT_EQ(rows, (std::set<int>{rec - 1})) << rec;
  }
}

// A column given too narrow for its title is widened to show the whole title, in the
// stretched columns as well; one wide enough keeps its own width.
TEST(DbGrid, ColumnsShowTheirWholeTitle) {
  data::MemDataSet m;
  fill(m, 3);
  DataSource ds(&m);
  DbGrid grid;
  grid.setDataSource(&ds);
  const QString longo = QStringLiteral("% Desconto do fornecedor");
  grid.setColumns({{"ID", longo, 30}, {"NOME", QStringLiteral("Nome"), 200}, {"VALOR", longo, 20}});
  grid.setStretchColumns({QStringLiteral("VALOR")});
  grid.resize(900, 200);
  widget_tests::showActive(grid);
  m.close();
  m.open();  // the widths are applied when the rows come
  const int titulo = grid.horizontalHeader()->fontMetrics().horizontalAdvance(longo);
  EXPECT_GT(grid.columnWidth(0), titulo);
  EXPECT_EQ(grid.columnWidth(1), 200);
  EXPECT_GT(grid.columnWidth(2), titulo);
}
