// The card checkout the document manager's card steps use: the payment-link checkout of
// the integrations (one client per step, over the manager's session).
#pragma once

#include <memory>

#include "edocs/rules/CheckoutCartao.h"

std::unique_ptr<edocs::CheckoutCartao> CriaCheckoutCartao(data::Session& sessao);
