// The shared interface routines: control switching, focusing across tabs, the
// workstation name and the grid's spreadsheet export.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/NumEdit.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "frame/U_RotinasInterface.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"

namespace {

// Asks for the Active group by name, so a disabled control gives the colour it was set to and not
// the one of its disabled look.
QColor base(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Base); }
// The control's own switch (an unbound data-aware control never writes anyway).
bool readOnly(QWidget* w) {
  // Data-aware controls are asked first, through their own base. For the others the Qt property is
  // read, and a widget without such a property counts as not read-only.
  if (auto* dc = dynamic_cast<widgets::DbControl*>(w)) return dc->readOnly();
  return w->property("readOnly").toBool();
}
const widgets::FieldColours& colours() { return widgets::FieldColours::standard(); }

// Turns each control off and on again, through two different routines, and checks that the second
// undoes the first. Only the exact classes are switched: TNumEdit keeps its state both times
// although it derives from an edit.
TEST(HabilitaEdicaoControle, ExactClassesOnlyAndTabStops) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    bool touched;
    // Focus policy expected while read-only. Single-line edits leave the tab order but can still
    // be clicked, to copy their text for instance; the memos keep their tab stop.
    Qt::FocusPolicy readOnlyFocus;
  };
  const std::vector<Case> cases = {
      {"QLineEdit", [](QWidget* p) { return new QLineEdit(p); }, true, Qt::ClickFocus},
      {"DbEdit", [](QWidget* p) { return new widgets::DbEdit(p); }, true, Qt::ClickFocus},
      {"QPlainTextEdit", [](QWidget* p) { return new QPlainTextEdit(p); }, true, Qt::StrongFocus},
      {"DbMemo", [](QWidget* p) { return new widgets::DbMemo(p); }, true, Qt::StrongFocus},
      {"QDateEdit", [](QWidget* p) { return new QDateEdit(p); }, true, Qt::ClickFocus},
      {"TNumEdit (a subclass)", [](QWidget* p) { return new TNumEdit(p); }, false, Qt::StrongFocus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget form;
    QWidget* w = c.make(&form);
    // Focus policy and enabled state are set by hand so that the start is known. Starting disabled
    // shows two things: read-only does not enable the control, and the later call for editing
    // does.
    w->setFocusPolicy(Qt::StrongFocus);
    w->setEnabled(false);
    HabilitaEdicaoControle(w, false);
    EXPECT_EQ(readOnly(w), c.touched);
    EXPECT_FALSE(w->isEnabled());  // read-only keeps the enabled state
    EXPECT_EQ(w->focusPolicy(), c.readOnlyFocus);
    if (c.touched) {
      EXPECT_EQ(base(w), colours().menu);
    }

    HabilitaEdicaoCampo(w, true);
    // An untouched control stays disabled as it started, so the expected value is the same flag as
    // for the switch.
    EXPECT_EQ(w->isEnabled(), c.touched);
    EXPECT_FALSE(readOnly(w));
    EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
    if (c.touched) {
      EXPECT_EQ(base(w), colours().window);
    }
  }
}

TEST(HabilitaEdicaoControles, PanelsWithOneControlAreNotWalked) {
  QWidget form;
  // The two panels differ in how many edits they hold, and that decides whether the first walk
  // enters them. The other controls sit directly on the form, one for each kind that is treated
  // differently.
  auto* solo = new QWidget(&form);  // one edit: not walked
  auto* soloEdit = new QLineEdit(solo);
  auto* pair = new QWidget(&form);  // two edits: walked
  auto* a = new widgets::DbEdit(pair);
  auto* b = new QPlainTextEdit(pair);
  auto* button = new QPushButton(&form);
  auto* check = new widgets::DbCheckBox(&form);
  auto* radios = new widgets::DbRadioGroup(&form);
  radios->setItems({"A", "B"}, {1, 2});
  auto* combo = new widgets::DbComboBox(&form);
  auto* grid = new widgets::DbGrid(&form);

  // Switching off takes two forms: edits, radio groups and combos become read-only and stay
  // readable, while buttons and check boxes are disabled.
  HabilitaEdicaoControles(&form, 0);
  EXPECT_FALSE(soloEdit->isReadOnly());
  EXPECT_TRUE(a->readOnly());
  EXPECT_TRUE(b->isReadOnly());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(check->isEnabled());
  EXPECT_TRUE(radios->readOnly());
  EXPECT_TRUE(radios->isEnabled());
  EXPECT_TRUE(combo->readOnly());
  EXPECT_EQ(base(combo), colours().menu);
  EXPECT_TRUE(grid->isEnabled());  // grids are not switched by this walk

  HabilitaEdicaoControles(&form, 1);
  EXPECT_FALSE(a->readOnly());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(radios->readOnly());
  EXPECT_FALSE(combo->readOnly());

  // The other walk descends into every holder, the one-edit panel too.
  HabilitaControlesFilhos(&form, false);
  EXPECT_TRUE(soloEdit->isReadOnly());
  EXPECT_TRUE(soloEdit->isEnabled());
  EXPECT_TRUE(a->readOnly());
  // The two walks treat the same memo differently: the first made it read-only and left it
  // enabled, this one disables it and leaves it writable. Undoing one walk with the other would
  // therefore leave controls half switched.
  EXPECT_FALSE(b->isEnabled());  // other edits are disabled
  EXPECT_FALSE(b->isReadOnly());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(radios->isEnabled());
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_TRUE(combo->isEnabled());  // a plain data-aware combo is left alone
  HabilitaControlesFilhos(&form, true);
  EXPECT_FALSE(soloEdit->isReadOnly());
  EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(grid->isEnabled());
}

