// The payable titles of an invoice as its header editor keeps them: the list of the
// titles and the list of the due dates (which locks the entry date), what a title
// added for the invoice takes from it, its cost line, and the check that the due
// dates add up to the invoice total. The header editor applies the answers; the
// title windows are reached through TitulosNota.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace data {
class DataSet;
class Query;
class Session;
class UpdateSql;
}  // namespace data

// Q_Titulo_Pagar: the invoice's titles over the accounts-payable view. It stores no
// change of its own; its only statement removes a title by its key (the title
// editor's delete protocol on the current row).
void PreparaTituloPagarNota(data::Query& q, data::UpdateSql& upd);
// The display formats: VALOR with the mask of the title's own currency (the current
// row's MASCARA; none when empty), the other amounts with "##,###,##0.00". Run after
// the list opens and whenever its current row moves.
void FormataTituloPagarNota(data::DataSet& q);

// Q_Vencimentos_Nota: the keys of the invoice's due dates (those the due-date table
// lists and the invoice's other titles).
void PreparaVencimentosNota(data::Query& q);

// What the entry-date lock reads.
struct EntradaDataEntrada {
  bool vencimentosAbertos = false;  // the due-date list is open
  bool semVencimentos = true;       // ... and has no row
  bool possuiItensEstoque = false;  // the invoice has an item with a material
  QString descOrigem;               // DESC_ORIGEM of the invoice
  QString situacaoNfe;              // SITUACAO_NFE of the invoice
};
// Whether the entry date may be edited; nothing when the lock leaves the state set
// elsewhere (the list closed, a customer return, an NF-e in situation "A").
std::optional<bool> DataEntradaHabilitada(const EntradaDataEntrada& e);
// Whether the invoice has an item with a material (the stock items of the lock).
bool PossuiItensMaterial(data::Session& s, const QVariant& sequencialNota);

// The company check before a title of the list is posted: the company stays when the
// user may see it and becomes null otherwise.
void VerificaEmpresaTituloNota(data::Session& s, data::DataSet& titulo);

// The title number of an invoice's title: the invoice number, the company's
// complement, and " a " with the invoice's complement number when it has one.
QString NumeroTituloNota(const QString& notaEntrada, const QString& complementoTitulo,
                         const QVariant& numeroComplemento);

// What a title added for the invoice takes from it, as (field, value) in the order
// they are written; or the refusal shown instead.
struct TituloDaNota {
  std::vector<std::pair<QString, QVariant>> campos;
  QString recusa;  // "Atenção! Este cliente não é um fornecedor!" when refused
};
// `nota`: the header's invoice row; `empenho`: the supplier's commitment;
// `empresaLocal`: the session's company. Without a supplier (null or 0) the title's
// supplier is the customer's own supplier record: the customer's entity must be
// related as a supplier (entity type 3) and have one, else the title is refused.
TituloDaNota DadosTituloNota(data::Session& s, const data::DataSet& nota, const QVariant& empenho,
                             const QVariant& empresaLocal);
// Q_Empenho: the commitment of the supplier with a tax id (parameter CGC_FORNECEDOR).
void PreparaEmpenhoFornecedor(data::Query& q);
// Opens it for the tax id: the commitment, null when none.
QVariant EmpenhoFornecedor(data::Query& q, const QString& cgcFornecedor);

// The cost line of a title saved at once from the invoice: one row for the first
// delivered purchase order with a commitment, when the title's company has a cost
// object; its value is the order's share of the invoice applied to the title's value,
// the order's total converted at its currency's rate on the invoice's issue date (1
// when there is none). Nothing when the invoice total is 0 or no order qualifies.
// Returns the rows written (0 or 1).
int InsereCustoTituloNota(data::Session& s, const QVariant& sequencialNota,
                          const QVariant& sequencialTitulo);

// Takes a title off the invoice without deleting it.
void DesvinculaTituloNota(data::Session& s, const QVariant& sequencialTitulo);

// Origins whose titles are only taken off the invoice, never deleted from it
// (advances and contracts).
bool TituloSoDesvincula(const QString& origem);

// The due-date check: empty when nothing is checked (total 0, a category that does
// not require titles) or when the titles add up to the invoice total to the cent;
// otherwise the message. Both amounts are compared in cents, each rounded to the
// cent (halves away from zero) as the message shows them.
QString VerificaVencimentos(data::Session& s, const data::DataSet& nota);
// "1.000,00": an amount in cents as the check's message shows it
// ("##,###,###,##0.00").
QString FormataCentavos(qint64 centavos);
// The amount of a decimal text ("999.995", "-3", "1e3" is not one) in cents, rounded
// halves away from zero; nothing when the text is not a plain decimal.
std::optional<qint64> CentavosDeTexto(const QString& texto);
