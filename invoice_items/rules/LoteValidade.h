#pragma once

// Lots and expiry dates of a stock item (zorva_mat.lote_validade, and the parts of lots
// transferred to the item, zorva_mat.lote_validade_transferencia): the lot list and its
// update object, and the rules a lot must keep before it is stored.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
class Query;
class UpdateSql;
}  // namespace data

namespace lote_validade {

// Columns of the lot grid, in order (the first three are read-only).
enum ColunaLote {
  ColunaNumero = 0,       // "Nº Lote"
  ColunaCodigo = 1,       // "Código"
  ColunaProduto = 2,      // "Produto"
  ColunaUnidade = 3,      // "Unidade"
  ColunaQuantidade = 4,   // "Qtde"
  ColunaValidade = 5,     // "Validade"
  ColunaLoteFabrica = 6,  // "N° Lote Fábrica"
  ColunaDocumento = 7,    // "Documento", only for families that keep it
  ColunaReferencia = 8,   // "Referência", the same
};

// The last column in use: "Referência" when the material's family keeps the purchase's
// document and reference (lote_validade_compra 1), else "N° Lote Fábrica".
int UltimaColunaLote(int loteValidadeCompra);

// What the checks read of a lot being stored.
struct LoteDigitado {
  QVariant quantidade;
  QVariant dataValidade;
  QVariant numeroLoteFabrica;
  QVariant sequencialItemEntrada;
};

// A refused lot: the message and the grid column the selection moves to (-1: it stays).
struct RecusaLote {
  QString texto;
  int coluna = -1;
  bool recusado() const { return !texto.isEmpty(); }
};

// The checks of a lot before it is stored, in order: a zero quantity, no expiry date, no
// manufacturer's lot number, an expiry date not later than the server's date and time
// `agora` (so today is refused), no item. While a lot is being added
// (`clickAdiciona`) only the item is checked.
RecusaLote VerificaLote(const LoteDigitado& lote, const QDateTime& agora, bool clickAdiciona);

// A lot that would bring the item's lot total (in the material's stock unit, `totalComLote`
// counting the lot as typed) over the item's stock quantity: the message, else empty.
// Quantities are compared to 4 decimals, the precision they are kept in.
QString VerificaTotalLote(double totalComLote, double quantidadeNota);

// Whether leaving grid column `coluna` posts a lot in edit state: the quantity and the
// expiry date post a lot whose date, quantity and manufacturer's lot number are filled
// in; the last column in use posts it in any case (see UltimaColunaLote).
bool SaidaColunaGrava(int coluna, int loteValidadeCompra, const LoteDigitado& lote);

// Q_LoteValidade: the item's lots (parameter SEQUENCIAL_ITEM_ENTRADA) without a transfer
// to that item, then the lots transferred to it with the transferred quantity; each with
// the product's code and description, its unit's description and ITEM_TRANSFERENCIA, the
// item a transferred row belongs to (null for the item's own lots). Cached updates
// through `upd`; the modify statement is set by SqlModificaLote.
void PreparaLoteValidade(data::Query& q, data::UpdateSql& upd);

// The modify statement of a lot. Invoices of origin "R" change the expiry date only;
// the others the product, quantity, expiry date, manufacturer's lot number, document
// and reference. A transferred row keeps the lot's own quantity and stores the changed
// quantity in its transfer row.
QStringList SqlModificaLote(bool origemR);

// The item's lot total in the material's stock unit with one lot counted as typed: the
// stored lots and transfers of :SEQUENCIAL_ITEM_ENTRADA except the row being stored
// (:ID_LOTE_VALIDADE, own or, with :ITEM_TRANSFERENCIA, transferred), plus :QUANTIDADE of
// :SEQUENCIAL_PRODUTO. Column QUANTIDADE.
QString SqlTotalComLote();

}  // namespace lote_validade
