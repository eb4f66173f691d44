#pragma once

// The invoice header's fields apart from their widgets: the look-up of each code
// field (which search dialog, which statement, which column takes the picked value),
// the exit step of each field, the small routines that decide whether the access
// key, the electricity panel and the plate fields are shown, the freight-mode list,
// the distribution-table command of the "Financeiro" page and the discount rule.
//
// Every function works on the header row `nota` (the invoice list's Q_Nota_Entrada
// row, which all header controls bind to) and the session `db` given to it. Exit
// steps change the row and return a decision (DecisaoCampo) for the window to
// apply: what to show or enable, whether the category rules run again, the account
// rule to run, and a refusal to show (see NotasEntradaRecusa.h). They never call
// into the window.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "invoices/rules/NotasEntradaRecusa.h"
#include "invoices/rules/NotasEntradaVerificacao.h"

namespace data {
class Query;
class Session;
class UpdateSql;
}  // namespace data

// ---- Look-ups ---------------------------------------------------------------------

// One look-up: the search dialog, its statement (column aliases are the grid's
// captions), the 1-based column whose value is returned, the row column that takes
// it, and for dialogs 2 and 5 the preselected column and operator and whether the
// search panel shows. For the plain dialog (Global) `palavra` says whether the search
// panel is used (the statement then has :WordSearch in its condition) and
// `parametros` are the other values to bind to the dialog's query.
struct BuscaCampo {
  enum class Dialogo { Global, Global2, Global5 } dialogo = Dialogo::Global;
  QString sql;
  int resultado = 1;
  QString coluna;  // the row column the picked value goes into ("" none)
  int operadorPadrao = 0, campoPadrao = 0;
  bool palavra = false;
  QList<QPair<QString, QVariant>> parametros;
};

// What the look-ups and exit steps read of the window.
struct ContextoCampo {
  int planoContasUnificado = 0;
  // The window's account rule for a commitment (may fill or clear the row's cost
  // object and lock its field); only the cost-object look-up runs it.
  std::function<ContaContabilNota(const QVariant&)> verificaContaContabil;
};

// What an exit step decided besides the row. The window applies the members that
// are set, in this order, and the refusal last (it stops the step):
struct DecisaoCampo {
  // The window's account rule for this commitment (verifica_conta_contabil).
  std::optional<QVariant> contaContabil;
  // The category rules again (MostraFolders and Valida_UF_Destino): the layout is
  // decided once, applied, and the access key decided again for the row they changed.
  bool refazLayout = false;
  std::optional<bool> exibePlacaVeiculo;    // ExibePlacaVeiculo (Label62, DBEdit55, DBEdit15)
  std::optional<bool> exibePainelEnergia;   // pnlNotaEnergiaEletrica shown
  std::optional<bool> habilitaChaveAcesso;  // DBEdit_ChaveAcessoNFe enabled
  ResultadoNota recusa;                     // empty: the focus may leave the field

  DecisaoCampo() = default;
  // A step that refuses returns the refusal alone.
  DecisaoCampo(RecusaNota r) : recusa(std::move(r)) {}  // NOLINT(google-explicit-constructor)
};

