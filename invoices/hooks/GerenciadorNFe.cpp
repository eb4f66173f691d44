/*
 * Holds the manager's entry in a local static, empty until installed and replaced by later
 * installations.
 */
#include "invoices/hooks/GerenciadorNFe.h"

namespace {
GerenciadorNFe& gerenciador() {
  static GerenciadorNFe g;
  return g;
}
}  // namespace

void InstalaGerenciadorNFe(GerenciadorNFe g) { gerenciador() = std::move(g); }

const GerenciadorNFe& GerenciadorNFeInstalado() { return gerenciador(); }
