#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <memory>

class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TF_Erro;
}

// The error window, and the application's exception handler (Translate).
//
// An ordinary error is shown in the words the database chooses for it
// (pkg_erro.mensagem_erro); the raw message is kept for support and goes to the
// clipboard with the menu's "Copiar informações técnicas". A lost connection shows
// the message of its DatabaseError as it stands (the database cannot translate it).
// Errors of the on-line accounting are not shown here: the inconsistencies the
// accounting package recorded are listed in their own window. Such an error is the
// accounting routine's own: a message raised by our routines (SQLSTATE P0001) that
// begins with "CTB_ONLINE"; any other error that merely contains the marker is an
// ordinary one. Silent aborts are never shown. The handler never throws. While
// scripted message boxes are active (widgets::ScriptedDialogs) the window is recorded
// there as an error message with its caption and text instead of being shown.
class TF_Erro : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Erro(QWidget* parent = nullptr);
  ~TF_Erro() override;

  // The exception handler (installed by DBSync).
  void Translate(QObject* sender, const std::exception& e);

  // The raw text of an exception as the window keeps it: for a database error the
  // server's message and, on a line of its own, its detail.
  static QString MensagemTecnica(const std::exception& e);

  // What "Copiar informações técnicas" puts on the clipboard.
  QString InformacoesTecnicas() const;

  void SpeedButton1Click();
  void Copiarinformaestcnicas1Click();

  // The raw message of the last exception shown.
  QString sMensagemTecnica;

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

 private:
  // The text shown for a raw message; the raw message itself when the database
  // cannot answer (no session, connection lost, aborted transaction...).
  QString TraduzMensagem(const QString& raw) const;
  // The on-line accounting path.
  void ProcessaInconsistenciaContabil();

  std::unique_ptr<Ui::TF_Erro> ui;
};

extern TF_Erro* F_Erro;
