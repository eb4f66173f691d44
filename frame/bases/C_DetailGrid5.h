#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>

#include "frame/bases/C_Global_Form.h"
#include "frame/bases/EditorProtocol.h"
#include "platform/widgets/Dialogs.h"

class QAction;
class QMenu;
class QToolButton;

namespace data {
class Query;
}
namespace widgets {
class DbGrid;
class Translation;
}  // namespace widgets

// The translated record editor base: the record-edit protocol of TF_DetailGrid2
// (entry operations on the caller's query, saving and deleting in a unit of work of
// their own or under a savepoint of the caller's one, the commit hook, the rights,
// the view-only mode) with captions and questions that follow the active language
// (siLang_F_DetailGrid5), and grids ordered by a click on a column title
// (CliqueTitulo).
//
// Novo and Grava are plain operations: the base's handlers always run this class's
// own. Grava does not finish the focused edit itself; its callers (B_GravaClick,
// B_NovoClick, the close question) run ExecutaOnExit first.
class TF_DetailGrid5 : public TF_Global_Form {
  Q_OBJECT
 public:
  explicit TF_DetailGrid5(QWidget* parent = nullptr);
  ~TF_DetailGrid5() override;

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
  widgets::Translation* siLang_F_DetailGrid5 = nullptr;

  data::Query* MainTable = nullptr;  // never owned
  // Focused when the window is shown; without a choice of the descendant, the
  // control that had the focus when the window was first shown.
  QPointer<QWidget> FirstTabField;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // Called inside the unit of work after the cached updates were applied: true
  // after a delete, false after a save. A failure rolls the unit back.
  std::function<void(bool)> OnCommit;

  // Entry operations; each returns when the window closes (ExcluiRegistro shows none).
  void NovoRegistro(data::Query& mtable);
  void AlteraRegistro(data::Query& mtable);
  // Asks the delete question when Pergunta is set; otherwise Retorno stands for
  // the answer (a caller that already asked passes false and Yes).
  void ExcluiRegistro(data::Query& mtable, bool Pergunta = true,
                      widgets::MsgResult Retorno = widgets::MsgResult::None);
  // The current row in browse state with saving and "new" disabled; each of the
  // four controls gets its own earlier state back afterwards.
  void ConsultaRegistro(data::Query& mtable);

  void Novo();
  void Altera();
  void Grava();
  // Undoes this editor's changes to its row (the open edit and the row's pending
  // change); the caller's other pending changes stay.
  void Cancela();
  void ExecutaOnExit();

  // Orders the grid's query by the clicked column, ascending.
  void CliqueTitulo(widgets::DbGrid* grid, const QString& fieldName);

  virtual void B_NovoClick();
  virtual void B_GravaClick();
  void B_SairClick() override;

  static widgets::KeyPolicy keyPolicy();

  // Number of saved states in use (the suspended show logic included); 0 when the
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
  bool firstTabTaken_ = false;
};

namespace frame {

// The statement lines of a title click: the lines from the last "/* Clausula
// ORDER BY */" marker on (a marker on the first line does not count) are replaced
// by the marker and "ORDER BY" + the quoted field + `suffix`. Without a marker the
// "/* Clausula WHERE */" marker is appended first: always, or with
// `whereOnlyWhenAbsent` only when the statement has none yet.
QStringList OrdenaLinhasPorTitulo(const QStringList& sql, const QString& field,
                                  const QString& suffix, bool whereOnlyWhenAbsent);

// Orders the grid's query by one of its own fields (another name does nothing),
// with the hourglass cursor; returns whether it did.
bool OrdenaGridPorTitulo(widgets::DbGrid* grid, const QString& field, const QString& suffix,
                         bool whereOnlyWhenAbsent);

}  // namespace frame
