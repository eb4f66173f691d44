/*
 * Turns SQL with named parameters into SQL with numbered ones and supplies the values in matching
 * order. parseSql replaces each ":name" by "$n" and lists the distinct names; ParamList::rebuild
 * makes one Param per name, and bind later returns the values in the order of the names it is
 * given. Quoted text, comments and casts are copied unchanged, so a colon inside them is not taken
 * for a parameter. A Param remembers whether it was given a value, and bind refuses one that was
 * not.
 */
#include "platform/data/Params.h"

#include <QHash>

namespace data {

bool Param::isNull() const {
  // Empty text counts as NULL, as it does for fields.
  return value_.isNull() || !value_.isValid() ||
         (value_.typeId() == QMetaType::QString && value_.toString().isEmpty());
}

Param& Param::setValue(const QVariant& v) {
  value_ = v;
  bound_ = true;
  // The type is inferred just once, while it is Unknown. After setAsInteger, a setValue(1.5) still
  // leaves the type LargeInt, and a null variant without a type leaves Unknown in place.
  if (type_ == FieldType::Unknown) {
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::UShort:
        type_ = FieldType::Integer;
        break;
      // An unsigned 32-bit value can reach 4294967295, beyond a signed 32-bit integer, so it takes
      // the wider type.
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
        type_ = FieldType::LargeInt;
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        type_ = FieldType::Float;
        break;
      case QMetaType::Bool:
        type_ = FieldType::Boolean;
        break;
      case QMetaType::QDate:
        type_ = FieldType::Date;
        break;
      case QMetaType::QDateTime:
        type_ = FieldType::DateTime;
        break;
      case QMetaType::QTime:
        type_ = FieldType::Time;
        break;
      case QMetaType::QByteArray:
        type_ = FieldType::Blob;
        break;
      case QMetaType::QString:
        type_ = FieldType::String;
        break;
      default:
        break;
    }
  }
  return *this;
}

Param& Param::setAsString(const QString& v) {
  // Unlike setValue, the setAs methods replace the type even if one was already set.
  type_ = FieldType::String;
  value_ = v;
  bound_ = true;
  return *this;
}
Param& Param::setAsFloat(double v) {
  type_ = FieldType::Float;
  value_ = v;
  bound_ = true;
  return *this;
}
Param& Param::setAsInteger(qint64 v) {
  type_ = FieldType::LargeInt;
  value_ = qlonglong(v);
  bound_ = true;
  return *this;
}
Param& Param::setAsDateTime(const QDateTime& v) {
  type_ = FieldType::DateTime;
  value_ = v;
  bound_ = true;
  return *this;
}
Param& Param::setAsDate(const QDate& v) {
  type_ = FieldType::Date;
  value_ = v;
  bound_ = true;
  return *this;
}
Param& Param::setAsBlob(const QByteArray& v) {
  type_ = FieldType::Blob;
  value_ = v;
  bound_ = true;
  return *this;
}
Param& Param::clear() {
  value_ = QVariant();
  // A cleared parameter counts as bound, so bind sends NULL instead of reporting it as missing.
  // Its type is kept.
  bound_ = true;
  return *this;
}

// ---------------------------------------------------------------------------

namespace {

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

}  // namespace

