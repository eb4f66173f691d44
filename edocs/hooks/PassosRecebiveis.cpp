/*
 * Keeps the one receivables factory in a static made on first use, so installing can happen at any
 * time.
 */
#include "edocs/hooks/PassosRecebiveis.h"

namespace edocs {

namespace {
FabricaPassosRecebiveis& fabrica() {
  static FabricaPassosRecebiveis f;
  return f;
}
}  // namespace

void InstalaPassosRecebiveis(FabricaPassosRecebiveis f) { fabrica() = std::move(f); }

const FabricaPassosRecebiveis& PassosRecebiveisInstalados() { return fabrica(); }

}  // namespace edocs
