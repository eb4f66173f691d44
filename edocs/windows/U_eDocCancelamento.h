#pragma once

// The cancellation dialog: the justification of the cancellation and, for the invoices
// of a load, what becomes of the sale (its withdrawal, which may need a closed physical
// reception of the returned goods, or a new invoicing to a destination order). OK and
// Exit hand what was typed to the run (dadosCancelamento); only OK confirms.
//
// The toolbar's buttons keep the names their handlers always had: B_Sair is captioned
// "&OK" and confirms (SpeedButton3Click); SpeedButton3 is "&Sair" and leaves
// (sairClick). Esc leaves.

#include <QList>

#include "edocs/operations/CancelamentoNFe.h"
#include "frame/C_Form5.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QWidget;

class TF_eDocCancelamento : public TF_Single_Form5 {
  Q_OBJECT
 public:
  // `notaFaturamento`: the documents come from a load (the manager window's load page is
  // visible); `delimitador`: the manager's field delimiter, kept out of the justification.
  TF_eDocCancelamento(QWidget* parent, const QList<edocs::NFeSelecionada>& selecao,
                      edocs::DadosCancelamento& dados, bool notaFaturamento,
                      const QString& delimitador);

  QWidget *pnlJustificativa = nullptr, *pnlMotivoCancelamento = nullptr,
          *pnlRecepcaoFisica = nullptr, *pnlPedidoDestino = nullptr,
          *pnlRealizouTransferencia = nullptr, *pnlDocumentosItensLeitor = nullptr;
  QPlainTextEdit* MemoJustificativaCancelamento = nullptr;
  QRadioButton *rdbDesistenciaVenda = nullptr, *rdbNovoFaturamento = nullptr;
  QLineEdit *edtRecepcaoFisica = nullptr, *edtPedidoDestino = nullptr;
  QToolButton *spBtnPesquisaRecepFisica = nullptr, *spBtnPesquisaPedidoDestino = nullptr,
              *btnTranferenciaExpedicao = nullptr, *SpeedButton3 = nullptr;
  QCheckBox* ckbRealizaTransferencia = nullptr;
  QGroupBox* grpBoxVariasNotasSelecionadas = nullptr;

  int imprime = 0;  // the reprint flag handed to the cancel procedure
  bool vNotaFaturamento = false;
  bool vExigeRecepcaoFisicaDesistencia = false;
  bool vRecepcaoAutomatica = false;
  bool vPossuiItensLeitor = false;
  bool vVariosDocumentosComLeitor = false;

  // Called by the run before the dialog is shown; the reprint question is not asked here.
  void validaReimpressao(const QString& tipo);
  // Refuses (error message) a justification the manager would not take; true when fine.
  bool validaJustificativa(const QString& justificativa);
  // OK and Exit.
  void SpeedButton3Click();
  void sairClick();
  void B_SairClick() override;
  void Sair1Click() override;

  bool confirmado() const { return vConfirma; }

 protected:
  void FormShow() override;

 private:
  void layoutMotivo();
  void layoutTransferencia();
  void lerDadosMotivo();

  QList<edocs::NFeSelecionada> selecao_;
  edocs::DadosCancelamento& dados_;
  QString delimitador_;
  QString vMotivoCancelamento = QStringLiteral("D");
  int vRecepcaoFisica = 0, vPedidoDestino = 0;
  int vQtdNfeSelecComLeitor = 0;
  bool vConfirma = false;
};

// The dialog as the cancellation run shows it, over the manager window.
class DialogoCancelamentoJanela : public edocs::DialogoCancelamento {
 public:
  DialogoCancelamentoJanela(QWidget* janela, bool notaFaturamento, QString delimitador)
      : janela_(janela), notaFaturamento_(notaFaturamento), delimitador_(std::move(delimitador)) {}
  void executar(const QList<edocs::NFeSelecionada>& selecao, const QString& tipo,
                edocs::DadosCancelamento& dados) override;

 private:
  QWidget* janela_;
  bool notaFaturamento_;
  QString delimitador_;
};
