#pragma once

// The choice of the receipts of the selected outgoing invoices: the delivery receipt, the
// list of stubs or both, previewed or printed.

#include <QDialog>
#include <memory>

#include "edocs/operations/ComprovantesEdoc.h"

class QCheckBox;
class QPushButton;

namespace Ui {
class TF_eDoc_Impressao_Comprovantes;
}

class TF_eDoc_Impressao_Comprovantes : public QDialog {
  Q_OBJECT
 public:
  explicit TF_eDoc_Impressao_Comprovantes(QWidget* parent = nullptr);
  ~TF_eDoc_Impressao_Comprovantes() override;

  QCheckBox* cbxComprovanteEntrega = nullptr;
  QCheckBox* cbxRelacaoCanhotos = nullptr;
  QPushButton* B_Visualiza = nullptr;
  QPushButton* B_Imprime = nullptr;
  QPushButton* B_Sair = nullptr;
  bool vVisualiza = false;

  // Each needs a ticked report ("Não foi selecionado uma opção para impressão!"), then
  // closes with OK.
  void B_ImprimeClick();
  void B_VisualizaClick();
  void B_SairClick();

  edocs::EscolhaComprovantes escolha() const;
  // Runs the dialog modally; false on Sair.
  static bool escolher(QWidget* parent, edocs::EscolhaComprovantes& e);

 private:
  void fecha(bool visualizar);

  std::unique_ptr<Ui::TF_eDoc_Impressao_Comprovantes> ui;
};
