// What the stand-in host and the window workbench share: the hand-over rows and the
// session set-up the ERP does before it hands its connection over, and the unattended
// script (clicks, a picture, the closing) that drives the windows on screen.
#pragma once

#include <libpq-fe.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/system/SafeFile.h"

namespace host {

// The program's name as messages start with it.
inline QByteArray programName() { return QCoreApplication::applicationName().toUtf8(); }

// The page named `name` of a tab control of `window`, with its tab control.
inline QWidget* tabPage(QWidget* window, const QString& name, QTabWidget** tabs) {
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
inline QByteArray failure(const PGresult* r) {
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  QByteArray text = primary ? QByteArray(primary) : QByteArray(PQresStatus(PQresultStatus(r)));
  if (state) text = QByteArray(state) + ": " + text;
  return text;
}

// The picture in the format its name says (PNG when it says none), written whole through
// the module's one file writer. False when it cannot be encoded or written.
inline bool savePicture(const QPixmap& picture, const QString& file) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
  if (!picture.save(&buffer, suffix.isEmpty() ? "PNG" : suffix.constData())) return false;
  try {
    sys::writeFile(file, bytes);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// The database password: the first line of `file` when one is given, else PGPASSWORD.
// False (after the message) when the file cannot be read.
inline bool readPassword(const QString& file, QString& password) {
  password = qEnvironmentVariable("PGPASSWORD");
  if (file.isEmpty()) return true;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: cannot read the password file %s\n", programName().constData(),
                 file.toUtf8().constData());
    return false;
  }
  password = QString::fromUtf8(f.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  return true;
}

// Connects with the connection string (or the environment), the password apart; null
// (after a message that never shows the password) when it fails.
inline PGconn* connectSession(const QString& conninfo, const QString& password) {
  const QByteArray ci = conninfo.toUtf8();
  const QByteArray pw = password.toUtf8();
  const QByteArray app = programName();
  std::vector<const char*> keys{"dbname", "application_name"};
  std::vector<const char*> vals{ci.constData(), app.constData()};
  if (!password.isEmpty()) {
    keys.push_back("password");
    vals.push_back(pw.constData());
  }
  keys.push_back(nullptr);
  vals.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), vals.data(), 1);
  if (PQstatus(conn) == CONNECTION_OK) return conn;
  QString msg = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
  if (!password.isEmpty()) msg.replace(password, QStringLiteral("***"));
  std::fprintf(stderr, "%s: no connection: %s\n", programName().constData(),
               msg.toUtf8().constData());
  PQfinish(conn);
  return nullptr;
}

// The hand-over rows, in the order the module reads them: server, user, language and
// company (1 unless given), then the NAME=VALUE parameters. False (after the message)
// for a parameter without a name. The password has no row: the module takes it from
// the connection it is handed (libpq keeps it there), so that no statement the server
// may log (log_statement) carries it.
inline bool handOverRows(PGconn* conn, const QStringList& extra, std::vector<HandOver>& rows) {
  rows.push_back({QStringLiteral("SERVER NAME"), QString::fromUtf8(PQdb(conn))});
  rows.push_back({QStringLiteral("USER NAME"), QString::fromUtf8(PQuser(conn))});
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
      std::fprintf(stderr, "%s: --param takes NAME=VALUE\n", programName().constData());
      return false;
    }
    rows.push_back({p.left(eq), p.mid(eq + 1)});
  }
  return true;
}

inline bool writeHandOver(PGconn* conn, const std::vector<HandOver>& rows) {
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
      std::fprintf(stderr, "%s: hand-over row %s: %s\n", programName().constData(),
                   name.constData(), failure(r).constData());
    PQclear(r);
    if (!ok) return false;
  }
  return true;
}

