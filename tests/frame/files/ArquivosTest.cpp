/*
 * Checks the file routines: joining PDFs, work files, opening and printing, loading libraries,
 * special folders and cleaning names. The PDF tests write small documents into a folder of their
 * own, join them into PastaTemporaria and recognise the pages by their sizes. Calls to the desktop
 * and message boxes are caught by scoped hooks, so the tests can compare what was asked of the
 * system with what the user is told.
 */
#include "frame/Arquivos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/system/FileError.h"
#include "platform/system/Pdf.h"
#include "platform/system/Shell.h"
#include "platform/widgets/Dialogs.h"

namespace {

// A PDF with one page per size (points), each with its number written on it.
QString makePdf(const QString& path, const QList<QSizeF>& pages) {
  // The list must hold at least one size, because the first is read before the loop.
  QPdfWriter w(path);
  // ExactMatch keeps sizes such as 200 by 300 as given instead of snapping them to a nearby
  // standard format.
  w.setPageSize(QPageSize(pages.first(), QPageSize::Point, {}, QPageSize::ExactMatch));
  QPainter p(&w);
  for (qsizetype i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      // The size applies to the page that is started next, so it has to be set before newPage.
      w.setPageSize(QPageSize(pages[i], QPageSize::Point, {}, QPageSize::ExactMatch));
      w.newPage();
    }
    p.drawText(QPointF(100, 100), QStringLiteral("Página %1 de %2").arg(i + 1).arg(path));
  }
  // Ending the painter completes the file; callers read it as soon as they have the path.
  p.end();
  return path;
}

class JuntaArquivosPDFTest : public ::testing::Test {
 protected:
  // Removed with its contents when the fixture goes. Each test gets its own, so names such as
  // a.pdf do not clash.
  QTemporaryDir dir;
  QString file(const QString& name) const { return dir.filePath(name); }
};

// No two pages of the three inputs share a size, so the list of sizes shows both which pages
// arrived and their order. Joining c, a and b gives 3 + 2 + 1 pages, and a file listed twice is
// joined twice.
TEST_F(JuntaArquivosPDFTest, MergesInListOrder) {
  const QList<QSizeF> a{{200, 300}, {210, 310}}, b{{400, 250}},
      c{{320, 330}, {340, 350}, {360, 370}};
  const QString fa = makePdf(file("a.pdf"), a), fb = makePdf(file("b.pdf"), b),
                fc = makePdf(file("c.pdf"), c);
  // The helper's own output is checked first, so that a later mismatch points to the joining.
  ASSERT_EQ(sys::pdfPageSizes(fa), a);

  struct Case {
    QStringList inputs;
    QList<QSizeF> pages;
  };
  const QList<Case> cases{
      {{fc, fa, fb}, c + a + b},
      {{fb}, b},
      {{fa, fa}, a + a},
  };
  // Each case writes to the same name, so a join must also replace the output of the one before.
  for (const Case& k : cases) {
    QString out;
    JuntaArquivosPDF(k.inputs, QStringLiteral("Juntos ção.pdf"), out);
    EXPECT_EQ(out, QDir(PastaTemporaria()).filePath(QStringLiteral("Juntos ção.pdf")));
    EXPECT_EQ(sys::pdfPageSizes(out), k.pages) << k.inputs.join('|').toStdString();
  }
}

// Only the last part of the requested name counts, and both slash and backslash separate parts. A
// name such as ..pdf is an ordinary file name and is kept.
TEST_F(JuntaArquivosPDFTest, OutputNameStaysInTheTemporaryFolder) {
  const QString fa = makePdf(file("a.pdf"), {{200, 300}});
  const QDir tmp(PastaTemporaria());
  const QList<std::pair<QString, QString>> cases{
      {"../../saida.pdf", "saida.pdf"},
      {"/etc/saida.pdf", "saida.pdf"},
      {"C:\\Temp\\..\\saida.pdf", "saida.pdf"},
      {"..pdf", "..pdf"},
  };
  for (const auto& [name, expected] : cases) {
    QString out;
    JuntaArquivosPDF({fa}, name, out);
    EXPECT_EQ(out, tmp.filePath(expected)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(out).isFile());
  }
  // After the folders are cut off, these leave nothing or only dots: pasta/ becomes empty and x\..
  // becomes two dots. Each is refused, and the output argument keeps its old text.
  for (const QString name : {"", "..", ".", "a/..", "pasta/", "x\\.."}) {
    QString out = "intocado";
    EXPECT_THROW(JuntaArquivosPDF({fa}, name, out), sys::PdfError) << name.toStdString();
    EXPECT_EQ(out, "intocado");
  }
}

