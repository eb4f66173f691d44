#pragma once

#include <exception>

namespace widgets {

// Hands an exception caught where it may not propagate (inside a model's setData,
// a view's current-change slot) to the application's exception handler: it is
// thrown again from an event of its own, delivered by the event loop.
void raiseLater(std::exception_ptr ep);

}  // namespace widgets
