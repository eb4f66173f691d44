#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>

#include "tests/platform/widgets/WidgetTestSupport.h"
#include "platform/data/MemDataSet.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/FieldColours.h"

using namespace widgets;
using data::DataSetState;
using data::FieldType;
using widget_tests::ExceptionTrap;

namespace {

// A window with the controls of one record, over a local data set of two rows.
struct Form {
  data::MemDataSet m;
  DataSource ds{&m};
  QWidget w;
  DbEdit* nome = new DbEdit(&w);
  DbEdit* valor = new DbEdit(&w);
  DbDateEdit* data = new DbDateEdit(&w);
  DbCheckBox* ativo = new DbCheckBox(&w);
  DbComboBox* tipo = new DbComboBox(&w);
  DbRadioGroup* origem = new DbRadioGroup(&w);
  DbMemo* obs = new DbMemo(&w);
  DbText* rotulo = new DbText(&w);
  DbEdit* other = new DbEdit(&w);

  Form() {
    m.setFieldDefs({{"NOME", FieldType::String, 20},
                    {"VALOR", FieldType::Float},
                    {"DATA", FieldType::Date},
                    {"ATIVO", FieldType::String},
                    {"TIPO", FieldType::Float},
                    {"ORIGEM", FieldType::String},
                    {"OBS", FieldType::Memo}});
    m.open();
    m.appendRow({"Alfa", 1234.5, QDate(2024, 2, 29), "S", 2.0, "F", "linha"});
    m.appendRow({"Beta", 10.0, QVariant(), "N", 1.0, "E", QVariant()});
    m.first();
    m.fieldByName("VALOR").setDisplayFormat("###,###,##0.00");
    auto* l = new QVBoxLayout(&w);
    for (QWidget* c : std::initializer_list<QWidget*>{nome, valor, data, ativo, tipo, origem, obs,
                                                      rotulo, other})
      l->addWidget(c);
    nome->bind(&ds, "NOME");
    valor->bind(&ds, "VALOR");
    data->bind(&ds, "DATA");
    ativo->setValues("S", "N");
    ativo->bind(&ds, "ATIVO");
    tipo->setItems({"Um", "Dois"}, {1, 2});
    tipo->bind(&ds, "TIPO");
    origem->setItems({"Fornecedor", "Empresa"}, {"F", "E"});
    origem->bind(&ds, "ORIGEM");
    obs->bind(&ds, "OBS");
    rotulo->bind(&ds, "VALOR");
    other->bind(&ds, "NOME");
    other->setReadOnly(true);
    widget_tests::showActive(w);
  }
};

}  // namespace

// Every control shows the current row and follows scrolling.
TEST(DbControls, ShowTheCurrentRowAndFollowScrolling) {
  Form f;
  auto shown = [&] {
    return QStringList{f.nome->text(),        f.valor->text(),
                       f.data->text(),        f.ativo->isChecked() ? "x" : "-",
                       f.tipo->currentText(), QString::number(f.origem->itemIndex()),
                       f.obs->toPlainText(),  f.rotulo->text()};
  };
  EXPECT_EQ(shown(),
            (QStringList{"Alfa", "1.234,50", "29/02/2024", "x", "Dois", "0", "linha", "1.234,50"}));
  f.m.next();
  EXPECT_EQ(shown(), (QStringList{"Beta", "10,00", "//", "-", "Um", "1", "", "10,00"}));
  f.m.close();
  EXPECT_EQ(f.nome->text(), "");
}

