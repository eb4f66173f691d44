#pragma once

// The cancellation dialog: the justification of the cancellation and, for the invoices
// of a load whose orders shipped boxes with the reader, what becomes of the sale: its
// withdrawal ("Desistência da Venda", which may need a closed physical reception of
// the returned goods) or a new invoicing ("Novo Faturamento", the shipped boxes moved
// to a destination order through the partners' shipped-box transfer). One such
// document is handled with the edits; several with the grid of "Documentos com
// Leitor", whose cells stay in the dialog until OK hands them to the run. OK and Exit
// hand what was typed to the run (dadosCancelamento); only OK confirms. Leaving
// without confirming undoes the transfers made, and the dialog stays open when an undo
// fails.
//
// The toolbar's buttons keep the names their handlers always had: B_Sair is captioned
// "&OK" and confirms (SpeedButton3Click); SpeedButton3 is "&Sair" and leaves
// (sairClick). Esc leaves.

#include <QList>
#include <QMap>
#include <functional>
#include <memory>

#include "edocs/rules/CancelamentoCarga.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "frame/bases/C_Form5.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace data {
class MemDataSet;
class Session;
}  // namespace data

namespace widgets {
class DbGrid;
}

namespace Ui {
class TF_eDocCancelamento;
}

class TF_eDocCancelamento : public TF_Single_Form5 {
  Q_OBJECT
 public:
  // `notaFaturamento`: the documents come from a load (the manager window's load page is
  // visible); `delimitador`: the manager's field delimiter, kept out of the justification.
  // `sessao` reads the company's parameters, receptions and orders (without one the
  // dialog asks only for the justification); `transferencia` makes the shipped-box
  // transfer window (by default the one the module installed, none without a session).
  TF_eDocCancelamento(QWidget* parent, const QList<edocs::NFeSelecionada>& selecao,
                      edocs::DadosCancelamento& dados, bool notaFaturamento,
                      const QString& delimitador, data::Session* sessao = nullptr,
                      edocs::CriaTransferenciaExpedicao transferencia = {});
  ~TF_eDocCancelamento() override;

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
  // The documents with reader items and, for the current row, its searches and transfer.
  widgets::DbGrid* cxGrid2Level1NotasFat = nullptr;
  data::MemDataSet* dtsDocumentosComLeitor = nullptr;
  QToolButton *btnPesquisaRecepcaoGrade = nullptr, *btnPesquisaPedidoGrade = nullptr,
              *botao_tranferencia_pedido = nullptr;

  int imprime = 0;  // the reprint flag handed to the cancel procedure
  bool vNotaFaturamento = false;
  bool vExigeRecepcaoFisicaDesistencia = false;
  bool vRecepcaoAutomatica = false;
  bool vPossuiItensLeitor = false;
  bool vVariosDocumentosComLeitor = false;

  // The search dialog (statement, result column): the frame's global search unless a
  // test sets another. Null when nothing was chosen.
  std::function<QVariant(const QString& sql, int coluna)> pesquisa;

  // Called by the run before the dialog is shown; the reprint question is not asked here.
  void validaReimpressao(const QString& tipo);
  // Refuses (error message) a justification the manager would not take; true when fine.
  bool validaJustificativa(const QString& justificativa);
  // The checks of the current document; false after their warning.
  bool ValidarRecepcaoFisica();
  bool ValidaPedido(double vOrigem, double vDestino, double vOldDestino);
  bool ValidaPedidoDestino();
  // OK and Exit.
  void SpeedButton3Click();
  void sairClick();
  void B_SairClick() override;
  void Sair1Click() override;

  // The exits of the two edits, their searches, the transfers, and Enter in the grid.
  void edtRecepcaoFisicaExit();
  void edtPedidoDestinoExit();
  void spBtnPesquisaRecepFisicaClick();
  void spBtnPesquisaPedidoDestinoClick();
  void btnTranferenciaExpedicaoClick();
  void btnPesquisaRecepcaoGradeClick();
  void btnPesquisaPedidoGradeClick();
  void botao_tranferencia_pedidoClick();
  void cxGrid2Level1NotasFatEnter();

  bool confirmado() const { return vConfirma; }

 protected:
  void FormShow() override;
  void done(int r) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void layoutMotivo();
  void layoutTransferencia();
  void lerDadosMotivo();
  void motivoClicado(bool desistencia);
  // Undoes the transfers of a dialog that was not confirmed; false when one failed.
  bool desfazerTransferencias();
  bool transfere(double origem, double destino);
  bool desfaz(double origem, double destino);
  // The document the edits are about (the only one with reader items) or the grid's row.
  const edocs::NFeSelecionada* documentoUnico() const;
  double origemLinha() const;
  int inteiroLinha(const char* campo) const;
  void gravaLinha(const char* campo, int valor);
  int empresa() const;

  std::unique_ptr<Ui::TF_eDocCancelamento> ui;
  QList<edocs::NFeSelecionada> selecao_;
  edocs::DadosCancelamento& dados_;
  QString delimitador_;
  data::Session* sessao_;
  edocs::CriaTransferenciaExpedicao transferencia_;
  QString vMotivoCancelamento = QStringLiteral("D");
  int vRecepcaoFisica = 0, vPedidoDestino = 0;
  int vQtdNfeSelecComLeitor = 0;
  bool vExistePedidoItensLeitor = false;
  bool vConfirma = false;
  double oldPedido = 0, newPedido = 0;
  // The destination each grid row held before its current edit, by NF-e.
  QMap<double, int> destinoAnterior_;
  bool revertendoMotivo_ = false;
};

// The dialog as the cancellation run shows it, over the manager window.
class DialogoCancelamentoJanela : public edocs::DialogoCancelamento {
 public:
  DialogoCancelamentoJanela(QWidget* janela, bool notaFaturamento, QString delimitador,
                            data::Session* sessao = nullptr,
                            edocs::CriaTransferenciaExpedicao transferencia = {})
      : janela_(janela),
        notaFaturamento_(notaFaturamento),
        delimitador_(std::move(delimitador)),
        sessao_(sessao),
        transferencia_(std::move(transferencia)) {}
  void executar(const QList<edocs::NFeSelecionada>& selecao, const QString& tipo,
                edocs::DadosCancelamento& dados) override;

 private:
  QWidget* janela_;
  bool notaFaturamento_;
  QString delimitador_;
  data::Session* sessao_;
  edocs::CriaTransferenciaExpedicao transferencia_;
};
