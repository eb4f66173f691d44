#pragma once

// The observation dialog: the observation printed on the selected documents (see
// ObservacaoEdoc.h), read-only for a cancelled NF-e.

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

#include "edocs/rules/ObservacaoEdoc.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TF_eDocObservacao;
}

namespace edocs {

// Opens the observation dialog on the current NF-e of the window's selection (the load
// page's and the purchase-order page's "Observações" buttons).
void abrirObservacoesEdoc(JanelaEdoc& janela, QWidget* parent);

}  // namespace edocs

class TF_eDocObservacao : public QDialog {
  Q_OBJECT
 public:
  TF_eDocObservacao(edocs::JanelaEdoc& janela, const edocs::ObservacaoEdoc& linha,
                    QWidget* parent = nullptr);
  ~TF_eDocObservacao() override;

  QLabel* Label1 = nullptr;
  QPlainTextEdit* DBMemo1 = nullptr;
  QPushButton* B_Grava = nullptr;
  QPushButton* B_Cancela = nullptr;

  // The ids of the window's CT-e selection (kind "ct") or of the MDF-e edited (kind "mdf").
  std::function<QList<double>()> selecionarCTe;

  // Read-only for a cancelled NF-e; the caret after the last character.
  void FormShow();
  // Saves and closes, whatever the outcome.
  void B_GravaClick();
  void gravaObservacoes();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::unique_ptr<Ui::TF_eDocObservacao> ui;
  edocs::JanelaEdoc& janela_;
  edocs::ObservacaoEdoc linha_;
  bool mostrado_ = false;
};
