// The module as the host sees it: the built shared library loaded with dlopen,
// and the stand-in host program run against a test database.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/support/TestDatabase.h"
#include "module/exports.h"

using testing_support::TestDatabase;

namespace {

struct Module {
  Module() {
    lib = dlopen(ZORVA_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    dbSync = reinterpret_cast<ZorvaDBSyncFn>(dlsym(lib, "DBSync"));
    exNotas = reinterpret_cast<ZorvaExFNotasEntradaFn>(dlsym(lib, "Ex_F_NotasEntrada"));
    libExit = reinterpret_cast<ZorvaLibExitFn>(dlsym(lib, "LibExit"));
  }
  ~Module() {
    if (lib) dlclose(lib);
  }
  bool ok() const { return lib && dbSync && exNotas && libExit; }
  void* lib = nullptr;
  ZorvaDBSyncFn dbSync = nullptr;
  ZorvaExFNotasEntradaFn exNotas = nullptr;
  ZorvaLibExitFn libExit = nullptr;
};

// Closes each modal window that comes up and notes what it showed.
class ModalCloser {
 public:
  ModalCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        box->reject();
        return;
      }
      seen << w->objectName();
      if (auto* c = w->findChild<QComboBox*>(QStringLiteral("Combo_Empresa")))
        texts << c->currentText();
      if (auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
        texts << m->toPlainText();
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    timer_.start(20);
  }
  QStringList seen, texts;

 private:
  QTimer timer_;
};

TEST(Module, ExportsExactlyTheThreeEntryPoints) {
  QProcess nm;
  nm.start(QStringLiteral("nm"),
           {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(ZORVA_MODULE)});
  ASSERT_TRUE(nm.waitForFinished(30000));
  ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().constData();
  QSet<QString> names;
  for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n'))
    if (!line.trimmed().isEmpty()) names.insert(line.section(' ', -1));
  EXPECT_EQ(names, (QSet<QString>{"DBSync", "Ex_F_NotasEntrada", "LibExit"}));
}

TEST(Module, RunsTheHandOverAndBothListModes) {
  REQUIRE_DATABASE();
  TestDatabase db;
  ASSERT_TRUE(db.exec("SELECT pkg_zorva.set_empresa(1)"));
  ASSERT_TRUE(
      db.exec("insert into zorva.zorva_session (name, c_value, n_value) values "
              "('*BDE*USER NAME', 'postgres', 1), ('*BDE*LANGUAGE', '3', 2)"));
  Module m;
  ASSERT_TRUE(m.ok()) << dlerror();

  m.dbSync(nullptr, db.conn(), nullptr);
  EXPECT_EQ(db.scalar("select count(*) from zorva.zorva_session"), QStringLiteral("0"));

  {
    ModalCloser closer;
    m.exNotas(nullptr, true);
    EXPECT_EQ(closer.seen, QStringList{"F_NotasEntrada"});
    ASSERT_EQ(closer.texts.size(), 1);  // the list opens on the host's company
    EXPECT_TRUE(closer.texts[0].startsWith("( 01) ")) << closer.texts[0].toStdString();
  }

  m.exNotas(nullptr, false);
  QPointer<QWidget> list;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("F_NotasEntrada") && w->isVisible()) list = w;
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->isModal());

  m.libExit();
  EXPECT_FALSE(list);  // closed and freed while the session was still there
  QCoreApplication::processEvents();
}

TEST(Module, AMissingHandOverTableIsShownAndTheCallReturns) {
  REQUIRE_DATABASE();
  TestDatabase db;
  ASSERT_TRUE(db.exec("DROP VIEW zorva.zorva_session"));
  Module m;
  ASSERT_TRUE(m.ok()) << dlerror();
  ModalCloser closer;
  m.dbSync(nullptr, db.conn(), nullptr);
  EXPECT_EQ(closer.texts.size(), 1);
  if (!closer.texts.isEmpty()) {
    EXPECT_TRUE(closer.texts[0].contains(QStringLiteral("zorva_session")))
        << closer.texts[0].toStdString();
  }
  EXPECT_EQ(PQstatus(db.conn()), CONNECTION_OK);
  m.libExit();
}

