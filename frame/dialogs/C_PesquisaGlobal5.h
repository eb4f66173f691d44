#pragma once

#include "frame/dialogs/C_PesquisaGlobal2.h"

// The search dialog of dialog 2 with its operators in another order, an optional
// starting order column, a ROWID column left out, and a search that picks the row
// itself when it finds exactly one.
class TF_PesquisaGlobal5 : public frame::PesquisaFiltrada {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

  QToolButton* B_Localiza = nullptr;  // enabled while the search box is not empty

  // The picked row's value of column ResultField (1-based); null when cancelled.
  // OrderField (a column name, may be empty) gives the starting order. Errors of the
  // statement propagate.
  QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                pgStyle Style, const QString& OrderField = QString());

  void B_LocalizaClick();
  void Pesquisar() override { B_LocalizaClick(); }
  void DBGrid1TitleClick(const QString& fieldName);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void EscondeRowid();
  pgStyle style_ = pgSingle;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
