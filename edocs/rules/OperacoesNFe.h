#pragma once

// The NF-e road's runs of the document manager window, each over the window it runs in
// (JanelaEdoc) and the selection it was given. They catch their own failures and write
// them to the progress log (a run never reaches the error window), and every change of a
// document's situation is committed on its own, so a failure later in a run keeps what
// was recorded before it.

#include <QList>
#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

// "Envia": the refusals of the window (no control), then the batch run of the selection
// with the steps after the batch; the buttons disabled around it.
void btnEnviaClick(JanelaEdoc& janela);
// The send run on a selection: checks, status, numbering, the batch posted and
// consulted, each answer applied, then the receivables, card and partner steps.
void enviarDocumentos(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao);
// The selection check of a send ("E") or a resolve ("R"); false after its warning.
bool validarSelecaoEnvio(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                         const QString& operacao);
// One NF-e sent alone with the manager's mode ignored (an EPEC registration's resend).
TRetornoManager enviarNFeUnica(JanelaEdoc& janela, double id, const QString& chave);

// "Resolve": the refusals, then the resolve run of the selection.
void btnResolveClick(JanelaEdoc& janela);
void resolverNFeFacade(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao);
// Consults one NF-e, resolves it at the manager when needed and applies the answer.
TRetornoManager consultarResolverNFe(JanelaEdoc& janela, double id, const QString& chave);
// One consultation by key, read into the answer record (nothing applied).
TRetornoManager consultarNFeManager(JanelaEdoc& janela, const QString& chave, double id);
// Discards the NF-e at the manager.
void descartarNFe(JanelaEdoc& janela, const QString& chave);

// An answer applied to its NF-e (each situation statement in its own transaction).
void atualizarSituacaoNFe(JanelaEdoc& janela, const TRetornoManager& retorno, bool reenviarEPEC);

}  // namespace edocs
