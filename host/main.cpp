// Stand-in for the ERP host: opens a PostgreSQL session, writes the hand-over
// rows, loads the incoming-invoice module and drives its three entry points.
//
//   zorva_host [--module PATH] [--nonmodal] [--param NAME=VALUE ...]
//              [--password-file FILE] [--click NAME ...] [--screenshot FILE]
//              [--wait MS] [--quit-after MS] [conninfo]
//
// Without a conninfo the PG* environment chooses the database. The password never
// comes on the command line (every user of the machine can read it there): it is the
// first line of --password-file, or else PGPASSWORD. Exit codes: 0 done,
// 1 bad arguments, 2 no connection, 3 the module cannot be loaded, 4 the session could
// not be prepared or the hand-over rows not written, 5 a --click button was not there
// (visible and enabled) in time.
#include <dlfcn.h>
#include <libpq-fe.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "host/HostSupport.h"
#include "module/exports.h"

namespace {

using host::HandOver;
using host::Script;

QString defaultModule() {
  const QString beside =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZORVA_MODULE_FILE));
  if (QFileInfo::exists(beside)) return beside;
  return QStringLiteral(ZORVA_MODULE_PATH);
}

}  // namespace

int main(int argc, char** argv) {
  // Without a display (a demo run in a terminal) the windows are drawn offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zorva_host"));

  QCommandLineParser cmd;
  cmd.setApplicationDescription(QStringLiteral("Stand-in host of the incoming-invoice module"));
  cmd.addHelpOption();
  QCommandLineOption moduleOpt(QStringLiteral("module"), QStringLiteral("Module to load."),
                               QStringLiteral("PATH"), defaultModule());
  QCommandLineOption nonModalOpt(QStringLiteral("nonmodal"),
                                 QStringLiteral("Open the list without the modal flag."));
  QCommandLineOption paramOpt(QStringLiteral("param"),
                              QStringLiteral("Hand-over parameter (repeatable)."),
                              QStringLiteral("NAME=VALUE"));
  QCommandLineOption passwordOpt(QStringLiteral("password-file"),
                                 QStringLiteral("File whose first line is the database password "
                                                "(else PGPASSWORD)."),
                                 QStringLiteral("FILE"));
  QCommandLineOption shotOpt(QStringLiteral("screenshot"),
                             QStringLiteral("Save the module's window into FILE."),
                             QStringLiteral("FILE"));
  QCommandLineOption quitOpt(QStringLiteral("quit-after"),
                             QStringLiteral("Close the module's windows MS after the last "
                                            "click and the picture."),
                             QStringLiteral("MS"));
  QCommandLineOption clickOpt(
      QStringLiteral("click"),
      QStringLiteral("Click the button NAME of the window on top once it "
                     "is ready (repeatable, in order; before the picture)."),
      QStringLiteral("NAME"));
  QCommandLineOption waitOpt(QStringLiteral("wait"),
                             QStringLiteral("How long each click and the picture wait for the "
                                            "window to be ready (default 30000)."),
                             QStringLiteral("MS"), QStringLiteral("30000"));
  cmd.addOptions(
      {moduleOpt, nonModalOpt, paramOpt, passwordOpt, clickOpt, shotOpt, waitOpt, quitOpt});
  cmd.addPositionalArgument(QStringLiteral("conninfo"), QStringLiteral("libpq connection string"));
  cmd.process(app);

  const QStringList positional = cmd.positionalArguments();
  if (positional.size() > 1) {
    std::fprintf(stderr, "zorva_host: one connection string at most\n");
    return 1;
  }
  bool quitOk = true;
  const int quitAfter = cmd.isSet(quitOpt) ? cmd.value(quitOpt).toInt(&quitOk) : -1;
  if (!quitOk || (cmd.isSet(quitOpt) && quitAfter < 0)) {
    std::fprintf(stderr, "zorva_host: --quit-after takes milliseconds\n");
    return 1;
  }
  bool waitOk = true;
  const int waitMs = cmd.value(waitOpt).toInt(&waitOk);
  if (!waitOk || waitMs < 0) {
    std::fprintf(stderr, "zorva_host: --wait takes milliseconds\n");
    return 1;
  }

  QString password;
  if (!host::readPassword(cmd.isSet(passwordOpt) ? cmd.value(passwordOpt) : QString(), password))
    return 1;
  PGconn* conn = host::connectSession(positional.value(0), password);
  if (!conn) return 2;
  std::vector<HandOver> rows;
  if (!host::handOverRows(conn, cmd.values(paramOpt), rows)) {
    PQfinish(conn);
    return 1;
  }
  // Load the module and find its entry points.
  const QByteArray module = cmd.value(moduleOpt).toUtf8();
  void* lib = dlopen(module.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "zorva_host: cannot load %s: %s\n", module.constData(), dlerror());
    PQfinish(conn);
    return 3;
  }
  auto dbSync = reinterpret_cast<ZorvaDBSyncFn>(dlsym(lib, "DBSync"));
  auto exNotas = reinterpret_cast<ZorvaExFNotasEntradaFn>(dlsym(lib, "Ex_F_NotasEntrada"));
  auto libExit = reinterpret_cast<ZorvaLibExitFn>(dlsym(lib, "LibExit"));
  if (!dbSync || !exNotas || !libExit) {
    std::fprintf(stderr, "zorva_host: %s lacks DBSync, Ex_F_NotasEntrada or LibExit\n",
                 module.constData());
    dlclose(lib);
    PQfinish(conn);
    return 3;
  }

  if (!host::prepareSession(conn, host::companyOf(rows)) || !host::writeHandOver(conn, rows)) {
    dlclose(lib);
    PQfinish(conn);
    return 4;
  }

  const bool modal = !cmd.isSet(nonModalOpt);
  Script script(cmd.values(clickOpt), cmd.value(shotOpt), quitAfter, waitMs, modal);
  script.start();

  dbSync(nullptr, conn, nullptr);
  exNotas(nullptr, modal);
  if (!modal && host::moduleWindow()) app.exec();  // our loop serves the list until it closes
  int status = script.failed() ? 5 : 0;
  if (const QString step = script.pending(); !step.isEmpty()) {
    std::fprintf(stderr, "zorva_host: %s: the module's windows closed before it\n",
                 step.toUtf8().constData());
    status = 5;
  }
  libExit();
  dlclose(lib);
  PQfinish(conn);
  return status;
}
