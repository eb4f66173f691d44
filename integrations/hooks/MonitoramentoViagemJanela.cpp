/*
 * Drives the trip-monitoring window as a worker without showing it: company and manifest go into
 * its state, its own show and send handlers are called directly, and the outcome is read back from
 * that state and the memo.
 */
#include "integrations/hooks/MonitoramentoViagemJanela.h"

#include <QTextEdit>

#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"

edocs::ResultadoMonitoramentoViagem monitoramentoViagemJanela(QWidget* gerente,
                                                              edocs::LogProgresso& logGerente,
                                                              std::function<bool()> gerenteVisivel,
                                                              qlonglong romaneio, int empresa) {
  // The parent takes ownership, so nothing is deleted here, not even on the early return.
  auto* janela = new TF_IntegracaoMonitoramentoViagens(gerente);
  janela->setLogGerente(&logGerente, std::move(gerenteVisivel));
  integracoes::EstadoViagem& e = janela->estado();
  e.vCodigoEmpresa = empresa;
  e.vSequencialRomaneio = double(romaneio);
  // Called once company and manifest are in the state, and before the layout is read.
  janela->FormShow();
  edocs::ResultadoMonitoramentoViagem r;
  // The SOAP layout's trip goes through the trip service; the window speaks only to
  // the REST providers.
  const QString layout = e.layout;
  if (layout == QLatin1String("R")) {
    r.aplicavel = false;
    return r;
  }
  janela->btn_EnviaClick();
  r.viagemFaturada = e.vViagemFaturada;
  r.texto = janela->memoRetorno->toPlainText();
  return r;
}
