#pragma once

#include <QPointer>
#include <memory>

#include "frame/dialogs/C_Filter.h"

class QAction;
class QPlainTextEdit;

namespace Ui {
class TF_Consulta_Divergencia_Baixar;
}

// Asks for the text with which the user closes the divergences of an invoice.
// Modal; the caller reads Memo1's text after an OK.
class TF_Consulta_Divergencia_Baixar : public TFilter {
  Q_OBJECT
 public:
  explicit TF_Consulta_Divergencia_Baixar(QWidget* parent = nullptr);
  ~TF_Consulta_Divergencia_Baixar() override;

  // The longest justification the invoice keeps.
  static constexpr int TamanhoMaximo = 250;

  void B_OKClick() override;
  void B_CancelaClick() override;

  QPlainTextEdit* Memo1 = nullptr;
  QAction* Cancela1 = nullptr;

 private:
  void limitaTexto();

  std::unique_ptr<Ui::TF_Consulta_Divergencia_Baixar> ui;
};

extern QPointer<TF_Consulta_Divergencia_Baixar> F_Consulta_Divergencia_Baixar;
