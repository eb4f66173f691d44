#include "frame/Arquivos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/system/Pdf.h"
#include "platform/system/Shell.h"
#include "platform/widgets/Dialogs.h"

namespace {

// A PDF with one page per size (points), each with its number written on it.
QString makePdf(const QString& path, const QList<QSizeF>& pages) {
  QPdfWriter w(path);
  w.setPageSize(QPageSize(pages.first(), QPageSize::Point, {}, QPageSize::ExactMatch));
  QPainter p(&w);
  for (qsizetype i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      w.setPageSize(QPageSize(pages[i], QPageSize::Point, {}, QPageSize::ExactMatch));
      w.newPage();
    }
    p.drawText(QPointF(100, 100), QStringLiteral("Página %1 de %2").arg(i + 1).arg(path));
  }
  p.end();
  return path;
}

class JuntaArquivosPDFTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString file(const QString& name) const { return dir.filePath(name); }
};

TEST_F(JuntaArquivosPDFTest, MergesInListOrder) {
  const QList<QSizeF> a{{200, 300}, {210, 310}}, b{{400, 250}},
      c{{320, 330}, {340, 350}, {360, 370}};
  const QString fa = makePdf(file("a.pdf"), a), fb = makePdf(file("b.pdf"), b),
                fc = makePdf(file("c.pdf"), c);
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
  for (const Case& k : cases) {
    QString out;
    JuntaArquivosPDF(k.inputs, QStringLiteral("Juntos ção.pdf"), out);
    EXPECT_EQ(out, QDir(PastaTemporaria()).filePath(QStringLiteral("Juntos ção.pdf")));
    EXPECT_EQ(sys::pdfPageSizes(out), k.pages) << k.inputs.join('|').toStdString();
  }
}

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
  bad.write("isto não é um PDF");
  bad.close();

  QString out;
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

TEST(ArquivosShellTest, OpensAndPrintsOnlyExistingFiles) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("nota fiscal; rm -rf $HOME.pdf");
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  QStringList calls;
  // The shell's own answer does not change the routine's.
  sys::ScopedShellActions actions(
      [&](const QString& p) {
        calls << "open " + p;
        return false;
      },
      [&](const QString& p) {
        calls << "print " + p;
        return false;
      });

  const QList<std::tuple<QString, bool>> cases{
      {existing, true}, {dir.filePath("falta.pdf"), false}, {dir.path(), false}};
  for (const auto& [path, exists] : cases) {
    calls.clear();
    EXPECT_EQ(AbreArquivo(path), exists);
    EXPECT_EQ(ImprimeArquivo(path), exists);
    EXPECT_EQ(calls, (exists ? QStringList{"open " + path, "print " + path} : QStringList{}))
        << path.toStdString();
  }
  calls.clear();
  EXPECT_FALSE(ExecutaComoAdministrador("regsvr32", "/s x.dll"));
  EXPECT_TRUE(calls.isEmpty());
}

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

TEST(ArquivosFolderTest, SpecialFolders) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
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