TEST(FocaControle, BringsForwardNestedHiddenTabs) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  // Created without a parent; the layouts and tab widgets below take ownership, so the whole tree
  // goes with the form.
  auto* outer = new QTabWidget;
  layout->addWidget(outer);
  outer->addTab(new QLineEdit, "um");
  auto* page2 = new QWidget;
  auto* l2 = new QVBoxLayout(page2);
  auto* inner = new QTabWidget;
  l2->addWidget(inner);
  outer->addTab(page2, "dois");
  inner->addTab(new QLineEdit, "a");
  auto* pageB = new QWidget;
  auto* target = new QLineEdit(pageB);
  inner->addTab(pageB, "b");
  form.show();
  ASSERT_EQ(outer->currentIndex(), 0);

  // The target sits on the second inner tab of the second outer tab, both hidden. Each level has
  // to be brought forward, since a control on a hidden page cannot be seen even with the focus.
  FocaControle(target);
  EXPECT_EQ(outer->currentIndex(), 1);
  EXPECT_EQ(inner->currentIndex(), 1);
  // Asks the form and not the application for the focus, so the test does not depend on the window
  // being the active one.
  EXPECT_EQ(form.focusWidget(), target);
}

TEST(NomeEstacao, ClientNameOrHost) {
  // The client name counts only if it has at least four characters after trimming, is not one of
  // the refused names and has no odd character such as "?" or "ÿ"; otherwise the host is used. The
  // result is in upper case. "servidor-contabil-2.empresa.local" is cut at the first dot and then
  // to 15 characters.
  struct Case {
    QString client, host, expected;
  } cases[] = {
      {"", "estacao-01", "ESTACAO-01"},
      {"abc", "estacao-01", "ESTACAO-01"},  // fewer than 4
      {"Console", "estacao-01", "ESTACAO-01"},
      {"MS Sans Serif", "estacao-01", "ESTACAO-01"},
      {"  pc?remoto ", "estacao-01", "ESTACAO-01"},
      {QString::fromUtf8("pcÿremoto"), "estacao-01", "ESTACAO-01"},
      {"notebook1", "estacao-01", "NOTEBOOK1"},
      {"  abcd  ", "h", "ABCD"},
      {"", "servidor-contabil-2.empresa.local", "SERVIDOR-CONTAB"},  // first label, 15
  };
  for (const auto& c : cases)
    EXPECT_EQ(NomeEstacao(c.client, c.host), c.expected) << c.client.toStdString();
}

// Leaves format, width and visibility at their defaults, so the export has to take them from the
// field or from its own defaults.
widgets::DbColumn column(const char* field, const char* caption) {
  widgets::DbColumn c;
  c.fieldName = field;
  c.caption = QString::fromUtf8(caption);
  return c;
}

