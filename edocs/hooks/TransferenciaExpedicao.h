// What the cancellation dialog asks of the partner integrations' shipped-box transfer
// window. The integrations build on this library: the module installs the window's
// factory at load, and until then (or without a session) no transfer is available.
#pragma once

#include <functional>
#include <memory>

#include "edocs/rules/CancelamentoCarga.h"

class QWidget;

namespace data {
class Session;
}

using FabricaTransferenciaExpedicao = std::function<std::unique_ptr<edocs::TransferenciaExpedicao>(
    QWidget* dono, data::Session& sessao)>;
void InstalaTransferenciaExpedicao(FabricaTransferenciaExpedicao fabrica);
// The installed window for the dialog `dono` on the session, else the unavailable one.
std::unique_ptr<edocs::TransferenciaExpedicao> TransferenciaExpedicaoInstalada(
    QWidget* dono, data::Session* sessao);
