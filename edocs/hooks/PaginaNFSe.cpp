/*
 * Stores the NFS-e page's commands in one shared set, handed out by const reference and replaced
 * whole.
 */
#include "edocs/hooks/PaginaNFSe.h"

namespace {
OperacoesPaginaNFSe& instaladas() {
  static OperacoesPaginaNFSe o;
  return o;
}
}  // namespace

void InstalaOperacoesPaginaNFSe(OperacoesPaginaNFSe operacoes) {
  instaladas() = std::move(operacoes);
}

const OperacoesPaginaNFSe& operacoesPaginaNFSe() { return instaladas(); }
