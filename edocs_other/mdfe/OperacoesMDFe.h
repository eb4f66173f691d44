#pragma once

// The MDF-e runs of the document manager window: the service status and the mode change,
// the send of the ticked MDF-e in one batch and the resolve of those in processing. The
// runs catch their own failures and write them to the progress log; every situation
// change is committed on its own, so what was recorded before a failure stays.

#include <QList>
#include <QString>

#include "edocs/manager/RetornoManager.h"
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
void consultarStatusServicoMDFe(JanelaMDFe& janela);
// Asks the manager to switch the MDF-e mode ("NORMAL" or "CONTINGENCIA"); failures end in
// an error box and the status shows the manager's real mode again.
void mudarModoEmissaoMDFe(JanelaMDFe& janela, const QString& modo);

// The selection check of a send ("E") or a resolve ("R"); false after its warnings.
bool validarSelecaoEnvioMDFe(JanelaMDFe& janela, const QList<MDFeSelecionado>& selecao,
                             const QString& operacao);
// The first invoice of the MDF-e's shipping manifest that is neither authorised,
// cancelled nor in contingency typing; empty when there is none.
QString notaNaoAutorizadaDoRomaneio(data::Session& s, double id_mdfe);
// The batch: numbering refusal, each MDF-e put in its form and in P, its text; posted,
// each key consulted and each answer line applied. Throws on the numbering refusal and
// on a failed post.
edocs::TRetornoManager montarLoteMDFe(JanelaMDFe& janela, const QList<MDFeSelecionado>& selecao,
                                      LeitorTx2MDFe& leitor);
// "Envia" on the MDF-e page.
void gerenciaEnvioMDFe(JanelaMDFe& janela);
// One MDF-e consulted and, when the manager still holds it, resolved; failures logged.
edocs::TRetornoManager resolverMDFe(JanelaMDFe& janela, double id, const QString& chave);
// "Resolve" on the MDF-e page.
void gerenciaResolveMDFe(JanelaMDFe& janela);

// The rights check of the runs that change MDF-e (those of the NF-e cancellation): a user
// who may only view the documents gets the refusal and false.
bool podeAlterarMDFe(JanelaMDFe& janela);

}  // namespace mdfe
