#include "platform/widgets/EventErrors.h"

#include <QString>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace widgets {

namespace {

// Never destroyed: an event may still be delivered while the process's static
// objects are being torn down. Built in static storage, not on the heap, so that an
// unloaded library leaves no block behind.
EventErrorHandler& handlerSlot() {
  alignas(EventErrorHandler) static unsigned char storage[sizeof(EventErrorHandler)];
  static auto* h = new (storage) EventErrorHandler;
  return *h;
}

void reportToStderr(const char* what) noexcept {
  std::fprintf(stderr, "zorva_notas_entrada: %s\n", what);
  std::fflush(stderr);
}

void dispatch(QObject* sender, const std::exception& e) {
  const EventErrorHandler& h = handlerSlot();
  if (h)
    h(sender, e);
  else
    Dialogs::error(QString::fromUtf8(e.what()));
}

}  // namespace

void setEventErrorHandler(EventErrorHandler handler) { handlerSlot() = std::move(handler); }

bool hasEventErrorHandler() { return bool(handlerSlot()); }

void handleEventError(QObject* sender, std::exception_ptr ep) noexcept {
  if (!ep) return;
  try {
    try {
      std::rethrow_exception(ep);
    } catch (const SilentAbort&) {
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

}  // namespace widgets