// What the ERP does with its own session before it hands it over: the application
// role and the company the user works in. The session's national-language settings
// stay the cluster's, so that the server's clock reads in this machine's zone.
inline bool prepareSession(PGconn* conn, const QString& company) {
  const QByteArray value = company.toUtf8();
  const char* values[1] = {value.constData()};
  // A failure names its step, never the statement's text.
  struct Step {
    const char* what;
    const char* sql;
    int nParams;
  } steps[] = {{"the application role", "SET ROLE zorva_user", 0},
               {"the company", "SELECT pkg_zorva.set_empresa($1::numeric)", 1}};
  for (const auto& st : steps) {
    PGresult* r = PQexecParams(conn, st.sql, st.nParams, nullptr, st.nParams ? values : nullptr,
                               nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
      std::fprintf(stderr, "%s: setting %s: %s\n", programName().constData(), st.what,
                   failure(r).constData());
    PQclear(r);
    if (!ok) return false;
  }
  return true;
}

inline QString companyOf(const std::vector<HandOver>& rows) {
  for (const auto& r : rows) {
    bool ok = false;
    if (r.name == QLatin1String("DEFAULT COMPANY") && (r.value.toDouble(&ok), ok)) return r.value;
  }
  return QStringLiteral("1");
}

// The module's visible top-level window: the modal one when there is one.
inline QWidget* moduleWindow() {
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
// the wait fails the run. After the closing, a window that still shows or opens later
// (a step that the closing let go on may ask something more) is closed too, each named
// on standard output; one that will not close fails the run.
class Script : public QObject {
 public:
  Script(QStringList clicks, QString shot, int quitAfter, int waitMs, bool modal)
      : clicks_(std::move(clicks)),
        shot_(std::move(shot)),
        quitAfter_(quitAfter),
        waitMs_(waitMs),
        modal_(modal) {}

  // Runs right before the script closes the windows (after --quit-after, or on a
  // failed step).
  std::function<void()> beforeClosing;

  // Called before the list opens: the first poll runs in the loop that serves it.
  void start() {
    if (clicks_.isEmpty() && shot_.isEmpty()) {
      finish();
      return;
    }
    beginStep();
  }

  bool failed() const { return failed_ || stuck_; }
  // The step the run stopped at, when the windows closed before the steps were done.
  QString pending() const {
    if (done_ || failed_) return QString();
    return next_ < clicks_.size() ? QStringLiteral("--click ") + clicks_[next_]
                                  : QStringLiteral("--screenshot ") + shot_;
  }

 private:
  static constexpr int kPollMs = 100;
  static constexpr int kSettlePolls = 3;
  // Polls a window may refuse to close after the closing before the run fails.
  static constexpr int kRefusedPolls = 50;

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

  // " (buttons: A, B, ...)": the named buttons and tab pages of the window, sorted, so that
  // a --click that finds nothing says what it could click.
  static QString buttonNames(QWidget* w) {
    QStringList names;
    // the window's own (not those of a window it owns), without a tab bar's scroll arrows
    for (auto* b : w->findChildren<QAbstractButton*>())
      if (b->window() == w && !b->objectName().isEmpty() &&
          !b->objectName().startsWith(QLatin1String("qt_")) &&
          !qobject_cast<QTabBar*>(b->parentWidget()))
        names << b->objectName();
    for (auto* t : w->findChildren<QTabWidget*>())
      for (int i = 0; i < t->count(); ++i)
        if (t->window() == w && !t->widget(i)->objectName().isEmpty())
          names << t->widget(i)->objectName();
    names.sort();
    names.removeDuplicates();
    return QStringLiteral(" (buttons: ") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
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
      if (!page) return *why = QStringLiteral("no button") + in + buttonNames(w), nullptr;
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
      if (savePicture(t->grab(), shot_)) {
        std::printf("%s\n", QFileInfo(shot_).absoluteFilePath().toUtf8().constData());
        std::fflush(stdout);
      } else {
        std::fprintf(stderr, "%s: cannot save the picture into %s\n", programName().constData(),
                     shot_.toUtf8().constData());
      }
      finish();
      return;
    }
    std::printf("%s: clicked %s in %s\n", programName().constData(),
                t->objectName().toUtf8().constData(),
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
    QTimer::singleShot(quitAfter_, this, [this] { closeAll(); });
  }

  void closeAll() {
    if (beforeClosing) beforeClosing();
    QApplication::closeAllWindows();
    if (!modal_) QCoreApplication::quit();
    if (!sweeping_) {
      sweeping_ = true;
      QTimer::singleShot(kPollMs, this, [this] { sweep(); });
    }
  }

  // The windows shown after the closing, closed in turn while an event loop still runs.
  void sweep() {
    if (stuck_) return;
    QWidget* w = moduleWindow();
    if (w) {
      if (w != refusing_) {
        std::printf("%s: closed %s, shown after the closing\n", programName().constData(),
                    w->objectName().toUtf8().constData());
        std::fflush(stdout);
      }
      w->close();
      if (w->isVisible()) {
        refusedPolls_ = w == refusing_ ? refusedPolls_ + 1 : 1;
        refusing_ = w;
        if (refusedPolls_ >= kRefusedPolls) {
          stuck_ = true;
          std::fprintf(stderr, "%s: the window %s did not close after the closing\n",
                       programName().constData(), w->objectName().toUtf8().constData());
          // Every event loop ends, the modal ones the module runs too, and none starts again.
          QCoreApplication::exit(5);
          return;
        }
      } else {
        refusing_ = nullptr;
        refusedPolls_ = 0;
      }
    }
    QTimer::singleShot(kPollMs, this, [this] { sweep(); });
  }

  void fail(const QString& why) {
    failed_ = true;
    const QString step = clicking() ? QStringLiteral("--click ") + clicks_[next_]
                                    : QStringLiteral("--screenshot ") + shot_;
    std::fprintf(stderr, "%s: %s: not ready after %d ms: %s\n", programName().constData(),
                 step.toUtf8().constData(), waitMs_, why.toUtf8().constData());
    closeAll();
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
  bool sweeping_ = false, stuck_ = false;
  QPointer<QWidget> refusing_;
  int refusedPolls_ = 0;
};

}  // namespace host
