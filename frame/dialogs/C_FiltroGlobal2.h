#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>
#include <memory>

#include "platform/data/Params.h"

class QToolButton;

namespace Ui {
class TF_FiltroGlobal2;
}

namespace data {
class DataSet;
class MemDataSet;
class Query;
}  // namespace data

namespace widgets {
class DataSource;
class DbComboBox;
class DbEdit;
class DbGrid;
}  // namespace widgets

// The filter dialog of the translated list windows: the criterion is a table of
// rows (connector, column, operator, one or two values). On OK the dialog rewrites
// the list query's statement between its marker comments, tests it and reopens the
// query. Every row's column must be one of the query's fields and its values are
// bound parameters (frame/FiltroCriterio.h).
class TF_FiltroGlobal2 : public QDialog {
  Q_OBJECT
 public:
  explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
  ~TF_FiltroGlobal2() override;

  // Shows the dialog on MTable and, on OK, rebuilds, tests and reopens it; OK tells
  // whether it did.
  void Filtro(data::Query& MTable);

  // The steps of Filtro around the dialog itself: what is prepared before it is
  // shown, and what OK does afterwards (true when the query was rebuilt).
  void Prepara(data::Query& MTable);
  bool Aplica();

  // Copies every row of `origem` into `destino` (emptied first), field by position.
  static void CopiaCriterios(data::DataSet& origem, data::DataSet& destino);

  // Handlers.
  void B_OKClick();
  void B_CancelaClick();
  void Q_CriterioNewRecord();
  void Q_CriterioOPERADORChange();
  // Values that the operator leaves unused are read-only.
  void AjustaValores();

  // Fields.
  QVector<data::Param> ParametersValues;  // by position
  QString CampoDefault;
  bool OK = false;

  // Components.
  std::unique_ptr<data::MemDataSet> Q_Criterio;
  widgets::DataSource* DS_Criterio = nullptr;
  widgets::DbGrid* DBCtrlGrid1 = nullptr;
  widgets::DbComboBox* DBComboBox1 = nullptr;  // CAMPO
  widgets::DbComboBox* DBComboBox2 = nullptr;  // OPERADOR
  widgets::DbEdit* DBEdit1 = nullptr;          // VALOR1
  widgets::DbEdit* DBEdit2 = nullptr;          // VALOR2
  widgets::DbComboBox* DBComboBox3 = nullptr;  // CONECTOR
  QToolButton* DBNavigator1Insert = nullptr;
  QToolButton* DBNavigator1Delete = nullptr;
  QToolButton* B_OK = nullptr;
  QToolButton* B_Cancela = nullptr;
  std::unique_ptr<data::Query> QryTeste;

 private:
  std::unique_ptr<Ui::TF_FiltroGlobal2> ui_;
  data::Query* mTable_ = nullptr;
  QStringList trabalho_;
};
