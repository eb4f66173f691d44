#pragma once

// The members of the trip-monitoring window for Pathfind (layout "P"): the load
// confirmation of the manifest's route points, the trip release, its consultation and
// its reversal, with the manifest's monitoring state (1 load confirmed, 2 release asked,
// 3 released, 0 reverted).

#include <QString>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"

namespace integracoes {

class OperacoesViagem;

namespace pathfind {

// The load array: [{"idRoute": first route id, "pois": [every route point]}].
QString CorpoCarregamento(data::Session& s, int empresa, double romaneio);

bool ConfirmarCarregamento(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool LiberarViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool ConsultarLiberacaoViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool ReverterLiberacaoViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);

// The members the operations call by name.
void InstalaMembros(OperacoesViagem& ops);

}  // namespace pathfind
}  // namespace integracoes
