#pragma once

// The wait of the document manager window for the emission manager. The requests run on
// the window's thread; while one waits, the window keeps repainting. Past a short wait a
// modal box ("Aguardando resposta do Manager eDoc…", object name EsperaManagerEdoc)
// shows the request and the seconds waited, with the "Desistir" button that gives the
// request up, and the progress log gets a line saying what is awaited. The box takes the
// user's input meanwhile, so that no other command of the window starts inside the wait.

#include <QPointer>
#include <functional>

#include "edocs/manager/ManagerEdoc.h"

class QProgressDialog;
class QWidget;

namespace edocs {

class LogProgresso;

class EsperaManagerEdoc : public EsperaManager {
 public:
  // `registrarLinha` tells whether the log may take the waiting line (an installation
  // that shows every log line in a message box does not get it).
  EsperaManagerEdoc(QWidget* janela, LogProgresso* log, std::function<bool()> registrarLinha = {});
  ~EsperaManagerEdoc() override;

  bool aguardando(const QString& pedido, int decorridoMs) override;
  void terminou() override;

  // How long a request waits before the box shows.
  static constexpr int kAtrasoCaixaMs = 400;

 private:
  QWidget* janela_;
  LogProgresso* log_;
  std::function<bool()> registrarLinha_;
  QPointer<QProgressDialog> caixa_;
};

}  // namespace edocs
