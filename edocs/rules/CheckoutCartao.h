// What the document manager's card steps ask of the card checkout service: to look up
// the payment of a sales order before its NF-e goes out, and to capture the order's
// transaction at the invoiced value after. The checkout client belongs to the
// integrations; the module installs its factory at load (edocs/hooks/CheckoutCartao.h).
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace data {
class Session;
}

namespace edocs {

class CheckoutCartao {
 public:
  virtual ~CheckoutCartao() = default;
  // Looks up the checkout payment of the sales order (its sequencial_pedido as text) and
  // records its state in the order's card history (ZORVA_VEN.HISTORICO_TRANSACAO_CARTAO,
  // operation 'F'). Answers "OK" or the reason it could not; may throw.
  virtual QString ConsultarPagamentoCheckoutOrderNumber(const QString& pedido) = 0;
  // Captures the order's pre-authorised transaction. Answers "OK" or the reason; may throw.
  virtual QString CapturarTransacao(const QString& pedido) = 0;
};

// One client per step, over the session of the manager (the client may open a
// connection of its own).
using FabricaCheckoutCartao = std::function<std::unique_ptr<CheckoutCartao>(data::Session&)>;

}  // namespace edocs