TEST_F(JuntaArquivosPDFTest, FailuresRaiseAMessageAndKeepTheOldOutput) {
  const QString fa = makePdf(file("a.pdf"), {{200, 300}});
  QFile bad(file("ruim.pdf"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The file exists, so this case gets past the missing-file check and fails in the joining
  // itself.
  bad.write("isto não é um PDF");
  bad.close();

  QString out;
  // A good one-page result is written first. The failing calls below aim at the same name, so an
  // unchanged page size shows that the old output was kept.
  JuntaArquivosPDF({fa}, "saida.pdf", out);

  const QList<std::pair<QStringList, QString>> cases{
      {{}, "Nenhum arquivo PDF"},
      {{fa, file("falta.pdf")}, "falta.pdf\" não foi encontrado"},
      {{fa, bad.fileName()}, "Não foi possível juntar os arquivos PDF"},
  };
  for (const auto& [inputs, text] : cases) {
    QString again;
    try {
      JuntaArquivosPDF(inputs, "saida.pdf", again);
      ADD_FAILURE() << "no error for " << inputs.join('|').toStdString();
    } catch (const sys::PdfError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(text)) << e.what();
    }
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(sys::pdfPageSizes(out), (QList<QSizeF>{{200, 300}}));
  }
  // No half-written files left beside the output.
  EXPECT_EQ(QDir(PastaTemporaria()).entryList({"saida.pdf*"}, QDir::Files),
            QStringList{"saida.pdf"});
}

// Covers an accepted file, a refusal with a reason and a refusal without one. In the last case
// printing and opening each supply a text of their own.
TEST(ArquivosShellTest, TheDesktopsAnswerIsTheRoutinesAndARefusalIsTold) {
  QTemporaryDir dir;
  // The name holds blanks, a semicolon and a dollar sign, and must reach the hooks as one
  // unchanged path.
  const QString existing = dir.filePath("nota fiscal; rm -rf $HOME.pdf");
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  struct Case {
    bool takes;
    QString reason;           // the desktop's, for a refusal
    QString printed, opened;  // what the clerk reads (an empty text when taken)
  };
  // Ends each failure text while the file exists; the check after the loop shows it is left out
  // for a missing file.
  const QString saved = "\rO arquivo foi salvo em " + existing;
  const QList<Case> cases{
      {true, {}, {}, {}},
      {false, "Nenhuma impressora padrão configurada.",
       "Não foi possível imprimir: Nenhuma impressora padrão configurada." + saved,
       "Não foi possível abrir: Nenhuma impressora padrão configurada." + saved},
      {false,
       {},
       "Não foi possível imprimir: O sistema de impressão recusou o documento." + saved,
       "Não foi possível abrir: Nenhum programa abriu o arquivo." + saved},
  };
  for (const Case& k : cases) {
    QStringList calls;
    // Both hooks record their call and give the outcome of the case, and they replace the real
    // desktop until the end of the pass.
    sys::ScopedShellActions actions(
        [&](const QString& p) {
          calls << "open " + p;
          return sys::ShellOutcome{k.takes, k.reason};
        },
        [&](const QString& p) {
          calls << "print " + p;
          return sys::ShellOutcome{k.takes, k.reason};
        });
    // Without a place for the reason, the clerk sees it in an error box.
    widgets::ScriptedDialogs script;
    EXPECT_EQ(AbreArquivo(existing), k.takes);
    EXPECT_EQ(ImprimeArquivo(existing), k.takes);
    QStringList shown;
    for (const auto& m : script.messages()) shown << m.text;
    // The opening text comes first because AbreArquivo is called first.
    EXPECT_EQ(shown, (k.takes ? QStringList{} : QStringList{k.opened, k.printed}));
    // With one, the caller tells it.
    QString abrir, imprimir;
    EXPECT_EQ(AbreArquivo(existing, &abrir), k.takes);
    EXPECT_EQ(ImprimeArquivo(existing, &imprimir), k.takes);
    // The count has not grown: when the caller passes a place for the reason, no box is shown.
    EXPECT_EQ(script.messages().size(), shown.size());
    if (!k.takes) {
      EXPECT_EQ(TextoFalhaAbertura(abrir, existing), k.opened);
      EXPECT_EQ(TextoFalhaImpressao(imprimir, existing), k.printed);
    }
    // Four entries mean that each routine asks the desktop exactly once per call, even after a
    // refusal.
    const QStringList esperado{"open " + existing, "print " + existing, "open " + existing,
                               "print " + existing};
    EXPECT_EQ(calls, esperado);
  }
  // A file that is gone is not said to be saved.
  EXPECT_EQ(TextoFalhaImpressao("x.", dir.filePath("falta.pdf")), "Não foi possível imprimir: x.");
  EXPECT_FALSE(ExecutaComoAdministrador("regsvr32", "/s x.dll"));
}

// Both names reduce to Merge.pdf, so the difference must come from the folder. Each job gets an
// existing folder directly below PastaTemporaria, while the file itself is not yet created.
TEST(ArquivosShellTest, EachJobHasAFileOfItsOwn) {
  const QString a = ArquivoDeTrabalho("Merge.pdf"), b = ArquivoDeTrabalho("../Merge.pdf");
  EXPECT_NE(a, b);
  for (const QString& p : {a, b}) {
    EXPECT_EQ(QFileInfo(p).fileName(), "Merge.pdf");
    EXPECT_EQ(QFileInfo(QFileInfo(p).path()).path(), PastaTemporaria());
    EXPECT_TRUE(QFileInfo(QFileInfo(p).path()).isDir());
    EXPECT_FALSE(QFileInfo::exists(p));
  }
  EXPECT_THROW(ArquivoDeTrabalho(".."), sys::FileError);
}

// Relies on a Linux system with glibc, where libc.so.6 can be loaded. An unknown library and an
// empty name both count as unavailable.
TEST(ArquivosLibraryTest, LoadingAndRegistering) {
  EXPECT_TRUE(DLLDisponivel("libc.so.6"));
  EXPECT_FALSE(DLLDisponivel("libnao_existe_zorva.so"));
  EXPECT_FALSE(DLLDisponivel(""));

  struct Case {
    QString dll;
    bool show;
    QStringList messages;
  };
  const QList<Case> cases{
      {"libc.so.6", true, {"DLL libc.so.6 registrada com sucesso!"}},
      {"libc.so.6", false, {}},
      {"PDFSplitMerge.DLL", true, {}},
  };
  for (const Case& k : cases) {
    // Registering and unregistering are expected to give the same messages, so each case runs with
    // both values.
    for (bool registrar : {true, false}) {
      widgets::ScriptedDialogs script;
      RegistraDLL(k.dll, registrar, k.show);
      QStringList shown;
      for (const auto& m : script.messages()) {
        EXPECT_EQ(m.icon, widgets::MsgIcon::Information);
        shown << m.text;
      }
      EXPECT_EQ(shown, k.messages) << k.dll.toStdString();
    }
  }

  widgets::ScriptedDialogs script;
  InstalaDLLsPDF(true);
  EXPECT_TRUE(script.messages().isEmpty());
  EXPECT_EQ(CaminhoRegsvr32(), "");
}

// The create flag is combined with the folder id and must not change the answer. An id without a
// counterpart here gives an empty text.
TEST(ArquivosFolderTest, SpecialFolders) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // An empty location would equal the answer for an unknown id, and the comparisons below would
  // then prove nothing.
  ASSERT_FALSE(data.isEmpty());
  const QList<std::pair<int, QString>> cases{
      {CSIDL_COMMON_APPDATA, data},
      {CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, data},
      {CSIDL_APPDATA, data},
      {CSIDL_PERSONAL, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)},
      {CSIDL_PROFILE, QDir::homePath()},
      {CSIDL_SYSTEM, DiretorioSistema()},
      {0x0026 /* program files */, ""},
  };
  for (const auto& [id, path] : cases) EXPECT_EQ(PastaEspecial(id), path) << id;
  EXPECT_EQ(PastaDadosComuns(), data);
  EXPECT_TRUE(QFileInfo(DiretorioSistema()).isDir());
}

// Each of the nine special characters becomes one hyphen, so the length stays the same: 123/2024:
// turns into 123-2024-. Blanks, accents, underscores and dots are kept.
TEST(ArquivosTextTest, TrocaCaracteresEspeciais) {
  const QList<std::pair<QString, QString>> cases{
      {"NF 123/2024: Açúcar", "NF 123-2024- Açúcar"},
      {"\"*/:<>?\\|", "---------"},
      {"Coração-ímã_ok.pdf", "Coração-ímã_ok.pdf"},
      {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(TrocaCaracteresEspeciais(in), out) << in.toStdString();
}

}  // namespace
