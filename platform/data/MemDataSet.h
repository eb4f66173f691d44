#pragma once

#include "platform/data/DataSet.h"

namespace data {

struct FieldDef {
  QString name;
  FieldType type = FieldType::String;
  int size = 0;
};

// A local, in-memory data set: the lists and grids that no table backs, and the
// empty holders opened on "where 1 = 0". Posts are stored at once unless cached
// updates are switched on; applying them only marks them applied.
class MemDataSet : public DataSet {
  Q_OBJECT
 public:
  explicit MemDataSet(QObject* parent = nullptr);
  ~MemDataSet() override;

  void setFieldDefs(const QVector<FieldDef>& defs);  // while closed
  const QVector<FieldDef>& fieldDefs() const { return defs_; }
  // Fill from the current rows of another data set (its fields become the defs).
  void copyFrom(const DataSet& other, bool allRows = true);
  // Append one row of values in field order, without events.
  void appendRow(const QVariantList& values);
  void emptyDataSet();

  void applyUpdates() override;

 protected:
  void doOpen() override;

 private:
  QVector<FieldDef> defs_;
};

}  // namespace data
