// Every file the module, its host and its workbench write goes through sys::writeFile
// (platform/system/SafeFile): whole or absent, never through a link, never a part. This
// reads every source of the tree (the tests and benchmarks apart, whose fixtures write
// freely) and fails on any other way of writing a file.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The ways of writing a file that C++, Qt and our libraries offer.
const QList<QRegularExpression>& formasDeEscrever() {
  static const QList<QRegularExpression> r{
      // a device opened for writing: QFile, QSaveFile, QTemporaryFile…
      QRegularExpression(QStringLiteral(
          R"(\b(QIODevice|QFile|QFileDevice)::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)")),
      QRegularExpression(
          QStringLiteral(R"(\b(QSaveFile|QTemporaryFile|QImageWriter|QTextDocumentWriter)\b)")),
      QRegularExpression(
          QStringLiteral(R"(\bstd::(ofstream|fstream|filebuf)\b|\b(ofstream|fstream)\s+\w)")),
      QRegularExpression(
          QStringLiteral(R"(\b(fopen|freopen|fdopen|popen)\s*\([^;]*"[^"]*[wa+][^"]*")")),
      QRegularExpression(QStringLiteral(R"(\b(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)\b)")),
      QRegularExpression(
          QStringLiteral(R"((^|[^\w.>])(creat|mkstemp|mkstemps|tmpfile|truncate|ftruncate)\s*\()")),
      QRegularExpression(
          QStringLiteral(R"(\bQFile::(copy|rename|link)\s*\(|\.(copy|rename|link)\s*\(\s*Q)")),
      QRegularExpression(QStringLiteral(R"((::|[=(!,]\s*|^)(rename|renameat|link|symlink)\s*\()")),
      QRegularExpression(QStringLiteral(
          R"(\bstd::filesystem::(copy|copy_file|rename|create_symlink|create_hard_link|resize_file)\b)")),
      QRegularExpression(QStringLiteral(R"(\.save_file\s*\()")),
      QRegularExpression(QStringLiteral(R"(\bsetOutputFileName\s*\()")),
      QRegularExpression(QStringLiteral(R"(\bQPdfWriter\s+\w+\s*[({]\s*[^&\s)}])")),
      QRegularExpression(QStringLiteral(
          R"((grab\s*\(\s*\)|\b\w*([Ii]mage|[Pp]ixmap|[Ii]magem)\w*)\s*(\.|->)\s*save\s*\(\s*[^&\s)])")),
  };
  return r;
}

// The lines that may say so, each with its reason.
struct Permitida {
  const char* arquivo;
  const char* trecho;  // "" for the whole file
  const char* motivo;
};
const Permitida kPermitidas[] = {
    {"platform/system/SafeFile.cpp", "", "the one safe writer itself"},
    {"payment_modality/windows/LeitorCodigoBarras.cpp", "ComPortLeitor->open(QIODevice::ReadWrite)",
     "a serial line, not a file"},
    {"receivables/windows/U_EdocImpressaoBoleto.cpp", "saida.open(QIODevice::WriteOnly)",
     "a buffer in memory, handed to writeFile"},
    {"host/HostSupport.h", "buffer.open(QIODevice::WriteOnly)",
     "a buffer in memory, handed to writeFile"},
};

bool permitida(const QString& arquivo, const QString& linha) {
  for (const Permitida& p : kPermitidas)
    if (arquivo == QLatin1String(p.arquivo) &&
        (!*p.trecho || linha.contains(QLatin1String(p.trecho))))
      return true;
  return false;
}

// The line without its comment and string contents after the first (a pattern that
// appears in a comment or a message is no write).
QString codigo(const QString& linha) {
  QString t = linha.trimmed();
  if (t.startsWith(QLatin1String("//")) || t.startsWith(u'*') || t.startsWith(QLatin1String("/*")))
    return {};
  const int comentario = t.indexOf(QLatin1String(" //"));
  if (comentario >= 0) t = t.left(comentario);
  return t;
}

bool escreve(const QString& linha) {
  const QString c = codigo(linha);
  if (c.isEmpty()) return false;
  for (const QRegularExpression& r : formasDeEscrever())
    if (r.match(c).hasMatch()) return true;
  return false;
}

}  // namespace

// The detector itself: the writes it must see, and what is no write.
TEST(FileWrites, TheDetectorSeesEveryWayOfWriting) {
  const QStringList escritas{
      "if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;",
      "f.open(QFile::Append);",
      "QSaveFile f(caminho);",
      "QTemporaryFile t;",
      "std::ofstream out(nome);",
      "FILE* f = fopen(nome, \"wb\");",
      "FILE* f = std::fopen(nome.c_str(), \"a+\");",
      "const int fd = ::open(p, O_WRONLY | O_CREAT, 0600);",
      "QFile::copy(origem, destino);",
      "if (::rename(a, b) != 0) {",
      "rename(a, b);",
      "::truncate(nome, 0);",
      "doc.save_file(QFile::encodeName(arquivo).constData());",
      "printer.setOutputFileName(arquivo);",
      "QPdfWriter w(caminho);",
      "if (t->grab().save(shot_)) {",
      "imagem.save(arquivo, \"PNG\");",
      "std::filesystem::copy_file(a, b);",
  };
  for (const QString& l : escritas) EXPECT_TRUE(escreve(l)) << l.toStdString();
  const QStringList outras{
      "if (!f.open(QIODevice::ReadOnly)) return;",
      "FILE* f = fopen(nome, \"rb\");",
      "p_.save();",
      "doc.save(s, \"\", pugi::format_raw, pugi::encoding_utf8);",
      "picture.save(&buffer, \"PNG\");",
      "QPdfWriter w(&buffer);",
      "sys::writeFile(caminho, bytes, sys::FileAccess::OwnerOnly);",
      "// f.open(QIODevice::WriteOnly) was the old way",
      "emit rowsAppended(first, last);",
      "s.truncate(keep);",
      "QString link(const DadosPedido& p) { return p.ID_LINK; }",
  };
  for (const QString& l : outras) EXPECT_FALSE(escreve(l)) << l.toStdString();
}

TEST(FileWrites, NoSourceWritesAFileOutsideTheSafeWriter) {
  const QDir raiz(QStringLiteral(ZORVA_SOURCE_DIR));
  ASSERT_TRUE(raiz.exists(QStringLiteral("platform/system/SafeFile.cpp"))) << ZORVA_SOURCE_DIR;
  QStringList achadas;
  int lidos = 0;
  QDirIterator it(raiz.path(), {"*.cpp", "*.h", "*.hpp", "*.cc", "*.cpp.in"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    const QString relativo = raiz.relativeFilePath(caminho);
    const QString primeiro = relativo.section(u'/', 0, 0);
    // the fixtures of the tests and benchmarks, and the build trees
    if (primeiro == QLatin1String("tests") || primeiro == QLatin1String("bench") ||
        primeiro.startsWith(QLatin1String("build")) || primeiro.startsWith(u'.'))
      continue;
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << relativo.toStdString();
    ++lidos;
    int numero = 0;
    for (const QByteArray& bruta : f.readAll().split('\n')) {
      ++numero;
      const QString linha = QString::fromUtf8(bruta);
      if (escreve(linha) && !permitida(relativo, linha))
        achadas << QStringLiteral("%1:%2: %3").arg(relativo).arg(numero).arg(linha.trimmed());
    }
  }
  EXPECT_GT(lidos, 100);
  EXPECT_TRUE(achadas.isEmpty()) << "files written outside sys::writeFile:\n"
                                 << achadas.join(u'\n').toStdString();
}