// A data set that is destroyed blanks its controls without their change signals:
// a window's change handler would reach a data set that is half gone.
TEST(DbControls, ADestroyedDataSetBlanksTheControlsWithoutChangeSignals) {
  auto* m = new data::MemDataSet;
  m->setFieldDefs({{"NOME", FieldType::String, 20}, {"OBS", FieldType::Memo}});
  m->open();
  m->appendRow({"Alfa", "linha"});
  m->first();
  DataSource ds(m);
  QWidget w;
  auto* nome = new DbEdit(&w);
  auto* obs = new DbMemo(&w);
  nome->bind(&ds, "NOME");
  obs->bind(&ds, "OBS");
  ASSERT_EQ(nome->text(), "Alfa");
  ASSERT_EQ(obs->toPlainText(), "linha");
  int mudancas = 0;
  QObject::connect(nome, &QLineEdit::textChanged, &w, [&mudancas] { ++mudancas; });
  QObject::connect(obs, &QPlainTextEdit::textChanged, &w, [&mudancas] { ++mudancas; });
  delete m;
  EXPECT_EQ(ds.dataSet(), nullptr);
  EXPECT_EQ(nome->text(), "");
  EXPECT_EQ(obs->toPlainText(), "");
  EXPECT_EQ(mudancas, 0);
}

// Typing enters edit state; the value reaches the field when the focus leaves,
// and the exit handler then sees it. Read-only controls never write but still run
// their exit handler.
TEST(DbControls, EditWritesOnExitAndExitRunsAlsoWhenReadOnly) {
  Form f;
  QStringList log;
  f.valor->onExit = [&] { log << "valor=" + f.m.fieldByName("VALOR").asString(); };
  f.other->onExit = [&] { log << "other"; };

  f.valor->setFocus();
  EXPECT_EQ(f.valor->text(), "1234,50");  // the edit text while focused
  f.valor->selectAll();
  QTest::keyClicks(f.valor, "99,9");
  EXPECT_EQ(f.m.state(), DataSetState::Edit);
  EXPECT_DOUBLE_EQ(f.m.fieldByName("VALOR").asFloat(), 1234.5);  // not yet written
  f.other->setFocus();
  EXPECT_DOUBLE_EQ(f.m.fieldByName("VALOR").asFloat(), 99.9);
  EXPECT_EQ(f.valor->text(), "99,90");

  QTest::keyClicks(f.other, "zzz");
  EXPECT_EQ(f.other->text(), "Alfa");
  f.nome->setFocus();
  EXPECT_EQ(log, (QStringList{"valor=99.9", "other"}));
  EXPECT_EQ(f.m.fieldByName("NOME").asString(), "Alfa");

  // A read-only source: typing changes nothing, the exit still runs.
  f.m.cancel();
  f.ds.setReadOnly(true);
  f.valor->setFocus();
  QTest::keyClicks(f.valor, "5");
  EXPECT_EQ(f.m.state(), DataSetState::Browse);
  f.nome->setFocus();
  EXPECT_EQ(log.size(), 3);
  EXPECT_DOUBLE_EQ(f.m.fieldByName("VALOR").asFloat(), 1234.5);
}

// A failing exit keeps the focus in the control and the error goes on to the
// application's handler; so does a value the field refuses, and a malformed one.
TEST(DbControls, FailingExitOrRefusedValueKeepsTheFocus) {
  Form f;
  ExceptionTrap trap;
  int exits = 0;
  f.nome->onExit = [&] {
    ++exits;
    if (f.m.fieldByName("NOME").asString() == "X") throw std::runtime_error("Nome inválido");
  };
  f.other->onExit = [&] { FAIL() << "the control that never got the focus ran its exit"; };
  f.m.fieldByName("VALOR").onValidate = [](data::Field&, const QVariant& v) {
    if (v.toDouble() < 0) throw std::runtime_error("Valor negativo");
  };

  f.nome->setFocus();
  f.nome->selectAll();
  QTest::keyClicks(f.nome, "X");
  f.other->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), f.nome);
  EXPECT_EQ(trap.caught(), QStringList{"Nome inválido"});
  EXPECT_EQ(exits, 1);
  f.nome->selectAll();
  QTest::keyClicks(f.nome, "Gama");
  f.valor->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), f.valor);
  EXPECT_EQ(exits, 2);

  struct Case {
    QString typed, error;
  } cases[] = {{"-3", "Valor negativo"}, {"1,2,3x", "'1,2,3x' não é um valor numérico válido"}};
  for (const auto& c : cases) {
    trap.caught().clear();
    f.valor->selectAll();
    QTest::keyClicks(f.valor, c.typed);
    f.data->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), f.valor) << c.typed.toStdString();
    EXPECT_EQ(trap.caught(), QStringList{c.error});
    EXPECT_EQ(f.valor->text(), c.typed);  // the typed text stays for correction
  }
  EXPECT_DOUBLE_EQ(f.m.fieldByName("VALOR").asFloat(), 1234.5);
  trap.caught().clear();
  f.data->bind(&f.ds, "DATA");
  f.valor->selectAll();
  QTest::keyClicks(f.valor, "7");
  f.data->setFocus();
  EXPECT_TRUE(trap.caught().isEmpty());
  EXPECT_DOUBLE_EQ(f.m.fieldByName("VALOR").asFloat(), 7);

  // runFocusedExit (the editors' ExecutaOnExit) writes and runs the exit once.
  f.nome->setFocus();
  f.nome->selectAll();
  QTest::keyClicks(f.nome, "Delta");
  const int before = exits;
  EXPECT_TRUE(DbControl::runFocusedExit(&f.w));
  EXPECT_EQ(f.m.fieldByName("NOME").asString(), "Delta");
  EXPECT_EQ(exits, before + 1);
}

