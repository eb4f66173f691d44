/*
 * Holds one process-wide poster and wraps it as a per-load step that throws on failure.
 */
#include "edocs/hooks/Reclassificacao.h"

#include <stdexcept>

namespace {
PostagemReclassificacao& postagem() {
  static PostagemReclassificacao p;
  return p;
}
}  // namespace

void InstalaReclassificacao(PostagemReclassificacao p) { postagem() = std::move(p); }

std::function<void(qlonglong)> ReclassificacaoInstalada(data::Session& sessao) {
  if (!postagem()) return {};
  PostagemReclassificacao p = postagem();
  // The session is captured by reference, so it must outlive the step.
  return [p, &sessao](qlonglong romaneio) {
    const QString r = p(sessao, romaneio);
    if (r != QLatin1String("OK")) throw std::runtime_error(r.toStdString());
  };
}
