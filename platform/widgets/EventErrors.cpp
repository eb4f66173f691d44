#include "widgets/EventErrors.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace widgets {

void raiseLater(std::exception_ptr ep) {
  if (!ep) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, [ep] { std::rethrow_exception(ep); }, Qt::QueuedConnection);
}

}  // namespace widgets
