#pragma once

// What the CT-e and trip pages of the document manager decide besides the runs: the
// action buttons by the ticked CT-e, whether a trip or romaneio travels on a manifest
// (the MDF-e page shows), and the undo of the billing of the ticked CT-e of a trip.

#include <QList>
#include <QString>

#include "edocs/rules/Recusa.h"
#include "edocs_other/cte/JanelaCTe.h"

namespace data {
class Session;
}

namespace cte {

// The action buttons after a tick, by the last ticked CT-e (in the selection's order):
// a CT-e of species "CTe" enables all, one of species "CT" (a paper CT) only printing
// and preview, anything else (also no row) none; a CT-e of a category issued by another
// system may be cancelled in every case.
struct BotoesCTe {
  enum Estado { Todos, SoImpressao, Nenhum };
  Estado estado = Nenhum;
  bool cancela = false;
};
BotoesCTe botoesPelaSelecao(const QList<CTeSelecionado>& selecao);

// Whether a manifest carries the documents of the romaneio (its NF-e, its master
// romaneio's too) or of the trip (its CT-e); 0 stands for none.
bool possuiMDFeRomaneioViagem(data::Session& s, int sequencial_romaneio, int id_cte_viagem);
// The MDF-e page's rows for a romaneio and a trip (parameters SEQUENCIAL_ROMANEIO and
// ID_CTE_VIAGEM), with the columns of the page's own list.
QString sqlMDFeRomaneioViagem();

// The check of the undo: something ticked, and every ticked CT-e in typing (or imported
// from another company).
edocs::Verificacao verificaSelecaoFaturamentoCTe(const QList<CTeSelecionado>& selecao);

// Undoes the billing of one CT-e, in a transaction of its own that commits: through the
// romaneio when the trip page follows a romaneio's billing, else through its trip.
void desfaturarCTe(data::Session& s, bool viagemDoRomaneio, double id_cte_viagem, double id_cte);

// "Desfazer Manifestação" after the user's right, the check and the question: each ticked
// CT-e undone with its own trip (the trip of the page's trips that carries it). The CT-e
// undone before a failure stay undone; the failure reaches the caller.
void desfazerFaturamentoCTe(data::Session& s, const QList<CTeSelecionado>& selecao,
                            bool viagemDoRomaneio);
// The message shown when every CT-e was undone.
edocs::Recusa faturamentoDesfeitoCTe();

}  // namespace cte
