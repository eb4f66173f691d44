/*
 * Keeps one process-wide factory in a function-local static, created at first use; installing
 * again replaces it.
 */
#include "edocs/hooks/CheckoutCartao.h"

namespace edocs {

namespace {
FabricaCheckoutCartao& fabrica() {
  static FabricaCheckoutCartao f;
  return f;
}
}  // namespace

void InstalaCheckoutCartao(FabricaCheckoutCartao f) { fabrica() = std::move(f); }

const FabricaCheckoutCartao& CheckoutCartaoInstalado() { return fabrica(); }

}  // namespace edocs
