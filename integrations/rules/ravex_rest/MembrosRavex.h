#pragma once

// The members of the trip-monitoring window for the Ravex REST API (layout "X").
// Registrations from the order window: the customer type (reference group), the
// customer (reference point), the products, the order and its items ("Envia Pedidos");
// the vehicle type, the carrier and the vehicle ("Envia Carga"). The invoiced manifest
// ("Envia"): the trip, one delivery per order, under each delivery its NF-e and their
// items. Every member stores the Ravex id it gets back in the host's row, and a later
// send skips what already has one.

#include <QList>
#include <QString>
#include <optional>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"
#include "integrations/rules/ravex_rest/ConsultasRavex.h"

namespace integracoes {

class OperacoesViagem;

namespace ravex_rest {

class MembrosRavex {
 public:
  // The walks call the members through `ops` (by name, so that a failure row is filed
  // under the resource they were called with).
  MembrosRavex(ClienteMonitoramento& cliente, OperacoesViagem& ops);

  // The order window's registrations.
  bool enviarGrupoReferencia(double AIdAPI, const QString& ARecurso);
  bool enviarPontoReferencia(double AIdAPI, const QString& ARecurso);
  bool alterarPontoReferencia(double AIdAPI, const QString& ARecurso);
  bool enviarProdutos(double AIdAPI, const QString& ARecurso);
  bool enviarPedido(double AIdAPI, const QString& ARecurso);
  bool enviarItensPedido(double AIdAPI, const QString& ARecurso);
  bool enviarTipoVeiculo(double AIdAPI, const QString& ARecurso);
  bool localizarTransportadora(double AIdAPI, const QString& ARecurso);
  bool enviarVeiculoRavex(double AIdAPI, const QString& ARecurso);
  bool alterarVeiculoRavex(double AIdAPI, const QString& ARecurso);

  // The invoiced manifest.
  bool localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso);
  bool enviarViagemFaturada(double AIdAPI, const QString& ARecurso);
  bool localizarEntrega(double AIdAPI, const QString& ARecurso);
  bool enviarEntrega(double AIdAPI, const QString& ARecurso);
  bool enviarNotasFiscais(double AIdAPI, const QString& ARecurso);
  bool enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso);

  // The operations' walks: "Envia" (the invoiced trip), "Envia Pedidos" and "Envia
  // Carga" (these two read the order window's rows).
  void EnviaViagem(double AIdAPI);
  void EnviaPedido(double AIdAPI);
  void EnviaCarga(double AIdAPI);

  // Re-reads a group of queries: "EnviaPedidoRavex" (the order and its customer's ids)
  // or "MonitoramentoRavex" (the trip, its deliveries and invoices).
  void openQuerys(const QString& vProcesso);

  // The current rows the members read (the walks position them; tests may too).
  Linha Q_Pedido, Q_ValidaClienteRavex, Q_ItemPedido, Q_TipoVeiculo, Q_Veiculo;
  Linha Q_ViagemFaturada, Q_Entrega, Q_NotaFiscal, Q_ItemNotaFiscal;
  QList<Linha> Q_Entregas, Q_NotasFiscais;

 private:
  bool chama(const char* membro, const char* recurso, double AIdAPI);
  QString descricaoTipoCliente() const;
  QString idEmpresaRavex() const;
  void enviaItensDaNota(double AIdAPI);

  ClienteMonitoramento& c_;
  OperacoesViagem& ops_;
};

// The members the operations call by name, and the three walks.
void InstalaMembros(OperacoesViagem& ops);

}  // namespace ravex_rest
}  // namespace integracoes
