#pragma once

// The voiding of a CT-e number range of an emitter: a carrier entity of one of the
// user's companies that issues its own CT-e (by default the company's own carrier). The
// manager is identified with the emitter's CNPJ; a granted range is stored with its
// protocol and the grid lists the emitter's voided ranges, newest first.

#include <memory>

#include "edocs/windows/JanelaInutilizacao.h"

class QComboBox;
class QLabel;

namespace Ui {
class TF_Inutilizacao_CTe;
}

class TF_Inutilizacao_CTe : public JanelaInutilizacao {
  Q_OBJECT
 public:
  // `emitente`: the manager window's CT-e emitter (0 when none).
  TF_Inutilizacao_CTe(QWidget* parent, data::Session& sessao, int codigo_empresa,
                      double emitente = 0);
  ~TF_Inutilizacao_CTe() override;

  QComboBox* DBLookupComboBox1 = nullptr;
  QLineEdit* edtEmitente = nullptr;
  QLabel* lblEmitente = nullptr;

  // The typed entity code resolved to a carrier that issues CT-e (name shown), and the
  // list refreshed.
  void edtEmitenteExit();

  double idEmitente() const { return faixa_.id_entidade_emit; }

 protected:
  void FormShow() override;

 private:
  void empresaEscolhida();

  std::unique_ptr<Ui::TF_Inutilizacao_CTe> ui;
  double emitenteJanela_ = 0;
};
