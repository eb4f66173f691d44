// Writing a whole file safely and reading a chosen file without waiting: the faults a
// disk, a name or a path can bring, each told with the file's name and leaving nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "tests/support/FileFaults.h"
#include "platform/system/SafeFile.h"

using testing_files::DiskFullAfter;
using testing_files::everything;
using testing_files::PermissionsHold;

// GoogleTest finds this printer through the namespace of QString, the global one, so it must stay
// outside the unnamed namespace below. A failed comparison then shows the text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A file that cannot be opened gives a marker, not empty bytes, so a comparison with an empty file
// does not pass when the file is gone.
QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// An ASSERT here leaves only this helper, not the test that called it; the failure is still
// recorded and the test goes on.
void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Uses lstat so that a link reports itself and not its target: the check that a link became a
// regular file depends on it. When lstat fails the zeroed struct gives mode 0 beside the recorded
// failure.
mode_t modeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode;
}

// The umask can be read here only by setting it, so it is 0 for a moment and then put back. It
// belongs to the whole process: a file created by another thread in between would get wider
// permissions.
mode_t currentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// Both texts go in with one arg call, so a "%1" or "%2" inside the path is not taken for a place
// marker.
QString cannotWrite(const QString& path, const QString& why) {
  return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(path, why);
}

}  // namespace

TEST(SafeFileWrite, WritesTheWholeFileAndReplacesAnOldOneKeepingItsMode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString novo = dir.filePath("novo.pdf");
  // The length is given because the bytes hold a NUL: 8 for the header, 1 for the NUL and 8 for
  // "binário", whose "á" takes two in UTF-8. Without it the array would end at the NUL.
  sys::writeFile(novo, QByteArray("%PDF-1.4\0binário", 17));
  EXPECT_EQ(contentOf(novo), QByteArray("%PDF-1.4\0binário", 17));
  // A new file gets the usual mode less the umask: with a umask of 022 that is 0644.
  EXPECT_EQ(modeOf(novo) & 07777, 0666 & ~currentUmask());

  // Replacing: the old file's mode stays; written in pieces by a producer.
  const QString velho = dir.filePath("velho.xlsx");
  put(velho, "antigo");
  // With a umask of 022 a new file would get 0644, so finding 0640 afterwards shows that the mode
  // came from the old file.
  ASSERT_EQ(::chmod(QFile::encodeName(velho).constData(), 0640), 0);
  QByteArray esperado;
  // Gives 1,056,330 bytes: the numbers 0 to 2999 have 10,890 digits, each number repeated 97
  // times. The content changes along the way, so a lost or swapped piece shows in the comparison.
  for (int i = 0; i < 3000; ++i) esperado += QByteArray::number(i).repeated(97);
  sys::writeFile(velho, [&](QIODevice& out) {
    // mid() stops at the end of the data, so the last of the 1057 pieces has 330 bytes, and the
    // expected count is cut in the same way.
    for (qsizetype at = 0; at < esperado.size(); at += 1000)
      ASSERT_EQ(out.write(esperado.mid(at, 1000)), esperado.mid(at, 1000).size());
  });
  EXPECT_EQ(contentOf(velho), esperado);
  EXPECT_EQ(modeOf(velho) & 07777, mode_t(0640));

  // A private copy is the owner's alone, also when it replaces a file others could read.
  sys::writeFile(novo, QByteArray("segredo"), sys::FileAccess::OwnerOnly);
  EXPECT_EQ(contentOf(novo), QByteArray("segredo"));
  // OwnerOnly wins over keeping the old mode, which the replacement of velho.xlsx above relies on.
  EXPECT_EQ(modeOf(novo) & 07777, mode_t(0600));

  // A link at the target is replaced, never followed.
  const QString alvo = dir.filePath("alvo.txt");
  put(alvo, "não mexa");
  const QString atalho = dir.filePath("atalho.pdf");
  ASSERT_TRUE(QFile::link(alvo, atalho));
  sys::writeFile(atalho, QByteArray("novo"));
  // Had the write followed the link, the name would still be a link and alvo.txt would hold the
  // new bytes; the checks look at both sides.
  EXPECT_TRUE(S_ISREG(modeOf(atalho)));
  EXPECT_EQ(contentOf(atalho), QByteArray("novo"));
  EXPECT_EQ(contentOf(alvo), QByteArray("não mexa"));

  // The list must match exactly, so an extra name left in it by one of the writes above fails the
  // test.
  EXPECT_EQ(everything(dir.path()),
            QStringList({"alvo.txt", "atalho.pdf", "novo.pdf", "velho.xlsx"}));
}

