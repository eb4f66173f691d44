/*
 * Keeps the window alive while a request to the manager waits on the same thread. aguardando() is
 * given the elapsed time and answers whether to go on waiting; terminou() removes the box. Whether
 * the box exists is the state between calls: once it does, later calls only refresh its text,
 * whatever the time passed.
 */
#include "edocs/windows/EsperaManagerEdoc.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

EsperaManagerEdoc::EsperaManagerEdoc(QWidget* janela, LogProgresso* log,
                                     std::function<bool()> registrarLinha)
    : janela_(janela), log_(log), registrarLinha_(std::move(registrarLinha)) {}

// The parent window may have deleted the box already; the QPointer is then null and the delete
// does nothing.
EsperaManagerEdoc::~EsperaManagerEdoc() { delete caixa_.data(); }

bool EsperaManagerEdoc::aguardando(const QString& pedido, int decorridoMs) {
  if (decorridoMs < kAtrasoCaixaMs && !caixa_) {
    // A short wait: the window repaints, the user's clicks wait for the answer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  }
  const QString texto = QStringLiteral("Aguardando resposta do Manager eDoc a %1... (%2 s)")
                            .arg(pedido)
                            .arg(decorridoMs / 1000);
  if (!caixa_) {
    caixa_ = new QProgressDialog(janela_);
    caixa_->setObjectName(QStringLiteral("EsperaManagerEdoc"));
    caixa_->setWindowTitle(QStringLiteral("Gerenciador e-Doc"));
    caixa_->setCancelButtonText(QStringLiteral("Desistir"));
    caixa_->setRange(0, 0);
    caixa_->setMinimumDuration(0);
    caixa_->setAutoReset(false);
    caixa_->setAutoClose(false);
    caixa_->setWindowModality(Qt::ApplicationModal);
    caixa_->setLabelText(texto);
    caixa_->show();
    if (log_ && (!registrarLinha_ || registrarLinha_()))
      log_->exibirLog(QStringLiteral("Aguardando resposta do Manager eDoc a %1...").arg(pedido));
  } else {
    caixa_->setLabelText(texto);
  }
  // User input is handled here, so a click on "Desistir", or the loss of the box itself, is seen
  // by the test below.
  QCoreApplication::processEvents();
  return caixa_ && !caixa_->wasCanceled();
}

void EsperaManagerEdoc::terminou() {
  if (!caixa_) return;
  caixa_->hide();
  delete caixa_.data();
}

}  // namespace edocs
