#pragma once

// The statements that move a CT-e between its situations (D typing, P processing, A
// authorised, G denied, C cancelled), the manager's look-ups of one CT-e (its state by
// key, its cancellation event), its discard at the manager, the answer applied to the
// CT-e row and the answer's line in the progress log. Each statement is its own unit of
// work, committed before the function returns (a savepoint inside a transaction the
// caller opened). A failure is an edocs::ErroEdoc "<the setter's text>\r<the message>".

#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/cte/ModoEmissaoCTe.h"

namespace data {
class Session;
}

namespace cte {

class ManagerCTe;
struct TCTe;

void setarSituacaoCTeProcessamento(data::Session& s, double id);
// D and emission mode 1.
void setarSituacaoCTeDigitacao(data::Session& s, double id);
// G (replication mode on around it), then the database cancellation with "G".
void setarSituacaoCTeDenegado(data::Session& s, double id);
// A with protocol and authorisation date; nothing unless the answer says A.
void setarSituacaoCTeAutorizada(data::Session& s, const edocs::TRetornoManager& r);
// C with the cancellation's XML and date (as the manager tells them); kind "R" (a
// cancellation a consultation found) also runs the database cancellation. All in one unit.
void setarSituacaoCTeCancelado(const edocs::Execucao& e, const QString& chave, const QString& tipo,
                               double id);
// The selected mode into the record's descricaoFormaEmissao and the row (FS-DA also the
// server's date and the contingency reason `motivo`).
void setarFormaEmissaoCTe(data::Session& s, TCTe& cte, const FormaEmissaoCTe& forma,
                          const QString& motivo);
// arquivo_cte: the answer's XML, else the one the manager gives for the key; nothing
// when the manager answers with its error answer or nothing.
void gravarXmlCTe(data::Session& s, ManagerCTe& m, const edocs::TRetornoManager& r);

// The CT-e's state at the manager. An answer that cannot be read, the manager's error
// answer or an answer about another key is an ErroEdoc with a clear text; an empty
// answer is a manager that does not know the CT-e (empty situation).
edocs::TRetornoManager consultarCTeManager(const edocs::Execucao& e, const QString& chave,
                                           double id);
// The cancellation event's XML: the answer without its first 9 characters, up to and
// including "</procEventoCTe>"; empty when that tag is missing or on any failure.
QString buscarXmlCancelamentoCTe(ManagerCTe& m, const QString& chave);
QString extrairXmlCancelamentoCTe(const QString& resposta);
// Discards the CT-e at the manager; a manager that no longer has it ("não foi
// encontrad") is not a failure.
void descartarCTe(ManagerCTe& m, const QString& chave);

// An answer applied: its XML stored, then by situation A, G, C ("R"), P, or D after a
// resolve (discarded at the manager, back to typing).
void aplicarRetornoCTe(const edocs::Execucao& e, const edocs::TRetornoManager& r, int origem);
// "CTe: n : Resultado: …" in green, red or black.
edocs::LinhaLog textoResultadoCTe(const edocs::TRetornoManager& r);
void exibirResultadoCTe(edocs::LogProgresso& log, const edocs::TRetornoManager& r);

}  // namespace cte
