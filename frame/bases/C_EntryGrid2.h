#pragma once

#include <QString>

#include "frame/bases/C_Global_Form.h"

class QAction;
class QMenu;
class QToolButton;

namespace data {
class Query;
}
namespace widgets {
class DbGrid;
}

// The list window base: the rows of one query (MainTable, owned by the descendant)
// in a grid, with new, change, delete, filter, print and exit on the toolbar and in
// the window menu. When shown it records itself as the current window, reads the
// user's rights for it and enables the buttons by them; the change button reads
// "&Visualiza" without the update right (the editor then opens view-only).
// Descendants bind B_Novo, override B_AlteraClick / B_ExcluiClick and connect their
// grid's titleClicked to OnCliqueTitulo.
class TF_EntryGrid2 : public TF_Global_Form {
  Q_OBJECT
 public:
  explicit TF_EntryGrid2(QWidget* parent = nullptr);
  ~TF_EntryGrid2() override;

  QToolButton* B_Novo = nullptr;
  QToolButton* B_Altera = nullptr;
  QToolButton* B_Exclui = nullptr;
  QToolButton* B_Filtro = nullptr;
  QToolButton* B_Print = nullptr;
  QToolButton* B_Sair = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Novo1 = nullptr;
  QAction* Altera1 = nullptr;
  QAction* Exclui1 = nullptr;
  QAction* Filtro1 = nullptr;
  QAction* Imprime1 = nullptr;
  QAction* Sair1 = nullptr;
  QAction* Permisses1 = nullptr;

  QString SQL_INICIAL_Filtro;
  QString ULTIMO_CRITERIO_Filtro;
  QString ULTIMO_ORDER_BY_Filtro;
  QString ULTIMA_CONDICAO_EXTRA;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  data::Query* MainTableFiltro = nullptr;
  widgets::DbGrid* Grid = nullptr;          // the grid the listing prints
  widgets::DbGrid* cxGridTV = nullptr;      // printed when Grid is not set
  widgets::DbGrid* cxGridBandTV = nullptr;  // printed when neither is set
  data::Query* MainTable = nullptr;
  QString Log_Zorva;

  void SetMaintableFiltro(data::Query* q) { MainTableFiltro = q; }
  QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
  QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

  // Applies the last criterion and ordering with a new extra condition, without
  // showing the filter dialog.
  void AplicaFiltro(const QString& Condicao);
  // Reads the current row of MainTable again from the database, by a unique column;
  // other pending changes of MainTable are kept. A key that finds no row changes
  // nothing.
  void AtualizaValueFields(const QString& pChaveUnica);
  // Orders the grid's query by the clicked column, ascending and descending in turn.
  void OnCliqueTitulo(widgets::DbGrid* grid, const QString& fieldName);

  // The statement text that orders `sql` by `field` (alternating when `toggle`).
  static QString OrderedSql(const QString& sql, const QString& field, bool toggle);

  virtual void B_AlteraClick() {}
  virtual void B_ExcluiClick() {}
  virtual void B_FiltroClick();
  virtual void B_PrintClick();
  void B_SairClick() override;

 protected:
  void FormShow() override;

 private:
  void runFilter(const QString& condicao, bool oculto);
  void readRights();
};

// Orders the column's query by that column, ascending (the grid itself is not used).
void OrdenaPorColuna(widgets::DbGrid* grid, const QString& fieldName);