TEST(Host, OpensTheModuleSavesAPictureAndEndsCleanly) {
  REQUIRE_DATABASE();
  TestDatabase db;
  QTemporaryDir dir;
  const QString shot = dir.filePath(QStringLiteral("notas.png"));
  const QString secret = QStringLiteral("segredo-do-host-81");
  const QString secretFile = dir.filePath(QStringLiteral("senha"));
  {
    QFile f(secretFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((secret + QLatin1Char('\n')).toUtf8());
  }

  struct Case {
    QStringList args;
    int exitCode;
    bool passwordInEnvironment = false;
    bool refuseARow = false;  // its failure's DETAIL quotes the row's value
    QString err;              // what the standard error says, when given
  };
  const QString rowSecret = QStringLiteral("segredo-da-linha-27");
  // A login that may not take the application role: the set-up fails on its first step.
  ASSERT_TRUE(db.exec(
      "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zorva_sem_papel') THEN"
      "  CREATE ROLE zorva_sem_papel LOGIN; END IF; END $$"));
  const Case cases[] = {
      {{"--param", "EXTRA=1", "--screenshot", shot, "--quit-after", "1500", db.conninfo()},
       0,
       true},
      {{"--password-file", secretFile, "--nonmodal", "--quit-after", "600", db.conninfo()}, 0},
      // The listing preview shown, then the process ends with the library loaded.
      {{"--click", "B_Print", "--quit-after", "3000", db.conninfo()}, 0},
      {{"--password", secret, db.conninfo()}, 1},  // never on the command line
      {{"--password-file", dir.filePath("nenhum"), db.conninfo()}, 1},
      {{"--module", dir.filePath("nada.so"), db.conninfo()}, 3},
      {{"host=/nonexistent-socket-dir dbname=nada"}, 2},
      {{"--password-file", secretFile, "--param", "CHAVE=" + rowSecret, db.conninfo()},
       4,
       false,
       true},
      {{db.conninfo(QStringLiteral("zorva_sem_papel"))},
       4,
       false,
       false,
       QStringLiteral("zorva_host: setting the application role: 42501: ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    if (c.refuseARow) {
      // Every hand-over row of the earlier runs was deleted.
      EXPECT_EQ(db.scalar("select count(*) from zorva_privado.zorva_session"), QStringLiteral("0"));
      ASSERT_TRUE(db.exec(
          "CREATE FUNCTION public.recusa_linha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
          "  IF NEW.name = '*BDE*CHAVE' THEN"
          "    RAISE EXCEPTION 'linha recusada' USING DETAIL = 'valor: ' || NEW.c_value;"
          "  END IF; RETURN NEW; END $$;"
          "CREATE TRIGGER recusa_linha BEFORE INSERT ON zorva_privado.zorva_session"
          "  FOR EACH ROW EXECUTE FUNCTION public.recusa_linha()"));
    }
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (c.passwordInEnvironment) env.insert(QStringLiteral("PGPASSWORD"), secret);
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(ZORVA_HOST), c.args);
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), c.exitCode) << err.toStdString();
    EXPECT_FALSE(out.contains(secret) || err.contains(secret)) << err.toStdString();
    EXPECT_FALSE(out.contains(rowSecret) || err.contains(rowSecret)) << err.toStdString();
    if (c.refuseARow) {
      EXPECT_TRUE(err.contains(QStringLiteral("linha recusada"))) << err.toStdString();
    }
    if (!c.err.isEmpty()) {
      EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
      // the step's name, never the statement's text
      EXPECT_FALSE(err.contains(QStringLiteral("SET ROLE"))) << err.toStdString();
    }
  }
  EXPECT_TRUE(QFileInfo(shot).size() > 0);
}

