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

#include "module/exports.h"

namespace {

// The page named `name` of a tab control of `window`, with its tab control.
QWidget* tabPage(QWidget* window, const QString& name, QTabWidget** tabs) {
  for (auto* t : window->findChildren<QTabWidget*>()) {
    for (int i = 0; i < t->count(); ++i) {
      if (t->widget(i)->objectName() == name) {
        *tabs = t;
        return t->widget(i);
      }
    }
  }
  return nullptr;
}

struct HandOver {
  QString name, value;
  bool hasValue = true;
};

// What a failing statement reports: its SQLSTATE and primary message only. The
// DETAIL and the other parts may quote the row's values (a password among them).
QByteArray failure(const PGresult* r) {
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  QByteArray text = primary ? QByteArray(primary) : QByteArray(PQresStatus(PQresultStatus(r)));
  if (state) text = QByteArray(state) + ": " + text;
  return text;
}

QString defaultModule() {
  const QString beside =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZORVA_MODULE_FILE));
  if (QFileInfo::exists(beside)) return beside;
  return QStringLiteral(ZORVA_MODULE_PATH);
}

bool writeHandOver(PGconn* conn, const std::vector<HandOver>& rows) {
  const char* sql = "insert into zorva.zorva_session (name, c_value, n_value) values ($1, $2, $3)";
  for (size_t i = 0; i < rows.size(); ++i) {
    const QByteArray name = ("*BDE*" + rows[i].name).toUtf8();
    const QByteArray value = rows[i].value.toUtf8();
    const QByteArray order = QByteArray::number(qulonglong(i + 1));
    const char* values[3] = {name.constData(), rows[i].hasValue ? value.constData() : nullptr,
                             order.constData()};
    PGresult* r = PQexecParams(conn, sql, 3, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)  // the row's name and the failure's message only: never its value
      std::fprintf(stderr, "zorva_host: hand-over row %s: %s\n", name.constData(),
                   failure(r).constData());
    PQclear(r);
    if (!ok) return false;
  }
  return true;
}

// What the ERP does with its own session before it hands it over: the application
// role and the company the user works in. The session's national-language settings
// stay the cluster's, so that the server's clock reads in this machine's zone.
bool prepareSession(PGconn* conn, const QString& company) {
  const QByteArray value = company.toUtf8();
  const char* values[1] = {value.constData()};
  struct Step {
    const char* sql;
    int nParams;
  } steps[] = {{"SET ROLE zorva_user", 0}, {"SELECT pkg_zorva.set_empresa($1::numeric)", 1}};
  for (const auto& st : steps) {
    PGresult* r = PQexecParams(conn, st.sql, st.nParams, nullptr, st.nParams ? values : nullptr,
                               nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "zorva_host: %s: %s\n", st.sql, failure(r).constData());
    PQclear(r);
    if (!ok) return false;
  }
  return true;
}

QString companyOf(const std::vector<HandOver>& rows) {
  for (const auto& r : rows) {
    bool ok = false;
    if (r.name == QLatin1String("DEFAULT COMPANY") && (r.value.toDouble(&ok), ok)) return r.value;
  }
  return QStringLiteral("1");
}

// The module's visible top-level window: the modal one when there is one.
QWidget* moduleWindow() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return w;
  return nullptr;
}

// Drives the module unattended: the --click steps in order, then the picture, then
// the closing. Before each step the window on top must be ready: the button there,
// visible and enabled, the window's size unchanged for a few polls, and the events
// queued meanwhile delivered. A click that opens a modal window runs that window's
// loop inside the click; the next steps run in it. A step that is not ready within
// the wait fails the run.
class Script : public QObject {
 public:
  Script(QStringList clicks, QString shot, int quitAfter, int waitMs, bool modal)
      : clicks_(std::move(clicks)),
        shot_(std::move(shot)),
        quitAfter_(quitAfter),
        waitMs_(waitMs),
        modal_(modal) {}

  // Called before the list opens: the first poll runs in the loop that serves it.
  void start() {
    if (clicks_.isEmpty() && shot_.isEmpty()) {
      finish();
      return;
    }
    beginStep();
  }

