#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

#include "frame/bases/C_Global_Form.h"

class QAction;
class QMenu;
class QToolButton;
class TF_FiltroGlobal2;

namespace data {
class MemDataSet;
class Query;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
class DbGrid;
class MessageTexts;
class Translation;
}  // namespace widgets

// The translated list window base. It owns its query (MainTable on the shared
// session, cached updates through UPD_MainTable, shown through DS_MainTable); a
// descendant sets the statement and the update statements and puts a grid on
// DS_MainTable. The buttons follow the user's rights and whether the list has
// rows, after every open, post and delete. The filter is a table of criterion rows
// (Q_Criterio_Filtro2) edited in TF_FiltroGlobal2 and kept until the window
// closes. Captions follow the active language (siLang_F_EntryGrid5), and so do
// the captions and buttons of message boxes while the window lives. Grids are
// ordered by a click on a column title: CliqueTitulo always ascending,
// CliqueTituloCxGrid by the grid's current column, ascending and descending in
// turn.
class TF_EntryGrid5 : public TF_Global_Form {
  Q_OBJECT
 public:
  // Needs the data module: the query is made on its shared session.
  explicit TF_EntryGrid5(QWidget* parent = nullptr);
  ~TF_EntryGrid5() override;

  QToolButton* B_Novo = nullptr;
  QToolButton* B_Altera = nullptr;
  QToolButton* B_Exclui = nullptr;
  QToolButton* B_Localiza = nullptr;
  QToolButton* B_Pesquisa_Principal = nullptr;  // invisible, no action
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
  widgets::Translation* siLang_F_EntryGrid5 = nullptr;

  data::Query* MainTable = nullptr;  // owned
  data::UpdateSql* UPD_MainTable = nullptr;
  widgets::DataSource* DS_MainTable = nullptr;
  // The criterion rows of the last accepted filter (CONECTOR, CAMPO, OPERADOR,
  // VALOR1, VALOR2), in memory only.
  std::unique_ptr<data::MemDataSet> Q_Criterio_Filtro2;

  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;  // while the filter dialog is open
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  widgets::DbGrid* Grid = nullptr;          // the grid the listing prints
  widgets::DbGrid* cxGridTV = nullptr;      // printed when Grid is not set
  widgets::DbGrid* cxGridBandTV = nullptr;  // printed when neither is set
  QString Log_Zorva;

  // Change, delete and print (and their menu items) by the rights and by whether
  // the list has rows; "new" by the insert right. Invisible buttons are left alone.
  void Ativa_Desativa_Botoes();
  // Orders the grid's query by the clicked column, ascending.
  void CliqueTitulo(widgets::DbGrid* grid, const QString& fieldName);
  // Orders the view's query by the view's current column (not the clicked one):
  // descending when that column is sorted ascending, otherwise ascending.
  void CliqueTituloCxGrid(widgets::DbGrid* view, const QString& fieldName);
  // The listing's title: "IDS_0" in the active language followed by the caption.
  QString TituloListagem() const;

  // Copies every criterion row of `origem` into `destino`, emptied first.
  static void CopiaCriteriosFiltro(data::DataSet& origem, data::DataSet& destino);

  virtual void B_AlteraClick() {}
  virtual void B_ExcluiClick() {}
  virtual void B_FiltroClick();
  virtual void B_PrintClick();
  virtual void B_LocalizaClick();
  void B_SairClick() override;

  static widgets::KeyPolicy keyPolicy();

 protected:
  void FormShow() override;
  // The window closes: the criterion rows are forgotten.
  virtual void FormClose();
  void done(int r) override;
  virtual void MainTableAfterOpen() { Ativa_Desativa_Botoes(); }
  virtual void MainTableAfterPost() { Ativa_Desativa_Botoes(); }
  virtual void MainTableAfterDelete() { Ativa_Desativa_Botoes(); }

 private:
  void readRights();
  void translateMessageBoxes(int language);
  struct SortState {
    QString field;
    bool ascending = false;
  };
  QHash<const widgets::DbGrid*, SortState> sorted_;
  // The message boxes' captions and buttons while the window lives.
  std::unique_ptr<widgets::MessageTexts> messageTexts_;
};
