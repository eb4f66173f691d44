#pragma once

#include <QPointer>
#include <QVariant>

#include "frame/bases/C_DetailGrid2.h"
#include "invoices/rules/NotasEntradaVerificacao.h"

class QLabel;
class QToolButton;
class TF_Titulo_Pagar_Detalhe;

namespace widgets {
class DbEdit;
class DbMemo;
}  // namespace widgets

// One cost line of the title open in the title editor ("Distribuição Financeira"): its
// value, commitment (with the unified chart a ledger account), cost object, note and
// accounting history, with the distributed and remaining totals of the title. It edits
// the editor's current line through the editor's data source; the line's checks are
// the editor's (they run whoever posts the line). With the unified chart the account of
// the commitment fills and locks, frees, or clears and locks the cost object.
class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe* editor);
  ~TF_Titulo_Pagar_Detalhe_Custo() override;

  // Read from the configuration on every show.
  int plano_contas_unificado = 0;
  // The account of the line's commitment as last read (Q_ContaContabil).
  ContaContabilNota Q_ContaContabil;

  widgets::DbEdit* DBEdit1 = nullptr;  // VALOR
  QLabel* LabelEmpenho = nullptr;
  widgets::DbEdit* DBEdit3 = nullptr;  // CODIGO_EMPENHO
  QToolButton* b_empenho = nullptr;
  widgets::DbEdit* DBEditDescricaoEmpenho = nullptr;
  widgets::DbEdit* DBEdit2 = nullptr;  // CODIGO_OBJETO_CUSTO
  QToolButton* b_objeto = nullptr;
  widgets::DbEdit* DBEditDescricaoObjeto = nullptr;
  QLabel* L_Conta_Contabil = nullptr;
  widgets::DbMemo* DBMemo1 = nullptr;  // OBSERVACAO
  QWidget* Panelhistorico = nullptr;
  widgets::DbEdit* DBEdit4 = nullptr;  // CODIGO_HISTORICO
  QToolButton* btn_historico = nullptr;
  widgets::DbEdit* DBEditDescricaoHistorico = nullptr;
  QLabel* L_Distribuido = nullptr;
  QLabel* L_ADistribuir = nullptr;

  // Reads the account of the commitment for the title's company and applies its rule to
  // the line's cost object.
  ContaContabilNota verifica_conta_contabil(const QVariant& codigo_empenho);
  void b_empenhoClick();
  void b_objetoClick();
  void btn_historicoClick();
  void DBEdit3Exit();
  void DBEdit2Exit();
  void DBEdit4Exit();
  void B_GravaClick() override;
  // The focused field's exit, then the line's save in one unit of work with the
  // regeneration of the lines from the invoice when that is due.
  void Grava() override;
  // The totals shown at the bottom, from the editor's Q_Total_Custo.
  void mostraTotais();

 protected:
  void FormShow() override;
  bool FormClose() override;

 private:
  data::Query& linha() const;
  QVariant empresa() const;
  bool unificado() const { return plano_contas_unificado == 1; }
  bool origemTravada() const;
  void trancaObjeto(bool trancado);
  void mostraConta();
  [[noreturn]] void recusa(const QString& texto, QWidget* foco);

  TF_Titulo_Pagar_Detalhe* editor_;
};
