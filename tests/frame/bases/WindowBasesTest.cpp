#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "platform/data/MemDataSet.h"
#include "frame/bases/C_DetailGrid2.h"
#include "frame/bases/C_EntryGrid2.h"
#include "frame/bases/C_Form.h"
#include "frame/bases/C_Form5.h"
#include "frame/bases/C_Global_Form.h"
#include "frame/bases/C_Global_Form5.h"
#include "frame/bases/GridLocalizer.h"
#include "frame/bases/GridStyles.h"
#include "platform/widgets/Translation.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

using namespace widgets;

namespace {

enum class Base { Single, Single5 };

std::unique_ptr<TF_Global_Form> make(Base b) {
  if (b == Base::Single) return std::make_unique<TF_Single_Form>();
  return std::make_unique<TF_Single_Form5>();
}

// A small window on a base: an edit, a memo, a grid of three columns and a last
// edit, in this tab order.
struct Sample {
  std::unique_ptr<TF_Global_Form> w;
  data::MemDataSet m;
  DataSource ds{&m};
  DbEdit* edit;
  QPlainTextEdit* memo;
  DbGrid* grid;
  QLineEdit* last;

  explicit Sample(Base b) : w(make(b)) {
    m.setFieldDefs({{"A", data::FieldType::String},
                    {"B", data::FieldType::String},
                    {"C", data::FieldType::String}});
    m.open();
    m.appendRow({"a1", "b1", "c1"});
    m.appendRow({"a2", "b2", "c2"});
    auto* l = new QVBoxLayout(w->clientArea());
    edit = new DbEdit(w->clientArea());
    edit->setObjectName("DBEdit1");
    edit->bind(&ds, "A");
    memo = new QPlainTextEdit(w->clientArea());
    grid = new DbGrid(w->clientArea());
    grid->setDataSource(&ds);
    last = new QLineEdit(w->clientArea());
    for (QWidget* c : std::initializer_list<QWidget*>{edit, memo, grid, last}) l->addWidget(c);
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
  }
};

}  // namespace

// Enter, per base and focused control: where the focus (or the grid's column) goes.
TEST(WindowBases, EnterMovesPerBaseAndFocusedControl) {
  struct Case {
    Base base;
    const char* focused;   // edit, memo, grid-first, grid-last
    const char* expected;  // focus after Enter, or "col N" in the grid, or "line break"
  } cases[] = {
      {Base::Single, "edit", "memo"},        {Base::Single5, "edit", "memo"},
      {Base::Single, "memo", "grid"},        {Base::Single5, "memo", "line break"},
      {Base::Single, "grid-first", "col 1"}, {Base::Single5, "grid-first", "col 1"},
      {Base::Single, "grid-last", "col 0"},  {Base::Single5, "grid-last", "col 0"},
  };
  for (const auto& c : cases) {
    Sample s(c.base);
    const std::string what =
        std::string(c.focused) + (c.base == Base::Single ? " single" : " single5");
    QWidget* target = s.edit;
    if (QString(c.focused) == "memo") target = s.memo;
    if (QString(c.focused).startsWith("grid")) {
      target = s.grid;
      s.grid->setCurrentIndex(s.grid->model()->index(1, QString(c.focused) == "grid-last" ? 2 : 0));
    }
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    const QString exp = c.expected;
    if (exp.startsWith("col")) {
      EXPECT_EQ(QApplication::focusWidget(), s.grid) << what;
      EXPECT_EQ(s.grid->currentIndex().column(), exp.mid(4).toInt()) << what;
      EXPECT_EQ(s.grid->currentIndex().row(), 1) << what;
    } else if (exp == "line break") {
      EXPECT_EQ(QApplication::focusWidget(), s.memo) << what;
      EXPECT_EQ(s.memo->toPlainText(), "\n") << what;
    } else {
      QWidget* want = exp == "memo" ? static_cast<QWidget*>(s.memo) : s.grid;
      EXPECT_EQ(QApplication::focusWidget(), want) << what;
      EXPECT_EQ(s.memo->toPlainText(), "") << what;
    }
  }
}