// A grid over an in-memory data set.
struct GridFixture {
  GridFixture() {
    ds.setFieldDefs({{"codigo", data::FieldType::String},
                     {"valor", data::FieldType::Float},
                     {"emissao", data::FieldType::Date},
                     {"quantidade", data::FieldType::Integer},
                     {"ativo", data::FieldType::Boolean},
                     {"alteracao", data::FieldType::DateTime},
                     {"oculto", data::FieldType::String}});
    ds.open();
    // Field 5 is "alteracao". Its column has no format, so the export has to fall back on this
    // one, where "nn" stands for minutes.
    ds.field(5).setDisplayFormat("dd/mm/yyyy hh:nn");
    // The first row has a value for each field. The second mixes NULLs with 0 and false, so that
    // an empty cell can be told from a zero.
    ds.appendRow({"00123", 1234.5, QDate(2024, 1, 31), 7, true,
                  QDateTime(QDate(2024, 3, 15), QTime(6, 0)), "x"});
    ds.appendRow({"0456", QVariant(), QVariant(), 0, false, QVariant(), "y"});
    source = std::make_unique<widgets::DataSource>(&ds);
    grid.setDataSource(source.get());
    // Filled in by hand because it needs a format and a width. Its caption stays empty on purpose
    // of the title check: the field's label has to appear there.
    widgets::DbColumn valor;
    valor.fieldName = "valor";
    valor.format = "###,##0.00";
    valor.width = 100;
    widgets::DbColumn oculto = column("oculto", "Oculto");
    oculto.visible = false;
    grid.setColumns({column("codigo", "Código"), valor, column("emissao", "Emissão"),
                     column("quantidade", "Qtd"), column("ativo", "Ativo"),
                     column("alteracao", "Alteração"), oculto});
  }
  // Members are destroyed in reverse order: the grid goes first, then the source it points to,
  // then the data set under both.
  data::MemDataSet ds;
  std::unique_ptr<widgets::DataSource> source;
  widgets::DbGrid grid;
};

