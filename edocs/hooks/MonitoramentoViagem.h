// What the document manager asks of the trip-monitoring window after a send: to hand
// one shipping manifest's trip to the company's monitoring provider and to tell whether
// the trip went through, with the window's progress text. The window belongs to the
// integrations, which build on this library; the module installs its factory at load.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace edocs {

class LogProgresso;

struct ResultadoMonitoramentoViagem {
  // False when the company's provider is none the window speaks to (the SOAP layout):
  // the manager then writes nothing for the manifest.
  bool aplicavel = true;
  bool viagemFaturada = false;  // vViagemFaturada
  QString texto;                // memoRetorno (empty while the manager showed the lines)
};

// `gerente` owns the window; while `gerenteVisivel` answers true the window writes its
// progress lines into `logGerente`. May throw: the manager logs the failure and goes on.
using FabricaMonitoramentoViagem = std::function<ResultadoMonitoramentoViagem(
    QWidget* gerente, LogProgresso& logGerente, std::function<bool()> gerenteVisivel,
    qlonglong romaneio, int empresa)>;

void InstalaMonitoramentoViagem(FabricaMonitoramentoViagem fabrica);
// The installed factory; empty until one is installed.
const FabricaMonitoramentoViagem& MonitoramentoViagemInstalado();

}  // namespace edocs
