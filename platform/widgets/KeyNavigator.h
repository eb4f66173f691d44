#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QTableView;
class QWidget;

namespace widgets {

// What Enter does in a data grid (QTableView and subclasses) and in a memo
// (QPlainTextEdit, QTextEdit and subclasses).
enum class GridEnter { NextColumn, MoveOn };
enum class MemoEnter { LineBreak, MoveOn };

// A window's key conventions. Enter moves the focus to the next control in tab
// order (the key is swallowed), except in grids and memos as set here; a focused
// push button is clicked. With previewKeys the window sees every key before the
// focused control does; without it only keys the focused control left unused.
struct KeyPolicy {
  bool enterMovesOn = true;
  GridEnter grid = GridEnter::NextColumn;
  MemoEnter memo = MemoEnter::MoveOn;
  bool previewKeys = true;
  bool ignoreMoveFailure = false;  // a failing move is ignored
};

// The key conventions of one window: Enter (KeyPolicy), F3 (the focused control's
// look-up: DbControl::onLookup or one set with setLookup) and, when `escape` is
// set, Esc. One object per window, owned by it.
class KeyNavigator : public QObject {
  Q_OBJECT
 public:
  explicit KeyNavigator(QWidget* window, KeyPolicy policy = {});
  ~KeyNavigator() override;

  const KeyPolicy& policy() const { return policy_; }
  void setPolicy(const KeyPolicy& p) { policy_ = p; }
  QWidget* window() const { return window_; }

  // The window's own key handler, run first for every key it sees (the design's
  // FormKeyPress); true when it used the key.
  std::function<bool(QKeyEvent*)> keyPress;
  std::function<void()> escape;

  // F3 for a control that is not data-aware (an empty function removes it).
  void setLookup(QWidget* control, std::function<void()> lookup);

  // Enter in `focus` per the policy; true when the key was used.
  bool handleEnter(QWidget* focus);
  // F3 in `focus`; true when a look-up ran.
  bool handleLookup(QWidget* focus);

  // The next control in tab order of `window` after `from` that can take the focus.
  static QWidget* nextControl(QWidget* window, QWidget* from);
  static QTableView* gridOf(QWidget* w);  // the grid w is or edits a cell of
  static bool isMemo(QWidget* w);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPointer<QWidget> window_;
  KeyPolicy policy_;
  QHash<QWidget*, std::function<void()>> lookups_;
};

}  // namespace widgets