// With -p the member is written to standard output. A missing file or member gives an empty or
// partial text and no error here, so callers check the content.
QString unzip(const QString& file, const QString& member) {
  QProcess p;
  p.start("unzip", {"-p", file, member});
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A cell's markup by reference: its attributes and its body.
std::pair<QString, QString> cell(const QString& sheet, const QString& ref) {
  // The closing quote after the reference keeps A1 from matching A10, and the shortest match stops
  // at the cell's own end tag. The attributes keep their leading blank, as in ' t="b"'.
  const auto m = QRegularExpression("<c r=\"" + ref + "\"([^>]*)>(.*?)</c>").match(sheet);
  if (!m.hasMatch()) return {"absent", ""};
  return {m.captured(1), m.captured(2)};
}

// The format code of a cell's style ("" for none) and whether its font is bold.
struct CellStyle {
  QString format;
  bool bold = false;
};
// Follows the references of the format: the cell's s is an index into cellXfs, whose entry names a
// numFmtId and a fontId. The first leads to the format code, the second is an index into the
// fonts. A cell without s has the default style.
CellStyle styleOf(const QString& styles, const QString& sheet, const QString& ref) {
  const auto s = QRegularExpression("\\bs=\"(\\d+)\"").match(cell(sheet, ref).first);
  if (!s.hasMatch()) return {};
  // Cuts out the list first and counts from zero inside it, because the same item tags can also
  // occur in other lists of the styles. An index past the end gives an empty text.
  auto nth = [](const QString& xml, const char* list, const char* item, int i) {
    const QString body =
        QRegularExpression(QString("<%1[^>]*>(.*?)</%1>").arg(list)).match(xml).captured(1);
    int k = 0;
    for (const auto& m : QRegularExpression(item).globalMatch(body))
      if (k++ == i) return m.captured(0);
    return QString();
  };
  const QString xf = nth(styles, "cellXfs", "<xf [^>]*/>", s.captured(1).toInt());
  CellStyle out;
  const QString fmtId = QRegularExpression("numFmtId=\"(\\d+)\"").match(xf).captured(1);
  if (fmtId != "0")
    out.format = QRegularExpression("<numFmt numFmtId=\"" + fmtId + "\" formatCode=\"([^\"]*)\"/>")
                     .match(styles)
                     .captured(1);
  const int font = QRegularExpression("fontId=\"(\\d+)\"").match(xf).captured(1).toInt();
  out.bold = nth(styles, "fonts", "<font>.*?</font>", font).contains("<b/>");
  return out;
}

TEST(ExportaGridExcel, WritesTypedCellsAndAddsTheExtension) {
  QTemporaryDir dir;
  GridFixture g;
  widgets::ScriptedDialogs script;
  // The answer has no extension, so the file found below as grade.xlsx shows that the export added
  // it. It is queued before the call because the chooser opens inside it.
  script.answerFile(dir.filePath("grade"));
  ExportaGridExcel(&g.grid);

  ASSERT_EQ(script.fileChoosers().size(), 1);
  EXPECT_EQ(script.fileChoosers()[0].caption, "Exportar dados do grid");
  const QString file = dir.filePath("grade.xlsx");
  ASSERT_TRUE(QFile::exists(file));
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_EQ(script.messages()[0].text, QString::fromUtf8("Exportação do grid concluída."));

  QProcess test;
  // -t reads each member and checks its checksum, which shows a damaged archive before its parts
  // are compared.
  test.start("unzip", {"-t", file});
  ASSERT_TRUE(test.waitForFinished(20000));
  EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();
  EXPECT_TRUE(unzip(file, "xl/workbook.xml").contains("<sheet name=\"Sheet1\""));
  const QString sheet = unzip(file, "xl/worksheets/sheet1.xml");
  const QString styles = unzip(file, "xl/styles.xml");
  // A missing or cut-off sheet stops the test here, before the many cell checks report the same
  // cause.
  ASSERT_TRUE(sheet.endsWith("</worksheet>")) << sheet.toStdString();

  // The title row: the columns' captions (the field's label where the column has
  // none), bold; the hidden column is left out.
  const QStringList titles = {"Código", "valor", "Emissão", "Qtd", "Ativo", "Alteração"};
  for (int c = 0; c < titles.size(); ++c) {
    const QString ref = QChar('A' + c) + QString("1");
    EXPECT_EQ(cell(sheet, ref).second, "<is><t>" + titles[c] + "</t></is>") << ref.toStdString();
    EXPECT_TRUE(styleOf(styles, sheet, ref).bold) << ref.toStdString();
  }
  EXPECT_EQ(cell(sheet, "G1").first, "absent");
  // Looks for the hidden column's value both as a number and as a text, so it has not slipped into
  // some other cell either.
  EXPECT_FALSE(sheet.contains("<v>x</v>") || sheet.contains(">x<"));

  // Codes stay texts with their leading zeros.
  EXPECT_EQ(cell(sheet, "A2"),
            std::make_pair(QString(" t=\"inlineStr\""), QString("<is><t>00123</t></is>")));
  EXPECT_EQ(cell(sheet, "A3").second, "<is><t>0456</t></is>");
  EXPECT_FALSE(styleOf(styles, sheet, "A2").bold);
  // Numbers stay numbers, in the column's format.
  EXPECT_EQ(cell(sheet, "B2").second, "<v>1234.5</v>");
  EXPECT_FALSE(cell(sheet, "B2").first.contains("t="));
  EXPECT_EQ(styleOf(styles, sheet, "B2").format, "###,##0.00");
  EXPECT_EQ(cell(sheet, "B3").first, "absent");  // NULL: no cell
  EXPECT_EQ(cell(sheet, "D2").second, "<v>7</v>");
  EXPECT_EQ(cell(sheet, "D3").second, "<v>0</v>");
  EXPECT_EQ(styleOf(styles, sheet, "D2").format, "");
  // Dates as date serials in their format (the field's, minutes "nn" made "mm").
  EXPECT_EQ(cell(sheet, "C2").second, "<v>45322</v>");  // 31/01/2024
  EXPECT_EQ(styleOf(styles, sheet, "C2").format, "dd/mm/yyyy");
  // Whole days are counted so that 31/01/2024 is 45322; 15/03/2024 is 44 days later, 45366. Six in
  // the morning is a quarter of a day, hence .25.
  EXPECT_EQ(cell(sheet, "F2").second, "<v>45366.25</v>");
  EXPECT_EQ(styleOf(styles, sheet, "F2").format, "dd/mm/yyyy hh:mm");
  // Booleans as booleans.
  EXPECT_EQ(cell(sheet, "E2"), std::make_pair(QString(" t=\"b\""), QString("<v>1</v>")));
  EXPECT_EQ(cell(sheet, "E3"), std::make_pair(QString(" t=\"b\""), QString("<v>0</v>")));
  // The column's own width (100 pixels: 14 characters and a bit); the others the
  // default, a caption longer than it widening its column.
  EXPECT_TRUE(sheet.contains("<col min=\"2\" max=\"2\" width=\"15\" customWidth=\"1\"/>"))
      << sheet.left(900).toStdString();
  EXPECT_TRUE(sheet.contains("<col min=\"1\" max=\"1\" width=\"9.140625\" customWidth=\"1\"/>"));
  EXPECT_TRUE(sheet.contains("<col min=\"6\" max=\"6\" width=\"12.7109375\" customWidth=\"1\"/>"));
}

TEST(ExportaGridExcel, RefusesOtherExtensions) {
  for (const char* name : {"grade.csv", "grade.xls", "grade.ods"}) {
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    GridFixture g;
    widgets::ScriptedDialogs script;
    script.answerFile(dir.filePath(name));
    // Caught by hand and not with EXPECT_THROW, because the text of the exception is part of what
    // is checked.
    try {
      ExportaGridExcel(&g.grid);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()),
                QString::fromUtf8("Extensão de arquivo não suportada!"));
    }
    // The refusal has to come before any writing: not even an empty file may be left behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
  }
}

