#pragma once

#include <QPointer>
#include <QString>

#include "frame/bases/C_Form.h"
#include "payables/rules/GeracaoParcelas.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TF_Titulo_Pagar_Detalhe;

// "Gerar Parcelas Contas Pagar": splits the title open in the title editor into
// installments, new titles copied from it with their own number, due date and value and
// with its cost lines. The editor fills the count, the value and the base date before
// showing it; the preview lists what a run would create; "&OK" asks for confirmation and
// creates every installment or none. The title stays as it is.
class TF_GerarParcelasContasPagar : public TF_Single_Form {
  Q_OBJECT
 public:
  explicit TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe* editor);
  ~TF_GerarParcelasContasPagar() override;

  // The key of the installment created last; 0 when none is to be shown.
  double v_new_sequencial = 0;
  QString v_numero_titulo;

  QLineEdit* Edit1 = nullptr;  // count
  QLabel* Label7 = nullptr;    // installment value
  QGroupBox* TirvelRadioGroup1 = nullptr;
  QButtonGroup* modos = nullptr;  // 0 "Data Fixa", 1 "Dia Fixo", 2 "Projeção Dias"
  QDateEdit* cxDateEdit1 = nullptr;
  QSpinBox* edtDiaFixo = nullptr;
  QLineEdit* Edit2 = nullptr;  // days between installments
  QGroupBox* cxRadioGroup1 = nullptr;
  QButtonGroup* origens = nullptr;  // 0 "Manter  Origem", 1 "Previsão"
  QWidget* Panel2 = nullptr;
  QLineEdit* EditEmpresaLocal = nullptr;
  QToolButton* B_Local = nullptr;
  QLabel* Label10 = nullptr;
  QDateEdit* cxDateEdit2 = nullptr;
  QTableWidget* GridPrevia = nullptr;  // the installments a run would create
  QToolButton* B_OK = nullptr;

  int modo() const;
  void setModo(int modo);
  bool previsao() const;
  void setPrevisao(bool on);

  void Edit1Exit();
  void TirvelRadioGroup1Click();
  void cxRadioGroup1Click();
  void B_LocalClick();
  void EditEmpresaLocalExit();
  void B_OKClick();
  // Lists the installments of the dialog's choices (empty when they are incomplete).
  void AtualizaPrevia();

 protected:
  void FormShow() override;

 private:
  titulos::PedidoParcelas pedido(bool exigeCompleto);
  TF_Titulo_Pagar_Detalhe* editor_;
};

// The one generator, created and released with the title editor.
extern QPointer<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;
