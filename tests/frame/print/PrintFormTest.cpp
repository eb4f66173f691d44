/*
 * Checks the print windows of both bases and the exports started from them. The first part covers
 * the guard against overlapping clicks, Enter in a memo, and the button texts, shortcuts and
 * languages. The second fills a supplier table, exports it as spreadsheet or PDF through the
 * window or the export dialog, and reads the files back from disk. Message boxes are scripted:
 * answers are queued before the call that asks, the messages shown are kept in order, and clear()
 * starts a new count. Spreadsheets are unpacked with the external unzip program and read with
 * regular expressions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <stdexcept>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/bases/C_Print_Form.h"
#include "frame/bases/C_Print_Form5.h"
#include "frame/dialogs/U_RelatorioExportar.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "platform/reports/Report.h"
#include "platform/system/Shell.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using widgets::MsgButtons;
using widgets::MsgIcon;
using widgets::MsgResult;
using widgets::ScriptedDialogs;

// These texts are compared whole, including the carriage return and line feed inside them. The
// overwrite question comes before a file is written; the other two follow a successful export.
const QString kOverwrite =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kDone = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");

// A print window whose print action clicks the button again while it runs, as an
// impatient user would, and can be told to fail.
template <class Base>
class Impaciente : public Base {
 public:
  // Both counters go up on entry to a handler, so a run that later throws is counted too.
  int prints = 0, views = 0;
  QObject* sender = nullptr;
  bool fail = false;
  // Tries to re-enter in two ways while the print runs. A click on the button is dropped quietly,
  // but calling the view guard directly throws SilentAbort. That it is the view guard shows that
  // one running handler blocks both buttons.
  void B_ImprimeClick(QObject* s) override {
    ++prints;
    sender = s;
    this->B_Imprime->click();  // ignored: the first one still runs
    EXPECT_THROW(this->GuardaVisualiza(s), widgets::SilentAbort);
    // Thrown last, after the re-entry checks, so a failing run goes through them as well.
    if (fail) throw std::runtime_error("falhou");
  }
  void B_VisualizaClick(QObject*) override {
    ++views;
    focusAtView = QApplication::focusWidget();
  }
  // Holds the widget that has the focus while the view handler runs, which tells whether the guard
  // moved the focus before calling it and not after.
  QWidget* focusAtView = nullptr;
};

template <class T>
class PrintGuardTest : public ::testing::Test {};
using Bases = ::testing::Types<TF_Print_Form, TF_Print_Form5>;
// Runs the guard test once for each of the two window bases, which must behave alike here.
TYPED_TEST_SUITE(PrintGuardTest, Bases);

TYPED_TEST(PrintGuardTest, SecondClickWhilePrintRunsIsIgnored) {
  Impaciente<TypeParam> w;
  w.B_Imprime->click();
  // One click gives one print although the handler clicked again. BotaoClicado, the flag behind
  // the guard, is false again once the handler has returned.
  EXPECT_EQ(w.prints, 1);
  EXPECT_EQ(w.views, 0);
  EXPECT_EQ(w.sender, w.B_Imprime);
  EXPECT_FALSE(w.BotaoClicado);
  // Once it returned, the next click runs again; the view button as well.
  w.B_Imprime->click();
  w.B_Visualiza->click();
  EXPECT_EQ(w.prints, 2);
  EXPECT_EQ(w.views, 1);
  // A failing handler leaves the guard open for the next click.
  w.fail = true;
  // The guard is called directly because an exception must not travel through a Qt signal, as it
  // would from click(). The flag has to be reset on this path too, or both buttons would stay
  // blocked.
  EXPECT_THROW(w.GuardaImprime(w.B_Imprime), std::runtime_error);
  EXPECT_FALSE(w.BotaoClicado);
  EXPECT_EQ(w.prints, 3);
  // The focused control loses the focus first (its pending edit is finished).
  auto* edit = new QLineEdit(w.clientArea());
  w.show();
  QApplication::setActiveWindow(&w);
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  w.B_Visualiza->click();
  EXPECT_EQ(w.views, 2);
  EXPECT_NE(w.focusAtView, edit);
  EXPECT_FALSE(edit->hasFocus());
  // Handlers put in place by a descendant are the ones the buttons run.
  int own = 0;
  // The assigned handler replaces the virtual method and does not run beside it: own becomes 1
  // while views stays at 2.
  w.EventoVisualizaFilho = [&](QObject*) { ++own; };
  w.B_Visualiza->click();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(w.views, 2);
}

// Enter in a memo: a line break in the translated base, the next control in the
// first one.
TEST(PrintForm, EnterInMemoByBase) {
  TF_Print_Form a;
  TF_Print_Form5 b;
  struct Case {
    TF_Global_Form* w;
    bool movesOn;
  };
  for (const Case& c : {Case{&a, true}, Case{&b, false}}) {
    auto* memo = new QPlainTextEdit(c.w->clientArea());
    // Gives Enter a next control to go to. It is created after the memo and so follows it in the
    // tab order.
    new QLineEdit(c.w->clientArea());
    // A true result means the navigator used the key to move on; false leaves Enter to the memo,
    // which breaks the line.
    EXPECT_EQ(c.w->keyNavigator()->handleEnter(memo), c.movesOn) << c.w->objectName().toStdString();
  }
}

TEST(PrintForm, ButtonsMenuAndPermission) {
  TF_Print_Form w;
  EXPECT_EQ(w.windowTitle(), "Relatorio");
  EXPECT_EQ(w.B_Visualiza->text(), "&Visualiza");
  EXPECT_EQ(w.B_Visualiza->toolTip(), "Exibe o relatório no vídeo");
  EXPECT_EQ(w.B_Imprime->toolTip(), "Imprime o relatório");
  EXPECT_EQ(w.B_Sair->toolTip(), "Fecha a tela");
  EXPECT_EQ(w.Visualiza1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  EXPECT_EQ(w.Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_EQ(w.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
  // Disabled before show() to prove that showing the window enables both buttons again. Code that
  // wants them disabled has to do it after the window is shown.
  w.B_Imprime->setEnabled(false);
  w.B_Visualiza->setEnabled(false);
  w.show();
  EXPECT_TRUE(w.B_Imprime->isEnabled());
  EXPECT_TRUE(w.B_Visualiza->isEnabled());
}

TEST(PrintForm5, TextsInThreeLanguages) {
  TF_Print_Form5 w;
  // A child widget counts as visible only when its window is shown, so the window must be open for
  // the hidden and visible checks to mean something.
  w.show();
  EXPECT_FALSE(w.B_Exportar->isVisible());
  EXPECT_FALSE(w.B_Envia->isVisible());
  EXPECT_TRUE(w.B_Imprime->isVisible());
  struct Case {
    int language;
    const char *caption, *view, *viewHint, *print, *printHint, *send, *sendHint, *exit, *exitHint;
  };
  const Case cases[] = {
      {widgets::Portuguese, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "&Imprime",
       "Imprimir o relatório", "&Envia", "Enviar E-mail", "&Sair", "Fechar a janela"},
      {widgets::Spanish, "Reporte", "&Ver", "Vea el informe en video", "&Imprime",
       "Imprimir el informe", "&Envia", "Enviar correo", "&Salir", "Cierre la ventana"},
      {widgets::English, "Report", "&View", "View the report on video", "&Print",
       "Print the report", "&Send", "Send E-mail", "E&xit", "Close the window"},
  };
  // One window is switched through the languages in turn, so a text that failed to change would
  // still show the previous language. The send button is hidden, yet its texts are translated too.
  for (const Case& c : cases) {
    w.siLang_F_Print_Form5->setLanguage(c.language);
    EXPECT_EQ(w.windowTitle(), c.caption);
    EXPECT_EQ(w.B_Visualiza->text(), c.view);
    EXPECT_EQ(w.B_Visualiza->toolTip(), c.viewHint);
    EXPECT_EQ(w.B_Imprime->text(), c.print);
    EXPECT_EQ(w.B_Imprime->toolTip(), c.printHint);
    EXPECT_EQ(w.B_Envia->text(), c.send);
    EXPECT_EQ(w.B_Envia->toolTip(), c.sendHint);
    EXPECT_EQ(w.B_Sair->text(), c.exit);
    EXPECT_EQ(w.B_Sair->toolTip(), c.exitHint);
  }
}

// The -p option writes the member to standard output without creating files. A failure is not
// reported: the caller gets whatever was written, possibly an empty text, and its own checks then
// fail.
QString unzip(const QString& file, const QString& member) {
  QProcess p;
  p.start("unzip", {"-p", file, member});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The cells of the first sheet as type ("n", "str") and text, by reference.
QHash<QString, std::pair<QString, QString>> cells(const QString& path) {
  const QString sheet = unzip(path, "xl/worksheets/sheet1.xml");
  // A cell of type "s" holds an index into this list, counted from 0, so the strings must stay in
  // file order. With "cnpj" first, a cell value of 0 reads as "cnpj".
  QStringList shared;
  auto si = QRegularExpression("<si><t[^>]*>(.*?)</t></si>")
                .globalMatch(unzip(path, "xl/sharedStrings.xml"));
  while (si.hasNext()) shared << si.next().captured(1);
  QHash<QString, std::pair<QString, QString>> out;
  auto it = QRegularExpression("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(.*?)</c>").globalMatch(sheet);
  while (it.hasNext()) {
    const auto m = it.next();
    // A cell without a type attribute leaves this empty and is taken as a number, the default of
    // the format.
    const QString type = QRegularExpression("t=\"(\\w+)\"").match(m.captured(2)).captured(1);
    const QString text =
        QRegularExpression("<(?:t|v)[^>]*>(.*?)</(?:t|v)>").match(m.captured(3)).captured(1);
    if (type == "s")
      out[m.captured(1)] = {"str", shared.value(text.toInt())};
    else
      out[m.captured(1)] = {type == "inlineStr" || type == "str" ? "str" : "n", text};
  }
  return out;
}

// A file that cannot be opened gives an empty array, so the "%PDF" checks also fail when the file
// is missing.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds two suppliers whose tax ids and codes start with zeros, and whose second date is null.
// Sorted by cnpj, they land in sheet rows 2 and 3, below the field names in row 1.
class ExportTest : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(
        db->exec("CREATE TABLE ex_fornecedor (cnpj varchar(14), codigo text, qtd integer,"
                 " valor numeric(12,2), emissao date)"));
    ASSERT_TRUE(
        db->exec("INSERT INTO ex_fornecedor VALUES "
                 "('00123456000190', '007', 3, 1234.50, DATE '2024-03-15'),"
                 "('01987654000155', '010', 5, 0.25, NULL)"));
    query = std::make_unique<data::Query>(session());
    query->setSql("SELECT cnpj, codigo, qtd, valor, emissao FROM ex_fornecedor ORDER BY cnpj");
    query->open();
    report.setDataSet(query.get());
    report.band(reports::BandKind::Detail, 5).addField({0, 0, 40, 5}, "cnpj");
  }
  // The report keeps using this data set, so the query is declared first and thus destroyed after
  // it.
  std::unique_ptr<data::Query> query;
  reports::Report report;
  QTemporaryDir dir;
};

TEST_F(ExportTest, SpreadsheetCellsTypedByFieldAndViewOffered) {
  TF_Print_Form5 w;
  const QString path = dir.filePath("fornecedores.xlsx");
  QStringList opened;
  // Takes the place of the desktop's open action while in scope: the callback gets the path and
  // returns whether a program started. No real program is launched.
  sys::ScopedShellActions shell(
      [&](const QString& p) {
        opened << p;
        return true;
      },
      {});
  ScriptedDialogs dialogs;
  dialogs.answer(MsgResult::No);
  ASSERT_TRUE(w.exportar_excel2(*query, path));
  ASSERT_EQ(dialogs.messages().size(), 1);
  const widgets::ShownMessage& m = dialogs.messages()[0];
  EXPECT_EQ(m.icon, MsgIcon::Confirmation);
  EXPECT_EQ(m.caption, ".:: Processo Concluído ::.");
  EXPECT_EQ(m.text, kDone);
  EXPECT_EQ(m.buttons, MsgButtons::YesNo);
  EXPECT_TRUE(opened.isEmpty());

  EXPECT_TRUE(unzip(path, "xl/workbook.xml").contains("name=\"Relatório\""));
  const auto c = cells(path);
  struct Case {
    const char* ref;
    const char* type;
    const char* text;
  };
  // Numbers drop trailing zeros, so 1234.50 is stored as 1234.5. The serial counts days: 1 January
  // 2024 is 45292, and 15 March comes 74 days later, giving 45366.
  const Case cases[] = {
      {"A1", "str", "cnpj"},
      {"E1", "str", "emissao"},
      {"A2", "str", "00123456000190"},  // tax id keeps its leading zeros
      {"B2", "str", "007"},             // so does a code kept as text
      {"C2", "n", "3"},
      {"D2", "n", "1234.5"},
      {"E2", "n", "45366"},  // 15/03/2024 as a date serial
      {"A3", "str", "01987654000155"},
      {"D3", "n", "0.25"},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(c.contains(k.ref)) << k.ref;
    EXPECT_EQ(c[k.ref].first, k.type) << k.ref;
    EXPECT_EQ(c[k.ref].second, k.text) << k.ref;
  }
  EXPECT_FALSE(c.contains("E3"));  // null date left blank

  // Yes opens the file with the desktop's program; when none starts, the user is told.
  dialogs.clear();
  dialogs.answer(MsgResult::Yes);
  // The file already exists, yet exportar_excel2 asks nothing about overwriting: the one queued
  // answer goes to the question whether to view it. exportar_excel and exportar_pdf do ask.
  ASSERT_TRUE(w.exportar_excel2(*query, path));
  EXPECT_EQ(opened, QStringList{path});
  sys::ScopedShellActions none([](const QString&) { return false; }, {});
  dialogs.clear();
  dialogs.answer(MsgResult::Yes);
  ASSERT_TRUE(w.exportar_excel2(*query, path));
  ASSERT_EQ(dialogs.messages().size(), 2);
  EXPECT_EQ(dialogs.messages()[1].icon, MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[1].caption, ".:: Advertência ::.");
  EXPECT_EQ(dialogs.messages()[1].text,
            "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
            "Verifique se algum destes softwares estão instalado!");
}

TEST_F(ExportTest, SpreadsheetOverwriteAskedAndColumnCountHonoured) {
  TF_Print_Form5 w;
  const QString path = dir.filePath("limite.xlsx");
  ScriptedDialogs dialogs;
  // The last argument limits the columns: 2 keeps cnpj and codigo, so C1 is absent. Further down,
  // 0 stands for all the fields.
  ASSERT_TRUE(w.exportar_excel(*query, path, 2));
  ASSERT_EQ(dialogs.messages().size(), 1);  // no question for a new file
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
  EXPECT_EQ(dialogs.messages()[0].text, kExported);
  auto c = cells(path);
  EXPECT_EQ(c["A2"].second, "00123456000190");
  EXPECT_EQ(c["B2"].second, "007");
  EXPECT_FALSE(c.contains("C1"));

  // An existing file: No writes nothing and tells nothing more.
  const QByteArray before = bytesOf(path);
  dialogs.clear();
  dialogs.answer(MsgResult::No);
  EXPECT_FALSE(w.exportar_excel(*query, path, 0));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[0].text, kOverwrite);
  EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(bytesOf(path), before);
  // Yes writes all the fields.
  dialogs.clear();
  dialogs.answer(MsgResult::Yes);
  EXPECT_TRUE(w.exportar_excel(*query, path, 0));
  EXPECT_EQ(dialogs.messages().last().text, kExported);
  EXPECT_EQ(cells(path)["E1"].second, "emissao");
}

TEST_F(ExportTest, PdfOverwriteNoWritesNothing) {
  TF_Print_Form5 w;
  const QString path = dir.filePath("relatorio.pdf");
  {
    // The inner block closes the file before the export looks at it, so its content is on disk by
    // then.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior");
  }
  ScriptedDialogs dialogs;
  dialogs.answer(MsgResult::No);
  EXPECT_FALSE(w.exportar_pdf(report, path));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text, kOverwrite);
  EXPECT_EQ(bytesOf(path), "anterior");

  dialogs.clear();
  dialogs.answer(MsgResult::Yes);
  EXPECT_TRUE(w.exportar_pdf(report, path));
  EXPECT_TRUE(bytesOf(path).startsWith("%PDF"));
  ASSERT_EQ(dialogs.messages().size(), 2);
  EXPECT_EQ(dialogs.messages()[1].icon, MsgIcon::Information);
  EXPECT_EQ(dialogs.messages()[1].text, kExported);
}

TEST_F(ExportTest, UnwritablePathOrEmptyReportToldClearly) {
  TF_Print_Form5 w;
  // The folders do not exist, and the exports must not create them, as the check on "falta" below
  // confirms.
  const QString nowhere = dir.filePath("falta/pasta/arquivo.xlsx");
  ScriptedDialogs dialogs;
  EXPECT_FALSE(w.exportar_excel2(*query, nowhere));
  ASSERT_EQ(dialogs.messages().size(), 1);  // no "concluída" question
  // exportar_excel2 reports its failure with the information icon, while exportar_excel and
  // exportar_pdf use the error icon.
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
  const QString text = dialogs.messages()[0].text;
  EXPECT_TRUE(
      text.startsWith("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                      "programa: Office ou OpenOffice.\r\n"));
  EXPECT_TRUE(text.contains(nowhere)) << text.toStdString();  // says which file

  dialogs.clear();
  EXPECT_FALSE(w.exportar_excel(*query, nowhere));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Error);
  EXPECT_TRUE(dialogs.messages()[0].text.contains(nowhere));

  dialogs.clear();
  EXPECT_FALSE(w.exportar_pdf(report, dir.filePath("falta/rel.pdf")));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Error);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("falta")));

  // A report without rows has no pages to write.
  ASSERT_TRUE(db->exec("DELETE FROM ex_fornecedor"));
  // The open query still holds the rows it fetched, so it is closed and opened again to see the
  // emptied table.
  query->close();
  query->open();
  dialogs.clear();
  EXPECT_FALSE(w.exportar_pdf(report, dir.filePath("vazio.pdf")));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text, "O relatório não possui páginas para gerar o PDF.");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("vazio.pdf")));
}

TEST_F(ExportTest, ExportDialogSavesAsChosenFormat) {
  TF_RelatorioExportar d;
  // The dialog works on a query and a report owned by the fixture; set both before saving, as
  // Excel takes its data from the first and PDF from the second.
  d.Q_Registro = query.get();
  d.ppRelatorio = &report;
  EXPECT_EQ(d.windowTitle(), "Exportar");
  EXPECT_EQ(d.B_Localiza->text(), "&Salvar");
  EXPECT_EQ(d.B_Localiza->toolTip(), "Salvar");
  // Chosen before show() to prove that showing the dialog sets the format back to Excel.
  d.cxComboFormaExportar->setCurrentText("PDF");
  d.show();
  EXPECT_FALSE(d.b_detalhe->isVisible());
  EXPECT_FALSE(d.b_imprime->isVisible());
  EXPECT_TRUE(d.B_Localiza->isVisible());
  EXPECT_EQ(d.cxComboFormaExportar->currentText(), "Excel");

  ScriptedDialogs dialogs;
  // No path: told, nothing written.
  d.B_LocalizaClick();
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
  EXPECT_EQ(dialogs.messages()[0].text,
            "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");

  // The chooser's default extension is xlsx; a chosen extension is kept.
  dialogs.answerFile(dir.filePath("planilha"));
  d.b_arquivo->click();
  EXPECT_EQ(d.caminho->text(), dir.filePath("planilha.xlsx"));
  // An empty answer stands for a cancelled file chooser.
  dialogs.answerFile("");
  d.b_arquivo->click();  // cancelled: the path stays
  EXPECT_EQ(d.caminho->text(), dir.filePath("planilha.xlsx"));

  // Excel: the spreadsheet under the path as it is.
  dialogs.clear();
  dialogs.answer(MsgResult::No);
  d.B_LocalizaClick();
  EXPECT_EQ(cells(dir.filePath("planilha.xlsx"))["A2"].second, "00123456000190");
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text, kDone);

  // PDF: ".pdf" always appended, also to a path that has an extension.
  d.cxComboFormaExportar->setCurrentText("PDF");
  dialogs.clear();
  // No answer is queued because planilha.xlsx.pdf is a new file: there is no overwrite question,
  // and the success message is the only one.
  d.B_LocalizaClick();
  EXPECT_TRUE(bytesOf(dir.filePath("planilha.xlsx.pdf")).startsWith("%PDF"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("planilha.pdf")));
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text, kExported);
}

TEST_F(ExportTest, PreviewShowsTheReport) {
  TF_Print_Form5 w;
  std::vector<int> pages;
  frame::ScopedPreview hook([&](const reports::Document& d) { pages.push_back(d.pageCount()); });
  w.Preview(w.B_Visualiza, report);
  // Both rows fit on one page, and comparing the whole list also proves that the preview was
  // called once.
  ASSERT_EQ(pages, std::vector<int>{1});
}

TEST_F(ExportTest, ExportReportOpensTheDialogModally) {
  TF_Print_Form5 w;
  const data::DataSet* seen = nullptr;
  int columns = -1;
  const bool opened =
      widgets::ModalRunner::withNextModal([&] { w.exportar_relatorio(query.get(), &report, 3); },
                                          [&](QDialog& dlg) {
                                            auto* d = qobject_cast<TF_RelatorioExportar*>(&dlg);
                                            ASSERT_TRUE(d);
                                            // The values are copied out here, while the dialog is
                                            // open, because it may be gone once exportar_relatorio
                                            // returns. The null and -1 set above would remain if
                                            // the callback never ran.
                                            seen = d->Q_Registro;
                                            columns = d->NumeroTotalColunas;
                                          });
  EXPECT_TRUE(opened);
  EXPECT_EQ(seen, query.get());
  EXPECT_EQ(columns, 3);
}

}  // namespace