// Check box, combo and radio group write their values at once; read-only ones
// snap back.
TEST(DbControls, ChoiceControlsWriteTheirValues) {
  Form f;
  f.ativo->click();
  EXPECT_EQ(f.m.state(), DataSetState::Edit);
  EXPECT_EQ(f.m.fieldByName("ATIVO").asString(), "N");
  f.tipo->setCurrentIndex(0);
  emit f.tipo->activated(0);
  EXPECT_DOUBLE_EQ(f.m.fieldByName("TIPO").asFloat(), 1);
  f.origem->button(1)->click();
  EXPECT_EQ(f.m.fieldByName("ORIGEM").asString(), "E");
  f.m.post();

  f.ativo->setReadOnly(true);
  f.origem->setReadOnly(true);
  f.ativo->click();
  f.origem->button(0)->click();
  EXPECT_FALSE(f.ativo->isChecked());
  EXPECT_EQ(f.origem->itemIndex(), 1);
  EXPECT_EQ(f.m.state(), DataSetState::Browse);
  EXPECT_EQ(f.m.fieldByName("ATIVO").asString(), "N");

  // A field that is read-only is never written either.
  f.m.fieldByName("TIPO").setReadOnly(true);
  emit f.tipo->activated(1);
  EXPECT_DOUBLE_EQ(f.m.fieldByName("TIPO").asFloat(), 1);
}

TEST(DbControls, LookupComboListsTheOtherDataSet) {
  Form f;
  data::MemDataSet list;
  list.setFieldDefs({{"CODIGO", FieldType::Float}, {"DESCRICAO", FieldType::String}});
  list.open();
  list.appendRow({1.0, "Compra"});
  list.appendRow({2.0, "Devolução"});
  DataSource listSource(&list);
  auto* combo = new DbLookupCombo(&f.w);
  combo->setList(&listSource, "CODIGO", "DESCRICAO");
  combo->bind(&f.ds, "TIPO");
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "Devolução");
  emit combo->activated(0);
  EXPECT_DOUBLE_EQ(f.m.fieldByName("TIPO").asFloat(), 1.0);
  list.appendRow({3.0, "Remessa"});
  list.close();
  list.open();
  EXPECT_EQ(combo->count(), 0);
}

TEST(DbControls, EditTextsParseAsTyped) {
  data::MemDataSet m;
  m.setFieldDefs({{"F", FieldType::Float},
                  {"I", FieldType::Integer},
                  {"D", FieldType::Date},
                  {"S", FieldType::String}});
  m.open();
  m.append();
  struct Case {
    const char* field;
    QString text;
    QVariant value;
    bool refused = false;
  } cases[] = {
      {"F", "1.234,56", 1234.56},
      {"F", "", QVariant()},
      {"F", "-0,5", -0.5},
      {"F", "abc", {}, true},
      {"I", "12", 12LL},
      {"I", "1,5", {}, true},
      {"D", "29/02/2024", QDate(2024, 2, 29)},
      {"D", "31/02/2024", {}, true},
      {"D", "  /  /    ", QVariant()},
      {"S", " a ", " a "},
  };
  for (const auto& c : cases) {
    data::Field& fld = m.fieldByName(c.field);
    if (c.refused) {
      EXPECT_THROW(parseEditText(fld, c.text), std::invalid_argument) << c.text.toStdString();
    } else {
      const QVariant v = parseEditText(fld, c.text);
      EXPECT_TRUE(sameValue(v, c.value)) << c.field << " " << c.text.toStdString();
    }
  }
}

