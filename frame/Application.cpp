#include "frame/Application.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/widgets/EventErrors.h"

namespace frame {

namespace {

using WindowList = QList<QPointer<QWidget>>;

// The lists are never destroyed: the library's destructor may run after the exit
// handlers destroyed the static objects, and it reads them (empty by then). They
// are built in static storage, not on the heap, so that an unloaded library leaves
// no block behind (an empty list holds none).
WindowList& ownedList() {
  alignas(WindowList) static unsigned char storage[sizeof(WindowList)];
  static auto* list = new (storage) WindowList;
  return *list;
}
WindowList& trackedList() {
  alignas(WindowList) static unsigned char storage[sizeof(WindowList)];
  static auto* list = new (storage) WindowList;
  return *list;
}

// Plain flags: nothing here has a destructor that could run before their last use.
bool g_guardInstalled = false;
QApplication* g_ownApp = nullptr;
bool g_postRoutine = false;
bool g_atExitSet = false;
bool g_exiting = false;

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

// From the QApplication's destructor, before it takes anything down.
void applicationGoing() {
  g_postRoutine = false;
  if (QCoreApplication::instance() == g_ownApp) g_ownApp = nullptr;  // being destroyed now
  ApplicationObject::freeOwned();
}

// Registered with atexit: runs before the library's destructor at process exit (and
// after it when the library is unloaded earlier).
void markExiting() { g_exiting = true; }

// Deletes the windows of `list` (emptied first, so that a window's destructor that
// comes back here finds nothing left).
void freeAll(WindowList& list, bool closeFirst) {
  const WindowList windows = std::exchange(list, {});
  for (const QPointer<QWidget>& w : windows) {
    if (!w) continue;
    if (closeFirst) w->close();
    delete w.data();
  }
}

}  // namespace

void ApplicationObject::setExceptionHandler(ExceptionHandler handler) {
  widgets::setEventErrorHandler(std::move(handler));
}

bool ApplicationObject::hasExceptionHandler() { return widgets::hasEventErrorHandler(); }

void ApplicationObject::handleException(QObject* sender, std::exception_ptr ep) noexcept {
  widgets::handleEventError(sender, ep);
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
  auto& list = ownedList();
  list.removeAll(nullptr);
  if (w && !list.contains(w)) list.append(w);
}

void ApplicationObject::freeOwned() {
  if (g_exiting) return;  // the exit handlers ran: what the lists point to is gone
  if (!QCoreApplication::instance()) {
    // Too late: the windows died with the application.
    ownedList().clear();
    trackedList().clear();
    return;
  }
  freeAll(trackedList(), true);
  freeAll(ownedList(), false);
  if (ownsApplication()) {
    removeUnloadHooks();
    QApplication* app = std::exchange(g_ownApp, nullptr);
    delete app;
  }
}

void ApplicationObject::track(QWidget* w) {
  auto& list = trackedList();
  list.removeAll(nullptr);
  if (w && !list.contains(w)) list.append(w);
}

void ApplicationObject::closeWindows() {
  if (g_exiting || !QCoreApplication::instance()) {
    trackedList().clear();
    return;
  }
  freeAll(trackedList(), true);
}

int ApplicationObject::trackedWindows() {
  auto& list = trackedList();
  list.removeAll(nullptr);
  return int(list.size());
}

void ApplicationObject::installUnloadHooks() {
  if (!g_atExitSet) g_atExitSet = std::atexit(&markExiting) == 0;
  if (!g_postRoutine && QCoreApplication::instance()) {
    qAddPostRoutine(&applicationGoing);
    g_postRoutine = true;
  }
}

void ApplicationObject::removeUnloadHooks() {
  if (!g_postRoutine) return;
  g_postRoutine = false;
  if (!g_exiting && QCoreApplication::instance()) qRemovePostRoutine(&applicationGoing);
}

bool ApplicationObject::processExiting() { return g_exiting; }

}  // namespace frame
