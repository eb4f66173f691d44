// The shipped-box transfer window as the NF-e cancellation dialog asks for it: one
// window per call, owned by the dialog and released when the call returns.
#pragma once

#include <memory>

#include "edocs/rules/CancelamentoCarga.h"

class QWidget;

namespace data {
class Session;
}

std::unique_ptr<edocs::TransferenciaExpedicao> CriaTransferenciaCaixas(QWidget* dono,
                                                                       data::Session& sessao);
