#pragma once

// The statements that move an MDF-e between its situations (D typing, P processing, A
// authorised, G denied, C cancelled, E closed), the manager's look-ups of one MDF-e (its
// state by key, its XML, its cancellation event), its discard at the manager, the answer
// applied to the MDF-e row and the answer's line in the progress log. Each statement is
// its own unit of work, committed before the function returns (a savepoint inside a
// transaction the caller opened). A failure is an edocs::ErroEdoc "<the setter's
// text>\r<the message>".

#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ExecucaoEdoc.h"

namespace data {
class Session;
}

namespace mdfe {

class ManagerMDFe;
struct FormaEmissaoMDFe;
struct TMDFe;

void setarSituacaoMDFeProcessamento(data::Session& s, double id);
// D and emission form 1.
void setarSituacaoMDFeDigitacao(data::Session& s, double id);
// G, with replication mode on around it.
void setarSituacaoMDFeDenegado(data::Session& s, double id);
// A with protocol and authorisation date; nothing unless the answer says A.
void setarSituacaoMDFeAutorizada(data::Session& s, const edocs::TRetornoManager& r);
// E with the closing's date and protocol; nothing unless the answer says E.
void setarSituacaoMDFeEncerrada(data::Session& s, const edocs::TRetornoManager& r);
// C with the cancellation's XML and date as the manager tells them.
void setarSituacaoMDFeCancelado(const edocs::Execucao& e, double id, const QString& chave);
// The selected form into the record's descricaoFormaEmissao and the row (contingency
// also the server's date and the contingency reason `motivo`).
void setarFormaEmissaoMDFe(data::Session& s, TMDFe& mdfe, const FormaEmissaoMDFe& forma,
                           const QString& motivo);
// arquivo_mdfe: the answer's XML, else the one the manager gives for the key; nothing
// when the manager answers with its error answer or nothing.
void gravarXmlMDFe(data::Session& s, ManagerMDFe& m, const edocs::TRetornoManager& r);

// The MDF-e's state at the manager. An answer that cannot be read, the manager's error
// answer or an answer about another key is an ErroEdoc with a clear text; an empty answer
// is a manager that does not know the MDF-e (empty situation).
edocs::TRetornoManager consultarMDFeManager(const edocs::Execucao& e, const QString& chave,
                                            double id);
// The cancellation event's XML: the answer without its first 9 characters, up to and
// including "</procCancMDFe>"; empty when that tag is missing or on any failure.
QString extrairXmlCancelamentoMDFe(const QString& resposta);
QString buscarXmlCancelamentoMDFe(ManagerMDFe& m, const QString& chave);
// Discards the MDF-e at the manager.
void descartarMDFe(ManagerMDFe& m, const QString& chave);

// An answer applied: its XML stored, then by situation E, A, G, C, P, or D after a
// resolve (back to typing, discarded at the manager).
void aplicarRetornoMDFe(const edocs::Execucao& e, const edocs::TRetornoManager& r, int origem);
// "MDFe: n : Resultado: …" in green, red or black.
edocs::LinhaLog textoRetornoMDFe(const edocs::TRetornoManager& r);
void exibirRetornoMDFe(edocs::LogProgresso& log, const edocs::TRetornoManager& r);

}  // namespace mdfe
