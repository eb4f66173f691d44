// The card checkout client's factory (edocs/rules/CheckoutCartao.h), installed by the
// module at load; the document manager hands it to its card steps.
#pragma once

#include "edocs/rules/CheckoutCartao.h"

namespace edocs {

void InstalaCheckoutCartao(FabricaCheckoutCartao fabrica);
// The installed factory; empty until one is installed.
const FabricaCheckoutCartao& CheckoutCartaoInstalado();

}  // namespace edocs