// The window's handlers of the application's signals are cut before its controls
// go: the focus that leaves a control being freed reaches none of them.
TEST(WindowBases, NoHandlerOfTheApplicationsSignalsRunsWhileTheWindowGoes) {
  for (Base b : {Base::Single, Base::Single5}) {
    std::unique_ptr<TF_Global_Form> w = make(b);
    auto* edit = new QLineEdit(w->clientArea());
    new QVBoxLayout(w->clientArea());
    w->clientArea()->layout()->addWidget(edit);
    w->show();
    QApplication::setActiveWindow(w.get());
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    int moves = 0;
    QObject::connect(qApp, &QApplication::focusChanged, w.get(), [&moves] { ++moves; });
    edit->clearFocus();
    edit->setFocus();
    ASSERT_EQ(moves, 2);  // connected while the window lives
    w.reset();
    EXPECT_EQ(moves, 2) << (b == Base::Single ? "single" : "single5");
  }
}

// Esc clicks the exit button through the menu item Sair1; the exit button closes
// the modal window.
TEST(WindowBases, EscClicksTheExitButtonAndClosesTheWindow) {
  for (Base b : {Base::Single, Base::Single5}) {
    auto w = make(b);
    auto* sair = w->findChild<QToolButton*>("B_Sair");
    ASSERT_NE(sair, nullptr);
    int clicks = 0;
    QObject::connect(sair, &QToolButton::clicked, [&] { ++clicks; });
    auto* edit = new QLineEdit(w->clientArea());
    const int r = ModalRunner::run(*w, [&](QDialog& d) {
      QApplication::setActiveWindow(&d);
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_EQ(clicks, 1);
  }
}

// Esc closes only the windows that have a command on it: the list window and the
// plain bases stay open (closing them takes their own exit).
TEST(WindowBases, EscLeavesWindowsWithoutAnEscCommandOpen) {
  const struct {
    const char* what;
    std::function<std::unique_ptr<TF_Global_Form>()> make;
  } cases[] = {
      {"list", [] { return std::make_unique<TF_EntryGrid2>(); }},
      {"global", [] { return std::make_unique<TF_Global_Form>(); }},
      {"global5", [] { return std::make_unique<TF_Global_Form5>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = c.make();
    auto* edit = new QLineEdit(w->clientArea());
    int fechou = 0;
    QObject::connect(w.get(), &QDialog::finished, [&] { ++fechou; });
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(fechou, 0);
  }
}

// The record editor's menu follows the language; its toolbar stays Portuguese.
TEST(WindowBases, RecordEditorMenuIsTranslated) {
  TF_DetailGrid2 w;
  auto* t = w.findChild<widgets::Translation*>("siLang_F_DetailGrid2");
  ASSERT_NE(t, nullptr);
  const struct {
    int language;
    QString novo, grava, sair, adiciona, modifica, exclui;
  } cases[] = {
      {widgets::Spanish, "&Nuevo", "&Grava", "&Salir", "&Añade", "&Modifica", "&Borra"},
      {widgets::English, "&New", "&Grava", "E&xit", "&Adds", "&Modifica", "&Delete"},
      {widgets::Portuguese, "&Novo", "&Grava", "&Sair", "&Adiciona", "&Modifica", "&Exclui"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    t->setLanguage(c.language);
    EXPECT_EQ(w.Novo1->text(), c.novo);
    EXPECT_EQ(w.Grava1->text(), c.grava);
    EXPECT_EQ(w.Sair1->text(), c.sair);
    EXPECT_EQ(w.Adiciona1->text(), c.adiciona);
    EXPECT_EQ(w.Modifica1->text(), c.modifica);
    EXPECT_EQ(w.Exclui1->text(), c.exclui);
    EXPECT_EQ(w.B_Novo->text(), "&Novo");
    EXPECT_EQ(w.B_Sair->text(), "&Sair");
  }
}

// Every element of the style repository reaches the grid; the cells alternate the
// even and odd row styles and the row indicator takes its own.
TEST(WindowBases, GridStylesReachTheGridWhole) {
  const frame::GridStyles st = frame::GridStyles::standard();
  data::MemDataSet m;
  m.setFieldDefs({{"A", data::FieldType::String}});
  m.open();
  m.appendRow({"a1"});
  m.appendRow({"a2"});
  DataSource ds(&m);
  DbGrid grid;
  grid.setDataSource(&ds);
  frame::applyGridStyles(&grid);
  const GridLook& l = grid.look();
  const struct {
    const char* what;
    const frame::GridStyle& style;
    const GridLook::Element& element;
  } cases[] = {
      {"content", st.content, l.content},
      {"even rows", st.evenRows, l.evenRows},
      {"odd rows", st.oddRows, l.oddRows},
      {"header", st.header, l.header},
      {"footer", st.footer, l.footer},
      {"group", st.group, l.group},
      {"group-by box", st.groupByBox, l.groupByBox},
      {"indicator", st.indicator, l.indicator},
      {"preview", st.preview, l.preview},
      {"inactive selection", st.inactiveSelection, l.inactiveSelection},
      {"selection", st.selection, l.selection},
      {"band header", st.bandHeader, l.bandHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.element.background, c.style.background);
    EXPECT_EQ(c.element.text, c.style.text);
    ASSERT_TRUE(c.element.font.has_value());
    EXPECT_EQ(*c.element.font, c.style.font);
  }
  QAbstractItemModel* model = grid.model();
  EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), st.evenRows.background);
  EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), st.oddRows.background);
  EXPECT_EQ(model->headerData(0, Qt::Vertical, Qt::BackgroundRole).value<QColor>(),
            st.indicator.background);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
            st.header.background);
}

