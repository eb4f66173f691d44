#pragma once

// The manager's answer about one NF-e applied to it and reported, and the NF-e's number,
// series and key read back after the database gave them (atualizarSituacaoNFe itself is
// in OperacoesNFe.h).

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

// The answer's coloured line in the progress log ("NFe: 123 : Autorizado o uso da NF-e").
void exibirRetornoManager(JanelaEdoc& janela, const TRetornoManager& retorno,
                          const QString& prefixo);
// numero_documento, serie and chave_acesso of the NF-e as the database holds them now,
// into the selection's row.
void atualizarNumeracaoNFe(JanelaEdoc& janela, NFeSelecionada& nfe);
// What the manager's answer could not tell, as the log shows it: a consultation of one
// document, and a line of the answer about one NF-e of a batch.
QString problemaDocumentoManager(const QString& mensagem);
QString problemaNFeManager(const QString& mensagem);
// The description of a situation code from the window's database.
DescreverSituacao descricaoSituacao(JanelaEdoc& janela);

}  // namespace edocs
