#pragma once

// The cargo-insurance run of the document manager: after a CT-e send, resolve or
// cancellation, and on the "Averbar Seguro" buttons, each processed CT-e is registered
// with its insurer (a cancelled one has its registration cancelled), and the outcome is
// stored on the CT-e's insurance rows, on its trip orders' insurance rows and on the
// insurance rows of the manifests that carry it. The cancelled CT-e whose cancellation
// at the insurer is still pending are sent again in the same run.

#include <QList>
#include <functional>
#include <memory>

#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/cte/JanelaCTe.h"
#include "edocs_other/cte/SeguroCTe.h"

namespace data {
class Session;
}

namespace cte {

// The insurer's interface of a run; tests give theirs, the window gets the setting's.
using FabricaSeguradora = std::function<std::unique_ptr<ATMWebSvrPortType>()>;

// Stores an answer for one CT-e in one transaction of its own: "A" (registered) or "C"
// (cancelled) for a registered or test answer, else "P" on the CT-e's insurance rows; a
// registration's number also goes to the trip orders' rows of the same insurer and to
// the manifests that carry the CT-e, a cancellation takes it off them.
void gravarRetornoAverbacao(data::Session& s, const TXMLAverbacao& resposta, bool cancelamento,
                            double id_cte);

// A call that brought no answer (no connection, a time-out, a fault, an answer that is not
// one): the registration stays pending; the insurer's answer columns are left as they were.
void gravarFalhaAverbacao(data::Session& s, double id_cte);

// The cancelled CT-e whose cancellation at the insurer is still pending (within their
// insurer's day limit, for insurers that resend), put under CLAUSULA_IN key 1.
QList<CTeSelecionado> selecionarCTeAverbacaoPendente(data::Session& s);

// Every CT-e of the list registered (or, cancelled, its registration cancelled) with its
// log lines; the first failure ends the list and reaches the caller.
void processarAverbacoes(const edocs::Execucao& e, const QList<CTeSelecionado>& lista,
                         const FabricaSeguradora& fabrica = {});

// The run over a selection and the pending cancellations, after the CT-e status; a failure
// is logged in red, never raised; the processed rows are ticked again.
void gerenciaAverbacaoSeguro(const edocs::Execucao& e, JanelaCTe& janela,
                             const QList<CTeSelecionado>& selecao,
                             const FabricaSeguradora& fabrica = {});

// "Averbar Seguro" is refused for a window without fiscal control.
edocs::Verificacao verificaAverbacaoComControle(bool semControleFiscal);
// "Averbar Seguro" after its check: the log cleared, the run made on the ticked CT-e
// `ids`; nothing is said when they cannot be read.
void averbarSeguroCTe(const edocs::Execucao& e, JanelaCTe& janela, const QList<double>& ids,
                      const FabricaSeguradora& fabrica = {});

}  // namespace cte
