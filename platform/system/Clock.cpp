/*
 * Gives the current local time and one shared clock, built on first use.
 */
#include "platform/system/Clock.h"

namespace sys {

QDateTime Clock::now() const { return QDateTime::currentDateTime(); }

const Clock& Clock::system() {
  static const Clock clock;
  return clock;
}

}  // namespace sys
