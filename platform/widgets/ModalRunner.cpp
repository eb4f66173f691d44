/*
 * Runs a test's script on a modal dialog from inside the dialog's own event loop, while the code
 * that opened it is blocked. Both ways in use a timer to get there, and keep a script's exception
 * until the loop has ended, because Qt doesn't support exceptions passing through its event loop.
 */
#include "platform/widgets/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <exception>

namespace widgets {

int ModalRunner::run(QDialog& dialog, const Script& script) {
  std::exception_ptr failure;
  QPointer<QDialog> d(&dialog);
  // Queued before exec(), so it fires once the dialog's loop is running.
  QTimer::singleShot(0, &dialog, [&] {
    try {
      if (script) script(dialog);
    } catch (...) {
      failure = std::current_exception();
    }
    if (d && d->isVisible()) d->reject();
  });
  const int r = dialog.exec();
  if (failure) std::rethrow_exception(failure);
  return r;
}

bool ModalRunner::withNextModal(const std::function<void()>& code, const Script& script) {
  NextModal watch(script);
  code();
  if (watch.failure()) std::rethrow_exception(watch.failure());
  return watch.seen();
}

NextModal::NextModal(ModalRunner::Script script)
    : script_(std::move(script)), before_(QApplication::activeModalWidget()), timer_(new QTimer) {
  timer_->setInterval(5);
  QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
  timer_->start();
}

NextModal::~NextModal() { delete timer_; }

void NextModal::poll() {
  if (seen_) return;
  QWidget* w = QApplication::activeModalWidget();
  auto* d = qobject_cast<QDialog*>(w);
  if (!d || w == before_ || !d->isVisible()) return;
  // Set before the script runs: a script that spins an event loop of its own must not be started
  // again by another tick.
  seen_ = true;
  timer_->stop();
  QPointer<QDialog> guard(d);
  try {
    if (script_) script_(*d);
  } catch (...) {
    failure_ = std::current_exception();
  }
  if (guard && guard->isVisible()) guard->reject();
}

}  // namespace widgets
