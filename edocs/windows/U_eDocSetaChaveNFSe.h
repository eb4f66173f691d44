#pragma once

// The dialog of the verification key of an NFS-e (see ChaveNFSe.h): the RPS number
// given, the key typed in capitals.

#include <memory>

#include "edocs/rules/ChaveNFSe.h"
#include "frame/dialogs/C_Filter5.h"

class QLabel;
class QLineEdit;

namespace Ui {
class TF_eDocSetaChaveNFSe;
}

class TF_eDocSetaChaveNFSe : public TFilter5 {
  Q_OBJECT
 public:
  explicit TF_eDocSetaChaveNFSe(QWidget* parent = nullptr);
  ~TF_eDocSetaChaveNFSe() override;

  QLineEdit* edChave = nullptr;
  QLineEdit* edNFSe = nullptr;
  QLabel* lbExplicacao = nullptr;
  edocs::DestinoChaveNFSe destino = edocs::DestinoChaveNFSe::configurado();

  // OK: a key under 8 characters or no number is refused with "Informe a chave!".
  void SpeedButton2Click() override;
  void B_OKClick() { SpeedButton2Click(); }

 private:
  std::unique_ptr<Ui::TF_eDocSetaChaveNFSe> ui;
};
