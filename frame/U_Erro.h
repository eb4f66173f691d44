#pragma once

#include <QDialog>
#include <QString>
#include <exception>

// The error window: the application's exception handler. For now it shows the raw
// message of the exception in an error box.
class TF_Erro : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Erro(QWidget* parent = nullptr);

  void Translate(QObject* sender, const std::exception& e);

  // The raw message of the last exception shown.
  QString sMensagemTecnica;
};

extern TF_Erro* F_Erro;
