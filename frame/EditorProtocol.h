#pragma once

#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

class QAction;
class QObject;
class QWidget;

namespace data {
class DataSet;
class Query;
}  // namespace data

struct DireitosJanela;

// The record-edit protocol shared by the record editor bases: the transaction steps
// of saving and deleting, the rights of a window, the close question, the focused
// edit's exit step and the view-only state of a window's controls.
namespace frame::editor {

// Whether the data set is in edit or insert state.
bool editing(const data::DataSet& ds);
// Edit state for the current row (nothing when it is already editing).
void edit(data::Query& q);
// Cancels an open edit or insert.
void cancelOpenRow(data::Query* q);
// Cancels the open row and every cached update.
void cancelAll(data::Query* q);

// The window's rights, read under its class name on the query's session.
DireitosJanela rights(const QWidget& window, data::Query& q);

// The save: in a unit of work (a transaction of its own, or a savepoint inside an
// open one) posts the row, applies the cached updates and calls the commit hook
// with false. A failure undoes only that unit, puts the row back into edit state
// with the user's values and is rethrown. On success the cached updates are marked
// committed.
void save(data::Query& q, const std::function<void(bool)>& onCommit);
// The delete of the current row, in the same unit of work, with the hook called
// with true. A failure undoes only that unit, brings back the deleted row (the
// query's other pending changes stay) and is rethrown.
void remove(data::Query& q, const std::function<void(bool)>& onCommit);

// Runs the exit step of the window's focused data-aware edit exactly once, with the
// typed value already in its field.
void runFocusedExit(QWidget* window);

// The question on closing an editor with unsaved changes. Asks `question` (Yes,
// No, Cancel) when the query has pending cached updates or a changed current row;
// Yes runs `save`, No `cancel`. False keeps the window open (Cancel). Nothing is
// asked without a query or without the update right; `beforeCheck` runs first when
// the row is being edited (the editors that finish the focused edit at that point).
bool confirmClose(data::Query* q, bool noUpdate, const QString& question,
                  const std::function<void()>& save, const std::function<void()>& cancel,
                  const std::function<void()>& beforeCheck = {});

// The controls that a view-only opening changed: every plain tool button but the
// exit button and every plain action but the exit item are disabled, and every
// plain data grid and data source is made read-only (specialised subclasses manage
// themselves). restore() gives each its own state back. While saved, the window's
// show logic is suspended.
class ViewOnlyStates {
 public:
  void activate(QWidget* window, QObject* exitButton, QAction* exitAction);
  void restore();
  // Entries in use, the suspended show logic included; 0 when nothing is saved.
  int count() const { return count_; }
  bool showSuspended() const { return showSuspended_; }

 private:
  enum class Kind { Button, Action, Grid, Source };
  struct Saved {
    QPointer<QObject> object;
    Kind kind;
    bool value;
  };
  QVector<Saved> saved_;
  int count_ = 0;
  bool showSuspended_ = false;
};

}  // namespace frame::editor
