#pragma once

// The CT-e runs of the document manager window: the service status and the mode change,
// the send of the ticked CT-e in one batch and the resolve of those in processing, and
// the checks the page makes before them. The runs catch their own failures and write
// them to the progress log; every situation change is committed on its own, so what was
// recorded before a failure stays.

#include <QList>
#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/cte/JanelaCTe.h"

namespace cte {

class LeitorTx2CTe;

// The CT-e status at the manager shown; nothing while the cool-down runs. Failures reach
// the caller (the button stays disabled).
void consultarStatusServicoCTe(const edocs::Execucao& e, JanelaCTe& janela);
// Asks the manager to switch the CT-e mode; the message the page shows afterwards: the
// mode changed, or the error box of a failure.
edocs::Recusa mudarModoEmissaoCTe(const edocs::Execucao& e, JanelaCTe& janela, const QString& modo);
// "NORMAL" or "CONTINGENCIA" by the manager's configuration (FS-DA shows its group).
QString retornaModoCTe(const edocs::Execucao& e, JanelaCTe& janela);

// What the send and resolve checks read besides the ticked CT-e: the page follows the
// trip of a romaneio, the mode selected and the typed contingency reason.
struct ModoSelecionadoCTe {
  bool viagemDoRomaneio = false;
  FormaEmissaoCTe forma;
  QString motivo;
};
// The selection check of a send ("E") or a resolve ("R"): every warning it finds, in
// order (none: the run may go on).
QList<edocs::Recusa> validarSelecaoEnvioCTe(data::Session& s, const QList<CTeSelecionado>& selecao,
                                            const QString& operacao,
                                            const ModoSelecionadoCTe& modo);
// The batch: numbering refusal, header, each CT-e checked, put in the form `forma` (with
// the contingency reason `motivo`) and in P, its text; posted, consulted, each answer
// line applied. Throws on the numbering refusal and on a failed post or consultation.
edocs::TRetornoManager montarLoteCTe(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao,
                                     LeitorTx2CTe& leitor, const FormaEmissaoCTe& forma,
                                     const QString& motivo);
// The send after the page's checks and status: the batch, then the cargo insurance of the
// selection (which ticks the rows again); a failure ticks them again and ends in red.
void enviarCTe(const edocs::Execucao& e, JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
               const FormaEmissaoCTe& forma, const QString& motivo);
// One CT-e consulted and, when the manager still holds it, resolved; failures logged.
edocs::TRetornoManager resolverCTe(const edocs::Execucao& e, double id, const QString& chave);
// The resolve after the page's checks and status: each CT-e, then the cargo insurance of
// the selection; a failure ticks the rows again and ends in red.
void resolverSelecaoCTe(const edocs::Execucao& e, JanelaCTe& janela,
                        const QList<CTeSelecionado>& selecao);
// A resolve answer of a paralysed authority ("108"/"109" with "PARALISADO"): logged in
// red, true.
bool servicoParalisado(edocs::LogProgresso& log, const QString& resposta);

}  // namespace cte
