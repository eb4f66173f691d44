#pragma once

// The MDF-e runs of the document manager window: the service status and the mode change,
// the send of the ticked MDF-e in one batch and the resolve of those in processing. The
// runs catch their own failures and write them to the progress log; every situation
// change is committed on its own, so what was recorded before a failure stays.

#include <QList>
#include <QString>

#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/mdfe/JanelaMDFe.h"

namespace mdfe {

class LeitorTx2MDFe;

// The combo's items by index: "Normal", "Contingência".
QStringList modosEmissaoMDFe();
// The emission form of a combo index: 1 "Contingência" is code 2 "CONTINGENCIA"; any
// other index code 1 "NORMAL".
struct FormaEmissaoMDFe {
  int codigo = 1;
  QString descricao = QStringLiteral("NORMAL");
};
FormaEmissaoMDFe formaEmissaoSelecionadaMDFe(int indiceCombo);

// The status answer read: the environment, the current mode's combo index and the
// authority's state. valido is false (with erro) when one of the markers AMBIENTE=,
// MODOATUAL=, NORMAL= is missing: then nothing was learnt and the window changes nothing.
struct StatusMDFe {
  bool valido = false;
  QString erro;
  QString ambiente;
  int indiceModo = 0;
  QString sefaz;
};
StatusMDFe interpretarStatusMDFe(const QString& texto);

// The MDF-e status at the manager shown; nothing while the cool-down runs. Failures reach
// the caller.
void consultarStatusServicoMDFe(const edocs::Execucao& e, JanelaMDFe& janela);
// Asks the manager to switch the MDF-e mode ("NORMAL" or "CONTINGENCIA"); the message the
// page shows afterwards: the mode changed, or the error box of a failure (after which the
// status shows the manager's real mode again).
edocs::Recusa mudarModoEmissaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                                   const QString& modo);

// The first invoice of the MDF-e's shipping manifest that is neither authorised,
// cancelled nor in contingency typing; empty when there is none.
QString notaNaoAutorizadaDoRomaneio(data::Session& s, double id_mdfe);
// The send's check of every ticked MDF-e: none may carry such an invoice.
edocs::Verificacao verificaNotasDoRomaneioMDFe(data::Session& s,
                                               const QList<MDFeSelecionado>& selecao);
// The selection check of a send ("E") or a resolve ("R") with the mode selected and the
// typed contingency reason: every warning it finds, in order (none: the run may go on).
QList<edocs::Recusa> validarSelecaoEnvioMDFe(const QList<MDFeSelecionado>& selecao,
                                             const QString& operacao, const FormaEmissaoMDFe& forma,
                                             const QString& motivo);
// The batch: numbering refusal, each MDF-e put in the form `forma` (with the reason
// `motivo`) and in P, its text for the environment `ambiente` the status shows; posted,
// each key consulted and each answer line applied. Throws on the numbering refusal and
// on a failed post.
edocs::TRetornoManager montarLoteMDFe(const edocs::Execucao& e,
                                      const QList<MDFeSelecionado>& selecao, LeitorTx2MDFe& leitor,
                                      const FormaEmissaoMDFe& forma, const QString& motivo,
                                      const QString& ambiente);
// The send after the page's checks and status: the batch, the rows ticked again; a
// failure ticks them again and ends in red.
void enviarMDFe(const edocs::Execucao& e, JanelaMDFe& janela, const QList<MDFeSelecionado>& selecao,
                const FormaEmissaoMDFe& forma, const QString& motivo, const QString& ambiente);
// One MDF-e consulted and, when the manager still holds it, resolved; failures logged.
edocs::TRetornoManager resolverMDFe(const edocs::Execucao& e, double id, const QString& chave);
// The resolve after the page's checks and status: each MDF-e, the rows ticked again; a
// failure ticks them again and ends in red.
void resolverSelecaoMDFe(const edocs::Execucao& e, JanelaMDFe& janela,
                         const QList<MDFeSelecionado>& selecao);

}  // namespace mdfe
