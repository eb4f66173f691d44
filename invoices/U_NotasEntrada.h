#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;

// The incoming-invoice list the host opens. For now it shows the session's
// current company.
class TF_NotasEntrada : public QDialog {
  Q_OBJECT
 public:
  explicit TF_NotasEntrada(QWidget* parent = nullptr);
  ~TF_NotasEntrada() override;

  // Creates the window into F_NotasEntrada.
  static TF_NotasEntrada* Create();

 private:
  void FormCreate();
  QLabel* L_Empresa = nullptr;
};

// Cleared when the window is freed.
extern QPointer<TF_NotasEntrada> F_NotasEntrada;
