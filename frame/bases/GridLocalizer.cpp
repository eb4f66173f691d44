/*
 * Reads an INI text into language sections, keeps the one picked by index and hands its texts to
 * the data grids. A file-wide pointer records whose texts the grids hold, so an object superseded
 * by a later load can be destroyed without clearing them. A load replaces the state as a whole,
 * and lookups then read from it.
 */
#include "frame/bases/GridLocalizer.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/system/FileError.h"
#include "platform/widgets/DbGrid.h"

namespace frame {

namespace {
// The localiser whose texts the grids show.
const GridLocalizer* instalado = nullptr;
}  // namespace

GridLocalizer::~GridLocalizer() {
  if (instalado != this) return;
  instalado = nullptr;
  widgets::DbGrid::setTexts({});
}

QList<GridLocalizer::Section> GridLocalizer::parse(const QByteArray& content) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(content);
  // Latin-1 gives every byte a character, so this second reading cannot fail.
  if (utf8.hasError()) text = QString::fromLatin1(content);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

  QList<Section> sections;
  const auto lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
      continue;
    }
    if (sections.isEmpty()) continue;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    // The value keeps the blanks after the "=": "a = b" stores " b" under "a". A repeated key
    // replaces the earlier text.
    sections.last().texts.insert(line.left(eq).trimmed(), line.mid(eq + 1));
  }
  return sections;
}

void GridLocalizer::loadFromFile(const QString& path, int index) {
  if (!QFileInfo::exists(path)) return;
  QFile f(path);
  if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly))
    throw sys::FileError(
        path, f.errorString().isEmpty() ? QStringLiteral("cannot be read") : f.errorString());
  const auto sections = parse(f.readAll());
  // A missing or unreadable file has left by now, so the earlier texts survive both.
  active_ = false;
  language_.clear();
  texts_.clear();
  if (sections.isEmpty()) {
    if (instalado == this) {
      instalado = nullptr;
      widgets::DbGrid::setTexts({});
    }
    return;
  }
  // With one section the default index 1 becomes 0, and so does a negative index.
  const auto& s = sections.at(qBound(0, index, int(sections.size()) - 1));
  language_ = s.name;
  texts_ = s.texts;
  active_ = true;
  instalado = this;
  widgets::DbGrid::setTexts(texts_);
}

QString GridLocalizer::text(const QString& key, const QString& fallback) const {
  return active_ ? texts_.value(key, fallback) : fallback;
}

}  // namespace frame
