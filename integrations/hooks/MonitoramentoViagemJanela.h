#pragma once

// The factory the module installs for the document manager's trip step
// (edocs/hooks/MonitoramentoViagem.h): one trip-monitoring window per manifest, owned by
// the manager and never shown.

#include "edocs/hooks/MonitoramentoViagem.h"

edocs::ResultadoMonitoramentoViagem monitoramentoViagemJanela(QWidget* gerente,
                                                              edocs::LogProgresso& logGerente,
                                                              std::function<bool()> gerenteVisivel,
                                                              qlonglong romaneio, int empresa);
