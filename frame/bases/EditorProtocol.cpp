#include "frame/bases/EditorProtocol.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>
#include <memory>
#include <vector>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"

namespace frame::editor {

bool editing(const data::DataSet& ds) {
  const auto s = ds.state();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

void edit(data::Query& q) {
  if (!editing(q)) q.edit();
}

void cancelOpenRow(data::Query* q) {
  if (q && editing(*q)) q->cancel();
}

void cancelAll(data::Query* q) {
  if (!q) return;
  cancelOpenRow(q);
  q->cancelUpdates();
}

void EditedRow::take(const data::Query& q) {
  row_ = q.active() ? q.bookmark() : 0;
  // A row being inserted is the editor's own.
  hadPending_ = row_ && q.state() != data::DataSetState::Insert &&
                q.updateStatus() != data::UpdateStatus::Unmodified;
}

void EditedRow::clear() {
  row_ = 0;
  hadPending_ = false;
}

void EditedRow::revert(data::Query* q) const {
  if (!q) return;
  cancelOpenRow(q);
  if (!row_ || hadPending_ || !q->active() || !q->cachedUpdates()) return;
  // Gone already when it was an insert that was never posted.
  if (q->bookmarkValid(row_)) q->revertRecord(row_);
}

DireitosJanela rights(const QWidget& window, data::Query& q) {
  return LeDireitosJanela(q.session(), QString::fromLatin1(window.metaObject()->className()));
}

void readRights(const QWidget& window, data::Query& q, bool& noInsert, bool& noUpdate,
                bool& noDelete) {
  const DireitosJanela d = rights(window, q);
  noInsert = d.NO_Insert;
  noUpdate = d.NO_Update;
  noDelete = d.NO_Delete;
}

widgets::KeyPolicy recordKeyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::LineBreak;
  return p;
}

QAction* subGridItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& key) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(key);
  a->setShortcutContext(Qt::WidgetShortcut);
  return a;
}

bool closeAllowed(const std::function<bool()>& formClose, const std::function<void()>& discard) {
  try {
    return formClose();
  } catch (const data::DatabaseError& e) {
    if (e.kind() != data::ErrorKind::ConnectionLost) {
      widgets::handleEventError(nullptr, std::current_exception());
      return false;
    }
  } catch (...) {
    // A failed save keeps the window open.
    widgets::handleEventError(nullptr, std::current_exception());
    return false;
  }
  // Without a connection the window could never be saved nor closed: it closes, and
  // what was typed in it is dropped.
  try {
    if (discard) discard();
  } catch (...) {
    widgets::handleEventError(nullptr, std::current_exception());
  }
  widgets::Dialogs::warning(lostConnectionCloseMessage());
  return true;
}

QString lostConnectionCloseMessage() {
  return data::DatabaseError::lostConnectionMessage() +
         QStringLiteral(
             "\nA janela será fechada sem gravar e os dados digitados nela serão "
             "perdidos.");
}

namespace {

// The saves and deletes under way, the innermost last. One that runs inside another
// (from its commit hook) is stored only when the outermost one commits: what it
// would do on success, and what it must do when an enclosing one fails, wait there.
struct OpenUnit {
  std::vector<std::function<void()>> committed;
  std::vector<std::function<void()>> undone;
};
std::vector<OpenUnit*> openUnits;

void runAll(const std::vector<std::function<void()>>& steps, bool reversed) noexcept {
  const auto run = [](const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      widgets::handleEventError(nullptr, std::current_exception());
    }
  };
  if (reversed)
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) run(*it);
  else
    for (const auto& f : steps) run(f);
}

// Runs `body` in a unit of work on `s`. On a failure the unit is rolled back, the
// units nested in it are undone, `undo` runs and the failure goes on. On success
// `done` runs at once for an outermost unit, or waits for the enclosing one (and
// `undo` runs if that one fails).
void inUnit(data::Session& s, const std::function<void()>& body, const std::function<void()>& undo,
            const std::function<void()>& done) {
  OpenUnit unit;
  openUnits.push_back(&unit);
  struct Pop {
    OpenUnit* u;
    bool popped = false;
    void pop() {
      if (popped) return;
      popped = true;
      if (!openUnits.empty() && openUnits.back() == u) openUnits.pop_back();
    }
    ~Pop() { pop(); }
  } pop{&unit};
  {
    data::Transaction tx(s);
    try {
      body();
      tx.commit();
    } catch (...) {
      tx.rollback();
      pop.pop();
      runAll(unit.undone, true);
      if (undo) undo();
      throw;
    }
  }
  pop.pop();
  if (!openUnits.empty()) {
    OpenUnit* outer = openUnits.back();
    for (auto& f : unit.committed) outer->committed.push_back(std::move(f));
    if (done) outer->committed.push_back(done);
    for (auto& f : unit.undone) outer->undone.push_back(std::move(f));
    if (undo) outer->undone.push_back(undo);
    return;
  }
  if (done) done();
  runAll(unit.committed, false);
}

}  // namespace

