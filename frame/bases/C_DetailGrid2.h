#pragma once

#include <QPointer>
#include <functional>

#include "frame/bases/C_Global_Form.h"
#include "frame/bases/EditorProtocol.h"

class QAction;
class QMenu;
class QToolButton;

namespace data {
class Query;
}
namespace widgets {
class Translation;
}

// The record editor base: a modal window that inserts, edits, deletes or shows one
// row of a query that belongs to its caller (a list window or a parent editor).
// Each entry operation takes the caller's query as MainTable, works on its current
// row and leaves it in browse state when it returns.
//
// Saving and deleting run in a unit of work on the query's session: a transaction
// of their own when none is open, otherwise a savepoint inside the caller's one, so
// they commit or roll back only what they started. The query is expected in
// cached-update mode with an update object.
//
// View-only mode (AlteraRegistro without the update right): when the window is
// shown, every plain tool button but B_Sair and every plain action but Sair1 is
// disabled, and every plain data grid and data source of the window is made
// read-only; the next NovoRegistro or AlteraRegistro restores them first.
class TF_DetailGrid2 : public TF_Global_Form {
  Q_OBJECT
 public:
  explicit TF_DetailGrid2(QWidget* parent = nullptr);
  ~TF_DetailGrid2() override;

  QToolButton* B_Novo = nullptr;
  QToolButton* B_Grava = nullptr;
  QToolButton* B_Sair = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Novo1 = nullptr;
  QAction* Grava1 = nullptr;
  QAction* Sair1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* Adiciona1 = nullptr;
  QAction* Modifica1 = nullptr;
  QAction* Exclui1 = nullptr;

  // Translates the window menu's captions (the toolbar stays Portuguese).
  widgets::Translation* siLang_F_DetailGrid2 = nullptr;

  data::Query* MainTable = nullptr;  // never owned
  QPointer<QWidget> FirstTabField;   // focused when the window is shown
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // The window whose rights the entry operations read: the caller's list, when its
  // editor follows the list's rights; this window's own while not set.
  QPointer<QWidget> JanelaDireitos;
  // Called inside the unit of work after the cached updates were applied: true
  // after a delete, false after a save. A failure rolls the unit back.
  std::function<void(bool)> OnCommit;

  // Entry operations; each returns when the window closes (ExcluiRegistro shows none).
  void NovoRegistro(data::Query& mtable);
  void AlteraRegistro(data::Query& mtable);
  void ExcluiRegistro(data::Query& mtable);
  void ConsultaRegistro(data::Query& mtable);

  virtual void Novo();
  void Altera();
  virtual void Grava();
  // Undoes this editor's changes to its row (the open edit and the row's pending
  // change); the caller's other pending changes stay.
  void Cancela();
  void ExecutaOnExit();

  virtual void B_NovoClick();
  virtual void B_GravaClick();
  void B_SairClick() override;

  // The Enter convention: next control; in a grid the next column with wrap; in a
  // memo a line break.
  static widgets::KeyPolicy keyPolicy();

  // Number of saved states in use (entry 0, the show handler, included); 0 when the
  // window is not changed by a view-only opening.
  int savedObjectsCount() const { return viewOnly_.count(); }

 protected:
  void FormShow() override;
  // The close question; false keeps the window open.
  virtual bool FormClose();
  void done(int r) override;
  void showEvent(QShowEvent* e) override;

 private:
  void readRights();
  void runModal();

  frame::editor::ViewOnlyOpening viewOnly_;
  frame::editor::EditedRow editado_;
};
