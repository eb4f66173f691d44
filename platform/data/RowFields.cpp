/*
 * Looks fields up by name with a fallback when the name is absent, and takes single values from
 * the first row of a result. The Latin-1 overloads convert the name and forward to the QString
 * ones, which hold the missing-field rule. The Session overloads run a statement and pass its
 * result to the Result overloads.
 */
#include "platform/data/RowFields.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace data {

QVariant fieldValue(const DataSet& ds, const QString& name) {
  const Field* f = ds.findField(name);
  return f ? f->value() : QVariant();
}
QVariant fieldValue(const DataSet& ds, const char* name) {
  return fieldValue(ds, QString::fromLatin1(name));
}

QString fieldText(const DataSet& ds, const QString& name) {
  const Field* f = ds.findField(name);
  return f ? f->asString() : QString();
}
QString fieldText(const DataSet& ds, const char* name) {
  return fieldText(ds, QString::fromLatin1(name));
}

double fieldNumber(const DataSet& ds, const QString& name) {
  const Field* f = ds.findField(name);
  return f ? f->asFloat() : 0;
}
double fieldNumber(const DataSet& ds, const char* name) {
  return fieldNumber(ds, QString::fromLatin1(name));
}

bool fieldIsNull(const DataSet& ds, const QString& name) {
  const Field* f = ds.findField(name);
  // The pointer test comes first so that a missing field is never dereferenced.
  return !f || f->isNull();
}
bool fieldIsNull(const DataSet& ds, const char* name) {
  return fieldIsNull(ds, QString::fromLatin1(name));
}

void setFieldIfPresent(DataSet& ds, const QString& name, const QVariant& v) {
  if (Field* f = ds.findField(name)) f->setValue(v);
}
void setFieldIfPresent(DataSet& ds, const char* name, const QVariant& v) {
  setFieldIfPresent(ds, QString::fromLatin1(name), v);
}

// A result without a handle has a rowCount() of 0, so it takes the null branch too.
QVariant firstValue(const Result& r, int col) {
  return r.rowCount() > 0 ? r.value(0, col) : QVariant();
}
QString firstText(const Result& r, int col) {
  return r.rowCount() > 0 ? r.text(0, col) : QString();
}

// A failing statement throws from exec() instead of yielding the null that stands for no row.
QVariant firstValue(Session& s, const QString& sql, const QVector<BoundValue>& values) {
  return firstValue(s.exec(sql, values));
}
QString firstText(Session& s, const QString& sql, const QVector<BoundValue>& values) {
  return firstText(s.exec(sql, values));
}

}  // namespace data
