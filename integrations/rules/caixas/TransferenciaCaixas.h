#pragma once

// The shipped-box transfer between two sales orders: the look-ups of the orders and
// their items (local first, then over the link "MASTER"), the box lists, and the move
// of boxes from the items of one order to the items of another with its after-move
// steps and the move records (zorva_ven.controle_etiqueta).

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "edocs/rules/CancelamentoCarga.h"
#include "integrations/rules/caixas/LinkMaster.h"

namespace data {
class Session;
}

namespace caixas {

// ---- look-ups -----------------------------------------------------------------------

struct PedidoEncontrado {
  bool existe = false;
  QString razao_social;
  Link link = Link::Nenhum;
};
// The order with its customer, locally and else over the link. A destination must be
// neither invoiced ('F') nor cancelled ('C'), on either side.
PedidoEncontrado buscaPedido(data::Session& s, double pedido, bool destino);

struct ItemEncontrado {
  bool existe = false;
  QString descricao;
  double sequencial_item_pedido = 0;
};
// A product code among the order's items, locally and else over the link; code "0" (or
// empty) is every product. A local destination order without items matches any product
// with item 0.
ItemEncontrado buscaItemPedido(data::Session& s, double pedido, const QString& codigo,
                               bool destino);
// The order's first item is a composite product / some item's product is in a product
// group (as the product or the one it replaces), on the database where the order lives.
bool pedidoComposto(data::Session& s, double pedido, Link link);
bool pedidoSimilar(data::Session& s, double pedido, Link link);
// The product codes of the order's items, in code order.
QStringList produtosPedido(data::Session& s, double pedido, Link link);
// Whether the order still has shipped boxes (read locally).
bool pedidoTemCaixas(data::Session& s, double pedido);

// One row of a box list.
struct LinhaCaixa {
  QString tipo;  // "LOCAL" or "REMOTO"
  double id_item_pedido_lote = 0;
  double sequencial_item_pedido = 0;
  QVariant numero_caixa;
  double sequencial_produto = 0;
  QString produto;  // code and description, as shown
  QVariant peso;
  QVariant data_producao;
  QVariant quantidade;
  double produto_pedido = 0;    // the item's product
  double produto_expedido = 0;  // the box's product
  QVariant codigo_SIF;
};
// The boxes of the order's items whose product has the code (code "0" every product),
// from the database where the order lives; the SIF always from the local production.
QList<LinhaCaixa> caixasPedido(data::Session& s, double pedido, const QString& codigo, Link link);

// ---- the move -----------------------------------------------------------------------

struct LadoTransferencia {
  double pedido = 0;
  double item = 0;  // the item chosen in the window, 0 every item
  Link link = Link::Nenhum;
};

// The checks before a move, in order; empty when it may go on. `vazio`: the source
// list is empty (quietly nothing while undoing).
struct Verificacao {
  QString mensagem;
  bool silenciosa = false;  // stop without a message
};
Verificacao verificaTransferencia(bool listaVazia, bool desfazendo, double itemOrigemJanela,
                                  double itemDestinoJanela, int selecionadas, double pedidoOrigem,
                                  double pedidoDestino);

struct ResultadoTransferencia {
  QList<double> movidas;  // id_item_pedido_lote (the source's) of the boxes moved
  QString recusa;         // the refused products' message, empty when none
};

// Moves the boxes (rows of the source list) from the source order's items to the
// target order's items: a box whose product is not on the target order stays and is
// named in the refusal. Its work is one unit of work inside the session's (a savepoint
// when a transaction is open, else a transaction of its own), with the master's part
// committed in two phases when the master allows it. A database error undoes
// everything and propagates.
ResultadoTransferencia TransferirCaixas(data::Session& s, const QList<LinhaCaixa>& caixas,
                                        const LadoTransferencia& origem,
                                        const LadoTransferencia& destino);

// Removes the box's move record when it records the way back (source is its
// destination and target its origin) or the same move again; true when it did.
bool ExcluirControleEtiqueta(data::Session& s, const QVariant& numero_caixa, double origem,
                             double destino);

QString mensagemRecusaProdutos();

// The NF-e cancellation dialog's reading of a destination order, on the master
// database: the reader the module installs for orders that are not local (an empty
// reading when the link is not configured).
edocs::LeituraPedidoDestino lerPedidoDestinoMaster(data::Session& s, qlonglong pedido,
                                                   int codigo_empresa);

}  // namespace caixas
