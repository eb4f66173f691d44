// What the stock-item editor reads and writes in the database, apart from its window:
// the statements of its own data sets, the one-row reads its exits ask for (each
// returns the values, never touches a control), the lot and split statements, and the
// decisions that need the database (the cost split against the item's value, the
// PIS/COFINS rates of a situation).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "invoice_items/rules/CodigosFiscaisItem.h"
#include "invoice_items/rules/PisCofinsItem.h"
#include "invoice_items/rules/ValoresItem.h"
#include "invoice_items/rules/VerificaSituacao.h"

namespace data {
class DataSet;
class Query;
class Session;
}  // namespace data

namespace item_estoque {

// ---- the editor's data sets (each sets its statement on the window's query) ----------

// Q_Unidade: the material's purchase units and its own unit, by :material.
void PreparaUnidades(data::Query& q);
// Q_UndEquivalente: the material's entry units (equivalent, conversion and its own).
void PreparaUnidadesEquivalentes(data::Query& q);
// qryDief: the DIEF operations of the ST for :P_OPERACAO, :P_TIPO and :P_VALOR, after
// an empty entry whose description is the text "NULL".
void PreparaOperacoesDief(data::Query& q);
// Q_FormatoICMSSTRetido: the formats of the retained ST, after an empty entry.
void PreparaFormatosIcmsStRetido(data::Query& q);
// Q_TotalLote: the item's lots and the parts of lots transferred to it, in the
// material's stock unit (QUANTIDADE), by :SEQUENCIAL_ITEM_ENTRADA.
void PreparaTotalLote(data::Query& q);
// Q_Total_Custo: the split's distributed total and what is left, by :valor_desconto,
// :MATERIAL and :NOTA_ENTRADA.
void PreparaTotalCusto(data::Query& q);
// Q_NF_Complementar, Q_NF_Origem and Q_NF_Item: the invoice chain of the landed cost.
void PreparaNotaComplementar(data::Query& q);
void PreparaNotaOrigem(data::Query& q);
void PreparaItemCadeia(data::Query& q);

// ---- one-row reads -------------------------------------------------------------------

// The entry category's flags (a category without a row reads as zeros).
struct CategoriaItem {
  double utilizaQuantidadeCaixa = 0;
  double objetoCustoItem = 0;  // objeto_custo_item_nota_entrada: the split is required
  int devolucao = 0;           // a return category (the partner is the customer)
  bool existe = false;
};
CategoriaItem LeCategoria(data::Session& db, const QVariant& categoria);

// The material's name, unit and fiscal classification.
struct MaterialItem {
  QVariant nome, unidade, classificacaoFiscal;
};
std::optional<MaterialItem> LeMaterial(data::Session& db, const QVariant& material);
// The material the supplier knows by `codigoFornecedor` (code and name).
struct MaterialDoFornecedor {
  QVariant codigo, nome;
};
std::optional<MaterialDoFornecedor> LeMaterialDoFornecedor(data::Session& db,
                                                           const QVariant& fornecedor,
                                                           const QString& codigoFornecedor);
// Read on the module's session (BuscaValor):
QVariant UnidadeMaterial(const QVariant& material);
// The material's type; a database error propagates.
QString TipoMaterial(const QVariant& material);
// The database's default purchase unit of the material on the invoice (null when it
// gives none); a database error propagates.
QVariant UnidadeCompra(data::Session& db, double notaEntrada, double material);
// The conversion factor of a purchase unit (0 without one).
double FatorConversaoCompra(data::Session& db, const QVariant& material, const QVariant& unidade);
// An active warehouse's name (null when there is none), on the module's session.
QVariant NomeAlmoxarifado(const QVariant& codigo);
// The storage remittance `numero` issued to the invoice's supplier, of the item's
// material: its key, or nothing.
std::optional<QVariant> NotaRemessa(data::Session& db, qlonglong numero, const QVariant& fornecedor,
                                    const QVariant& material);
// Whether the material's family keeps lots with purchase documents (lote_validade_compra).
int LoteValidadeCompra(data::Session& db, const QVariant& material);
// The first product of the material (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,
// DESCRICAO_UNIDADE_MEDIDA), empty when it has none.
QVariantList PrimeiroProduto(data::Session& db, const QVariant& material);

// The CFOP's row.
struct NaturezaCfop {
  QString tipo;  // tipo_natureza
  QVariant nome;
  QString operacao;
  QVariant diefComSt, diefSemSt;  // operacao_st_dief, operacao_st_dief_sem
};
std::optional<NaturezaCfop> LeNatureza(data::Session& db, const QVariant& cfop);
// The CFOP's first credit base and type (with their descriptions), when it has one.
std::optional<CreditoCfop> LeCreditoCfop(data::Session& db, const QVariant& cfop);
// The CFOP's credit set-up applied to an item (the stock and the return items): the
// credit columns to write, in order, and the refusal to show after them when the CFOP
// has no complete set-up (the exit then stops). `cfopAnterior` is the code remembered
// on entering the field; `baseNula` and `tipoNulo` tell whether the item has them.
struct CreditoDaCfop {
  QList<QPair<QString, QVariant>> colunas;
  QString recusa;
};
CreditoDaCfop AplicaCreditoCfop(data::Session& db, const QVariant& cfop, double cfopAnterior,
                                bool baseNula, bool tipoNulo);
// A tax observation of the kind (3 PIS, 4 COFINS) for the CFOP, of the company or of
// every company; a failing read counts as none.
bool ExisteObservacaoImposto(data::Session& db, const QVariant& cfop, int tipoImposto,
                             const QVariant& empresa);

// The descriptions of the situations (null when the code has no row); the ICMS one also
// gives its tax type (0 without a row).
QVariant DescricaoSituacaoIcms(data::Session& db, const QString& codigo);
int TipoTributacaoSituacaoIcms(data::Session& db, const QString& codigo);
QVariant DescricaoSituacaoIpi(data::Session& db, const QString& codigo);
// Of the entry situations only.
QVariant DescricaoSituacaoPisCofins(data::Session& db, const QString& codigo);

// The situations' rows and the CFOP's nature as the tax-situation check reads them
// into `e` (a code without a row reads as type 0; no CFOP, not "FE").
void LeSituacoes(data::Session& db, const QVariant& cfop, tributacao::EntradaVerificaSituacao& e);
// The company's deductions of the PIS and COFINS bases (null read as 0).
tributacao::DeducoesPisCofins DeducoesEmpresa(data::Session& db, double empresa);
// The PIS/COFINS situation's tax type and average-cost flag.
std::optional<tributacao::TipoSituacaoPisCofins> LeTipoSituacaoPisCofins(data::Session& db,
                                                                         const QString& codigo);
// The company has the ICMS benefit of the situation.
bool PossuiBeneficioIcms(data::Session& db, const QString& situacao, const QVariant& empresa);
// The adjustment code of the relieved ICMS of the state and category ("" without one).
QString CodigoAjusteDesoneracao(data::Session& db, const QString& uf, const QVariant& categoria);

// ---- lots ------------------------------------------------------------------------------

// The lots the item's NF-e declares, written at once in a transaction of their own.
void GeraLotes(data::Session& db, const QVariant& item, const QVariant& material);
// The item's lot total with the lot `lote` as typed (its ID_LOTE_VALIDADE,
// ITEM_TRANSFERENCIA, SEQUENCIAL_PRODUTO and QUANTIDADE) in place of its stored row.
double TotalComLote(data::Session& db, const QVariant& item, const data::DataSet& lote);
// The lots of quantity 0 of the item removed, in a transaction of their own.
void ApagaLotesZerados(data::Session& db, const QVariant& item);

// ---- decisions -------------------------------------------------------------------------

// A code field's exit: the columns it writes, or a refusal: the message (an error, or
// for `aviso` an information), then the columns of `limpa` cleared, then the exit stops.
struct SaidaCodigo {
  QList<QPair<QString, QVariant>> colunas;
  QString recusa;
  bool aviso = false;
  QStringList limpa;
};
// DBEdit11 (warehouse): an empty code or 0 does nothing; an active warehouse writes its
// name; any other code is refused and cleared.
SaidaCodigo SaidaAlmoxarifado(const QVariant& codigo);
// edtNotaRemessa (its text): empty clears the remittance; else the storage remittance of
// that number issued to the invoice's supplier, of the item's material, or a refusal
// (also for a text that is not a number).
SaidaCodigo SaidaNotaRemessa(data::Session& db, const QString& numero, const QVariant& fornecedor,
                             const QVariant& material);
// DBEdit2 (stock quantity): the refusal of a quantity of 0 or less, but for a service
// material (type "S"); "" when it may stand.
QString RecusaQuantidadeEstoque(double quantidade, const QString& tipoMaterial);

// The cost split of the item against its value, to the cent.
struct EntradaRateio {
  double valorMercadoria = 0;  // VALOR_MERCADORIA: 0 needs no split
  double valorTotal = 0;       // VALOR_TOTAL, recomputed before
  double descontoNota = 0;     // the item's part of the invoice's discount
  double frete = 0, despesas = 0;
  double descontosNota = 0, totalProdutosNota = 0, valorServicoNota = 0;
  QVariant notaEntrada, material, almoxarifado;
};
// "" when the stored split lines of the item sum to its value, else the message.
QString VerificaRateio(data::Session& db, const EntradaRateio& e);

// The rates of a PIS/COFINS situation left in DBEdit51: the classification rows of the
// item's NCM for its CFOP and the situation, from the legal-person or the natural-person
// table by the supplier's type, and the situation's row with the company's regime,
// chosen by EscolheAliquotasPisCofins.
struct EntradaSituacaoPisCofins {
  QString situacao;
  QVariant fornecedor;
  QString ncm, cfop;
  double empresa = 0;
  bool mudou = false;  // the situation is not the one remembered on entering
};
std::optional<tributacao::EscolhaPisCofins> DecideSituacaoPisCofins(
    data::Session& db, const EntradaSituacaoPisCofins& e);

// The invoice chain of the landed cost over the editor's three chain queries.
class CadeiaNotas : public tributacao::FonteCadeiaNotas {
 public:
  CadeiaNotas(data::Query& complementar, data::Query& origem, data::Query& item);
  std::optional<tributacao::NotaCadeia> complementar(const tributacao::NotaCadeia& n) override;
  std::optional<tributacao::NotaCadeia> origem(const tributacao::NotaCadeia& n) override;
  std::optional<tributacao::LinhaCustoItem> primeiroItem(const tributacao::NotaCadeia& n,
                                                         double codigoMaterial) override;

 private:
  data::Query& complementar_;
  data::Query& origem_;
  data::Query& item_;
};

}  // namespace item_estoque
