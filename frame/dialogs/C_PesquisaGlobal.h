#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

// Also declares the pieces this dialog shares with the others (Query, DataSource,
// DbGrid, the tool bar and menu classes).
#include "frame/dialogs/C_PesquisaGlobal2.h"

class QLabel;

namespace Ui {
class TF_PesquisaGlobal;
}

// The global search dialogs, created once at load. A window gives one of them a
// select statement and the result column and lets the user pick a row.
//
// TF_PesquisaGlobal runs a statement that the caller writes into its own Query: the
// caller clears Query's statement, adds its lines (with the parameter :WordSearch in
// its LIKE condition when WordSearch is on), sets ResultField and WordSearch and calls
// Open. The typed word reaches :WordSearch upper-cased and trimmed, with its own "%",
// "_" and "\" escaped (it matches as typed) and "%" added by the search mode.
class TF_PesquisaGlobal : public QDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
  ~TF_PesquisaGlobal() override;

  // Components.
  data::Query* Query = nullptr;  // on "Data_Base"; see LigaSessao
  widgets::DataSource* DataSource1 = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* B_OK = nullptr;
  QToolButton* B_Cancela = nullptr;
  QToolButton* B_Tabela = nullptr;  // never shown
  QWidget* Panel1 = nullptr;
  QLineEdit* Word_Search = nullptr;
  QToolButton* B_Pesquisa = nullptr;
  QLabel* Label1 = nullptr;              // "Modo de Pesquisa:"
  QRadioButton* RadioButton1 = nullptr;  // "Conteúdo"
  QRadioButton* RadioButton2 = nullptr;  // "Iniciado por"
  QRadioButton* RadioButton3 = nullptr;  // "Finalizado por"
  QMenu* PopupMenu1 = nullptr;
  QAction* OK1 = nullptr;         // Enter
  QAction* Cancela1 = nullptr;    // Esc
  QAction* Pesquisa1 = nullptr;   // F3, enabled only with WordSearch
  QMenu* PopupMenu2 = nullptr;    // of the search panel
  QAction* Localizar1 = nullptr;  // Enter

  // Public fields.
  int ResultField = 1;  // 1-based column of the value Open returns
  bool WordSearch = false;
  QVariantList Results;  // every column of the last picked row
  QWidget* TableForm = nullptr;

  // Shows the dialog modally on Query. OK: the current row's value of column
  // ResultField, and Results holds the whole row; Cancel: null, Results unchanged.
  // Query is closed afterwards. Errors of the statement propagate.
  QVariant Open();
  // The value of column `n` (1-based) of the last picked row; null out of range.
  QVariant GetResults(int n) const;

  // Makes sure Query runs on the current "Data_Base" session (a new data module gets
  // a new query). Throws when the library is not loaded.
  void LigaSessao();

  // Handlers.
  void FormShow();
  void B_PesquisaClick();
  void B_OKClick();
  void B_CancelaClick();
  void DBGrid1TitleClick(const QString& fieldName);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::unique_ptr<Ui::TF_PesquisaGlobal> ui_;
  void guarda(const std::function<void()>& f);
  QPointer<data::Session> sessao_;
  widgets::KeyNavigator* keys_ = nullptr;
};

// Orders the grid's query by the column whose title was clicked: ascending, and
// descending when it is already ascending by that column. The statement is cut at its
// first WHERE and ORDER BY outside brackets, literals and comments; its parameters
// keep their values. When the new statement fails the old one is restored and
// reopened, "Erro no filtro!" is shown and the action ends silently. Nothing happens
// when the grid's data set is not a query.
void OrdenaGridPorTitulo(widgets::DbGrid* grid, const QString& fieldName);
// The statement text OrdenaGridPorTitulo runs.
QString OrdenaSqlPorTitulo(const QString& sql, const QString& fieldName);

#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/dialogs/C_PesquisaGlobal5Report.h"

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

namespace frame {
// Gives the search dialogs that exist their query on the data module's session
// (run at load, once the data module exists).
void LigaPesquisas();
}  // namespace frame
