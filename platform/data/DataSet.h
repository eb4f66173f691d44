#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/Field.h"
#include "platform/data/Types.h"

namespace data {

// Identifies a row of a data set for as long as the data set stays open, whatever
// moves, inserts or deletes happen around it. 0 is no row.
using Bookmark = quint64;

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // texts: the field starts with the value
};

// Rows and columns with a cursor, states and cached updates: the part that a query
// and a local, in-memory data set share, and what data-aware controls and grids
// bind to.
//
// Events are single handlers, as the windows assign them. A before-handler that
// throws stops the operation (SilentAbort stops it without a message); the data
// set is left as it was before the operation.
//
// Cached updates: with cachedUpdates() on (off by default; the windows switch it
// on), post() keeps the change in the data set; applyUpdates() writes every
// pending change (a Query through its update object) and keeps them pending;
// commitUpdates() then marks them stored; cancelUpdates() drops them all. Applying
// again after a rollback writes the same changes again. Without cached updates a
// post or delete is stored at once: a MemDataSet keeps it, a Query writes it through
// its update object (and refuses it without one: the result is read-only).
class DataSet : public QObject {
  Q_OBJECT
 public:
  explicit DataSet(QObject* parent = nullptr);
  ~DataSet() override;

  // Opening and closing.
  virtual void open();
  virtual void close();
  bool active() const { return state() != DataSetState::Inactive; }
  DataSetState state() const;

  // Fields. Names compare without regard to case.
  int fieldCount() const;
  Field& field(int i) const;
  Field& fieldByName(const QString& name) const;  // DatabaseError naming it when absent
  Field* findField(const QString& name) const;
  QStringList fieldNames() const;

  // Navigation over the visible rows (cached deletes hidden). With rows still to come
  // (a query reading its result a part at a time) recordCount() reads them all first.
  int recordCount() const;
  // The visible rows read so far, reading nothing (grid models).
  int rowsRead() const;
  int recNo() const;  // 1-based, 0 when empty
  void setRecNo(int n);
  bool bof() const;
  bool eof() const;
  bool isEmpty() const;
  void first();
  void last();
  void next();
  void prior();
  int moveBy(int distance);

  Bookmark bookmark() const;
  bool bookmarkValid(Bookmark b) const;
  void gotoBookmark(Bookmark b);  // DatabaseError when no longer valid
  // Locate: fields separated by ';', one value each. Moves and returns true when found.
  bool locate(const QString& fields, const QVariantList& values, LocateOptions opts = {});
  bool locate(const QString& field, const QVariant& value, LocateOptions opts = {}) {
    return locate(field, QVariantList{value}, opts);
  }
  // Value of `resultField` in the first row where `keyFields` match, without moving.
  QVariant lookup(const QString& keyFields, const QVariantList& values,
                  const QString& resultField) const;

  // Editing.
  void edit();
  void insert();  // before the current row
  void append();  // after the last row
  void post();
  void cancel();
  void deleteRecord();
  bool modified() const;  // the current edit changed any field

  // Cached updates.
  bool cachedUpdates() const { return cachedUpdates_; }
  void setCachedUpdates(bool on);
  bool updatesPending() const;
  UpdateStatus updateStatus() const;  // of the current row
  virtual void applyUpdates();
  void commitUpdates();
  void cancelUpdates();
  // Undo the pending change of one row (a modified, inserted or deleted one,
  // found by its bookmark), leaving the others pending.
  void revertRecord(Bookmark b);
  void revertRecord() { revertRecord(bookmark()); }

  // Store values read again from the database as the current row's stored values,
  // old and new alike: the row is then unmodified; other rows keep their pending
  // changes. Values are given by field position.
  void refreshCurrentRow(const QVariantList& values);

  // Controls bound to the data set are told of every change; while disabled they
  // are told once when enabled again.
  void disableControls();
  void enableControls();
  bool controlsDisabled() const;

  // Handlers (see the class comment).
  using Handler = std::function<void(DataSet&)>;
  Handler beforeOpen, afterOpen, beforeClose, afterClose;
  Handler beforeInsert, afterInsert, beforeEdit, afterEdit;
  Handler beforePost, afterPost, beforeCancel, afterCancel;
  Handler beforeDelete, afterDelete, beforeScroll, afterScroll;
  Handler onNewRecord;

 signals:
  // For data sources, controls and grid models.
  void stateChanged();
  void dataSetChanged();                         // opened, closed, rows added or removed, reordered
  void recordChanged(int fieldIndex);            // a field of the current row (-1: the whole row)
  void scrolled();                               // the current row moved
  void rowsChanged(int firstRow, int lastRow);   // 0-based visible rows repainted
  void rowsAppended(int firstRow, int lastRow);  // visible rows read, added at the end

 public:
  // Internal interface for Field, grid models and subclasses.
  struct Impl;
  Impl& impl() const { return *d_; }
  // Value of a visible row (0-based) without moving the cursor, for grid models.
  QVariant valueAt(int row, int fieldIndex) const;
  bool isNullAt(int row, int fieldIndex) const;
  QString textAt(int row, int fieldIndex) const;

 protected:
  // Subclasses supply the rows when opening, and write pending changes.
  virtual void doOpen() = 0;
  virtual void doClose() {}
  // Rows of the result still to be read, and reading the next part of them (false when
  // none came). A subclass that reads in parts announces each with rowsArrived.
  virtual bool morePending() const { return false; }
  virtual bool fetchMore() { return false; }
  void fetchAll() const;
  void fetchUntil(size_t visibleRows) const;  // until that many rows are read or no more come
  void rowsArrived(int count);
  // Without cached updates, a post or delete is written here before the data set
  // keeps it (throw to refuse it). The default keeps it in memory only.
  virtual void writeRow(UpdateKind kind);
  // The rows with a pending change, in the order the changes were made (indexes of
  // the rows inside Impl).
  std::vector<quint32> pendingRows() const;
  // Leave edit or insert state without events, dropping the edit.
  void discardEdit();
  bool cachedUpdates_ = false;
  std::unique_ptr<Impl> d_;
  friend class Field;

 private:
  void insertAt(bool atEnd);
  int findRow(const QString& fields, const QVariantList& values, LocateOptions opts) const;
};

}  // namespace data
