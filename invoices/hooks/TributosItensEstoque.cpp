/*
 * Holds the tax recomputation in a local static, which is empty until an engine is installed.
 */
#include "invoices/hooks/TributosItensEstoque.h"

namespace {
RecalculoTributosItens& recalculo() {
  static RecalculoTributosItens r;
  return r;
}
}  // namespace

void InstalaRecalculoTributosItens(RecalculoTributosItens r) { recalculo() = std::move(r); }

const RecalculoTributosItens& RecalculoDosTributosItens() { return recalculo(); }