void save(data::Query& q, const std::function<void(bool)>& onCommit) {
  inUnit(
      q.session(),
      [&] {
        if (editing(q)) q.post();
        q.applyUpdates();
        if (onCommit) onCommit(false);
      },
      // Back to editing with the user's values, to correct and save again.
      [&q] {
        if (q.active() && !q.isEmpty()) edit(q);
      },
      [&q] { q.commitUpdates(); });
}

void remove(data::Query& q, const std::function<void(bool)>& onCommit) {
  const data::Bookmark row = q.bookmark();
  // Read also by the undo step, which may run after this call when the delete is
  // nested in another unit.
  const auto deleted = std::make_shared<bool>(false);
  inUnit(
      q.session(),
      [&] {
        q.deleteRecord();
        *deleted = true;
        q.applyUpdates();
        if (onCommit) onCommit(true);
      },
      // Only the deleted row comes back; the caller's other pending changes stay.
      [&q, deleted, row] {
        if (*deleted && q.cachedUpdates()) q.revertRecord(row);
      },
      [&q] { q.commitUpdates(); });
}

void whenCommitted(std::function<void()> f) {
  if (!f) return;
  if (openUnits.empty())
    f();
  else
    openUnits.back()->committed.push_back(std::move(f));
}

void runFocusedExit(QWidget* window) {
  if (!window) return;
  // A value typed into a control that never saw the focus leave it (the focus moved
  // by code, or the window was not the active one) is written first: the save checks
  // what the screen shows. Controls of the window's own sub-editors are theirs.
  widgets::DbControl* focused = widgets::DbControl::of(window->focusWidget());
  for (QWidget* w : window->findChildren<QWidget*>()) {
    auto* c = dynamic_cast<widgets::DbControl*>(w);
    if (c && c != focused && c->isModified() && w->window() == window) c->commit();
  }
  widgets::DbControl::runFocusedExit(window);
}

bool confirmClose(data::Query* q, bool noUpdate, const QString& question,
                  const std::function<void()>& save, const std::function<void()>& cancel,
                  const std::function<void()>& beforeCheck) {
  if (!q || noUpdate) return true;
  if (beforeCheck && editing(*q)) beforeCheck();
  if (!q->cachedUpdates()) return true;
  if (!q->updatesPending() && !RegistroAlterado(q)) return true;
  switch (widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(), question,
                                    widgets::MsgButtons::YesNoCancel)) {
    case widgets::MsgResult::Yes:
      save();
      return true;
    case widgets::MsgResult::No:
      cancel();
      return true;
    default:
      return false;
  }
}

void ViewOnlyStates::activate(QWidget* window, QObject* exitButton, QAction* exitAction) {
  // Entry 0: the show logic does not run while the window is view-only.
  showSuspended_ = true;
  count_ = 1;
  saved_.clear();
  // Only controls of exactly these classes: specialised ones manage themselves.
  for (QToolButton* b : window->findChildren<QToolButton*>()) {
    if (b->metaObject() != &QToolButton::staticMetaObject || b == exitButton) continue;
    saved_.push_back({b, Kind::Button, b->isEnabled()});
    b->setEnabled(false);
  }
  QList<QAction*> actions = window->actions();
  for (QMenu* m : window->findChildren<QMenu*>()) actions += m->actions();
  QSet<QAction*> seen;
  for (QAction* a : actions) {
    if (seen.contains(a)) continue;
    seen.insert(a);
    if (a->metaObject() != &QAction::staticMetaObject || a == exitAction || a->menu()) continue;
    saved_.push_back({a, Kind::Action, a->isEnabled()});
    a->setEnabled(false);
  }
  for (widgets::DbGrid* g : window->findChildren<widgets::DbGrid*>()) {
    if (g->metaObject() != &widgets::DbGrid::staticMetaObject) continue;
    saved_.push_back({g, Kind::Grid, g->readOnly()});
    g->setReadOnly(true);
  }
  for (widgets::DataSource* d : window->findChildren<widgets::DataSource*>()) {
    if (d->metaObject() != &widgets::DataSource::staticMetaObject) continue;
    saved_.push_back({d, Kind::Source, d->readOnly()});
    d->setReadOnly(true);
  }
  count_ += int(saved_.size());
}

void ViewOnlyStates::restore() {
  if (count_ <= 0) return;
  showSuspended_ = false;
  for (const Saved& st : saved_) {
    if (!st.object) continue;
    switch (st.kind) {
      case Kind::Button:
        static_cast<QToolButton*>(st.object.data())->setEnabled(st.value);
        break;
      case Kind::Action:
        static_cast<QAction*>(st.object.data())->setEnabled(st.value);
        break;
      case Kind::Grid:
        static_cast<widgets::DbGrid*>(st.object.data())->setReadOnly(st.value);
        break;
      case Kind::Source:
        static_cast<widgets::DataSource*>(st.object.data())->setReadOnly(st.value);
        break;
    }
  }
  saved_.clear();
  count_ = 0;
}

void ViewOnlyOpening::begin(bool viewOnly) {
  states_.restore();
  pending_ = viewOnly;
}

void ViewOnlyOpening::shown(QShowEvent* e, QWidget* window, QObject* exitButton,
                            QAction* exitAction) {
  if (e->spontaneous() || !pending_) return;
  window->raise();
  states_.activate(window, exitButton, exitAction);
  pending_ = false;
}

}  // namespace frame::editor
