#pragma once

#include <QObject>
#include <QPointer>

#include "platform/data/DataSet.h"

namespace widgets {

// Links data-aware controls and grids to a data set (the DS_ components of the
// windows). It passes the data set's notifications on, and decides whether a
// control may write: the data set must be open and the source not read-only; a
// browsing data set is put into edit state by the first change a control makes
// when autoEdit is on (the default).
class DataSource : public QObject {
  Q_OBJECT
 public:
  explicit DataSource(QObject* parent = nullptr);
  DataSource(data::DataSet* ds, QObject* parent = nullptr);

  data::DataSet* dataSet() const { return ds_; }
  void setDataSet(data::DataSet* ds);

  bool autoEdit() const { return autoEdit_; }
  void setAutoEdit(bool on) { autoEdit_ = on; }
  // A read-only source never lets its controls write (view-only windows).
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);

  bool active() const { return ds_ && ds_->active(); }
  bool editing() const;
  // Whether controls may start a change now (open, not read-only, and either
  // editing already or allowed to enter edit state).
  bool canModify() const;
  // Puts a browsing data set into edit state (autoEdit); false when the source
  // cannot be modified. Exceptions of the data set's handlers go on.
  bool edit();

  data::Field* field(const QString& name) const;

  // Controls register themselves so that pending typed values can be written
  // before the row is posted or left (see updateRecord).
  void registerControl(class DbControl* c);
  void unregisterControl(class DbControl* c);
  // Writes the typed values of every control whose text changed.
  void updateRecord();

 signals:
  void dataSetReplaced();
  void stateChanged();
  void dataSetChanged();
  void recordChanged(int fieldIndex);
  void scrolled();
  void rowsChanged(int firstRow, int lastRow);
  void readOnlyChanged();

 private:
  QPointer<data::DataSet> ds_;
  bool autoEdit_ = true;
  bool readOnly_ = false;
  QList<DbControl*> controls_;
};

}  // namespace widgets
