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
  // freed by freeOwned(), at unload, when the QApplication still exists.
  static void own(QWidget* w);
  static void freeOwned();
};

}  // namespace frame
