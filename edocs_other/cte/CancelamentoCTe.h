#pragma once

// The cancellation of authorised CT-e: the check on the selection (the page then asks,
// opens its cancellation dialog and checks the justification typed there), and each CT-e
// cancelled at the manager and in the database in one unit of work that is committed
// only after the manager accepted.
//
// A CT-e goes to "P" (committed at once) before its request. What the manager answers
// decides the rest:
// - accepted (101 or 135): the database cancellation and the cancelled row are committed,
//   then the cancellation's XML and date are recorded ("C");
// - refused (any other code): rolled back and back to "A" (the authority keeps it
//   authorised), the manager's message in red and the error box for the page to show;
// - no answer, the manager's error answer or an answer that cannot be read: rolled back,
//   then the key is consulted: still authorised, back to "A"; cancelled, the cancellation
//   is recorded; anything else leaves it in "P" for the Resolve;
// - accepted, but the database does not confirm the commit (the connection went): the
//   outcome is in doubt; reported in red, the CT-e is in "P" and the Resolve consults the
//   key and records what the manager holds.

#include <QList>
#include <QString>

#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/cte/JanelaCTe.h"

namespace data {
class Session;
}

namespace cte {

// What one run collects and learns.
struct DadosCancelamentoCTe {
  QString justificativa;
  bool confirmado = false;
  QString mensagemRetorno;  // the manager's last cancellation message
};

// The selection check: only authorised CT-e, something ticked, none sent in SCAN.
edocs::Verificacao verificaSelecaoCancelamentoCTe(const QList<CTeSelecionado>& selecao);
// The run after the page's question and dialog: when the dialog was confirmed, the
// status, each CT-e cancelled and the rows ticked; then the cargo insurance of the CT-e
// as the cancellation left them (a cancelled one has its registration cancelled).
// Failures end in the log; the messages the clerk must read come back, in order.
QList<edocs::Recusa> cancelarSelecaoCTe(const edocs::Execucao& e, JanelaCTe& janela,
                                        const QList<CTeSelecionado>& selecao,
                                        DadosCancelamentoCTe& dados);
// One CT-e (see the head of this file); its messages are added to `mensagens`. Throws
// edocs::ErroEdoc with the manager's or the database's message after a failure of its
// request.
void cancelarCTe(const edocs::Execucao& e, double id, DadosCancelamentoCTe& dados,
                 QList<edocs::Recusa>& mensagens);
// pkg_cte.cancelar_cte with the user set; a blank justification takes the stored one,
// else "Erro na Digitação da Nota Fiscal". Returns the justification used.
QString cancelarCTeBanco(data::Session& s, double id, const QString& dataCancelamento,
                         const QString& justificativa, const QString& justificativaGravada);
// A receivable title of the CT-e has something received.
bool possuiTituloRecebido(data::Session& s, double id);

}  // namespace cte
