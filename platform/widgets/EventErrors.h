#pragma once

#include <exception>
#include <functional>

class QObject;

namespace widgets {

// The one way an exception leaves an event handler (a slot, an event override, a
// model's setData, a view's current-change slot): it is caught at the handler's
// edge and handed at once to the application's handler of errors in events. It is
// never thrown again, so nothing depends on who delivers the event.
//
// SilentAbort (a check that already told the user) is dropped without a word.
// Any other std::exception reaches the handler; anything else reaches it as
// "Unknown exception". Without a handler the message goes to an error box. A
// handler that fails is reported on stderr.
using EventErrorHandler = std::function<void(QObject* sender, const std::exception&)>;
void setEventErrorHandler(EventErrorHandler handler);
bool hasEventErrorHandler();

// Routes `ep` as described above. Never throws.
void handleEventError(QObject* sender, std::exception_ptr ep) noexcept;

// Runs a handler; what it throws is handled by handleEventError.
template <class F>
void guarded(QObject* sender, F&& f) noexcept {
  try {
    f();
  } catch (...) {
    handleEventError(sender, std::current_exception());
  }
}

// The same as handleEventError(nullptr, ep), under the name older callers use: the
// exception is handled at once, not thrown again from a later event.
inline void raiseLater(std::exception_ptr ep) noexcept { handleEventError(nullptr, ep); }

}  // namespace widgets
