/*
 * Holds the single trip-monitoring factory in a static built on first access; callers get a
 * reference to it, not a copy.
 */
#include "edocs/hooks/MonitoramentoViagem.h"

namespace edocs {

namespace {
FabricaMonitoramentoViagem& fabrica() {
  static FabricaMonitoramentoViagem f;
  return f;
}
}  // namespace

void InstalaMonitoramentoViagem(FabricaMonitoramentoViagem f) { fabrica() = std::move(f); }

const FabricaMonitoramentoViagem& MonitoramentoViagemInstalado() { return fabrica(); }

}  // namespace edocs
