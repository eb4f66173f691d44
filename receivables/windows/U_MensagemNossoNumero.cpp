/*
 * Builds a warning window with a red message above a fixed hint, and shows it from one function
 * that fills in the text and account before exec. The window lives on the stack, so each call
 * starts with a new one and destroys it on return.
 */
#include "receivables/windows/U_MensagemNossoNumero.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_MensagemNossoNumero"));
  setWindowTitle(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
  resize(469, 225 + 40);
  B_Sair->setText(QStringLiteral("&Ok"));
  auto* l = new QVBoxLayout(clientArea());
  // Parented to the client area, so Qt deletes both labels with the window.
  lblMensagem = new QLabel(clientArea());
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  lblMensagem->setAlignment(Qt::AlignCenter);
  lblMensagem->setWordWrap(true);
  lblMensagem->setMinimumSize(455, 123);
  lblMensagem->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label1 = new QLabel(clientArea());
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setText(
      QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize \n"
                     "a Faixa de números válidos, acesse o cadastro de Contas Correntes \n"
                     "e desmarque a opção de \"Exibir aviso de término da faixa\"."));
  l->addWidget(lblMensagem);
  l->addWidget(Label1);
}

void ExibeMensagemNossoNumero(const QString& mensagem, const QVariant& conta) {
  TF_MensagemNossoNumero w;
  QString texto = mensagem;
  // Each CR becomes one LF, so "A\rB" shows on two lines, while a CR LF pair would leave an empty
  // line between them.
  texto.replace(u'\r', u'\n');  // the label breaks lines at LF
  w.lblMensagem->setText(texto);
  w.SeqNumeroConta = conta;
  w.exec();
}
