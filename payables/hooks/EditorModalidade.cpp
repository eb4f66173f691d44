/*
 * Keeps one factory for the whole process and builds editors with it, or the unavailable one when
 * it is unset or returns null.
 */
#include "payables/hooks/EditorModalidade.h"

namespace {
FabricaEditorModalidade& fabrica() {
  static FabricaEditorModalidade f;
  return f;
}
}  // namespace

void InstalaEditorModalidade(FabricaEditorModalidade f) { fabrica() = std::move(f); }

std::unique_ptr<EditorModalidade> CriaEditorModalidade(TF_Titulo_Pagar_Detalhe& editor) {
  if (fabrica()) {
    if (auto e = fabrica()(editor)) return e;
  }
  return editorModalidadeIndisponivel();
}
