/*
 * Watches the application's key presses for one window and turns Enter, F3 and, if set, Esc into
 * focus moves, look-ups and a callback. eventFilter picks one delivery of each key, offers it to
 * keyPress first and then passes it to handleEnter or handleLookup; their true result swallows the
 * key. handleEnter sorts the focused control with gridOf and isMemo before nextControl finds where
 * the focus goes.
 */
#include "platform/widgets/KeyNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"

namespace widgets {

KeyNavigator::KeyNavigator(QWidget* window, KeyPolicy policy)
    : QObject(window), window_(window), policy_(policy) {
  // Application-wide, to see keys before the focused control (key preview); only
  // keys of this window are looked at.
  qApp->installEventFilter(this);
}

KeyNavigator::~KeyNavigator() {
  // qApp is null once the application object is gone, and then there is no filter left to remove.
  if (qApp) qApp->removeEventFilter(this);
}

void KeyNavigator::setLookup(QWidget* control, std::function<void()> lookup) {
  if (lookup)
    lookups_.insert(control, std::move(lookup));
  else
    lookups_.remove(control);
}

// Starts at w itself, so a grid yields itself and a cell editor, a descendant of the grid, yields
// the grid around it. The walk ends at the window.
QTableView* KeyNavigator::gridOf(QWidget* w) {
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (auto* t = qobject_cast<QTableView*>(p)) return t;
  return nullptr;
}

bool KeyNavigator::isMemo(QWidget* w) {
  return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

QWidget* KeyNavigator::nextControl(QWidget* window, QWidget* from) {
  if (!window) return nullptr;
  QWidget* start = from ? from : window;
  // The focus chain is a ring: coming back to the start means that no other control qualifies.
  for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
    if (w->isWindow() || w->window() != window) continue;
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
    // isVisibleTo asks whether the control would show with its window, so the search also works
    // before the window is shown.
    if (!w->isVisibleTo(window) || !w->isEnabled()) continue;
    if (from && from->isAncestorOf(w)) continue;  // inside the control being left
    if (gridOf(w) && gridOf(w) != w) continue;    // a grid's cell editor
    return w;
  }
  return nullptr;
}

bool KeyNavigator::handleEnter(QWidget* focus) {
  if (!policy_.enterMovesOn || !focus) return false;
  if (QTableView* grid = gridOf(focus)) {
    if (policy_.grid == GridEnter::NextColumn) {
      if (grid != focus) grid->setFocus(Qt::OtherFocusReason);  // commits the cell editor
      if (auto* g = qobject_cast<DbGrid*>(grid)) {
        g->nextColumnWrap();
      } else {
        const QModelIndex cur = grid->currentIndex();
        const int n = grid->model() ? grid->model()->columnCount() : 0;
        // Wraps within the same row: with 5 columns, column 4 goes to (4 + 1) % 5 = 0.
        if (cur.isValid() && n > 0)
          grid->setCurrentIndex(cur.sibling(cur.row(), (cur.column() + 1) % n));
      }
      return true;
    }
    // Moves on from the grid rather than from its cell editor, so that nextControl skips
    // everything inside the grid.
    focus = grid;
  } else if (isMemo(focus) && policy_.memo == MemoEnter::LineBreak) {
    // False lets the key travel on to the memo, which inserts the line break itself.
    return false;
  } else if (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) {
    static_cast<QAbstractButton*>(focus)->click();
    return true;
  }
  QWidget* next = nextControl(window_, focus);
  // With nowhere to go the key still counts as used, so it doesn't reach the focused control.
  if (!next) return true;
  if (policy_.ignoreMoveFailure) {
    try {
      next->setFocus(Qt::TabFocusReason);
    } catch (...) {
    }
  } else {
    next->setFocus(Qt::TabFocusReason);
  }
  return true;
}

// Climbs from the focused control to the window and runs the first look-up found, so an inner part
// of a compound control reaches its owner's. On the same widget, one set with setLookup wins over
// onLookup.
bool KeyNavigator::handleLookup(QWidget* focus) {
  for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
    if (auto it = lookups_.constFind(w); it != lookups_.constEnd()) {
      it.value()();
      return true;
    }
    if (DbControl* c = dynamic_cast<DbControl*>(w); c && c->onLookup) {
      c->onLookup();
      return true;
    }
  }
  return false;
}

bool KeyNavigator::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress || !window_ || !o->isWidgetType()) return false;
  auto* receiver = static_cast<QWidget*>(o);
  if (receiver->window() != window_) return false;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window_) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // Key events travel from the focused control up to the window: a previewing
  // window looks at the first delivery, the other one at the last.
  const bool mine = policy_.previewKeys ? receiver == focus : receiver == window_;
  if (!mine) return false;
  if (keyPress && keyPress(k)) return true;
  // The keypad's Enter carries KeypadModifier, so it must be masked out to act like Return. Shift
  // is ignored too, whereas Ctrl+Enter stays unhandled here.
  const auto mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods != Qt::NoModifier) return false;
      return handleEnter(focus);
    case Qt::Key_F3:
      if (mods != Qt::NoModifier) return false;
      return handleLookup(focus);
    case Qt::Key_Escape:
      if (!escape || mods != Qt::NoModifier) return false;
      escape();
      return true;
    default:
      return false;
  }
}

}  // namespace widgets
