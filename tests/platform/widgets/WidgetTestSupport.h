#pragma once

// Shared by the widget tests: exceptions that leave an event handler are caught
// where the event is delivered (as the application object does) and recorded.

#include <QApplication>
#include <QStringList>
#include <QThread>
#include <exception>
#include <stdexcept>

namespace widget_tests {

class ExceptionTrap {
 public:
  ExceptionTrap() {
    caught().clear();
    QInternal::registerCallback(QInternal::EventNotifyCallback, &hook);
  }
  ~ExceptionTrap() { QInternal::unregisterCallback(QInternal::EventNotifyCallback, &hook); }
  static QStringList& caught() {
    static QStringList list;
    return list;
  }

 private:
  static bool hook(void** data) {
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* event = static_cast<QEvent*>(data[1]);
    auto* result = static_cast<bool*>(data[2]);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !receiver || !event || QThread::currentThread() != app->thread()) return false;
    try {
      *result = app->notify(receiver, event);
    } catch (const std::exception& e) {
      caught().append(QString::fromUtf8(e.what()));
      *result = false;
    } catch (...) {
      caught().append(QStringLiteral("?"));
      *result = false;
    }
    return true;
  }
};

inline void showActive(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  QApplication::processEvents();
}

}  // namespace widget_tests
