/*
 * Stores the editor factory in a local static that starts empty; a later installation overwrites
 * it.
 */
#include "invoices/hooks/EditorItemEstoque.h"

namespace {
FabricaEditorItemEstoque& fabrica() {
  static FabricaEditorItemEstoque f;
  return f;
}
}  // namespace

void InstalaEditorItemEstoque(FabricaEditorItemEstoque f) { fabrica() = std::move(f); }

const FabricaEditorItemEstoque& FabricaDoEditorItemEstoque() { return fabrica(); }
