/*
 * Stores the MDF-e page's commands in one shared set, whose functions are all empty until an
 * installation.
 */
#include "edocs/hooks/PaginaMDFe.h"

namespace {
OperacoesPaginaMDFe& instaladas() {
  static OperacoesPaginaMDFe o;
  return o;
}
}  // namespace

void InstalaOperacoesPaginaMDFe(OperacoesPaginaMDFe operacoes) {
  instaladas() = std::move(operacoes);
}

const OperacoesPaginaMDFe& operacoesPaginaMDFe() { return instaladas(); }
