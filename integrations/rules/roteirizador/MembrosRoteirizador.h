#pragma once

// The members of the trip-monitoring window for the Ravex router and for the invoiced
// trip's cancellation: the routes the router planned over a day imported as new
// shipping manifests with their orders, a planned route and its orders cancelled at the
// router, and the invoiced trip cancelled at Ravex with its partner ids emptied, so
// that the next send starts again.

#include <QString>
#include <QVariant>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"

namespace integracoes {

class OperacoesViagem;

namespace roteirizador {

// The equipment code of the active vehicle whose plate matches (trimmed, a dash read as
// a blank); without one the route's inconsistency row is written and kept, the red
// line shown, and the import aborts.
int localizarVeiculoPlaca(ClienteMonitoramento& c, const QString& placa, double romaneio,
                          int empresa);

// True when the order is refused, with its red line: it is not the company's, it already
// sits in a manifest, it is cancelled or refused.
bool validarPedidoEmpresa(ClienteMonitoramento& c, double pedido, int empresa);
bool validarPedidoRomaneio(ClienteMonitoramento& c, double pedido, int empresa);
bool validarPedidoCancelado(ClienteMonitoramento& c, double pedido, int empresa);

// The routes of the day that starts at the resource's pointer, each a new manifest
// released for shipping; `fretePadrao` is the calling window's default freight.
bool obterRotas(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso,
                const QString& fretePadrao);
// The orders of the route vIdRota linked to the manifest vSequencialRomaneio; false when
// one was refused (the others are still linked).
bool obterItensRota(ClienteMonitoramento& c, const QString& ARecurso, const QString& placa,
                    double idRetornoRoteirizador, double AIdAPI);

// The route import vidRetornoRoteirizador cancelled at the router, then its orders.
bool cancelarRota(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);
bool cancelarPedido(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);

// The invoiced trip cancelled at Ravex; an exchange failure returns false.
bool cancelarViagemFaturada(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso);

// The members the operations call by name.
void InstalaMembros(OperacoesViagem& ops);

}  // namespace roteirizador
}  // namespace integracoes