  bool failed() const { return failed_; }
  // The step the run stopped at, when the windows closed before the steps were done.
  QString pending() const {
    if (done_ || failed_) return QString();
    return next_ < clicks_.size() ? QStringLiteral("--click ") + clicks_[next_]
                                  : QStringLiteral("--screenshot ") + shot_;
  }

 private:
  static constexpr int kPollMs = 100;
  static constexpr int kSettlePolls = 3;

  bool clicking() const { return next_ < clicks_.size(); }

  void beginStep() {
    waited_.start();
    stable_ = 0;
    poll();
  }

  void schedule() {
    QTimer::singleShot(kPollMs, this, [this] { poll(); });
  }

  // The last click has come back, or opened a window whose own loop now runs.
  bool clickSettled() const {
    return clickReturned_ || QThread::currentThread()->loopLevel() > clickLevel_;
  }

  // What the step acts on, or null (with the reason) while it is not ready.
  QWidget* target(QString* why) const {
    QWidget* w = moduleWindow();
    if (!w || !w->isVisible()) return *why = QStringLiteral("no module window is shown"), nullptr;
    if (!clickSettled())
      return *why = QStringLiteral("the previous click has not finished"), nullptr;
    if (!clicking()) return w;
    const QString& name = clicks_[next_];
    auto* b = w->findChild<QAbstractButton*>(name);
    const QString in = QStringLiteral(" in the window ") + w->objectName();
    if (!b) {
      // A page of a tab control is "clicked" on its tab.
      QTabWidget* tabs = nullptr;
      QWidget* page = tabPage(w, name, &tabs);
      if (!page) return *why = QStringLiteral("no button") + in, nullptr;
      const int i = tabs->indexOf(page);
      if (!tabs->isVisible() || !tabs->isTabVisible(i))
        return *why = QStringLiteral("the page is hidden") + in, nullptr;
      if (!tabs->isTabEnabled(i))
        return *why = QStringLiteral("the page is disabled") + in, nullptr;
      return page;
    }
    if (!b->isVisible()) return *why = QStringLiteral("the button is hidden") + in, nullptr;
    if (!b->isEnabled()) return *why = QStringLiteral("the button is disabled") + in, nullptr;
    return b;
  }

  void poll() {
    if (done_ || failed_) return;
    QString why;
    QWidget* t = target(&why);
    const QSize size = t ? t->window()->size() : QSize();
    if (t && t == last_ && size == lastSize_) {
      ++stable_;
    } else {
      stable_ = t ? 1 : 0;
    }
    last_ = t;
    lastSize_ = size;
    if (stable_ >= kSettlePolls) {
      // Queued behind what is pending now: the step sees the window once those ran.
      QMetaObject::invokeMethod(
          this, [this, t = QPointer<QWidget>(t)] { act(t); }, Qt::QueuedConnection);
      return;
    }
    if (waited_.elapsed() > waitMs_) {
      fail(why.isEmpty() ? QStringLiteral("the window kept changing") : why);
      return;
    }
    schedule();
  }

  void act(const QPointer<QWidget>& expected) {
    if (done_ || failed_) return;
    QString why;
    QWidget* t = target(&why);
    if (!t || t != expected) {  // changed meanwhile: wait again
      stable_ = 0;
      schedule();
      return;
    }
    if (!clicking()) {
      if (t->grab().save(shot_)) {
        std::printf("%s\n", QFileInfo(shot_).absoluteFilePath().toUtf8().constData());
        std::fflush(stdout);
      } else {
        std::fprintf(stderr, "zorva_host: cannot save the picture into %s\n",
                     shot_.toUtf8().constData());
      }
      finish();
      return;
    }
    std::printf("zorva_host: clicked %s in %s\n", t->objectName().toUtf8().constData(),
                t->window()->objectName().toUtf8().constData());
    std::fflush(stdout);
    ++next_;
    // What follows is set up first: the click may not come back while its window runs.
    const int id = ++clickCount_;
    clickLevel_ = QThread::currentThread()->loopLevel();
    clickReturned_ = false;
    if (clicking() || !shot_.isEmpty())
      beginStep();
    else
      finish();
    if (auto* b = qobject_cast<QAbstractButton*>(t)) {
      b->click();
    } else {
      QTabWidget* tabs = nullptr;
      if (tabPage(t->window(), t->objectName(), &tabs) == t) tabs->setCurrentWidget(t);
    }
    if (id == clickCount_) clickReturned_ = true;
  }

