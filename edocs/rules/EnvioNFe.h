#pragma once

// The steps of the NF-e send (btnEnviaClick, enviarDocumentos, validarSelecaoEnvio and
// enviarNFeUnica are in OperacoesNFe.h).

#include <QList>
#include <QString>
#include <QStringList>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

// Numbers, marks in processing and turns into text each NF-e of the selection, posts
// them as one batch, consults the batch and applies each answer line to the NF-e whose
// key it carries. The selection's rows get their numbers and keys. Returns the answer of
// the last NF-e applied (empty when none was, or when the purchase-order page mixes
// entry and devolution NF-e, which is refused before anything is changed). Throws
// ErroEdoc when the batch cannot be built, posted or consulted.
TRetornoManager montarLoteNFe(JanelaEdoc& janela, QList<NFeSelecionada>& selecao);
// The window's emission mode and contingency motive stored on an NF-e in normal mode.
void aplicarFormaEmissaoNFe(JanelaEdoc& janela, NFeSelecionada& nfe);
// The next batch number (zorva_nfe.sq_numero_lote) and its "NumLote=" line.
qint64 adicionarNumeroLote(JanelaEdoc& janela, QStringList& texto);
// The NF-e's TX2 text ("INCLUIR" … "SALVAR"), stored in arquivo_tx2. Payment codes the
// technical note does not allow yet put the NF-e back in typing after their red line
// and end the run silently (widgets::SilentAbort).
QStringList gerarTX2NFe(JanelaEdoc& janela, const NFeSelecionada& nfe);
// The checks made while an NF-e's text is built. An entry NF-e (tpNF 0) of origin "ES"
// whose incoming-invoice category does not update the stock and has no reversal (exit)
// movement type is refused; the log tells the check and its result. A natural-person
// emitter may use only the series 920 to 969. Each refusal throws ErroEdoc; the send
// then puts the NF-e back in typing.
void validarCategoriaNotaEntrada(JanelaEdoc& janela, int tpNF, double id_nota);
void validarSeriePessoaFisica(int serie, bool pessoaFisica);

// Each line of a batch consultation applied to the batch's NF-e by its key: what could
// not be read, a key of another batch and an NF-e without answer are written to the log
// and change nothing; a failure while recording one NF-e is logged and the others go on.
// Returns the last answer applied.
TRetornoManager aplicarRetornoLote(JanelaEdoc& janela, const QList<NFeSelecionada>& lote,
                                   const QString& resposta, bool reenviarEPEC);

}  // namespace edocs
