/*
 * Joins the pages to their checks and runs: it bundles a window's services for a run and turns
 * refusals into dialogs, an empty check meaning go on.
 */
#include "edocs/rules/ExecucaoEdoc.h"

namespace edocs {

Execucao execucaoDe(JanelaEdoc& janela) {
  // Execucao holds only references, so it must not outlive the window's objects.
  return Execucao{janela.sessao(), janela.manager(), janela.log()};
}

void mostrarRecusa(DialogosEdoc& dialogos, const Recusa& recusa) {
  switch (recusa.icone) {
    case IconeMensagem::Informacao:
      dialogos.informacao(recusa.texto);
      break;
    case IconeMensagem::Aviso:
      dialogos.aviso(recusa.texto);
      break;
    case IconeMensagem::Erro:
      dialogos.erro(recusa.texto);
      break;
  }
}

bool mostrarRecusas(DialogosEdoc& dialogos, const QList<Recusa>& recusas) {
  for (const Recusa& r : recusas) mostrarRecusa(dialogos, r);
  return !recusas.isEmpty();
}

bool aprovada(DialogosEdoc& dialogos, const Verificacao& verificacao) {
  if (!verificacao) return true;
  mostrarRecusa(dialogos, *verificacao);
  return false;
}

}  // namespace edocs