BuscaCampo BuscaEmpresa();    // b_empresa (DBEdit5, company)
BuscaCampo BuscaCategoria();  // b_categoria (DBEdit28, category; the user's permitted ones)
// b_fornecedor (DBEdit1): customers when the field is bound to CGC_CLIENTE, else suppliers
BuscaCampo BuscaFornecedor(bool cliente);
// SpeedButton5 (DBEdit32, rural property of the row's ID_ENTIDADE)
BuscaCampo BuscaPropriedadeRural(const data::Query& nota);
// SpeedButton9 (DBEdit51, livestock purchase order; of the row's supplier when not 0)
BuscaCampo BuscaOrdemCompraGado(const data::Query& nota);
BuscaCampo BuscaTransportadora();  // SpeedButton10 (DBEdit52, carrier)
BuscaCampo BuscaIndice();          // SpeedButton8 (DBEdit50, currency index)
// SpeedButton6 (DBEdit46, commitment; with the unified chart only the last-level
// ledger accounts of the row's company or of the companies it is a branch of)
BuscaCampo BuscaEmpenho(const data::Query& nota, int planoContasUnificado);
// SpeedButton7 (DBEdit47, cost object). With the unified chart it first runs
// c.verificaContaContabil for the row's commitment; when that account has more than
// one cost object only those linked to it are listed.
BuscaCampo BuscaObjetoCusto(data::Query& nota, const ContextoCampo& c);
BuscaCampo BuscaModalidadeTransporte();  // b_modalidade (DBEdit17, transport modality)
BuscaCampo BuscaCidadeOrigem();          // btnCidadeOrigem (DBEdit19, freight origin city)
BuscaCampo BuscaCidadeDestino();         // btnCidadeDestino (DBEdit22, freight destination city)
BuscaCampo BuscaModeloDocumento();       // B_ModeloDocumento (DBEdtModeloDocumento)
BuscaCampo BuscaTabelaRateio();          // SpeedButton11 (Edit2, distribution table; no row column)

// ---- Exit steps -------------------------------------------------------------------

// Each exit step acts only while the row is being edited or inserted unless its line
// says otherwise; a decision without a refusal means the focus may leave the field.
DecisaoCampo SaidaEmpresa(data::Query& nota, data::Session& db, const ContextoCampo& c);  // DBEdit5
// DBEdit28 (category): in any state; puts the row into editing and asks for the
// category rules (refazLayout).
DecisaoCampo SaidaCategoria(data::Query& nota, data::Session& db, const ContextoCampo& c);
DecisaoCampo SaidaCliente(data::Query& nota, data::Session& db,
                          const ContextoCampo& c);  // DBEdit1 bound to CGC_CLIENTE
DecisaoCampo SaidaFornecedor(data::Query& nota, data::Session& db,
                             const ContextoCampo& c);  // DBEdit1 bound to CGC_FORNECEDOR
DecisaoCampo SaidaPropriedadeRural(data::Query& nota, data::Session& db,
                                   const ContextoCampo& c);  // DBEdit32
DecisaoCampo SaidaTransportadora(data::Query& nota, data::Session& db,
                                 const ContextoCampo& c);                                // DBEdit52
DecisaoCampo SaidaIndice(data::Query& nota, data::Session& db, const ContextoCampo& c);  // DBEdit50
DecisaoCampo SaidaEmpenho(data::Query& nota, data::Session& db,
                          const ContextoCampo& c);  // DBEdit46 (commitment)
DecisaoCampo SaidaObjetoCusto(data::Query& nota, data::Session& db,
                              const ContextoCampo& c);  // DBEdit47 (cost object)
// DBEdit17 (transport modality): only while the row is edited, not inserted.
DecisaoCampo SaidaModalidadeTransporte(data::Query& nota, data::Session& db,
                                       const ContextoCampo& c);
DecisaoCampo SaidaCidadeOrigem(data::Query& nota, data::Session& db,
                               const ContextoCampo& c);  // DBEdit19
DecisaoCampo SaidaCidadeDestino(data::Query& nota, data::Session& db,
                                const ContextoCampo& c);  // DBEdit22
// DBEdtModeloDocumento (document model): in any state.
DecisaoCampo SaidaModeloDocumento(data::Query& nota, data::Session& db, const ContextoCampo& c);
DecisaoCampo SaidaTimbrado(data::Query& nota, data::Session& db,
                           const ContextoCampo& c);  // DBETimbrado (stamp)

// ---- Shown and enabled ------------------------------------------------------------

// DBEdit_ChaveAcessoNFe: enabled when the company does not print the invoice
// (IMPRIME_NOTA 0) and its document model is electronic.
bool ExibeChaveAcesso(data::Query& nota, data::Session& db);
// pnlNotaEnergiaEletrica: shown for the electricity models "06", "28" and "29". Other
// models zero the row's connection type and voltage group (an empty one stays empty);
// these models take the company's defaults where the row still has 0 or nothing. Runs
// in any state.
bool ExibePainelEnergiaEletrica(data::Query& nota, data::Session& db);
// validar_emissao_compra: the category asks for the purchase-order issue check.
bool ValidarEmissaoCompra(data::Session& db, const QVariant& categoria);