TEST(SafeFileWrite, EveryFailureNamesTheFileAndLeavesWhatWasThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString velho = dir.filePath("velho.pdf");
  put(velho, "o que havia");
  ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("fechada"));
  const QString fechada = dir.filePath("fechada");
  // Mode 0500 still lets the folder be entered and listed, which the loop needs to see that it
  // stayed empty, but no name can be created in it.
  ASSERT_EQ(::chmod(QFile::encodeName(fechada).constData(), 0500), 0);
  const QString fifo = dir.filePath("fila");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Four times the 64 KiB limit set in the loop, so the write to velho.pdf must run into it. The
  // other rows are expected to fail for their path, not their size.
  const QByteArray grande(256 * 1024, 'x');

  const struct {
    const char* what;
    QString path;
    QString text;
  } cases[] = {
      {"a full device", "/dev/full",
       cannotWrite("/dev/full",
                   "não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)")},
      {"an empty name", "", "Não foi informado o nome do arquivo a gravar."},
      {"a folder", dir.filePath("pasta"), cannotWrite(dir.filePath("pasta"), "é uma pasta")},
      {"a folder's name with a slash", dir.filePath("pasta") + "/",
       cannotWrite(dir.filePath("pasta") + "/", "falta o nome do arquivo")},
      {"a missing folder", dir.filePath("nada/novo.pdf"),
       cannotWrite(dir.filePath("nada/novo.pdf"),
                   QStringLiteral("a pasta \"%1\" não existe").arg(dir.filePath("nada")))},
      {"a FIFO", fifo,
       cannotWrite(fifo, "não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)")},
      {"no permission", fechada + "/novo.pdf",
       cannotWrite(fechada + "/novo.pdf",
                   QStringLiteral("sem permissão de gravação na pasta \"%1\"").arg(fechada))},
      {"the disk fills up", velho,
       cannotWrite(velho, "o arquivo passa do tamanho máximo permitido")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each row, so a leftover is charged to the row that made it.
    const QStringList antes = everything(dir.path());
    const QStringList antesDev = everything("/dev");
    try {
      // Permissions hold for root too; no file grows past 64 KiB.
      PermissionsHold permissions;
      // Both guards are locals of the try block: they end before the catch body and the checks
      // after it, which then run outside them.
      DiskFullAfter disk(64 * 1024);
      sys::writeFile(c.path, grande);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test through GoogleTest.
      ADD_FAILURE() << "written";
    } catch (const sys::WriteError& e) {
      EXPECT_EQ(e.text(), c.text);
      EXPECT_EQ(e.path(), c.path);
    }
    EXPECT_EQ(everything(dir.path()), antes);
    EXPECT_EQ(everything(fechada), QStringList());
    EXPECT_EQ(contentOf(velho), QByteArray("o que havia"));
    // Only names containing ".full." are compared, because other entries of /dev may come and go
    // while the test runs.
    EXPECT_EQ(everything("/dev").filter(".full."), antesDev.filter(".full."));
  }
  // Replacing the name with a new file would have turned the device or the FIFO into a regular
  // file; lstat shows what the name is now.
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
  EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
  ::chmod(QFile::encodeName(fechada).constData(), 0700);
}

TEST(SafeFileWrite, AProducerThatGivesUpLeavesTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString velho = dir.filePath("velho.pdf");
  put(velho, "o que havia");

  // Its own reason passes on.
  EXPECT_THROW(sys::writeFile(velho,
                              [](QIODevice& out) {
                                // Some bytes are already written when the producer throws, so the
                                // old content survives only if they never went into velho.pdf
                                // itself.
                                out.write("meio arquivo");
                                throw std::invalid_argument("desistiu");
                              }),
               std::invalid_argument);
  EXPECT_EQ(contentOf(velho), QByteArray("o que havia"));
  EXPECT_EQ(everything(dir.path()), QStringList{"velho.pdf"});

  // Giving up because a write failed: the failed write is the error, with the file.
  try {
    DiskFullAfter disk(4096);
    sys::writeFile(velho, [](QIODevice& out) {
      // One MiB against a limit of 4096 bytes. If write() returns a negative count the producer
      // throws its own runtime_error, yet the caller must get the WriteError. If it returns a
      // short count the producer ends normally and writeFile must still report the failure.
      if (out.write(QByteArray(1 << 20, 'x')) < 0)
        throw std::runtime_error(out.errorString().toStdString());
    });
    ADD_FAILURE() << "written";
  } catch (const sys::WriteError& e) {
    EXPECT_EQ(e.text(), cannotWrite(velho, "o arquivo passa do tamanho máximo permitido"));
  }
  EXPECT_EQ(contentOf(velho), QByteArray("o que havia"));
  EXPECT_EQ(everything(dir.path()), QStringList{"velho.pdf"});
}