// A stored text through an input mask: literals between the characters, a literal
// already in the text taken as it, escapes and case switches are no positions.
TEST(DbControls, MaskedTextPlacesTheLiterals) {
  const struct {
    const char* mask;
    const char* text;
    const char* shown;
  } casos[] = {
      {"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;_",
       "52251212345678000190550010000001231123456780",
       "52-2512-12.345.678/0001-90-55-001-000000123-112345678-0"},
      {"99.999.999/9999-99;_", "12.345.678/0001-90", "12.345.678/0001-90"},
      {"000.000.000-00", "123456789", "123.456.789"},  // shorter: stops with the text
      {"\\A99;_", "12", "A12"},
      {">AA-99", "sp12", "sp-12"},
      {"", "abc", "abc"},
      {"99-99", "", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(maskedText(QString::fromLatin1(c.mask), QString::fromLatin1(c.text)),
              QString::fromLatin1(c.shown))
        << c.mask;
}

// The edit shows a field's edit mask out of focus and the plain value while typed.
TEST(DbControls, EditShowsTheFieldsMaskOutOfFocus) {
  Form f;
  f.valor->setFocus();
  QApplication::processEvents();
  f.m.fieldByName("NOME").setEditMask("99.99-99;_");
  f.nome->refresh();
  f.m.edit();
  f.m.fieldByName("NOME").setAsString("123456");
  f.m.post();
  EXPECT_EQ(f.nome->text(), "12.34-56");
  f.nome->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(f.nome->text(), "123456");
  f.valor->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(f.nome->text(), "12.34-56");
  EXPECT_EQ(f.m.fieldByName("NOME").asString(), "123456");
}

// A read-only source (a view-only window) shows its edits, memos and combos in the
// frame's read-only colours; the colours painted meanwhile come back with a writable
// source, and controls of other kinds keep theirs.
TEST(DbControls, AReadOnlySourceShowsTheReadOnlyColours) {
  Form f;
  const FieldColours& cores = FieldColours::standard();
  const QColor branco = f.nome->palette().color(QPalette::Base);
  applyFieldState(f.valor, FieldState::Highlighted);
  f.ds.setReadOnly(true);
  for (QWidget* w : std::initializer_list<QWidget*>{f.nome, f.valor, f.data, f.tipo, f.obs}) {
    EXPECT_EQ(w->palette().color(QPalette::Base), cores.background(FieldState::Locked))
        << w->metaObject()->className();
    EXPECT_TRUE(w->autoFillBackground());
  }
  EXPECT_EQ(f.tipo->palette().color(QPalette::Button), cores.background(FieldState::Locked));
  EXPECT_TRUE(f.nome->isReadOnly());
  EXPECT_NE(f.ativo->palette().color(QPalette::Base), cores.background(FieldState::Locked));
  // Painted while view-only: kept for later, the read-only look stays.
  paintField(f.nome, cores.background(FieldState::Highlighted));
  EXPECT_EQ(f.nome->palette().color(QPalette::Base), cores.background(FieldState::Locked));

  f.ds.setReadOnly(false);
  EXPECT_EQ(f.nome->palette().color(QPalette::Base), cores.background(FieldState::Highlighted));
  EXPECT_EQ(f.valor->palette().color(QPalette::Base), cores.background(FieldState::Highlighted));
  EXPECT_EQ(f.data->palette().color(QPalette::Base), branco);
  EXPECT_FALSE(f.nome->isReadOnly());
}
