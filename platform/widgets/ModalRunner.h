#pragma once

#include <QPointer>
#include <exception>
#include <functional>

class QDialog;
class QTimer;
class QWidget;

namespace widgets {

// Drives modal windows in tests, offscreen.
class ModalRunner {
 public:
  using Script = std::function<void(QDialog&)>;

  // Runs dialog.exec() and, inside its loop, the script; when the script leaves the
  // dialog open it is rejected. Returns exec()'s result. An exception of the script
  // is rethrown after the dialog closed.
  static int run(QDialog& dialog, const Script& script);

  // Runs `code` (which opens a modal dialog itself, e.g. calls exec()) and runs
  // the script on the next modal dialog that opens; the dialog is rejected when
  // the script leaves it open. True when a dialog opened.
  static bool withNextModal(const std::function<void()>& code, const Script& script);
};

// Watches for the next modal dialog while it lives: the script runs on the first
// one that opens after construction (then it is rejected unless the script closed
// it).
class NextModal {
 public:
  explicit NextModal(ModalRunner::Script script);
  ~NextModal();
  NextModal(const NextModal&) = delete;
  NextModal& operator=(const NextModal&) = delete;
  bool seen() const { return seen_; }
  std::exception_ptr failure() const { return failure_; }

 private:
  void poll();
  ModalRunner::Script script_;
  QPointer<QWidget> before_;
  QTimer* timer_;
  bool seen_ = false;
  std::exception_ptr failure_;
};

}  // namespace widgets
