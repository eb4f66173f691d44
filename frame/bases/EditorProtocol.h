#pragma once

#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

#include "frame/bases/WindowChrome.h"
#include "platform/widgets/KeyNavigator.h"

class QAction;
class QKeySequence;
class QMenu;
class QObject;
class QShowEvent;
class QToolButton;
class QWidget;

namespace data {
class DataSet;
class Query;
}  // namespace data

struct DireitosJanela;

// The record-edit protocol shared by the record editor bases: the transaction steps
// of saving and deleting, the rights of a window, the close question, the focused
// edit's exit step and the view-only state of a window's controls; and the window
// pieces (buttons, menus, keys) the editor and list bases build alike.
namespace frame::editor {

// Whether the data set is in edit or insert state.
bool editing(const data::DataSet& ds);
// Edit state for the current row (nothing when it is already editing).
void edit(data::Query& q);
// Cancels an open edit or insert.
void cancelOpenRow(data::Query* q);
// Cancels the open row and every cached update.
void cancelAll(data::Query* q);

// The row an editor works on: the one it was opened on or inserted. revert() undoes
// the open edit and the row's pending change, leaving the query's other pending
// changes (its caller's) as they are. A row that already had a pending change when
// the editor took it keeps that change: only the open edit is dropped.
class EditedRow {
 public:
  // The query's current row, right after the editor inserted it or began editing it.
  void take(const data::Query& q);
  void clear();
  void revert(data::Query* q) const;

 private:
  quint64 row_ = 0;
  bool hadPending_ = false;
};

// The window's rights, read under its class name on the query's session.
DireitosJanela rights(const QWidget& window, data::Query& q);
// The same rights, into the window's three flags.
void readRights(const QWidget& window, data::Query& q, bool& noInsert, bool& noUpdate,
                bool& noDelete);

// The Enter convention of the record editors: next control; in a grid the next
// column with wrap; in a memo a line break.
widgets::KeyPolicy recordKeyPolicy();

// An item of the menu the descendants attach to their sub-grids: its shortcut works
// only in the grid it is attached to.
QAction* subGridItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& key);

// The window of a record editor: a dialog with system menu and minimise; the
// buttons B_Novo, B_Grava and B_Sair (tool tips `dicas`) running the editor's
// guarded handlers; the window menu PopupMenu1 (Novo1 Insert, Grava1 Ctrl+S, Sair1
// Esc) clicking them; and the menu PopupMenu2 the descendants attach to their
// sub-grids (Adiciona1 Insert, Modifica1 `teclaModifica`, Exclui1 Ctrl+Delete).
struct EditorHints {
  QString novo, grava, sair;
};
template <class Editor>
void buildEditorWindow(Editor& w, const EditorHints& dicas, const QKeySequence& teclaModifica) {
  w.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
  Editor* p = &w;
  w.B_Novo = w.addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), dicas.novo);
  w.B_Grava = w.addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), dicas.grava);
  w.B_Sair = w.addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), dicas.sair);
  QObject::connect(w.B_Novo, &QToolButton::clicked, p, [p] { guarded([p] { p->B_NovoClick(); }); });
  QObject::connect(w.B_Grava, &QToolButton::clicked, p,
                   [p] { guarded([p] { p->B_GravaClick(); }); });
  QObject::connect(w.B_Sair, &QToolButton::clicked, p, [p] { guarded([p] { p->B_SairClick(); }); });

  w.PopupMenu1 = new QMenu(p);
  w.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  w.Novo1 = windowItem(p, w.PopupMenu1, "Novo1", QStringLiteral("&Novo"),
                       QKeySequence(Qt::Key_Insert), w.B_Novo);
  w.Grava1 = windowItem(p, w.PopupMenu1, "Grava1", QStringLiteral("&Grava"),
                        QKeySequence(Qt::CTRL | Qt::Key_S), w.B_Grava);
  w.Sair1 = windowItem(p, w.PopupMenu1, "Sair1", QStringLiteral("&Sair"),
                       QKeySequence(Qt::Key_Escape), w.B_Sair);

  w.PopupMenu2 = new QMenu(p);
  w.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  w.Adiciona1 = subGridItem(w.PopupMenu2, "Adiciona1", QStringLiteral("&Adiciona"),
                            QKeySequence(Qt::Key_Insert));
  w.Modifica1 = subGridItem(w.PopupMenu2, "Modifica1", QStringLiteral("&Modifica"), teclaModifica);
  w.Exclui1 = subGridItem(w.PopupMenu2, "Exclui1", QStringLiteral("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));

  popupOnWindow(p, w.PopupMenu1);
}

// The list windows' (the entry grid bases') handlers and window menu: B_Altera,
// B_Exclui, B_Filtro, B_Print and B_Sair run the window's guarded handlers; the
// window menu PopupMenu1 holds Novo1 (Insert), Altera1 (Alt+Enter), Exclui1
// (Ctrl+Delete), Filtro1 (Ctrl+F), Imprime1 (Ctrl+P) and Sair1 (Alt+F4), each
// clicking its button.
//
// The buttons themselves come in two groups, with room for a window's own between
// them: addRecordButtons (B_Novo, B_Altera, B_Exclui) and addFilterButtons (B_Filtro,
// B_Print, B_Sair with the tool tip `dicaSair`).
template <class Lista>
void addRecordButtons(Lista& w) {
  w.B_Novo = w.addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                             QStringLiteral("Cria um novo registro"));
  w.B_Altera = w.addToolButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                               QStringLiteral("Altera o registro corrente"));
  w.B_Exclui = w.addToolButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                               QStringLiteral("Exclui o registro corrente"));
}
template <class Lista>
void addFilterButtons(Lista& w, const QString& dicaSair) {
  w.B_Filtro = w.addToolButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                               QStringLiteral("Filtra os dados"));
  w.B_Print = w.addToolButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprime relatório de conferência"));
  w.B_Sair = w.addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), dicaSair);
}
template <class Lista>
void buildListWindow(Lista& w) {
  Lista* p = &w;
  QObject::connect(w.B_Altera, &QToolButton::clicked, p,
                   [p] { guarded([p] { p->B_AlteraClick(); }); });
  QObject::connect(w.B_Exclui, &QToolButton::clicked, p,
                   [p] { guarded([p] { p->B_ExcluiClick(); }); });
  QObject::connect(w.B_Filtro, &QToolButton::clicked, p,
                   [p] { guarded([p] { p->B_FiltroClick(); }); });
  QObject::connect(w.B_Print, &QToolButton::clicked, p,
                   [p] { guarded([p] { p->B_PrintClick(); }); });
  QObject::connect(w.B_Sair, &QToolButton::clicked, p, [p] { guarded([p] { p->B_SairClick(); }); });

  w.PopupMenu1 = new QMenu(p);
  w.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  QMenu* m = w.PopupMenu1;
  w.Novo1 =
      windowItem(p, m, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert), w.B_Novo);
  w.Altera1 = windowItem(p, m, "Altera1", QStringLiteral("&Altera"),
                         QKeySequence(Qt::ALT | Qt::Key_Return), w.B_Altera);
  w.Exclui1 = windowItem(p, m, "Exclui1", QStringLiteral("&Exclui"),
                         QKeySequence(Qt::CTRL | Qt::Key_Delete), w.B_Exclui);
  w.Filtro1 = windowItem(p, m, "Filtro1", QStringLiteral("&Filtro"),
                         QKeySequence(Qt::CTRL | Qt::Key_F), w.B_Filtro);
  w.Imprime1 = windowItem(p, m, "Imprime1", QStringLiteral("&Imprime"),
                          QKeySequence(Qt::CTRL | Qt::Key_P), w.B_Print);
  w.Sair1 = windowItem(p, m, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4),
                       w.B_Sair);
  popupOnWindow(p, m);
}

