#pragma once

// The statements the Ravex REST members read: the order with its customer and address,
// the customer's ids, the weights per product, the order's items, the vehicle type and
// the vehicle with its owner, and for an invoiced manifest its trip head, its
// deliveries (one per order), its authorised NF-e and their items.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace data {
class Session;
struct BoundValue;
}  // namespace data

namespace integracoes::ravex_rest {

// One row by lower-case column name: its text as the members send it (TextoCampo:
// numeric columns with the decimal comma, empty for null) and its value.
struct Linha {
  QHash<QString, QString> textos;
  QHash<QString, QVariant> valores;
  bool existe = false;
  QString operator[](const QString& nome) const { return textos.value(nome.toLower()); }
  bool nulo(const QString& nome) const;
  QDateTime data(const QString& nome) const;
};

QList<Linha> Linhas(data::Session& s, const QString& sql, const QVector<data::BoundValue>& valores);

// Q_Pedido: the order, its customer (the consignee when there is one) and the address
// (the order's delivery place when it has one).
Linha Pedido(data::Session& s, int empresa, double pedido);
// Q_ValidaClienteRavex: the customer, its type and both their Ravex ids.
Linha ValidaClienteRavex(data::Session& s, double codigoCliente);
// Q_Peso: weight and boxes per product of the order's items, by product code.
QList<Linha> Peso(data::Session& s, int empresa, double pedido);
// Q_ItemPedido: the order's items with their product and the Ravex ids.
QList<Linha> ItensPedido(data::Session& s, int empresa, double pedido);
// Q_TipoVeiculo and Q_Veiculo: the equipment with its fleet type and owner.
Linha TipoVeiculo(data::Session& s, double equipamento);
Linha Veiculo(data::Session& s, double equipamento);

// The invoiced manifest (company 0: any company).
// Q_ViagemFaturada: no row for a cancelled manifest, one with transshipment or one whose
// outgoing invoices have a return.
Linha ViagemFaturada(data::Session& s, int empresa, double romaneio);
// Q_Entregas: one row per order, the order loaded last first.
QList<Linha> Entregas(data::Session& s, int empresa, double romaneio);
// Q_NotasFiscais: the authorised NF-e of the orders' outgoing invoices, with the
// authorised CT-e that covers each when there is one.
QList<Linha> NotasFiscais(data::Session& s, int empresa, double romaneio);
// Q_ItensNotasFiscais: the items of one NF-e of the manifest.
QList<Linha> ItensNotasFiscais(data::Session& s, double notaFiscal, double romaneio, int empresa);

}  // namespace integracoes::ravex_rest
