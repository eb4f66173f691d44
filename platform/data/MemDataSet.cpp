/*
 * Keeps rows in memory under field definitions supplied by the caller or copied from another data
 * set. Definitions may change while the set is closed, and opening turns them into columns with no
 * rows. Methods that change rows directly must also keep the cursor and its bof and eof flags in
 * step, and then emit dataSetChanged.
 */
#include "platform/data/MemDataSet.h"

#include "platform/data/DataSetImpl.h"

namespace data {

MemDataSet::MemDataSet(QObject* parent) : DataSet(parent) {}

MemDataSet::~MemDataSet() = default;

void MemDataSet::setFieldDefs(const QVector<FieldDef>& defs) {
  if (active())
    throw DatabaseError::usage(
        QStringLiteral("Não é possível alterar os campos com o conjunto de dados aberto."));
  defs_ = defs;
}

void MemDataSet::doOpen() {
  // Each opening starts empty, so rows have to be added after open(), as copyFrom does.
  d_->clearRows();
  d_->setColumns(defs_);
}

void MemDataSet::copyFrom(const DataSet& other, bool allRows) {
  close();
  QVector<FieldDef> defs;
  for (int i = 0; i < other.fieldCount(); ++i) {
    const Field& f = other.field(i);
    defs.append({f.fieldName(), f.dataType(), f.size()});
  }
  defs_ = defs;
  open();
  // A closed source still supplies its field definitions, but no rows.
  if (!other.active()) return;
  auto copyRow = [&](int row) {
    QVariantList vals;
    for (int c = 0; c < other.fieldCount(); ++c) vals.append(other.valueAt(row, c));
    d_->addRow(vals);
  };
  if (allRows) {
    for (int r = 0; r < other.recordCount(); ++r) copyRow(r);
  } else if (other.recNo() > 0) {
    // recNo() counts from 1 and rows from 0; a recNo() of 0 copies nothing.
    copyRow(other.recNo() - 1);
  }
  for (int i = 0; i < other.fieldCount() && i < fieldCount(); ++i) {
    const Field& from = other.field(i);
    Field& to = field(i);
    to.setDisplayLabel(from.displayLabel());
    to.setDisplayFormat(from.displayFormat());
  }
  d_->cur = d_->vis.empty() ? -1 : 0;
  d_->bof = true;
  d_->eof = d_->vis.empty();
  d_->notify([this] { emit dataSetChanged(); });
}

void MemDataSet::appendRow(const QVariantList& values) {
  if (!active()) open();
  if (state() == DataSetState::Edit || state() == DataSetState::Insert) discardEdit();
  d_->addRow(values);
  // The first row added becomes current; later ones leave the cursor where it was.
  if (d_->cur < 0) {
    d_->cur = 0;
    d_->bof = true;
  }
  d_->eof = false;
  d_->notify([this] { emit dataSetChanged(); });
}

void MemDataSet::emptyDataSet() {
  if (!active()) return;
  discardEdit();
  // The row count must be taken before rows is cleared: five rows move the base on by five.
  d_->bookmarkBase += d_->rows.size();
  d_->rows.clear();
  d_->all.clear();
  d_->vis.clear();
  d_->cur = -1;
  d_->bof = d_->eof = true;
  d_->notify([this] { emit dataSetChanged(); });
}

void MemDataSet::applyUpdates() {
  // Nothing to write to: the changes stay pending until commitUpdates().
  DataSet::applyUpdates();
}

}  // namespace data