// With statement logging on, the server writes every statement and its bound values
// into its log: the password the host connected with reaches the module without
// passing through any of them, and no hand-over row holds it.
TEST(Host, HandsThePasswordOverWithoutTheServerLogShowingIt) {
  REQUIRE_DATABASE();
  const QString logPath = qEnvironmentVariable("ZORVA_PGLOG");
  if (logPath.isEmpty())
    GTEST_SKIP() << "the cluster's log is not known (run through scripts/test)";
  TestDatabase db;
  ASSERT_TRUE(
      db.exec(QStringLiteral("ALTER DATABASE \"%1\" SET log_statement = 'all'").arg(db.name())));
  ASSERT_TRUE(db.exec(
      "CREATE TABLE public.linhas_vistas AS SELECT name FROM zorva_privado.zorva_session LIMIT 0;"
      "CREATE FUNCTION public.anota_linha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
      "  INSERT INTO public.linhas_vistas VALUES (NEW.name); RETURN NEW; END $$ SECURITY DEFINER;"
      "CREATE TRIGGER anota_linha BEFORE INSERT ON zorva_privado.zorva_session"
      "  FOR EACH ROW EXECUTE FUNCTION public.anota_linha()"));
  QTemporaryDir dir;
  const QString secret = QStringLiteral("segredo-no-registro-53");
  const QString secretFile = dir.filePath(QStringLiteral("senha"));
  {
    QFile f(secretFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((secret + QLatin1Char('\n')).toUtf8());
  }
  QFile log(logPath);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << logPath.toStdString();
  const qint64 start = log.size();

  const struct {
    const char* name;
    bool fromFile;
  } cases[] = {{"--password-file", true}, {"PGPASSWORD", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!c.fromFile) env.insert(QStringLiteral("PGPASSWORD"), secret);
    host.setProcessEnvironment(env);
    QStringList args{"--nonmodal", "--quit-after", "300", db.conninfo()};
    if (c.fromFile) args = QStringList{"--password-file", secretFile} + args;
    host.start(QStringLiteral(ZORVA_HOST), args);
    ASSERT_TRUE(host.waitForFinished(60000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  }

  ASSERT_TRUE(log.seek(start));
  const QString written = QString::fromUtf8(log.readAll());
  // Statements were logged with their values: the hand-over rows' among them.
  EXPECT_TRUE(written.contains(QStringLiteral("*BDE*SERVER NAME"))) << written.toStdString();
  QStringList showing;
  for (const QString& line : written.split(QLatin1Char('\n')))
    if (line.contains(secret)) showing << line;
  EXPECT_TRUE(showing.isEmpty()) << showing.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(db.scalar("select count(*) from public.linhas_vistas where name like '*BDE*SERVER%'"),
            QStringLiteral("2"));
  EXPECT_EQ(db.scalar("select count(*) from public.linhas_vistas where name = '*BDE*PASSWORD'"),
            QStringLiteral("0"));
}

// The --click steps run in order, each in the window on top once its button (or
// tab page) is there: the second one in the editor the first one opened. A button that never
// comes ends the run with its name, after the steps done before it.
TEST(Host, RunsItsClicksInOrderInTheWindowOnTop) {
  REQUIRE_DATABASE();
  TestDatabase db;
  // The list opens on today's book date: the data's last day moves to today.
  ASSERT_TRUE(db.exec(
      QStringLiteral("UPDATE zorva_mat.nota_entrada SET data_livro = DATE '%1' "
                     "WHERE data_livro = (SELECT max(data_livro) FROM zorva_mat.nota_entrada)")
          .arg(QDate::currentDate().toString(Qt::ISODate))));
  QTemporaryDir dir;
  const QString shot = dir.filePath(QStringLiteral("lista.png"));
  const QString opened = QStringLiteral("zorva_host: clicked B_Altera in F_NotasEntrada");
  const QString closed = QStringLiteral("zorva_host: clicked B_Sair in F_NotasEntradaDetalhe");
  struct Case {
    QStringList args;
    int exitCode;
    QStringList out;  // the lines written, in order
    QString err;      // a part of the error output
  };
  const Case cases[] = {
      {{"--click", "B_Altera", "--click", "B_Sair", "--screenshot", shot, "--quit-after", "200"},
       0,
       {opened, closed, QFileInfo(shot).absoluteFilePath()},
       {}},
      {{"--nonmodal", "--click", "B_Altera", "--click", "B_Sair", "--quit-after", "200"},
       0,
       {opened, closed},
       {}},
      // a page of a tab control is clicked on its tab
      {{"--click", "B_Altera", "--click", "TabSheet3", "--click", "B_Sair", "--quit-after", "200"},
       0,
       {opened, QStringLiteral("zorva_host: clicked TabSheet3 in F_NotasEntradaDetalhe"), closed},
       {}},
      // (the wait holds for every step: long enough for the list to settle on a busy
      // machine before the missing button is waited for)
      {{"--click", "B_Altera", "--click", "B_Nenhum", "--wait", "6000", "--screenshot", shot},
       5,
       {opened},
       "zorva_host: --click B_Nenhum: not ready after 6000 ms: no button in the window "
       "F_NotasEntradaDetalhe (buttons: B_Grava, B_ModeloDocumento, B_Novo, B_Sair, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QFile::remove(shot);
    QProcess host;
    host.start(QStringLiteral(ZORVA_HOST), c.args + QStringList{db.conninfo()});
    ASSERT_TRUE(host.waitForFinished(120000));
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), c.exitCode) << err.toStdString();
    EXPECT_EQ(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.out) << err.toStdString();
    EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    EXPECT_EQ(QFileInfo::exists(shot), c.out.contains(QFileInfo(shot).absoluteFilePath()));
  }
}

}  // namespace
