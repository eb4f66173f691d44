#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include "invoices/rules/NotasEntradaRecusa.h"

class QWidget;

namespace data {
class DataSet;
class Query;
class Session;
class UpdateSql;
}  // namespace data
namespace widgets {
class DbGrid;
}

// The invoice header's lists of what was bought: the goods invoices a freight invoice
// pays (Q_Frete_Nota), the purchase orders the invoice delivers
// (Q_Ordem_Compra_Entregue) and the divergences found between the invoice and its
// purchase (Q_Compra), with the closing of those divergences.
//
// Every list takes the invoice key as its parameter :sequencial_nota_entrada.

// The money format of the lists' totals.
inline const QString kFormatoValor = QStringLiteral("###,###,##0.00");

// Closes the list, sets :sequencial_nota_entrada to the invoice key and opens it.
void AbreListaNota(data::Query& q, const QVariant& sequencialNota);

// Q_Frete_Nota: the links whose freight invoice is the invoice on display, with the
// goods invoice's number, series, kind, entry date, total and its supplier; cached
// updates through `upd` (modify and delete by the old key, insert of the three
// columns). Its after-open step is FormataFreteNota; a caller that sets its own
// after-open handler calls it there.
void PreparaFreteNota(data::Query& q, data::UpdateSql& upd);
void FormataFreteNota(data::DataSet& q);
// Whether b_modifica_frete is enabled: the list is open and has rows.
bool FreteNotaModificavel(const data::DataSet& q);

// Q_Ordem_Compra_Entregue: every column of the delivered-order view for the invoice;
// cached updates through `upd` (keyed by invoice, order year and order number); its
// after-open step is FormataOrdemCompraEntregue. The purchase-order check is for the
// caller to run before a post (VerificaOrdemCompraEntregue).
void PreparaOrdemCompraEntregue(data::Query& q, data::UpdateSql& upd);
void FormataOrdemCompraEntregue(data::DataSet& q);

// Q_Compra: the invoice's divergences as OCORRENCIA (the description), VALOR_A,
// VALOR_B and TIPO.
void PreparaDivergencias(data::Query& q);

// The purchase-order check before a post of the delivered-order row `ordem` (in
// edit or insert state): finds the order by its typed document number (blanks
// around it ignored) among the orders of the invoice supplier's family (head office
// and branches, by tax id), writes its NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA and
// CODIGO_EMPENHO into the row and, with `validarEmissao`, refuses an order issued
// after the invoice. A refusal changes nothing in the row.
ResultadoNota VerificaOrdemCompraEntregue(data::Query& ordem, data::Query& nota, data::Session& db,
                                          bool validarEmissao);

// The text colour of a divergence cell: white for the selected cell while the grid
// has the focus; otherwise red for a row of kind "O", black for any other.
QColor CorTextoDivergencia(const QString& tipo, bool selecionada, bool gradeComFoco);
// The divergence grid's colours: its title cells (pale yellow) and the background of
// its two value columns (light blue).
inline const QColor kCorTituloDivergencia = QColor(0xFF, 0xFF, 0xBF);
inline const QColor kCorValorDivergencia = QColor(0x6F, 0xDE, 0xF2);
// Draws the grid's cells with that text colour (rows without TIPO as any other
// kind) and the cells of VALOR_A and VALOR_B on kCorValorDivergencia.
void PintaDivergencias(widgets::DbGrid* grid);

// b_baixarClick: asks for the justification (TF_Consulta_Divergencia_Baixar, modal).
// On OK writes the closing into the invoice row, putting it into edit state:
// USUARIO_BAIXA_DIVERGENCIA (the database user), DATA_BAIXA_DIVERGENCIA (the
// server's time), JUSTIFICATIVA_BAIXA_DIVERGEN (the text), DESCRICAO_SITUACAO
// "FECHADA" and SITUACAO "F"; the row is saved with the invoice. Returns whether it
// wrote; Cancel leaves the row as it was.
bool BaixaDivergencias(data::Query& nota, data::Session& db, QWidget* parent);
// The writing step of an OK, on its own.
void GravaBaixaDivergencias(data::Query& nota, data::Session& db, const QString& justificativa);
