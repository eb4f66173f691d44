// The our-number range warning: the range of the account is used up, or close to its
// end. Modal, with one "&Ok" button; it never stops the slip.
#pragma once

#include <QVariant>

#include "frame/bases/C_Form5.h"

class QLabel;

class TF_MensagemNossoNumero : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_MensagemNossoNumero(QWidget* parent = nullptr);

  QLabel* lblMensagem = nullptr;
  QLabel* Label1 = nullptr;
  QVariant SeqNumeroConta;
};

// Shows the warning modally with the message (its line breaks are single CRs) for the
// account, then releases it.
void ExibeMensagemNossoNumero(const QString& mensagem, const QVariant& conta);