TEST(ExportaGridExcel, ExistingFileNeedsLeaveToReplace) {
  QTemporaryDir dir;
  // The extension in capitals is accepted as it is. With a second one added, the name would not
  // match the existing file and no question would be asked.
  const QString file = dir.filePath("grade.XLSX");
  {
    // The inner block closes the file before the export, so the text is on disk and no handle is
    // held open. "antigo" is not a workbook, which makes a replacement easy to recognise.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  GridFixture g;
  {
    widgets::ScriptedDialogs script;
    script.answerFile(file);
    script.answer(widgets::MsgResult::No);
    ExportaGridExcel(&g.grid);
    // One message means that the question was asked and no "concluída" followed the refusal.
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text,
              QString::fromUtf8("Arquivo já existe. Deseja substituí-lo?"));
    EXPECT_EQ(script.messages()[0].buttons, widgets::MsgButtons::YesNo);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "antigo");
  }
  {
    widgets::ScriptedDialogs script;
    script.answerFile(file);
    script.answer(widgets::MsgResult::Yes);
    ExportaGridExcel(&g.grid);
    EXPECT_TRUE(unzip(file, "xl/worksheets/sheet1.xml").contains("<t>00123</t>"));
  }
  {
    widgets::ScriptedDialogs script;  // cancelled
    EXPECT_TRUE(EscolheArquivoExcel().isEmpty());
    EXPECT_TRUE(script.messages().isEmpty());
  }
}

// Loads the library against a test database, as the tax situation is looked up there. The pointer
// is tested in TearDown because REQUIRE_DATABASE() comes before db is created.
class DiferimentoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    frame::Load();
    frame::DBSync(db->conn());
  }
  void TearDown() override {
    if (db) {
      frame::LibExit();
      frame::Unload();
    }
  }
  std::unique_ptr<testing_support::TestDatabase> db;
};

TEST_F(DiferimentoTest, FlagFromTheTaxSituation) {
  // A flag of -1 asks for a lookup by code; another value is used directly. That is why "000"
  // gives a disabled field with -1 and an enabled one with 1.
  struct Case {
    const char* code;
    int flag;
    bool enabled;
  } cases[] = {
      {"051", -1, true},   // deferred
      {"000", -1, false},  // not deferred
      {"ZZ", -1, false},   // no such code: not deferred
      {"", -1, false},     // nothing to look up
      {"000", 1, true},    // a given flag is not looked up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    data::MemDataSet ds;
    ds.setFieldDefs({{"base_diferimento", data::FieldType::Float}});
    ds.open();
    ds.appendRow({15.0});
    // The record is put in edit mode because the routine may write to the bound field.
    ds.edit();
    widgets::DataSource source(&ds);
    widgets::DbEdit edit;
    edit.bind(&source, "base_diferimento");
    // Starts from the opposite state, so a call that did nothing would fail in each case.
    edit.setEnabled(!c.enabled);
    HabilitaCampoDiferimento(c.code, &edit, c.flag);
    EXPECT_EQ(edit.isEnabled(), c.enabled);
    EXPECT_EQ(base(&edit), c.enabled ? colours().window : colours().menu);
    // Disabling the field also sets its value to zero, so 15.0 becomes 0.0 and no deferral base
    // stays behind a field that cannot be edited. An enabled field keeps its 15.0.
    EXPECT_EQ(ds.field(0).asFloat(), c.enabled ? 15.0 : 0.0);
  }
}

}  // namespace
