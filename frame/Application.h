#pragma once

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <stdexcept>

class QWidget;

namespace frame {

// What the library's application object does for the module's windows, whether
// the host brought its own QApplication (the usual case) or the module had to make
// one (a host without Qt).
//
// Exceptions: every exception that leaves an event handler (a slot, an event
// override) is caught where the event is delivered and handed to the exception
// handler; the process goes on. widgets::SilentAbort is swallowed without a word.
// The handlers' own guards (widgets::guarded) hand over the same way: there is one
// handler and one way to reach it.
class ApplicationObject {
 public:
  using ExceptionHandler = std::function<void(QObject* sender, const std::exception&)>;

  // The one handler exceptions reach. An empty handler shows the raw message in an
  // error box.
  static void setExceptionHandler(ExceptionHandler handler);
  static bool hasExceptionHandler();

  // Routes an exception to the handler (never throws; a handler that fails is
  // reported on stderr).
  static void handleException(QObject* sender, std::exception_ptr ep) noexcept;

  // Makes sure a QApplication exists, making our own when there is none. Fails when
  // the process has a QCoreApplication without widgets.
  static void ensureGui();
  static bool ownsApplication();

  // While installed, events of the GUI thread are delivered inside try/catch. With
  // a QApplication of our own its notify() already does that and nothing is added.
  static void installEventGuard();
  static void removeEventGuard();
  static bool eventGuardInstalled();

  // Top-level windows the application object keeps (not freed by LibExit). They are
  // freed by freeOwned(): at unload, or when the QApplication goes, whichever comes
  // first; never once the process's exit handlers ran.
  static void own(QWidget* w);
  static void freeOwned();

  // Windows that work on the library's session (the invoice lists): closeWindows()
  // closes and frees them, which LibExit does before it frees the data module.
  static void track(QWidget* w);
  static void closeWindows();
  static int trackedWindows();

  // The unload hooks: freeOwned() runs when the QApplication is destroyed (from its
  // destructor, while it still works). When the library is unloaded first, its
  // hook is taken off. And once the process runs its exit handlers, the library's
  // own destructor must leave everything alone (what it would free is gone or
  // going): processExiting() tells.
  static void installUnloadHooks();
  static void removeUnloadHooks();
  static bool processExiting();
};

}  // namespace frame
