/*
 * Stores one set of CT-e page commands for the whole process; a new installation replaces the
 * entire set.
 */
#include "edocs/hooks/PaginaCTe.h"

namespace {
OperacoesPaginaCTe& instaladas() {
  static OperacoesPaginaCTe o;
  return o;
}
}  // namespace

void InstalaOperacoesPaginaCTe(OperacoesPaginaCTe operacoes) {
  instaladas() = std::move(operacoes);
}

const OperacoesPaginaCTe& operacoesPaginaCTe() { return instaladas(); }
