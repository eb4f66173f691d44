#pragma once

#include <QObject>
#include <QStringList>

namespace frame {

// The active language of the module's translated windows and messages:
// 1 Portuguese, 2 Spanish, 3 English. Translated windows follow languageChanged.
class LangDispatcher : public QObject {
  Q_OBJECT
 public:
  enum Language { Portuguese = 1, Spanish = 2, English = 3 };

  explicit LangDispatcher(QObject* parent = nullptr) : QObject(parent) {}

  int activeLanguage() const { return active_; }
  // A number outside the languages selects Portuguese.
  void setActiveLanguage(int language);
  int languageCount() const { return int(names().size()); }
  static const QStringList& names();  // "Portuguese", "Spanish", "English"

 signals:
  void languageChanged(int language);

 private:
  int active_ = Portuguese;
};

}  // namespace frame
