/*
 * Stands between one data set and the controls that show it: setDataSet wires the set's signals
 * straight to the source's own, and edit moves the set into edit state when canModify allows it.
 * Controls are held as plain pointers, so each must unregister before it is destroyed.
 */
#include "platform/widgets/DataSource.h"

#include "platform/widgets/DbControls.h"

namespace widgets {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(data::DataSet* ds, QObject* parent) : QObject(parent) { setDataSet(ds); }

void DataSource::setDataSet(data::DataSet* ds) {
  if (ds_ == ds) return;
  // Without this the former data set would go on notifying the controls.
  if (ds_) disconnect(ds_, nullptr, this, nullptr);
  ds_ = ds;
  if (ds) {
    connect(ds, &data::DataSet::stateChanged, this, &DataSource::stateChanged);
    connect(ds, &data::DataSet::dataSetChanged, this, &DataSource::dataSetChanged);
    connect(ds, &data::DataSet::recordChanged, this, &DataSource::recordChanged);
    connect(ds, &data::DataSet::scrolled, this, &DataSource::scrolled);
    connect(ds, &data::DataSet::rowsChanged, this, &DataSource::rowsChanged);
    // QPointer is cleared before destroyed is emitted, so listeners already find dataSet() null.
    connect(ds, &QObject::destroyed, this, [this] { emit dataSetReplaced(); });
  }
  emit dataSetReplaced();
}

void DataSource::setReadOnly(bool on) {
  if (readOnly_ == on) return;
  readOnly_ = on;
  emit readOnlyChanged();
}

bool DataSource::editing() const {
  if (!ds_) return false;
  const auto s = ds_->state();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

bool DataSource::canModify() const {
  if (!active() || readOnly_) return false;
  return editing() || autoEdit_;
}

bool DataSource::edit() {
  if (!canModify()) return false;
  if (!editing()) ds_->edit();
  // The state is read again, so the answer tells whether the set really entered edit state.
  return editing();
}

data::Field* DataSource::field(const QString& name) const {
  if (!ds_ || name.isEmpty()) return nullptr;
  return ds_->findField(name);
}

void DataSource::registerControl(DbControl* c) {
  if (!controls_.contains(c)) controls_.append(c);
}

void DataSource::unregisterControl(DbControl* c) { controls_.removeAll(c); }

void DataSource::updateRecord() {
  // Loops over a copy, so a commit that registers or unregisters controls does not disturb the
  // iteration.
  const auto list = controls_;
  for (DbControl* c : list)
    if (c->isModified()) c->commit();
}

}  // namespace widgets
