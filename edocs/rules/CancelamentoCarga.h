#pragma once

// What the cancellation dialog asks of the database and of the partner integrations
// when the cancelled invoices come from a load: the company's cancellation parameters,
// whether a physical reception of the returned goods is closed, whether an order may
// receive the shipped boxes of the cancelled invoice's order, the searches for both,
// and the shipped-box transfer between two orders.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "edocs/rules/Recusa.h"

class QWidget;

namespace data {
class Session;
}

namespace edocs {

// The shipped-box transfer window of the partner integrations, made for one call.
class TransferenciaExpedicao {
 public:
  virtual ~TransferenciaExpedicao() = default;
  // Moves the shipped boxes of the origin order to the destination order, with its own
  // dialogue with the user; true when every shipped item was transferred.
  virtual bool SetarPedidoOrigemDestino(double origem, double destino) = 0;
  // Undoes an earlier transfer between the two orders; false when it could not.
  virtual bool DesfazerTransferenciaPedidoOrigemDestino(double origem, double destino) = 0;
};

// Makes the transfer window, owned by the given widget's dialog for one call.
using CriaTransferenciaExpedicao =
    std::function<std::unique_ptr<TransferenciaExpedicao>(QWidget* dono)>;

// Used while the partner integrations are not in the module: no box moves (so a new
// invoicing with boxes read by the reader cannot be confirmed), and there is never a
// transfer to undo.
class TransferenciaExpedicaoIndisponivel : public TransferenciaExpedicao {
 public:
  bool SetarPedidoOrigemDestino(double origem, double destino) override;
  bool DesfazerTransferenciaPedidoOrigemDestino(double origem, double destino) override;
};

// The company's sales parameters of a cancellation.
struct ParametrosCancelamentoCarga {
  bool exigeRecepcao = false;       // a withdrawal needs a closed physical reception
  bool recepcaoAutomatica = false;  // receptions are made automatically
};
ParametrosCancelamentoCarga lerParametrosCancelamento(data::Session& s, int codigo_empresa);
// The cancellation dialog hands no reprint to the cancel procedure: UTILIZA_NFE of the
// company's sales parameters is 1 (false without a row).
bool cancelamentoSemReimpressao(data::Session& s, int codigo_empresa);

// The reception is a closed normal reception of the company with items, made for the
// exit invoice of the NF-e, whose order has items shipped with the reader.
bool recepcaoFisicaEncerrada(data::Session& s, qlonglong id_recepcao, int codigo_empresa,
                             double id_nota_fiscal);

// What the checks of a destination order read of it.
struct LeituraPedidoDestino {
  int pedidos = 0;             // approved orders of the company on a load with this number
  int expedido = 0;            // the load has left (1)
  int lotesOutrosPedidos = 0;  // boxes read for other orders of the same load
  int lotesPedido = 0;         // boxes read for the order itself
  bool grupoProduto = false;   // an item's product belongs to a product group
  bool composicao = false;     // the first item's product ships as a composition
};
// Read in this database first; an order that is not here is read where the installed
// reader of other databases finds it (the sales orders kept on the master database).
LeituraPedidoDestino lerPedidoDestino(data::Session& s, qlonglong pedido, int codigo_empresa);
// The reading's statement ($1 the order, $2 the company) and its row, for a reader that
// runs it on another database.
QString sqlLeituraPedidoDestino();
LeituraPedidoDestino leituraPedidoDestino(const QVariantList& linha);
// Installed by the module when the orders may live on another database; empty for none.
using LeituraPedidoOutraBase =
    std::function<LeituraPedidoDestino(data::Session& s, qlonglong pedido, int codigo_empresa)>;
void instalaLeituraPedidoOutraBase(LeituraPedidoOutraBase leitura);

// The destination typed for one document: empty when it may be used, else the warning.
// The origin order cannot be its own destination; a destination other than the origin
// and the previous one may not have boxes of its own yet.
QString validaPedido(data::Session& s, double origem, double destino, double destinoAnterior,
                     int codigo_empresa);

// What the check of a destination order decided: its warning (none accepts it), and
// whether the typed destination is cleared.
struct DecisaoPedidoDestino {
  Verificacao recusa;
  bool limpaDestino = false;
};
DecisaoPedidoDestino validaPedidoDestino(const LeituraPedidoDestino& l);

// The searches of the dialog: receptions of the exit invoice, and destination orders.
// Their company and NF-e are handed through the session (prepararPesquisaCancelamento)
// since the search dialog takes a statement only.
void prepararPesquisaCancelamento(data::Session& s, int codigo_empresa, double id_nota_fiscal);
QString sqlPesquisaRecepcaoFisica();
QString sqlPesquisaPedidoDestino();

}  // namespace edocs
