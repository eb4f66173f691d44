/*
 * Holds the selected language as a 1-based position in the list of names, and tells listeners only
 * when a selection really changes it.
 */
#include "frame/routines/LangDispatcher.h"

namespace frame {

const QStringList& LangDispatcher::names() {
  static const QStringList n{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                             QStringLiteral("English")};
  return n;
}

void LangDispatcher::setActiveLanguage(int language) {
  if (language < 1 || language > languageCount()) language = Portuguese;
  if (language == active_) return;
  active_ = language;
  emit languageChanged(active_);
}

}  // namespace frame
