#pragma once

#include <QStringList>
#include <memory>

#include "frame/bases/C_Form5.h"

class QPrintDialog;
class QPrinter;
class QToolButton;

namespace widgets {
class DbGrid;
}

// The base of the consult windows (grids without editing): besides the exit button
// of TF_Single_Form5 ("Fechar a janela" here) the toolbar holds B_Localiza
// ("&Localizar"), b_detalhe ("&Detalhes"), b_imprime ("&Imprime") and the hidden
// b_grafico ("&Gráfico"); descendants connect the buttons they use (a toolbar shows
// or hides a button through its action in ToolBar1). PrintDialog1 is
// the window's print dialog over its own printer, made when first asked for. The
// border has minimise and maximise.
//
// Grids are ordered by a click on a column title: descendants connect each grid's
// titleClicked to CliqueTitulo, e.g.
//   connect(grid, &widgets::DbGrid::titleClicked, this,
//           [this, grid](const QString& f) { OnCliqueTitulo(grid, f); });
class TF_Consult_Form5 : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_Consult_Form5(QWidget* parent = nullptr);
  ~TF_Consult_Form5() override;

  QToolButton* B_Localiza = nullptr;
  QToolButton* b_detalhe = nullptr;
  QToolButton* b_imprime = nullptr;
  QToolButton* b_grafico = nullptr;

  // The print dialog and the printer it sets up (made on first use, owned by the
  // window).
  QPrintDialog* PrintDialog1();
  QPrinter& printer();

  // Takes the focus away from the focused control, so that a pending edit is
  // finished; descendants add their search after calling it.
  virtual void B_LocalizaClick();

  // Orders the grid's query by the column of `fieldName` (ascending, every click)
  // and reopens it, with the hourglass cursor meanwhile. Errors of the query are
  // thrown; OnCliqueTitulo hands them to the application's handler instead, for
  // use from a signal.
  void CliqueTitulo(widgets::DbGrid* grid, const QString& fieldName);
  void OnCliqueTitulo(widgets::DbGrid* grid, const QString& fieldName);

  // The statement ordered by `fieldName`: the last "/* Clausula ORDER BY */" line
  // (not counting the first line) and the lines after it are dropped; without one
  // the line "/* Clausula WHERE */" is appended; then the marker and
  // ORDER BY "fieldName".
  static QStringList OrderedSql(const QStringList& sql, const QString& fieldName);

 private:
  std::unique_ptr<QPrinter> printer_;
  QPrintDialog* printDialog_ = nullptr;
};