// Q_ModalidadeFrete (DBLookupComboBox3): the freight modes for the company's NF-e
// layout version ("3.10" when empty): the statement set when the query has none,
// the version bound, the query (re)opened. Key CODIGO, shows DESCRICAO.
void AbreModalidadeFrete(data::Query& q, const QString& versaoXmlNfe);

// ---- Distribution table ("Financeiro" page, Panel19) ------------------------------

// Label39: the description of a distribution table ("" when there is none).
QString DescricaoTabelaRateio(data::Session& db, const QVariant& idTabelaRateio);

struct ResultadoTabelaRateio {
  ResultadoNota recusa;   // the step was refused (message to show, then stop)
  bool incluida = false;  // the lines were written: reopen Q_DistribuicaoCusto
};
// SpeedButton12: refuses when the configured cost-system date is later than the
// entry date; saves the header while it is being edited (gravaEEdita: the base's
// save, the row put back into editing); with a table number in `tabela` (Edit2's
// text) asks `pergunta` and on Yes writes the table's lines for the invoice. A table
// number that is not a number fails (after the save and the question) with nothing
// written.
ResultadoTabelaRateio IncluiDistribuicaoTabela(data::Query& nota, data::Session& db,
                                               const QString& tabela,
                                               const QString& descricaoTabela,
                                               const std::function<void()>& gravaEEdita,
                                               const std::function<bool(const QString&)>& pergunta);

// ---- The header's own lists ------------------------------------------------------
//
// The statements of the header editor's queries; each function sets the statement
// (and its display formats and update object where the list has them) on the query
// the window owns.

// Q_Parametros: the company's sales parameters (series and kinds, numbering, the NF-e
// layout version, "3.10" when empty), by :codigo_empresa.
void PreparaParametros(data::Query& q);
// Q_UF and Q_UF_Destino: the states, with one empty entry first.
void PreparaEstados(data::Query& q);
// qryTipoLigacao and qryGrupoTensao: the electricity connection types and voltage
// groups (CODIGO, DESCRICAO).
void PreparaTiposLigacao(data::Query& q);
void PreparaGruposTensao(data::Query& q);
// Q_DistribuicaoCusto: the invoice's cost distribution lines with the descriptions of
// their commitment, cost object and ledger account, by :sequencial_nota_entrada;
// cached updates through `upd` (by ID_NOTA_ENTRADA_CUSTO); VALOR shown as ",0.00".
void PreparaDistribuicaoCusto(data::Query& q, data::UpdateSql& upd);
// Q_Total_Custo: the distributed total (VALOR_DISTRIBUIDO) and what remains to be
// distributed of the invoice total (A_DISTRIBUIR), by :sequencial_nota_entrada.
void PreparaTotalCusto(data::Query& q);

// Leaving the editor with the "Financeiro" page shown: "" when the distributed total
// equals the invoice total to the cent, else the message that refuses the close.
QString VerificaTotalDistribuicao(double distribuido, double totalNota);

// ---- Discount (DBEdit39) ----------------------------------------------------------

// Leaving the discount field: nothing, re-apportion at once, or ask first (some item
// has taxes changed by hand). `antigo` is the discount when the window was shown.
enum class DecisaoDesconto { Nada, Rateia, Pergunta };
DecisaoDesconto DecideDesconto(data::Session& db, const QVariant& sequencialNota, double novo,
                               double antigo);
// The question of DecisaoDesconto::Pergunta (warning, Yes/No; No restores `antigo`).
inline constexpr const char* MsgTributacaoManual =
    "Existem tributações que foram alteradas manualmente, devido a essa alteração as "
    "tributações serão reprocessadas e as alterações manuais serão perdidas, deseja continuar?";
// Re-apportions the header values over the items (the header saved first by the window).
void RateiaValores(data::Session& db, const QVariant& sequencialNota);
