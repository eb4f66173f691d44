#pragma once

#include <QVariant>

#include "frame/bases/C_DetailGrid2.h"
#include "invoices/rules/NotasEntradaVerificacao.h"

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
// shown below. The three codes have their look-ups (the buttons and F3) and exit
// checks; with the unified chart the commitment names a ledger account whose rule
// fills, frees, or clears and locks the cost object. The line's checks
// (NotasEntradaCusto) run before it is stored; a refusal shows its message and keeps
// the line open.
class TF_NotasEntradaDetalheCusto : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheCusto(QWidget* parent = nullptr);
  ~TF_NotasEntradaDetalheCusto() override;

  // Binds the controls to the header's DS_DistribuicaoCusto and DS_Total_Custo.
  void SetDataSource(widgets::DataSource* linhas, widgets::DataSource* totais);

  // The invoice's company, and the header's unified-chart switch and the invoice's own
  // commitment (whose account decides one of the line checks), set by the header
  // before each opening.
  QVariant codigoEmpresa;
  int planoContasCabecalho = 0;
  QVariant codigoEmpenhoNota;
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

  // The focused field's exit check, the line's checks, then the save.
  void Grava() override;

  // The account rule for a commitment: reads its account, makes it the line's CONTA,
  // and fills the single cost object and locks the field, frees it, or clears and
  // locks it (DBEdit1 and b_ObjetoCusto).
  ContaContabilNota verifica_conta_contabil(const QVariant& codigoEmpenho);
  // The look-ups: the field focused, the search dialog, the chosen code into the line
  // and the field's exit check.
  void b_empenhoClick();
  void b_ObjetoCustoClick();
  void b_ContaContabilClick();
  // The exit checks of the three codes (only while vchecaFormShow is set and the field
  // is filled); a refusal warns, keeps the focus and stops silently.
  void DBEdit2Exit();
  void DBEdit1Exit();
  void DBEdit3Exit();

 protected:
  void FormShow() override;

 private:
  bool unificado() const { return plano_contas_unificado == 1; }
  void trancaObjetoCusto(bool trancado);
  // The account of the commitment into CONTA, then the account's exit check.
  void contaDoEmpenho();
  [[noreturn]] void recusa(const QString& texto, QWidget* foco);
};