// A working file is not synced, but it is still the whole new file or the old one.
TEST(SafeFileWrite, AWorkingFileIsStillWholeOrAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString arquivo = dir.filePath("boleto.pdf");
  put(arquivo, "o que havia");
  sys::writeFile(arquivo, QByteArray("novo inteiro"), sys::FileAccess::Usual,
                 sys::Durability::Transient);
  EXPECT_EQ(contentOf(arquivo), QByteArray("novo inteiro"));
  // The file now holds the content of the first Transient write, so that, not "o que havia", is
  // what the abandoned second write must leave.
  EXPECT_THROW(sys::writeFile(
                   arquivo,
                   [](QIODevice& out) {
                     out.write("meio arquivo");
                     throw std::invalid_argument("desistiu");
                   },
                   sys::FileAccess::Usual, sys::Durability::Transient),
               std::invalid_argument);
  EXPECT_EQ(contentOf(arquivo), QByteArray("novo inteiro"));
  EXPECT_EQ(everything(dir.path()), QStringList{"boleto.pdf"});
}

TEST(SafeFileRead, ReadsAWholeRegularFileAndRefusesTheRestWithoutWaiting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bom = dir.filePath("nota.xml");
  // 14 bytes with the NUL in the middle: 6, 1 and 7. Reading must not stop at the NUL.
  put(bom, QByteArray("<nota>\0</nota>", 14));
  const QString vazio = dir.filePath("vazio.txt");
  put(vazio, "");
  const QString grande = dir.filePath("grande.bin");
  // One byte over the limit of 1024 passed to readFile below.
  put(grande, QByteArray(1025, 'x'));
  const QString fechado = dir.filePath("fechado.txt");
  put(fechado, "segredo");
  ASSERT_EQ(::chmod(QFile::encodeName(fechado).constData(), 0), 0);
  const QString fifo = dir.filePath("fila");
  // Nobody opens the FIFO for writing, so an ordinary blocking open for reading would hang the
  // test here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

  using P = sys::ReadProblem;
  const struct {
    const char* what;
    QString path;
    std::optional<P> problem;  // none: read
    QString text;
    // What size() of the error must give: 1025 for the regular file over the limit, -1 for the
    // other failures. Rows that are read do not use it.
    qint64 size;
  } cases[] = {
      {"a file", bom, {}, {}, -1},
      {"an empty file", vazio, {}, {}, -1},
      {"an empty name", "", P::NoName, "Não foi informado o nome do arquivo a ler.", -1},
      {"missing", dir.filePath("nada.xml"), P::Missing,
       QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(dir.filePath("nada.xml")), -1},
      {"a folder", dir.path(), P::Folder,
       QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(dir.path()), -1},
      {"a FIFO", fifo, P::Special,
       QStringLiteral("O arquivo \"%1\" não é um arquivo comum (é um dispositivo, um FIFO ou um "
                      "soquete) e não foi lido.")
           .arg(fifo),
       -1},
      {"an endless device", "/dev/zero", P::Special,
       "O arquivo \"/dev/zero\" não é um arquivo comum (é um dispositivo, um FIFO ou um "
       "soquete) e não foi lido.",
       -1},
      {"over the limit", grande, P::TooLarge,
       QStringLiteral("O arquivo \"%1\" passa do limite de 1024 bytes.").arg(grande), 1025},
      // The system gives no size for it: what was read counts.
      {"over the limit unannounced", "/proc/self/maps", P::TooLarge,
       "O arquivo \"/proc/self/maps\" passa do limite de 1024 bytes.", -1},
      {"unreadable", fechado, P::Unreadable,
       QStringLiteral("Não foi possível ler o arquivo \"%1\": sem permissão de leitura.")
           .arg(fechado),
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      PermissionsHold permissions;
      const QByteArray bytes = sys::readFile(c.path, 1024);
      // A read that succeeds where a problem was expected fails here, since no exception leads to
      // the catch.
      EXPECT_FALSE(c.problem.has_value()) << "read";
      EXPECT_EQ(bytes, contentOf(c.path));
    } catch (const sys::ReadError& e) {
      // Must be an ASSERT: the next line dereferences the optional, which is empty for the rows
      // that should be read.
      ASSERT_TRUE(c.problem.has_value()) << e.text().toStdString();
      EXPECT_EQ(e.problem(), *c.problem);
      EXPECT_EQ(e.text(), c.text);
      EXPECT_EQ(e.size(), c.size);
    }
  }
}
