/*
 * Keeps the message of an exception, read as UTF-8, in sMensagemTecnica and shows it in an error
 * box.
 */
#include "frame/U_Erro.h"

#include "widgets/Dialogs.h"

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Erro"));
  setWindowTitle(QStringLiteral("Mensagem"));
}

void TF_Erro::Translate(QObject* sender, const std::exception& e) {
  sMensagemTecnica = QString::fromUtf8(e.what());
  widgets::Dialogs::error(sMensagemTecnica);
}
