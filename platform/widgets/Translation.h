#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

namespace widgets {

// The three languages of the translated windows.
enum Language { Portuguese = 1, Spanish = 2, English = 3 };

// Texts in the three languages; an empty Spanish or English text keeps the
// Portuguese one.
struct Texts {
  QString pt, es, en;
  const QString& in(int language) const;
};

// A window's translation table (the siLang_ components): (component, property) ->
// texts, and messages by id ("IDS_0"). The component is found by objectName under
// the root (the root itself included; actions and menus are found as well); the
// property is a Qt property ("text", "toolTip", "windowTitle", "title").
// setLanguage() applies every text at once; texts are kept verbatim.
class Translation : public QObject {
  Q_OBJECT
 public:
  explicit Translation(QObject* root, QObject* parent = nullptr);

  void add(const QString& component, const QString& property, const Texts& texts);
  void addMessage(const QString& id, const Texts& texts);

  int language() const { return language_; }
  // A number outside the languages selects Portuguese.
  void setLanguage(int language);
  // Applies the active language's texts to the root's components.
  void apply() const;

  // A message in the active language ("" for an unknown id).
  QString message(const QString& id) const;
  QString text(const QString& component, const QString& property) const;

 signals:
  void languageChanged(int language);

 private:
  struct Entry {
    QString component, property;
    Texts texts;
  };
  QPointer<QObject> root_;
  QVector<Entry> entries_;
  QHash<QString, Texts> messages_;
  int language_ = Portuguese;
};

// Qt's own texts (the file and folder choosers, the print dialog, the standard buttons)
// in the session's language: Qt's translation for Portuguese (Brazil) or Spanish from the
// system's Qt translations, installed once in the application and replaced when the
// language changes; none for English. False when the translation is not installed
// (the texts stay in English).
bool installQtTranslation(int language);

}  // namespace widgets
