#pragma once

// The operations of the trip-monitoring window: the company's parameters and the
// provider's API, the checks that run before every operation, the dispatchers that
// call the members in their order per provider, and the button step that records a
// failure. The members (one per remote resource) are installed by name; the window
// applies nothing here but its progress lines.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "integrations/rules/monitoramento/ClienteMonitoramento.h"

namespace integracoes {

// Q_Parametros: the company's monitoring parameters (all null without a row).
struct ParametrosEmpresa {
  QString layout_integracao;
  QVariant id_api_carga_pathfind, id_api_carga_trafegus, codigo_pgr_padrao, id_api_ravex,
      id_empresa_ravex, id_embarcador_ravex;
};
ParametrosEmpresa LeParametrosEmpresa(data::Session& s, int codigoEmpresa);
// The provider's API key for the layout (null reads 0); `atual` for any other letter.
int IdApiDoLayout(const ParametrosEmpresa& p, int atual);

// The statements of the window's queries.
QStringList SqlRomaneio();               // Q_Romaneio
QStringList SqlBuscaAjudanteRomaneio();  // Q_BuscaAjudanteRomaneio
// status_monitoramento of the manifest, "0" when null (Q_ValidaStatusRomaneio).
QString StatusMonitoramento(data::Session& s, int empresa, double romaneio);

// What a dispatcher calls: a member of the window, by its name, with the resource.
using Membro = std::function<bool(double AIdAPI, const QString& ARecurso)>;

// The current rows of the window that opens the hidden operations (order, freight,
// vehicle); the document manager gives none.
struct JanelaChamadora {
  QVariant sequencial_pedido, descricao_tipo_cliente, frete_padrao, codigo_equipamento;
};

class OperacoesViagem {
 public:
  explicit OperacoesViagem(ClienteMonitoramento& cliente);

  ClienteMonitoramento& cliente() { return cliente_; }
  EstadoViagem& estado() { return cliente_.estado(); }

  // FormShow's part: reads the parameters and picks vIdApi by the layout.
  void carregaParametros();
  const ParametrosEmpresa& parametros() const { return parametros_; }

  // The members, installed by name ("ConfirmarCarregamento", "BuscarMotorista" …).
  void instalaMembro(const QString& nome, Membro m) { membros_[nome] = std::move(m); }
  bool temMembro(const QString& nome) const { return membros_.contains(nome); }
  // Whether the manifest has a deliverer (possui_entregador of Q_BuscaAjudanteRomaneio).
  std::function<bool()> possuiEntregador;
  // Ravex REST send of the invoiced trip, its deliveries and invoices (the walk over the
  // trip queries); an operation without it ends with an error after the checks.
  std::function<void(double AIdAPI)> envioRavex;
  // Ravex REST registrations from the order window: the order with its customer type,
  // customer, products and items ("Envia Pedidos"), and the vehicle with its type and
  // carrier ("Envia Carga"); they read `chamadora`.
  std::function<void(double AIdAPI)> envioPedidoRavex;
  std::function<void(double AIdAPI)> envioCargaRavex;
  std::optional<JanelaChamadora> chamadora;

  // Calls an installed member with the resource name; "Operação … não disponível nesta
  // versão" for a member not installed.
  bool chama(const QString& membro, const QString& recurso, double AIdAPI);

  bool ValidaParametrizacao(const QString& AIntegracao, double AIdAPI);

  void OperacaoEnvia(const QString& AIntegracao, QString& resultado, double AIdAPI);
  void OperacaoResolve(const QString& AIntegracao, QString& resultado, double AIdAPI);
  void OperacaoCancela(const QString& AIntegracao, QString& resultado, double AIdAPI);
  void OperacaoEnviaCarga(const QString& AIntegracao, QString& resultado, double AIdAPI);
  void OperacaoEnviaPedido(const QString& AIntegracao, QString& resultado, double AIdAPI);
  void OperacaoRoteirizadorRetorno(const QString& AIntegracao, QString& resultado, double AIdAPI);
  void OperacaoRoteirizadorCancelaRotas(const QString& AIntegracao, QString& resultado,
                                        double AIdAPI);
  void OperacaoRoteirizadorCancelaPedidos(const QString& AIntegracao, QString& resultado,
                                          double AIdAPI);

  // A button's step: actionButton set, the failure fields emptied (vStatusCode kept),
  // the operation run; an error that escapes it (the silent abort included) is shown in
  // black and written as one failure row under `recursoFalha` (empty: the resource the
  // registry query last stood on). Errors of the failure row escape. A click while an
  // operation runs is ignored (false).
  bool executaBotao(const QString& acao,
                    void (OperacoesViagem::*operacao)(const QString&, QString&, double),
                    bool recursoDoMembro);

  bool emOperacao() const { return emOperacao_; }

 private:
  bool inicio(const QString& AIntegracao, double AIdAPI);
  void falhaCheck(bool& resultado, const QString& recurso, const QString& identificador,
                  const QString& texto);

  ClienteMonitoramento& cliente_;
  ParametrosEmpresa parametros_;
  QMap<QString, Membro> membros_;
  QString statusLido_;
  QString recursoChamado_;  // the resource the dispatcher last called a member with
  bool emOperacao_ = false;
};

}  // namespace integracoes
