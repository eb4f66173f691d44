#pragma once
// Readable QString and QVariant values in test failure messages.
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << (v.isNull() ? std::string("null") : v.toString().toStdString()) << " (" << v.typeName()
      << ")";
}
