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
class TF_HistoricoAlteracaoNFEntrada;
}

// The recorded changes of one invoice, read-only, ordered by a click on a column
// title. Created for one use: SetSequencialNota, then exec().
class TF_HistoricoAlteracaoNFEntrada : public TF_Single_Form {
  Q_OBJECT
 public:
  explicit TF_HistoricoAlteracaoNFEntrada(QWidget* parent = nullptr);
  ~TF_HistoricoAlteracaoNFEntrada() override;

  void SetSequencialNota(double sequencial) { FSequencialNota = sequencial; }

  data::Query* Q_Historico = nullptr;
  widgets::DataSource* dsHistorico = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;

  void DBGrid1TitleClick(const QString& fieldName);

 protected:
  void FormShow() override;

 private:
  void Q_HistoricoBeforeOpen();
  double FSequencialNota = 0;
  std::unique_ptr<Ui::TF_HistoricoAlteracaoNFEntrada> ui;
};

extern QPointer<TF_HistoricoAlteracaoNFEntrada> F_HistoricoAlteracaoNFEntrada;