// The localiser's texts are the grids' texts while it is active.
TEST(WindowBases, GridLocalizerTextsReachTheGrids) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("traducaodevexpress.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "[English]\nscxGridNoDataInfoText=<No data to display>\n"
      "[Portugu\xC3\xAAs]\nscxGridNoDataInfoText=<Nenhum dado para exibir>\n");
  f.close();
  EXPECT_EQ(DbGrid::noDataText(), "");
  {
    frame::GridLocalizer loc;
    loc.loadFromFile(path, 1);
    ASSERT_TRUE(loc.active());
    EXPECT_EQ(DbGrid::noDataText(), "<Nenhum dado para exibir>");
    EXPECT_EQ(DbGrid::text("scxGridNoDataInfoText"), loc.text("scxGridNoDataInfoText"));
  }
  EXPECT_EQ(DbGrid::noDataText(), "");
}

// Component names and texts, verbatim (the plain single base's Spanish hint and
// menu text included).
TEST(WindowBases, ComponentsCarryTheirNamesAndTexts) {
  TF_Single_Form s;
  TF_Single_Form5 s5;
  TF_Global_Form g;
  TF_Global_Form5 g5;
  for (QWidget* w : std::initializer_list<QWidget*>{&s, &s5, &g, &g5}) {
    EXPECT_EQ(w->windowTitle(), "<Inserir um Título>");
    for (const char* n : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel"})
      EXPECT_NE(w->findChild<QWidget*>(n), nullptr) << n;
  }
  EXPECT_NE(g5.findChild<QWidget*>("Panel_Separator_1"), nullptr);
  EXPECT_EQ(g.findChild<QWidget*>("Panel_Separator_1"), nullptr);
  EXPECT_EQ(g.findChild<QToolButton*>("B_Sair"), nullptr);

  struct Case {
    QWidget* w;
    QString sair, hint, menu;
  } cases[] = {{&s, "&Sair", "Cerra la pantalla", "&Salir"},
               {&s5, "&Sair", "Fechar a tela", "&Sair"}};
  for (const auto& c : cases) {
    auto* b = c.w->findChild<QToolButton*>("B_Sair");
    auto* a = c.w->findChild<QAction*>("Sair1");
    ASSERT_TRUE(b && a);
    EXPECT_EQ(b->text(), c.sair);
    EXPECT_EQ(b->toolTip(), c.hint);
    EXPECT_EQ(a->text(), c.menu);
    EXPECT_EQ(a->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_NE(c.w->findChild<QMenu*>("PopupMenu3"), nullptr);
  }
  EXPECT_EQ(s5.B_Sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

  // Descendants add buttons by name, before the exit button.
  QToolButton* novo = s.addToolButton("B_Novo", "&Novo", "Cria um novo registro", s.B_Sair);
  EXPECT_EQ(s.toolButton("B_Novo"), novo);
  const auto acts = s.ToolBar1->actions();
  ASSERT_EQ(acts.size(), 2);
  EXPECT_EQ(s.ToolBar1->widgetForAction(acts[0]), novo);
  EXPECT_GE(novo->minimumWidth(), 70);
}

// A toolbar button hidden through the base leaves the bar (hiding the button's own
// widget does not: the bar shows it again through its action).
TEST(WindowBases, AHiddenToolButtonLeavesTheBar) {
  TF_DetailGrid2 w;
  w.setToolButtonVisible(w.B_Novo, false);
  w.show();
  QApplication::processEvents();
  EXPECT_FALSE(w.B_Novo->isVisible());
  EXPECT_TRUE(w.B_Grava->isVisible());
  w.setToolButtonVisible(w.B_Novo, true);
  QApplication::processEvents();
  EXPECT_TRUE(w.B_Novo->isVisible());
}
