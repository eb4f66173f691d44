/*
 * Keeps a window's texts in three languages and writes the active language's into its components'
 * properties; a separate function swaps Qt's own texts. add() and addMessage() only fill the
 * tables, so an entry added after setLanguage() shows with the next apply().
 */
#include "platform/widgets/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVariant>
#include <memory>

namespace widgets {

const QString& Texts::in(int language) const {
  if (language == Spanish && !es.isEmpty()) return es;
  if (language == English && !en.isEmpty()) return en;
  return pt;
}

Translation::Translation(QObject* root, QObject* parent)
    : QObject(parent ? parent : root), root_(root) {}

void Translation::add(const QString& component, const QString& property, const Texts& texts) {
  // A pair already in the table is overwritten, so each component and property has a single entry.
  for (Entry& e : entries_)
    if (e.component == component && e.property == property) {
      e.texts = texts;
      return;
    }
  entries_.append({component, property, texts});
}

void Translation::addMessage(const QString& id, const Texts& texts) { messages_.insert(id, texts); }

void Translation::setLanguage(int language) {
  // For example, 0 or 7 becomes 1, Portuguese.
  if (language < Portuguese || language > English) language = Portuguese;
  const bool changed = language != language_;
  language_ = language;
  // Applied even when the language stays the same, which reaches components created since the last
  // call; the signal is sent only for a real change.
  apply();
  if (changed) emit languageChanged(language_);
}

void Translation::apply() const {
  if (!root_) return;
  for (const Entry& e : entries_) {
    QObject* o =
        root_->objectName() == e.component ? root_.data() : root_->findChild<QObject*>(e.component);
    // Entries whose component isn't found are passed over without an error.
    if (o) o->setProperty(e.property.toLatin1().constData(), e.texts.in(language_));
  }
}

QString Translation::message(const QString& id) const {
  auto it = messages_.constFind(id);
  return it == messages_.constEnd() ? QString() : it->in(language_);
}

QString Translation::text(const QString& component, const QString& property) const {
  for (const Entry& e : entries_)
    if (e.component == component && e.property == property) return e.texts.in(language_);
  return {};
}

bool installQtTranslation(int language) {
  // Owns the installed translator between calls, since Qt keeps only a pointer to it.
  static std::unique_ptr<QTranslator> instalada;
  if (!QCoreApplication::instance()) return false;
  if (instalada) {
    // The old one goes before the new one is loaded, so a failed load leaves Qt's texts in
    // English, not in the previous language.
    QCoreApplication::removeTranslator(instalada.get());
    instalada.reset();
  }
  if (language == English) return true;
  const QString nome =
      language == Spanish ? QStringLiteral("qtbase_es") : QStringLiteral("qtbase_pt_BR");
  auto t = std::make_unique<QTranslator>();
  if (!t->load(nome, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  QCoreApplication::installTranslator(t.get());
  instalada = std::move(t);
  return true;
}

}  // namespace widgets
