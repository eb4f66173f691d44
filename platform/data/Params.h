#pragma once

#include <QString>
#include <QStringList>
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QVector>

#include "platform/data/Session.h"

namespace data {

// One named parameter of a statement (":NAME" in the text). Names compare without
// regard to case. A parameter keeps its value and type when the statement changes
// and still names it.
class Param {
 public:
  Param() = default;
  explicit Param(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }
  const QVariant& value() const { return value_; }
  FieldType dataType() const { return type_; }
  bool bound() const { return bound_; }
  bool isNull() const;

  Param& setValue(const QVariant& v);
  Param& setAsString(const QString& v);
  Param& setAsFloat(double v);
  Param& setAsInteger(qint64 v);
  Param& setAsDateTime(const QDateTime& v);
  Param& setAsDate(const QDate& v);
  Param& setAsBlob(const QByteArray& v);
  Param& clear();  // NULL, still bound
  void setDataType(FieldType t) { type_ = t; }
  BoundValue toBound() const { return {value_, type_}; }

 private:
  QString name_;
  QVariant value_;
  FieldType type_ = FieldType::Unknown;
  bool bound_ = false;
};

// A statement parsed for its parameters: ":NAME" and ":1" become $n, the same
// name used twice is one $n; string literals, quoted identifiers, comments and
// "::" casts are left alone.
struct ParsedSql {
  QString sql;        // with $n placeholders
  QStringList names;  // names[n-1] is the parameter of $n, as first written
};
ParsedSql parseSql(const QString& text);

class ParamList {
 public:
  int count() const { return params_.size(); }
  Param& operator[](int i) { return params_[i]; }
  const Param& operator[](int i) const { return params_[i]; }
  // Fails with a DatabaseError naming the parameter when there is none.
  Param& byName(const QString& name);
  const Param& byName(const QString& name) const;
  Param* find(const QString& name);
  const Param* find(const QString& name) const;
  // Rebuild for new names, keeping the values and types of names still present.
  void rebuild(const QStringList& names);
  // Values in $n order; a parameter never bound is an error naming it.
  QVector<BoundValue> bind(const QStringList& names) const;

  auto begin() { return params_.begin(); }
  auto end() { return params_.end(); }
  auto begin() const { return params_.begin(); }
  auto end() const { return params_.end(); }

 private:
  QVector<Param> params_;
};

}  // namespace data
