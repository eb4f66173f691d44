#pragma once

#include <QPointer>
#include <QVariant>
#include <memory>

#include "frame/bases/C_DetailGrid2.h"
#include "invoices/rules/NotasEntradaVerificacao.h"

class QGroupBox;
class QLabel;
class QToolButton;

namespace widgets {
class DataSource;
class DbEdit;
class DbText;
}  // namespace widgets
namespace Ui {
class TF_NotasEntradaDetalheItemObjetoCustoDetalhe;
}

// One line of a stock item's cost split: the amount that goes to one commitment (or,
// with the unified chart of accounts, one ledger account) and, where the account asks
// for it, one cost object. Opened in change mode on the stock-item editor's split query
// (Q_Objeto_Custo_Empenho), whose data source and totals (Q_Total_Custo) the editor
// hands over once (SetDataSources); new lines are not made here.
class TF_NotasEntradaDetalheItemObjetoCustoDetalhe : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheItemObjetoCustoDetalhe(QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalheItemObjetoCustoDetalhe() override;

  // `linha`: the split lines; `totais`: the split totals (VALOR_DISTRIBUIDO and
  // A_DISTRIBUIR), reopened as the amounts change; may be null.
  void SetDataSources(widgets::DataSource* linha, widgets::DataSource* totais);

  // The company of the invoice on display.
  QVariant CodigoEmpresaNota;

  // plano_contas_unificado of the configuration (1: unified chart), read at show.
  int plano_contas_unificado = 0;
  // The line's account, as the last verifica_conta_contabil found it.
  ContaContabilNota Q_ContaContabil;

  QLabel* Label2 = nullptr;            // "Empenho" or "Conta Contábil"
  widgets::DbEdit* DBEdit3 = nullptr;  // VALOR
  widgets::DbText* DBText3 = nullptr;  // VALOR_DISTRIBUIDO of the totals
  widgets::DbText* DBText4 = nullptr;  // A_DISTRIBUIR of the totals
  widgets::DbEdit* DBEdit2 = nullptr;  // CODIGO_EMPENHO
  QToolButton* b_empenho = nullptr;
  widgets::DbText* DBText2 = nullptr;  // DESCRICAO_EMPENHO
  widgets::DbEdit* DBEdit1 = nullptr;  // CODIGO_OBJETO_CUSTO
  QToolButton* b_objeto_custo = nullptr;
  widgets::DbText* DBText1 = nullptr;  // DESCRICAO_OBJETO_CUSTO
  QGroupBox* gpbFrotas = nullptr;
  widgets::DbText* DBText5 = nullptr;     // QUANTIDADE_COMBUSTIVEL
  widgets::DbEdit* edtKMAtual = nullptr;  // KM_ATUAL

  // Reads the account of the commitment (or account) code at the invoice's company and
  // fills and locks, frees, or clears and locks the line's cost object.
  ContaContabilNota verifica_conta_contabil(const QVariant& codigoEmpenho);
  void Atualiza_Valores();

  void DBEdit1Exit();
  void DBEdit2Exit();
  void DBEdit3Exit();
  void b_objeto_custoClick();
  void b_empenhoClick();

 protected:
  void FormShow() override;

 private:
  data::Query* linha() const;
  void trancaObjetoCusto(bool trancado);
  [[noreturn]] void recusa(const QString& texto, QWidget* foco);

  std::unique_ptr<Ui::TF_NotasEntradaDetalheItemObjetoCustoDetalhe> ui;
  widgets::DataSource* totais_ = nullptr;
};

extern QPointer<TF_NotasEntradaDetalheItemObjetoCustoDetalhe>
    F_NotasEntradaDetalheItemObjetoCustoDetalhe;
