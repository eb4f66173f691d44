/*
 * Runs sys::printFile and sys::openWithDefaultProgram against small shell scripts and checks the
 * success flag, the message for the user and the arguments the script received. A Program writes
 * the script and points an environment variable at it; the call under test starts it, and seen()
 * reads back what it recorded. The Program must live through the call and the checks, because its
 * destructor clears the variable and its folder goes with it. Tables of Case rows describe how the
 * script ends and what must be reported.
 */
#include "platform/system/Shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A program standing in for `lp` or `xdg-open`: the shell script's body, which sees the
// path as "$1"; it records its arguments into a file of the folder.
class Program {
 public:
  // The recording comes before the body, so the arguments are kept even when the body exits with
  // an error or kills its own shell. "$@" in quotes writes each argument on one line, with its
  // spaces intact.
  Program(const char* variable, const QByteArray& body) : variable_(variable) {
    const QString script = dir_.filePath(QStringLiteral("program.sh"));
    QFile f(script);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(args()) + "'\n" + body);
    // Closing flushes the script to disk before it is run; the system may also refuse to run a
    // file still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(variable, QFile::encodeName(script));
  }
  // Points the variable at a path with no program behind it. Nothing can record arguments, so
  // seen() stays empty.
  explicit Program(const char* variable, const QString& missing) : variable_(variable) {
    qputenv(variable, QFile::encodeName(missing));
  }
  ~Program() { qunsetenv(variable_); }
  QString args() const { return dir_.filePath(QStringLiteral("args")); }
  // One entry for each argument, as long as none holds a line break. An empty list means that the
  // script never ran.
  QStringList seen() const {
    QFile f(args());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  // Kept as a pointer, not copied, so the name must outlive the object; the tests pass literals.
  const char* variable_;
  QTemporaryDir dir_;
};

struct Case {
  const char* name;
  QByteArray body;  // empty: the program does not exist
  bool ok;
  // "%1" stands for the program's path, which is known only once the script is written.
  QString reason;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  // Must stay declared before file, whose initializer uses it.
  QTemporaryDir dir;
  // A name that would be an option or a shell command if it were read as one.
  const QString file = dir.filePath(QStringLiteral("-d x; rm -rf $HOME.pdf"));
};

TEST_F(ShellTest, PrintReportsWhatThePrintSystemSaid) {
  // The "refused" row prints a line break, spaces, a NUL and a tab, and expects each run of them
  // as a single space. A killed script counts as code -1.
  const QList<Case> cases{
      {"accepted", "echo 'request id is PDF-1 (1 file(s))'\nexit 0\n", true, {}},
      {"no queue", "echo 'lp: Error - No default destination.' >&2\nexit 1\n", false,
       "Nenhuma impressora padrão configurada: configure uma impressora no sistema de "
       "impressão."},
      {"refused", "printf 'lp: Error -\\n  \\000unable to\\tprint' >&2\nexit 2\n", false,
       "O sistema de impressão recusou o documento: lp: Error - unable to print"},
      {"silent", "exit 4\n", false,
       "O sistema de impressão recusou o documento (%1 terminou com o código 4)."},
      {"killed", "kill -9 $$\n", false,
       "O sistema de impressão recusou o documento (%1 terminou com o código -1)."},
      {"missing", {}, false, "Não foi possível executar o comando de impressão (%1)."},
  };
  for (const Case& k : cases) {
    const QString missing = dir.filePath(QStringLiteral("sem-lp"));
    // Program cannot be copied or moved; this compiles because the chosen branch builds lp in
    // place, so the destructor runs once for each row.
    Program lp = k.body.isEmpty() ? Program("ZORVA_LP", missing) : Program("ZORVA_LP", k.body);
    const sys::ShellOutcome r = sys::printFile(file);
    EXPECT_EQ(r.ok, k.ok) << k.name;
    // Read while lp is alive, since its destructor clears the variable.
    const QString program = QString::fromLocal8Bit(qgetenv("ZORVA_LP"));
    EXPECT_EQ(r.reason, k.reason.contains(u"%1") ? k.reason.arg(program) : k.reason) << k.name;
    if (!k.body.isEmpty()) {
      // Exactly one argument, the absolute path: the name was not split at its spaces, nor was
      // $HOME expanded.
      EXPECT_EQ(lp.seen(), QStringList{QFileInfo(file).absoluteFilePath()});
    }
  }
}

TEST_F(ShellTest, OpenReportsWhetherAProgramTookTheFile) {
  // Unlike printing, what the program wrote to its error output is the whole reason, with no
  // sentence before it; the exit code appears only when it said nothing.
  const QList<Case> cases{
      {"opened", "exit 0\n", true, {}},
      {"no viewer", "exit 3\n", false,
       "Nenhum programa abriu o arquivo (%1 terminou com o código 3)."},
      {"said why", "echo 'xdg-open: no method available for opening' >&2\nexit 4\n", false,
       "xdg-open: no method available for opening"},
      {"missing",
       {},
       false,
       "Nenhum programa para abrir arquivos está instalado (%1 não pôde ser executado)."},
  };
  for (const Case& k : cases) {
    const QString missing = dir.filePath(QStringLiteral("sem-xdg-open"));
    Program open =
        k.body.isEmpty() ? Program("ZORVA_OPEN", missing) : Program("ZORVA_OPEN", k.body);
    const sys::ShellOutcome r = sys::openWithDefaultProgram(file);
    EXPECT_EQ(r.ok, k.ok) << k.name;
    const QString program = QString::fromLocal8Bit(qgetenv("ZORVA_OPEN"));
    EXPECT_EQ(r.reason, k.reason.contains(u"%1") ? k.reason.arg(program) : k.reason) << k.name;
    if (!k.body.isEmpty()) {
      EXPECT_EQ(open.seen(), QStringList{QFileInfo(file).absoluteFilePath()});
    }
  }
}

TEST_F(ShellTest, AMissingFileStartsNothing) {
  // QByteArray is spelled out because a bare literal converts equally well to QString, which would
  // make the choice of constructor ambiguous.
  Program lp("ZORVA_LP", QByteArray("exit 0\n"));
  Program open("ZORVA_OPEN", QByteArray("exit 0\n"));
  // A folder exists but is no file, and must give the same message as a missing name. Both scripts
  // would exit with 0, so the refusal cannot come from them.
  for (const QString& path : {dir.filePath(QStringLiteral("falta.pdf")), dir.path()}) {
    const QString reason = QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(path);
    const sys::ShellOutcome p = sys::printFile(path), o = sys::openWithDefaultProgram(path);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.reason, reason);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.reason, reason);
  }
  // Checked after both paths were tried, so a start for either of them would show.
  EXPECT_TRUE(lp.seen().isEmpty());
  EXPECT_TRUE(open.seen().isEmpty());
}

}  // namespace