// The close step of an editor's done(): false keeps the window open, also when the
// close question fails (a failed save), whose error goes to the error handler.
// A lost connection is the exception: nothing can be saved or checked any more, so
// `discard` drops the editor's changes, lostConnectionCloseMessage() tells the user
// and the window closes.
bool closeAllowed(const std::function<bool()>& formClose, const std::function<void()>& discard);
QString lostConnectionCloseMessage();

// The save: in a unit of work (a transaction of its own, or a savepoint inside an
// open one) posts the row, applies the cached updates and calls the commit hook
// with false. A failure undoes only that unit, puts the row back into edit state
// with the user's values and is rethrown. On success the cached updates are marked
// committed; a save run inside another save or delete (from its commit hook) marks
// them only when that outermost one commits, and goes back to edit state when it
// fails, so that what the failed unit undid is still pending to be saved.
void save(data::Query& q, const std::function<void(bool)>& onCommit);
// The delete of the current row, in the same unit of work, with the hook called
// with true. A failure undoes only that unit, brings back the deleted row (the
// query's other pending changes stay) and is rethrown.
void remove(data::Query& q, const std::function<void(bool)>& onCommit);
// Runs `f` once what is being saved is stored: at once outside a save or delete,
// otherwise when the outermost one commits (never when it fails).
void whenCommitted(std::function<void()> f);

// Runs the exit step of the window's focused data-aware edit exactly once, with the
// typed value already in its field; a value still typed in another control of the
// window (one the focus left without its control being told) is written first.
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

// The view-only opening of a record editor: each entry operation begins with
// whether it opens view-only; the first own show of the window after it then raises
// the window and saves the controls' states (see ViewOnlyStates).
class ViewOnlyOpening {
 public:
  // Gives the controls of an earlier opening their own state back.
  void begin(bool viewOnly);
  // From the window's show event (after the base's handling).
  void shown(QShowEvent* e, QWidget* window, QObject* exitButton, QAction* exitAction);
  int count() const { return states_.count(); }
  bool showSuspended() const { return states_.showSuspended(); }

 private:
  ViewOnlyStates states_;
  bool pending_ = false;
};

}  // namespace frame::editor
