/*
 * Holds one process-wide window factory and hands out its window or the unavailable one.
 */
#include "edocs/hooks/TransferenciaExpedicao.h"

namespace {
FabricaTransferenciaExpedicao& fabrica() {
  static FabricaTransferenciaExpedicao f;
  return f;
}
}  // namespace

void InstalaTransferenciaExpedicao(FabricaTransferenciaExpedicao f) { fabrica() = std::move(f); }

std::unique_ptr<edocs::TransferenciaExpedicao> TransferenciaExpedicaoInstalada(
    QWidget* dono, data::Session* sessao) {
  if (fabrica() && sessao) {
    // The factory may return null; the caller still gets an object.
    if (auto t = fabrica()(dono, *sessao)) return t;
  }
  return std::make_unique<edocs::TransferenciaExpedicaoIndisponivel>();
}
