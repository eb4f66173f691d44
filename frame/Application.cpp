#include "frame/Application.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <cstdio>

#include "widgets/Dialogs.h"
#include "widgets/SilentAbort.h"

namespace frame {

namespace {

ApplicationObject::ExceptionHandler& handlerSlot() {
  static ApplicationObject::ExceptionHandler h;
  return h;
}

QList<QPointer<QWidget>>& ownedWindows() {
  static QList<QPointer<QWidget>> list;
  return list;
}

bool g_guardInstalled = false;
QApplication* g_ownApp = nullptr;

void reportToStderr(const char* what) {
  std::fprintf(stderr, "zorva_notas_entrada: %s\n", what);
  std::fflush(stderr);
}

// The QApplication the module makes for a host without one: it catches what
// leaves an event handler in notify(), which is the documented place for it.
class LibraryApplication : public QApplication {
 public:
  LibraryApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    std::exception_ptr ep;
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      ep = std::current_exception();
    }
    ApplicationObject::handleException(receiver, ep);
    return false;
  }
};

// The host's QApplication cannot be subclassed from here. Qt calls the
// EventNotifyCallback hooks from QCoreApplication::notifyInternal2 before it
// delivers an event; a hook that returns true has delivered it and put the result
// in data[2]. So the hook delivers through notify() itself, inside try/catch. Each
// nested delivery passes through the hook again and gets its own try/catch, so an
// exception never unwinds through an event loop. The hook sees the host's events as
// well, and their exceptions are routed the same way. Delivering from here skips
// Qt's scope-level count, which only makes a deleteLater() issued inside a nested
// delivery wait for an outer loop level: objects are never deleted earlier.
bool eventNotifyHook(void** data) {
  auto* receiver = static_cast<QObject*>(data[0]);
  auto* event = static_cast<QEvent*>(data[1]);
  auto* result = static_cast<bool*>(data[2]);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !receiver || !event || QThread::currentThread() != app->thread()) return false;
  std::exception_ptr ep;
  try {
    *result = app->notify(receiver, event);
    return true;
  } catch (...) {
    ep = std::current_exception();
  }
  *result = false;
  ApplicationObject::handleException(receiver, ep);
  return true;
}

void dispatch(QObject* sender, const std::exception& e) {
  const auto& h = handlerSlot();
  if (h)
    h(sender, e);
  else
    widgets::Dialogs::error(QString::fromUtf8(e.what()));
}

}  // namespace

void ApplicationObject::setExceptionHandler(ExceptionHandler handler) {
  handlerSlot() = std::move(handler);
}

bool ApplicationObject::hasExceptionHandler() { return bool(handlerSlot()); }

void ApplicationObject::handleException(QObject* sender, std::exception_ptr ep) noexcept {
  if (!ep) return;
  try {
    try {
      std::rethrow_exception(ep);
    } catch (const widgets::SilentAbort&) {
      return;
    } catch (const std::exception& e) {
      dispatch(sender, e);
    } catch (...) {
      dispatch(sender, std::runtime_error("Unknown exception"));
    }
  } catch (const std::exception& e) {
    reportToStderr(e.what());
  } catch (...) {
    reportToStderr("unknown failure in the exception handler");
  }
}

void ApplicationObject::ensureGui() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app) {
    if (!qobject_cast<QApplication*>(app))
      throw std::runtime_error("the host's application has no widgets (QCoreApplication)");
    return;
  }
  static int argc = 1;
  static char name[] = "zorva_notas_entrada";
  static char* argv[] = {name, nullptr};
  g_ownApp = new LibraryApplication(argc, argv);
}

bool ApplicationObject::ownsApplication() {
  return g_ownApp && QCoreApplication::instance() == g_ownApp;
}

void ApplicationObject::installEventGuard() {
  if (g_guardInstalled || ownsApplication()) return;
  g_guardInstalled = QInternal::registerCallback(QInternal::EventNotifyCallback, &eventNotifyHook);
}

void ApplicationObject::removeEventGuard() {
  if (!g_guardInstalled) return;
  QInternal::unregisterCallback(QInternal::EventNotifyCallback, &eventNotifyHook);
  g_guardInstalled = false;
}

bool ApplicationObject::eventGuardInstalled() { return g_guardInstalled || ownsApplication(); }

void ApplicationObject::own(QWidget* w) {
  auto& list = ownedWindows();
  list.removeAll(nullptr);
  if (w && !list.contains(w)) list.append(w);
}

void ApplicationObject::freeOwned() {
  auto& list = ownedWindows();
  const auto windows = list;
  list.clear();
  if (!QCoreApplication::instance()) return;  // too late: the windows die with the process
  for (const auto& w : windows) delete w.data();
  if (ownsApplication()) {
    delete g_ownApp;
    g_ownApp = nullptr;
  }
}

}  // namespace frame
