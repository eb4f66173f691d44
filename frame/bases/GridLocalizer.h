#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace frame {

// The texts of the grids' own menus, filter dialogs and prompts, read from an INI
// file whose sections are languages, each holding key=value texts.
class GridLocalizer {
 public:
  struct Section {
    QString name;
    QMap<QString, QString> texts;
  };

  // Sections in file order. Lines outside a section, blank lines and comments
  // (';' or '#') are skipped; text is UTF-8, or Latin-1 when it is not valid UTF-8.
  static QList<Section> parse(const QByteArray& content);

  GridLocalizer() = default;
  GridLocalizer(const GridLocalizer&) = delete;
  GridLocalizer& operator=(const GridLocalizer&) = delete;
  // An active localiser gives the grids their own texts back when it goes.
  ~GridLocalizer();

  // Loads `path` and selects the language at `index` (clamped to the last one).
  // A missing file leaves the localiser inactive; one that exists but cannot be
  // read throws sys::FileError. Once active, its texts are the data grids' texts
  // (widgets::DbGrid::setTexts): the last localiser loaded counts.
  void loadFromFile(const QString& path, int index = 1);

  bool active() const { return active_; }
  const QString& language() const { return language_; }
  const QMap<QString, QString>& texts() const { return texts_; }
  // The text of `key` in the selected language, `fallback` when there is none.
  QString text(const QString& key, const QString& fallback = {}) const;

 private:
  bool active_ = false;
  QString language_;
  QMap<QString, QString> texts_;
};

}  // namespace frame
