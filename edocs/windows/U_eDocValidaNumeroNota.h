#pragma once

// The confirmation of the first pre-printed form: the user types the number printed on
// the form in the printer, and printing goes on only when it is the next document's.

#include "frame/dialogs/C_Filter5.h"

class QLineEdit;
class QGroupBox;

class TF_eDocValidaNumeroNota : public TFilter5 {
  Q_OBJECT
 public:
  explicit TF_eDocValidaNumeroNota(QWidget* parent = nullptr);

  double v_numero_nota = 0;  // the number expected
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;

  // OK: an empty number or one other than v_numero_nota is refused with its error.
  void SpeedButton2Click() override;
};
