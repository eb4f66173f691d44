/*
 * Holds the title-window factory in a local static, empty until one is moved in.
 */
#include "invoices/hooks/TitulosNota.h"

namespace {
FabricaTitulosNota& fabrica() {
  static FabricaTitulosNota f;
  return f;
}
}  // namespace

void InstalaTitulosNota(FabricaTitulosNota f) { fabrica() = std::move(f); }

const FabricaTitulosNota& FabricaDeTitulosNota() { return fabrica(); }
