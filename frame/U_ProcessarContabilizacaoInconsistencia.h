#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class QTableView;

namespace data {
class DataSet;
class Query;
class Session;
}  // namespace data

namespace Ui {
class TF_ProcessarContabilizacaoInconsistencia;
}

// The accounting inconsistencies of this session (zorva_fis.inconsistencia_contabilizacao),
// listed after an on-line accounting error. Created by the error window for one use.
//
// Stands in for the single-record window base until the window bases exist; the grid
// is a plain read-only table until the data grid exists.
class TF_ProcessarContabilizacaoInconsistencia : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(data::Session& session,
                                                    QWidget* parent = nullptr);
  ~TF_ProcessarContabilizacaoInconsistencia() override;

  // Every column of the list plus the first 250 characters of descricao_erro as
  // descricao, ordered by data, then especie.
  data::Query* Q_Inconsistencia = nullptr;
  QTableView* cxGrid1 = nullptr;
  QPushButton* B_Imprime = nullptr;

  // The company line and the period line of the report.
  QString sEmpresaContabil;
  QString sPeriodoContabil;

  void FormCreate();

 private:
  std::unique_ptr<Ui::TF_ProcessarContabilizacaoInconsistencia> ui;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

namespace frame {

// Read-only rows of a data set in fixed columns (field name, caption), for the small
// lists of the frame. Follows the data set's opening, closing and row changes.
class DataSetTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;
    QString caption;
  };
  DataSetTableModel(data::DataSet& ds, QList<Column> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

 private:
  data::DataSet& ds_;
  QList<Column> columns_;
};

}  // namespace frame