// Repeated names share a number, whatever their case: "a = :id or b = :ID or c = :x" becomes "a =
// $1 or b = $1 or c = $2", with the names "id" and "x".
ParsedSql parseSql(const QString& text) {
  ParsedSql out;
  QHash<QString, int> numbers;  // upper-case name -> $n
  QString& sql = out.sql;
  sql.reserve(text.size() + 8);
  const int n = int(text.size());
  int i = 0;
  // Copies the text from i up to end and moves i there, so each branch that calls it must pass an
  // end beyond i for the scan to advance.
  auto copyUntil = [&](int end) {
    sql += QStringView(text).mid(i, end - i);
    i = end;
  };
  while (i < n) {
    const QChar c = text[i];
    const QChar next = i + 1 < n ? text[i + 1] : QChar();
    if (c == QLatin1Char('\'')) {
      // '...' with '' inside; E'...' also takes backslash escapes.
      const bool escapes = i > 0 &&
                           (text[i - 1] == QLatin1Char('E') || text[i - 1] == QLatin1Char('e')) &&
                           (i < 2 || !identChar(text[i - 2]));
      int j = i + 1;
      while (j < n) {
        // The escaped character is skipped along with its backslash, so \' does not close the
        // literal. This can carry j past the end, hence the std::min below.
        if (escapes && text[j] == QLatin1Char('\\')) {
          j += 2;
          continue;
        }
        if (text[j] == QLatin1Char('\'')) {
          if (j + 1 < n && text[j + 1] == QLatin1Char('\'')) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      copyUntil(std::min(n, j + 1));
      continue;
    }
    if (c == QLatin1Char('"')) {
      // A doubled quote needs no special case: "a""b" is read as two quoted runs in a row and
      // copied the same.
      int j = text.indexOf(QLatin1Char('"'), i + 1);
      copyUntil(j < 0 ? n : j + 1);
      continue;
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
      int j = text.indexOf(QLatin1Char('\n'), i);
      // The line break is left for the next pass; a comment on the last line runs to the end of
      // the text.
      copyUntil(j < 0 ? n : j);
      continue;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      // Block comments nest.
      int depth = 0, j = i;
      while (j < n) {
        if (text[j] == QLatin1Char('/') && j + 1 < n && text[j + 1] == QLatin1Char('*')) {
          ++depth;
          j += 2;
        } else if (text[j] == QLatin1Char('*') && j + 1 < n && text[j + 1] == QLatin1Char('/')) {
          j += 2;
          if (--depth == 0) break;
        } else {
          ++j;
        }
      }
      copyUntil(std::min(n, j));
      continue;
    }
    // A '$' after an identifier character belongs to the name, as in "a$b", and does not open a
    // quote.
    if (c == QLatin1Char('$') && (i == 0 || !identChar(text[i - 1]))) {
      // $tag$ ... $tag$ (a "$1" is a placeholder, not a quote).
      int j = i + 1;
      if (j < n && !text[j].isDigit()) {
        while (j < n && identChar(text[j]) && text[j] != QLatin1Char('$')) ++j;
        if (j < n && text[j] == QLatin1Char('$')) {
          // The tag includes both dollar signs, so "$body$" is closed by the same text and "$$" by
          // "$$". Without a closing tag the rest of the statement is copied.
          const QString tag = text.mid(i, j - i + 1);
          const int close = text.indexOf(tag, j + 1);
          copyUntil(close < 0 ? n : close + int(tag.size()));
          continue;
        }
      }
      copyUntil(i + 1);
      continue;
    }
    if (c == QLatin1Char(':')) {
      if (next == QLatin1Char(':')) {  // a cast
        // Both colons are copied together; otherwise the second one in "x::date" would start a
        // parameter named "date".
        copyUntil(i + 2);
        continue;
      }
      // A colon right after an identifier character is not a parameter, which leaves the array
      // slice "a[1:n]" intact.
      const bool after = i > 0 && identChar(text[i - 1]);
      if (!after && (identStart(next) || next.isDigit())) {
        int j = i + 1;
        while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_'))) ++j;
        const QString name = text.mid(i + 1, j - i - 1);
        const QString key = name.toUpper();
        int num = numbers.value(key, 0);
        // Numbers start at 1, so 0 means the name is new; the list keeps the spelling of its first
        // appearance.
        if (!num) {
          out.names.append(name);
          num = int(out.names.size());
          numbers.insert(key, num);
        }
        sql += QLatin1Char('$') + QString::number(num);
        i = j;
        continue;
      }
    }
    // Up to the next character that may begin a literal, a comment or a parameter, in
    // one piece: a statement of many lines is mostly such runs.
    int j = i + 1;
    // The scan starts one past i, so a '-' or '/' that opens no comment is still copied and the
    // outer loop advances.
    while (j < n) {
      const QChar d = text[j];
      if (d == QLatin1Char('\'') || d == QLatin1Char('"') || d == QLatin1Char('-') ||
          d == QLatin1Char('/') || d == QLatin1Char('$') || d == QLatin1Char(':'))
        break;
      ++j;
    }
    copyUntil(j);
  }
  return out;
}

// ---------------------------------------------------------------------------

Param* ParamList::find(const QString& name) {
  // Names match without regard to case, as in parseSql. The pointer refers into params_ and does
  // not survive a rebuild.
  for (Param& p : params_)
    if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

const Param* ParamList::find(const QString& name) const {
  return const_cast<ParamList*>(this)->find(name);
}

Param& ParamList::byName(const QString& name) {
  if (Param* p = find(name)) return *p;
  throw DatabaseError::usage(QStringLiteral("Parâmetro não encontrado: %1").arg(name));
}

const Param& ParamList::byName(const QString& name) const {
  return const_cast<ParamList*>(this)->byName(name);
}

void ParamList::rebuild(const QStringList& names) {
  QVector<Param> next;
  next.reserve(names.size());
  for (const QString& name : names) {
    // A parameter that is still named keeps its value, type and bound state when the SQL changes;
    // names no longer present are dropped.
    if (const Param* old = find(name)) {
      Param p = *old;
      next.append(p);
    } else {
      next.append(Param(name));
    }
  }
  params_ = std::move(next);
}

QVector<BoundValue> ParamList::bind(const QStringList& names) const {
  QVector<BoundValue> out;
  out.reserve(names.size());
  for (const QString& name : names) {
    const Param* p = find(name);
    // Entry 0 of the result answers $1, entry 1 answers $2, so a missing value cannot be skipped
    // without shifting the rest.
    if (!p || !p->bound())
      throw DatabaseError::usage(QStringLiteral("Parâmetro não informado: %1").arg(name));
    out.append(p->toBound());
  }
  return out;
}

}  // namespace data