  void finish() {
    done_ = true;
    if (quitAfter_ < 0) return;
    QTimer::singleShot(quitAfter_, this, [modal = modal_] {
      QApplication::closeAllWindows();
      if (!modal) QCoreApplication::quit();
    });
  }

  void fail(const QString& why) {
    failed_ = true;
    const QString step = clicking() ? QStringLiteral("--click ") + clicks_[next_]
                                    : QStringLiteral("--screenshot ") + shot_;
    std::fprintf(stderr, "zorva_host: %s: not ready after %d ms: %s\n", step.toUtf8().constData(),
                 waitMs_, why.toUtf8().constData());
    QApplication::closeAllWindows();
    if (!modal_) QCoreApplication::quit();
  }

  const QStringList clicks_;
  const QString shot_;
  const int quitAfter_, waitMs_;
  const bool modal_;
  qsizetype next_ = 0;
  QElapsedTimer waited_;
  QPointer<QWidget> last_;
  QSize lastSize_;
  int stable_ = 0;
  int clickCount_ = 0, clickLevel_ = 0;
  bool clickReturned_ = true, done_ = false, failed_ = false;
};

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

  QString password = qEnvironmentVariable("PGPASSWORD");
  if (cmd.isSet(passwordOpt)) {
    QFile file(cmd.value(passwordOpt));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "zorva_host: cannot read the password file %s\n",
                   cmd.value(passwordOpt).toUtf8().constData());
      return 1;
    }
    password =
        QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  }

  // Connect: the connection string (or the environment), the password apart.
  const QByteArray conninfo = positional.value(0).toUtf8();
  const QByteArray pw = password.toUtf8();
  std::vector<const char*> keys{"dbname", "application_name"};
  std::vector<const char*> vals{conninfo.constData(), "zorva_host"};
  if (!password.isEmpty()) {
    keys.push_back("password");
    vals.push_back(pw.constData());
  }
  keys.push_back(nullptr);
  vals.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), vals.data(), 1);
  if (PQstatus(conn) != CONNECTION_OK) {
    QString msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (!password.isEmpty()) msg.replace(password, QStringLiteral("***"));
    std::fprintf(stderr, "zorva_host: no connection: %s\n", msg.toUtf8().constData());
    PQfinish(conn);
    return 2;
  }

  // The hand-over rows, in the order the module reads them.
  std::vector<HandOver> rows;
  rows.push_back({QStringLiteral("SERVER NAME"), QString::fromUtf8(PQdb(conn))});
  rows.push_back({QStringLiteral("USER NAME"), QString::fromUtf8(PQuser(conn))});
  if (!password.isEmpty()) rows.push_back({QStringLiteral("PASSWORD"), password});
  QStringList extra = cmd.values(paramOpt);
  auto given = [&](const QString& name) {
    for (const QString& p : extra)
      if (p.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  if (!given(QStringLiteral("LANGUAGE"))) rows.push_back({QStringLiteral("LANGUAGE"), "1"});
  if (!given(QStringLiteral("DEFAULT COMPANY")))
    rows.push_back({QStringLiteral("DEFAULT COMPANY"), "1"});
  for (const QString& p : extra) {
    const int eq = p.indexOf(QLatin1Char('='));
    if (eq <= 0) {
      std::fprintf(stderr, "zorva_host: --param takes NAME=VALUE\n");
      PQfinish(conn);
      return 1;
    }
    rows.push_back({p.left(eq), p.mid(eq + 1)});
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

  if (!prepareSession(conn, companyOf(rows)) || !writeHandOver(conn, rows)) {
    dlclose(lib);
    PQfinish(conn);
    return 4;
  }

  const bool modal = !cmd.isSet(nonModalOpt);
  Script script(cmd.values(clickOpt), cmd.value(shotOpt), quitAfter, waitMs, modal);
  script.start();

  dbSync(nullptr, conn, nullptr);
  exNotas(nullptr, modal);
  if (!modal && moduleWindow()) app.exec();  // our loop serves the list until it closes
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
