#pragma once

// How a run of the document manager's pages is written (send, resolve, cancel, the
// events, the e-mails, the slips of the authorised invoices):
//
//   - a check takes what the page read (the ticked documents, the typed values) and
//     answers a Verificacao: nothing, or the refusal to show. It shows nothing itself;
//   - the page shows the refusal, asks its questions, and only then starts the run;
//   - a run is handed an Execucao (the session, the manager's client for the page's
//     company and the progress sink) and what the page read. It never shows a dialog nor
//     asks: what the clerk must read once it ends comes back as refusals in its result.
//
// Runs catch their own failures and write them to the progress sink in red; each change
// of a document's situation is its own unit of work, so a failure later in a run keeps
// what was recorded before it.

#include <QList>

#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/Recusa.h"

namespace edocs {

class ManagerEdoc;

struct Execucao {
  data::Session& sessao;
  ManagerEdoc& manager;
  LogProgresso& progresso;
};

// The window's session, manager client and progress log.
Execucao execucaoDe(JanelaEdoc& janela);

// A refusal shown by the page: a warning, an error or an information box by its kind.
void mostrarRecusa(DialogosEdoc& dialogos, const Recusa& recusa);
// Each in turn; false when there was none.
bool mostrarRecusas(DialogosEdoc& dialogos, const QList<Recusa>& recusas);
// The check's refusal shown; true when the run may go on.
bool aprovada(DialogosEdoc& dialogos, const Verificacao& verificacao);

}  // namespace edocs
