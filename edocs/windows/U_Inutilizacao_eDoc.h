#pragma once

// The voiding of an NF-e or NFS-e number range of the current company: series, range,
// motive and (NF-e) whether the numbers are of entry or exit documents; "&Inutilizar"
// sends the range to the manager and stores it once granted; the grid lists the ranges
// already voided, newest first.

#include <memory>

#include "edocs/windows/JanelaInutilizacao.h"

class QComboBox;

namespace Ui {
class TF_Inutilizacao_eDoc;
}

class TF_Inutilizacao_eDoc : public JanelaInutilizacao {
  Q_OBJECT
 public:
  TF_Inutilizacao_eDoc(QWidget* parent, data::Session& sessao, int codigo_empresa);
  ~TF_Inutilizacao_eDoc() override;

  QComboBox* cmbOperacao = nullptr;

  // 0 for NF-e, 1 for NFS-e; before the dialog is shown.
  void setarTipoInutilizacao(double pnota_servico_eletronica);

  double idEntrada() const { return faixa_.id; }

 protected:
  void FormShow() override;
  bool eventFilter(QObject* o, QEvent* e) override;
  // The operation is the combo's when typing starts.
  void iniciarLinha() override;

 private:
  std::unique_ptr<Ui::TF_Inutilizacao_eDoc> ui;
};
