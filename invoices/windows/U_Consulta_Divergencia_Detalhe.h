#pragma once

#include <QPointer>
#include <memory>

#include "frame/bases/C_Form.h"

namespace data {
class Query;
}
namespace widgets {
class DataSource;
class DbGrid;
}  // namespace widgets
namespace Ui {
class TF_Consulta_Divergencia_Detalhe;
}

// The divergences of one invoice, read-only: kind, description and the two values
// compared. SetSequencialNota, then show it; it reads the rows when shown.
class TF_Consulta_Divergencia_Detalhe : public TF_Single_Form {
  Q_OBJECT
 public:
  explicit TF_Consulta_Divergencia_Detalhe(QWidget* parent = nullptr);
  ~TF_Consulta_Divergencia_Detalhe() override;

  void SetSequencialNota(double sequencial) { FSequencialNota = sequencial; }

  data::Query* Q_Divergencia = nullptr;
  widgets::DataSource* DS_Divergencia = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;

 protected:
  void FormShow() override;

 private:
  double FSequencialNota = 0;
  std::unique_ptr<Ui::TF_Consulta_Divergencia_Detalhe> ui;
};

extern QPointer<TF_Consulta_Divergencia_Detalhe> F_Consulta_Divergencia_Detalhe;
