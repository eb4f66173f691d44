/*
 * Keeps one factory per kind in three slots indexed by the enum's value, Devolucao being slot 2.
 */
#include "invoices/hooks/EditorOutrosItens.h"

#include <array>

namespace {
// A fourth kind needs a larger array.
std::array<FabricaEditorOutroItem, 3>& fabricas() {
  static std::array<FabricaEditorOutroItem, 3> f;
  return f;
}
}  // namespace

void InstalaEditorOutroItem(TipoOutroItem tipo, FabricaEditorOutroItem fabrica) {
  fabricas()[static_cast<std::size_t>(tipo)] = std::move(fabrica);
}

const FabricaEditorOutroItem& FabricaDoEditorOutroItem(TipoOutroItem tipo) {
  return fabricas()[static_cast<std::size_t>(tipo)];
}
