/*
 * Drives the report preview window through its real modal loop: each test builds a document, opens
 * the viewer on it and runs a script of keys and clicks while it is open. Page field, status
 * label, zoom combo and viewer show one shared state, so the scripts compare them after an action.
 * Printing and saving are steered by a replaced setup callback and by scripted dialogs, and their
 * results are read back from files. Scripts are sequential, with later steps relying on the page,
 * zoom and focus left by earlier ones.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <optional>

#include "tests/support/FileFaults.h"
#include "platform/data/MemDataSet.h"
#include "frame/bases/NumEdit.h"
#include "frame/dialogs/U_Preview.h"
#include "platform/reports/Report.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

// Each page carries one text with its number, counted from 1. The pages share the default setup,
// so they have the same size and the same scroll range.
reports::Document pages(int n) {
  reports::Document doc;
  for (int i = 1; i <= n; ++i) {
    reports::Page& p = doc.addPage(reports::PageSetup{});
    reports::TextItem t;
    t.box = QRectF(10, 10, 100, 8);
    t.text = QStringLiteral("Página %1").arg(i);
    p.items.push_back(t);
  }
  return doc;
}

// Runs Execute on the document and the script inside the viewer's modal loop, with
// the viewer active; true when Execute returned after the viewer opened.
bool runPreview(TF_Preview& w, const std::function<void()>& execute,
                const std::function<void()>& script) {
  return widgets::ModalRunner::withNextModal(execute, [&](QDialog& d) {
    d.activateWindow();
    // Focus and key checks need an active window. On failure the assertion leaves only this
    // lambda: the script is skipped, and the test goes on after the modal loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    script();
  });
}

bool runPreview(TF_Preview& w, const reports::Document& doc, const std::function<void()>& script) {
  return runPreview(
      w, [&] { w.Execute(doc); }, script);
}

// Counts page objects by searching the raw bytes; the lookahead keeps "/Type /Pages", the page
// tree node, out of the count. Latin-1 maps each byte to one character, so binary streams do not
// upset the search. Returns -1 when the file cannot be opened, which no expected count equals.
int pdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

}  // namespace

TEST(Preview, OpensMaximisedOnTheFirstPageAtPageWidthAndClosesWithEsc) {
  const reports::Document doc = pages(3);
  TF_Preview w;
  const bool opened = runPreview(w, doc, [&] {
    EXPECT_EQ(w.windowTitle(), "Visualização");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
    EXPECT_EQ(w.NumEdit1->Value(), 1);
    EXPECT_EQ(w.L_Status->text(), "Página 1 de 3");
    EXPECT_EQ(w.TirvelComboBox1->currentText(), "Largura da Página");
    EXPECT_EQ(w.ppViewer1->zoomSetting(), frame::ZoomSetting::PageWidth);
    // The page field has the focus, so the report counts as generated.
    EXPECT_EQ(w.focusWidget(), w.NumEdit1);
    EXPECT_TRUE(w.Executed);
    // The key goes to the page field, not the window, so the field must let Esc through to close
    // the viewer.
    QTest::keyClick(w.NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(opened);
  // Once Execute has returned, the viewer must hold no pointer to a document that its caller may
  // destroy.
  EXPECT_EQ(w.ppViewer1->document(), nullptr);
}

TEST(Preview, KeysInThePageFieldScrollAndTurnPages) {
  const reports::Document doc = pages(3);
  TF_Preview w;
  runPreview(w, doc, [&] {
    QScrollBar* v = w.ppViewer1->verticalScrollBar();
    const int step = v->singleStep();
    const int bottom = v->maximum();
    // Ten steps must fit in the scroll range, or PgDn would stop at the bottom and the first row
    // could not tell the two apart.
    ASSERT_GT(bottom, 10 * step) << "the page must be taller than the viewer";
    const int top = v->minimum();

    struct Step {
      const char* what;
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      int page;
      int scroll;
    };
    // A chain, not separate cases: each row starts at the page and scroll position the row before
    // left. PgDn at the bottom of page 1 lands on page 2 at the top, and PgUp from there returns
    // to page 1 at the bottom. At either end of the document the page stays but the scroll still
    // jumps: PgDn at the end of page 3 goes to its top, PgUp at the top of page 1 to its bottom.
    const Step steps[] = {
        {"PgDn scrolls ten steps", Qt::Key_PageDown, {}, 1, top + 10 * step},
        {"End scrolls to the bottom", Qt::Key_End, {}, 1, bottom},
        {"PgDn at the bottom: next page, top", Qt::Key_PageDown, {}, 2, top},
        {"PgUp at the top: previous page, bottom", Qt::Key_PageUp, {}, 1, bottom},
        {"PgUp scrolls ten steps", Qt::Key_PageUp, {}, 1, bottom - 10 * step},
        {"Ctrl+End: last page", Qt::Key_End, Qt::ControlModifier, 3, top},
        {"End on the last page", Qt::Key_End, {}, 3, bottom},
        {"PgDn at the end of the last page", Qt::Key_PageDown, {}, 3, top},
        {"Down: one step", Qt::Key_Down, {}, 3, top + step},
        {"Up: one step", Qt::Key_Up, {}, 3, top},
        {"Ctrl+Home: first page", Qt::Key_Home, Qt::ControlModifier, 1, top},
        {"Ctrl+Shift+End is End", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 1, bottom},
        {"Home scrolls to the top", Qt::Key_Home, {}, 1, top},
        {"PgUp at the top of the first page", Qt::Key_PageUp, {}, 1, bottom},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      QTest::keyClick(w.NumEdit1, s.key, s.mods);
      EXPECT_EQ(w.ppViewer1->absolutePageNo(), s.page);
      EXPECT_EQ(w.NumEdit1->Value(), s.page);
      EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página %1 de 3").arg(s.page));
      EXPECT_EQ(v->value(), s.scroll);
    }

    // Left and right scroll sideways when the page is wider than the viewer.
    w.TirvelComboBox1->setCurrentIndex(w.TirvelComboBox1->findText("150%"));
    QScrollBar* h = w.ppViewer1->horizontalScrollBar();
    // The range must exceed one step, or the value after Right would be cut at the maximum.
    ASSERT_GT(h->maximum(), h->singleStep());
    QTest::keyClick(w.NumEdit1, Qt::Key_Right);
    EXPECT_EQ(h->value(), h->singleStep());
    QTest::keyClick(w.NumEdit1, Qt::Key_Left);
    EXPECT_EQ(h->value(), 0);
  });
}

TEST(Preview, TypedPageNumberIsGoneToOnEnterAndOnLeavingTheField) {
  const reports::Document doc = pages(3);
  TF_Preview w;
  runPreview(w, doc, [&] {
    struct Case {
      const char* typed;
      int page;
    };
    // Numbers outside the document go to its first or last page.
    for (const Case& c : {Case{"2", 2}, Case{"99", 3}, Case{"0", 1}, Case{"3", 3}}) {
      SCOPED_TRACE(c.typed);
      // Typing must replace the old number: a "2" added after a "1" would read 12 and end on page
      // 3.
      w.NumEdit1->selectAll();
      QTest::keyClicks(w.NumEdit1, c.typed);
      QTest::keyClick(w.NumEdit1, Qt::Key_Return);
      // Enter in a dialog can press a default button, so the viewer must be seen to stay open.
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(w.ppViewer1->absolutePageNo(), c.page);
      // The field is corrected as well: after "99" it shows 3, after "0" it shows 1.
      EXPECT_EQ(w.NumEdit1->Value(), c.page);
    }

    // Ctrl+Z takes the focus to the zoom combo; leaving the field goes to the page.
    w.NumEdit1->selectAll();
    QTest::keyClicks(w.NumEdit1, "2");
    QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.focusWidget(), w.TirvelComboBox1);
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), 2);
    EXPECT_EQ(w.NumEdit1->text(), "2");  // not undone by Ctrl+Z
    QTest::keyClick(w.TirvelComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(w.focusWidget(), w.NumEdit1);
  });
}

TEST(Preview, ZoomChoicesSetTheZoomAndReturnTheFocusToThePageField) {
  const reports::Document doc = pages(2);
  TF_Preview w;
  runPreview(w, doc, [&] {
    const QStringList expected{"Largura da Página",
                               "Página Inteira",
                               "Tamanho Normal",
                               "10%",
                               "25%",
                               "50%",
                               "75%",
                               "100%",
                               "150%"};
    QStringList items;
    for (int i = 0; i < w.TirvelComboBox1->count(); ++i) items << w.TirvelComboBox1->itemText(i);
    EXPECT_EQ(items, expected);

    const int dead = frame::ReportViewer::DeadSpace;
    // The viewer's inner widget has a margin of DeadSpace on each side of the page, so the page is
    // its size less two margins each way.
    auto pageSize = [&] { return w.ppViewer1->widget()->size() - QSize(2 * dead, 2 * dead); };
    struct Case {
      const char* item;
      frame::ZoomSetting setting;
      int percent;  // 0: a fit
    };
    // Page width comes last because the viewer opens with it: choosing the combo's current item
    // again emits no change signal, so as the first case it would test nothing.
    const Case cases[] = {
        {"Página Inteira", frame::ZoomSetting::WholePage, 0},
        {"Tamanho Normal", frame::ZoomSetting::Percentage, 100},
        {"10%", frame::ZoomSetting::Percentage, 10},
        {"25%", frame::ZoomSetting::Percentage, 25},
        {"50%", frame::ZoomSetting::Percentage, 50},
        {"75%", frame::ZoomSetting::Percentage, 75},
        {"100%", frame::ZoomSetting::Percentage, 100},
        {"150%", frame::ZoomSetting::Percentage, 150},
        {"Largura da Página", frame::ZoomSetting::PageWidth, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.item);
      // Starts from the combo, so that finding the focus in the page field afterwards proves the
      // choice moved it.
      w.TirvelComboBox1->setFocus();
      w.TirvelComboBox1->setCurrentIndex(w.TirvelComboBox1->findText(QString::fromUtf8(c.item)));
      EXPECT_EQ(w.ppViewer1->zoomSetting(), c.setting);
      EXPECT_EQ(w.focusWidget(), w.NumEdit1);
      // Read again for each case, as scroll bars that come and go with the zoom change the
      // viewport.
      const QSize vp = w.ppViewer1->viewport()->size() - QSize(2 * dead, 2 * dead);
      const QSize page = pageSize();
      if (c.percent > 0) {
        EXPECT_EQ(w.ppViewer1->zoomPercentage(), c.percent);
        // An A4 page is 210 mm wide; at 96 dots per inch that is 793.7 pixels, so 794 at 100%, 79
        // at 10% and 1191 at 150%.
        EXPECT_EQ(page.width(), std::lround(210.0 / 25.4 * 96.0 * c.percent / 100.0));
      } else if (c.setting == frame::ZoomSetting::PageWidth) {
        EXPECT_EQ(page.width(), vp.width());
        EXPECT_GT(page.height(), vp.height());
      } else {
        EXPECT_LE(page.width(), vp.width());
        // In this window the height is what limits a whole page, so it fills the viewport's height
        // exactly while the width may fall short.
        EXPECT_EQ(page.height(), vp.height());
      }
    }
  });
}

TEST(Preview, LongDocumentDrawsOnlyThePagesShown) {
  const reports::Document doc = pages(500);
  TF_Preview w;
  runPreview(w, doc, [&] {
    // Cached pages are numbered from 0, the page field from 1.
    EXPECT_EQ(w.ppViewer1->cachedPages(), QList<int>{0});
    QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.L_Status->text(), "Página 500 de 500");
    QTest::keyClick(w.NumEdit1, Qt::Key_PageUp);  // at the top: page 499
    EXPECT_EQ(w.NumEdit1->Value(), 499);
    w.B_PaginaAnterior->click();
    w.B_PaginaAnterior->click();
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), 497);
    EXPECT_LE(w.ppViewer1->cachedPages().size(), frame::ReportViewer::CachedPages);
    // The page shown last stands at the end of the list. From 499 two steps back show page 497,
    // index 496; the step forward then puts index 497, page 498, at the end.
    EXPECT_EQ(w.ppViewer1->cachedPages().last(), 496);
    w.B_ProximaPagina->click();
    EXPECT_EQ(w.ppViewer1->cachedPages().last(), 497);
    w.B_PrimeiraPagina->click();
    EXPECT_EQ(w.NumEdit1->Value(), 1);
    w.B_UltimaPagina->click();
    EXPECT_EQ(w.NumEdit1->Value(), 500);
  });
}

TEST(Preview, PrintsThePagesThePrinterSetupChose) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* what;
    bool accept;
    QPrinter::PrintRange range;
    int from, to;
    bool viaShortcut;
    int printed;  // -1: no file
  };
  const Case cases[] = {
      {"all pages", true, QPrinter::AllPages, 0, 0, false, 3},
      {"a range", true, QPrinter::PageRange, 2, 3, false, 2},
      {"the current page", true, QPrinter::CurrentPage, 0, 0, true, 1},
      {"cancelled", false, QPrinter::AllPages, 0, 0, true, -1},
  };
  const reports::Document doc = pages(3);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath(QStringLiteral("saida%1.pdf").arg(++n));
    TF_Preview w;
    int seenCount = 0, seenCurrent = 0;
    // Takes the place of the printer dialog and must be set before the viewer runs. It receives
    // the page count and current page, fills in the printer, and its false result cancels the
    // printing.
    w.PrintSetup = [&](QPrinter& printer, int pageCount, int currentPage) {
      seenCount = pageCount;
      seenCurrent = currentPage;
      printer.setOutputFormat(QPrinter::PdfFormat);
      // The path differs per case, so the cancelled case cannot find a file printed by an earlier
      // one.
      printer.setOutputFileName(path);
      printer.setPrintRange(c.range);
      if (c.range == QPrinter::PageRange) printer.setFromTo(c.from, c.to);
      return c.accept;
    };
    runPreview(w, doc, [&] {
      // Moves to page 2, so that the current page handed to the setup differs from the page the
      // viewer opens on.
      w.B_ProximaPagina->click();
      if (c.viaShortcut)
        QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
      else
        w.B_Imprime->click();
    });
    EXPECT_EQ(seenCount, 3);
    EXPECT_EQ(seenCurrent, 2);
    if (c.printed < 0)
      EXPECT_FALSE(QFile::exists(path));
    else
      EXPECT_EQ(pdfPages(path), c.printed);
  }
}

// The save command writes the whole document as a PDF file where the chooser says
// (".pdf" added to a bare name); a cancelled chooser writes nothing.
TEST(Preview, SavesTheDocumentAsAPdfFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* what;
    QString answer, written;
    bool viaShortcut;
  } cases[] = {
      {"named", dir.filePath("listagem.pdf"), dir.filePath("listagem.pdf"), false},
      {"bare name", dir.filePath("sem_extensao"), dir.filePath("sem_extensao.pdf"), true},
      {"cancelled", QString(), QString(), false},
  };
  const reports::Document doc = pages(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must exist before the save is clicked, with its answer ready, because the chooser opens
    // inside the viewer's modal loop.
    widgets::ScriptedDialogs dialogs;
    dialogs.answerFile(c.answer);
    // The folder is shared and already holds the files of earlier cases, so a cancelled save is
    // checked against this listing, not against an empty folder.
    const QStringList antes = QDir(dir.path()).entryList(QDir::Files);
    TF_Preview w;
    // Both the colon and the slash turn into hyphens in the proposed name below.
    w.setWindowTitle(QStringLiteral("Notas: entrada/2026"));
    runPreview(w, doc, [&] {
      if (c.viaShortcut)
        QTest::keyClick(w.NumEdit1, Qt::Key_S, Qt::ControlModifier);
      else
        w.B_Salva->click();
      w.B_Sair->click();
    });
    ASSERT_EQ(dialogs.fileChoosers().size(), 1);
    EXPECT_TRUE(dialogs.fileChoosers()[0].save);
    // It starts in the documents folder, the report's title proposed as the name (no
    // folder separator in it).
    EXPECT_EQ(dialogs.fileChoosers()[0].dir,
              widgets::Dialogs::startPath(QStringLiteral("Notas- entrada-2026.pdf")));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    if (c.written.isEmpty()) {
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), antes);
      continue;
    }
    QFile f(c.written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_EQ(pdfPages(c.written), 3);
  }
}

// A save that cannot be written says so, naming the file, and leaves nothing: a full
// device is not given an extension and written beside, nor a folder.
TEST(Preview, ASaveThatFailsSaysWhyWithTheFileAndWritesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
  const QString pasta = dir.filePath("pasta");
  const struct {
    const char* what;
    QString answer, reason;
    bool diskFills;
  } cases[] = {
      {"a full device", "/dev/full",
       "não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)", false},
      {"a folder", pasta, "é uma pasta", false},
      {"no file name", pasta + "/", "falta o nome do arquivo", false},
      {"the disk fills up", dir.filePath("relatorio.pdf"),
       "o arquivo passa do tamanho máximo permitido", true},
  };
  const reports::Document doc = pages(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    widgets::ScriptedDialogs dialogs;
    dialogs.answerFile(c.answer);
    TF_Preview w;
    runPreview(w, doc, [&] {
      std::optional<testing_files::DiskFullAfter> full;
      // The fault is on only around the save. It is lifted before the viewer closes and the checks
      // run, so they work on normal files.
      if (c.diskFills) full.emplace(512);
      w.B_Salva->click();
      full.reset();
      w.B_Sair->click();
    });
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
    EXPECT_EQ(dialogs.messages()[0].text.toStdString(),
              QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                  .arg(c.answer, c.reason)
                  .toStdString());
    // After the disk fills up, the partly written relatorio.pdf must be gone too; only the folder
    // made above remains.
    EXPECT_EQ(testing_files::everything(dir.path()), QStringList{"pasta"});
    EXPECT_EQ(testing_files::everything(pasta), QStringList());
    EXPECT_FALSE(QFileInfo::exists("/dev/full.pdf"));
    // The device must still be a device, not replaced by a regular file of that name.
    EXPECT_TRUE(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
  }
}

TEST(Preview, ExecuteOnABandedReportShowsItsPages) {
  data::MemDataSet rows;
  rows.setFieldDefs({{"N", data::FieldType::Integer}});
  rows.open();
  for (int i = 0; i < 120; ++i) rows.appendRow({i});
  reports::Report report;
  report.setDataSet(&rows);
  // 120 rows at a height of 5 take 600 in all, too much for one page; the assertion below makes
  // sure of it.
  report.band(reports::BandKind::Detail, 5).addField({0, 0, 30, 5}, "N");
  // The expected count comes from a build of its own. Execute then goes over the same data set
  // again, and must start from the first row to reach the same number.
  const int expected = report.build().pageCount();
  ASSERT_GT(expected, 1);

  TF_Preview w;
  const bool opened = runPreview(
      w, [&] { w.Execute(report); },
      [&] {
        EXPECT_EQ(w.ppViewer1->pageCount(), expected);
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 1 de %1").arg(expected));
        w.B_Sair->click();
      });
  EXPECT_TRUE(opened);
}
