#pragma once

// The CT-e runs of the document manager window: the service status and the mode change,
// the send of the ticked CT-e in one batch and the resolve of those in processing. The
// runs catch their own failures and write them to the progress log; every situation
// change is committed on its own, so what was recorded before a failure stays.

#include <QList>
#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs_other/cte/JanelaCTe.h"

namespace cte {

class LeitorTx2CTe;

// The CT-e status at the manager shown; nothing while the cool-down runs. Failures reach
// the caller (the button stays disabled).
void consultarStatusServicoCTe(JanelaCTe& janela);
// Asks the manager to switch the CT-e mode; failures end in an error box.
void mudarModoEmissaoCTe(JanelaCTe& janela, const QString& modo);
// "NORMAL" or "CONTINGENCIA" by the manager's configuration (FS-DA shows its group).
QString retornaModoCTe(JanelaCTe& janela);

// The selection check of a send ("E") or a resolve ("R"); false after its warnings.
bool validarSelecaoEnvioCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
                            const QString& operacao);
// The batch: numbering refusal, header, each CT-e checked, put in its mode and in P, its
// text; posted, consulted, each answer line applied. Throws on the numbering refusal and
// on a failed post or consultation.
edocs::TRetornoManager montarLoteCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
                                     LeitorTx2CTe& leitor);
// "Envia" on the CT-e page.
void gerenciaEnvioCTe(JanelaCTe& janela);
// One CT-e consulted and, when the manager still holds it, resolved; failures logged.
edocs::TRetornoManager resolverCTe(JanelaCTe& janela, double id, const QString& chave);
// "Resolve" on the CT-e page.
void gerenciaResolveCTe(JanelaCTe& janela);
// A resolve answer of a paralysed authority ("108"/"109" with "PARALISADO"): logged in
// red, true.
bool servicoParalisado(edocs::LogProgresso& log, const QString& resposta);

// The rights check of the runs that change CT-e: a user who may only view the documents
// gets the refusal and false.
bool podeAlterarCTe(JanelaCTe& janela);

}  // namespace cte
