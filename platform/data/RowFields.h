#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include "platform/data/Session.h"

namespace data {

class DataSet;

// A field of a data set's current row read by name where the statement may not carry
// it: a missing field reads as null, "", 0 or true (null), and a write to it is skipped.
// DataSet::fieldByName is the strict form (a missing field is a usage error). Names are
// compared without regard to case, as the data set compares them; a `const char*` name
// is Latin-1.
QVariant fieldValue(const DataSet& ds, const QString& name);
QVariant fieldValue(const DataSet& ds, const char* name);
QString fieldText(const DataSet& ds, const QString& name);  // Field::asString
QString fieldText(const DataSet& ds, const char* name);
double fieldNumber(const DataSet& ds, const QString& name);  // Field::asFloat (0 for NULL)
double fieldNumber(const DataSet& ds, const char* name);
bool fieldIsNull(const DataSet& ds, const QString& name);
bool fieldIsNull(const DataSet& ds, const char* name);
void setFieldIfPresent(DataSet& ds, const QString& name, const QVariant& v);
void setFieldIfPresent(DataSet& ds, const char* name, const QVariant& v);

// The first row of a result: the value of column `col` (a null QVariant when there is no
// row) or its text ("" when there is no row, and for NULL).
QVariant firstValue(const Result& r, int col = 0);
QString firstText(const Result& r, int col = 0);

// Runs one statement and reads its first row's column 0 the same way: the look-ups that
// answer one value, or a default when nothing matches.
QVariant firstValue(Session& s, const QString& sql, const QVector<BoundValue>& values = {});
QString firstText(Session& s, const QString& sql, const QVector<BoundValue>& values = {});

}  // namespace data
