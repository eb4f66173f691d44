#pragma once

#include <exception>

namespace widgets {

// Stops the current operation without any message: thrown by validations that
// have already told the user what is wrong. The exception handler of the
// application swallows it.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace widgets
