#pragma once

#include <QVariant>

#include "frame/C_DetailGrid2.h"

class QLabel;
class QToolButton;
class QWidget;

namespace widgets {
class DataSource;
class DbEdit;
}  // namespace widgets

// Adds and changes one line of the invoice's financial cost distribution (the header's
// Q_DistribuicaoCusto): its value, commitment, cost object and, without the unified
// chart of accounts, its ledger account; the distributed and remaining totals are
// shown below. The line's checks (NotasEntradaCusto) run before it is stored; a
// refusal shows its message and keeps the line open.
class TF_NotasEntradaDetalheCusto : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheCusto(QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalheCusto() override;

  // Binds the controls to the header's DS_DistribuicaoCusto and DS_Total_Custo.
  void SetDataSource(widgets::DataSource* linhas, widgets::DataSource* totais);

  // The invoice's company (set by the header before each opening).
  QVariant codigoEmpresa;
  // Read from the configuration on every show.
  int plano_contas_unificado = 0;
  // The exit checks of the code fields act only while set; the show sets it and the
  // header clears it before each change.
  bool vchecaFormShow = false;

  widgets::DbEdit* DBEdit4 = nullptr;  // VALOR
  QLabel* LabelEmpenho = nullptr;
  widgets::DbEdit* DBEdit2 = nullptr;  // CODIGO_EMPENHO
  QToolButton* b_empenho = nullptr;
  widgets::DbEdit* DBEditDescricaoEmpenho = nullptr;
  widgets::DbEdit* DBEdit1 = nullptr;  // CODIGO_OBJETO_CUSTO
  QToolButton* b_ObjetoCusto = nullptr;
  widgets::DbEdit* DBEditDescricaoObjetoCusto = nullptr;
  QWidget* Panel1 = nullptr;
  widgets::DbEdit* DBEdit3 = nullptr;  // CONTA
  QToolButton* b_ContaContabil = nullptr;
  widgets::DbEdit* DBEditDescricaoConta = nullptr;
  widgets::DbEdit* DBEditDistribuido = nullptr;
  widgets::DbEdit* DBEditADistribuir = nullptr;

  // The line's checks, then the base's save.
  void Grava() override;

 protected:
  void FormShow() override;
};
