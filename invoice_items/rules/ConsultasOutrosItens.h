// What the other-item editors (description and service, livestock, customer return)
// and the stock item's cost-split line read of the database apart from their windows:
// the descriptions of the codes their fields take, the types of the tax situations,
// and the few rows their exits ask for. Each returns the values; none touches a
// control. The reads through BuscaValor run on the module's session.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

#include "invoice_items/rules/ItemDevolucao.h"
#include "invoice_items/rules/ItemGado.h"

namespace data {
class Session;
}  // namespace data

namespace outros_itens {

// ---- descriptions (null when the code has no row) ----------------------------------------
QVariant DescricaoUnidadeMedida(const QString& codigo);
QVariant DescricaoSituacaoIcms(const QString& codigo);
QVariant DescricaoSituacaoIpi(const QString& codigo);
// Of the entry situations only (operacao 'E').
QVariant DescricaoSituacaoIpiEntrada(const QString& codigo);
QVariant DescricaoSituacaoPisCofinsEntrada(const QString& codigo);
QVariant DescricaoBaseCredito(double codigo);
QVariant DescricaoTipoCredito(double codigo);
QVariant DescricaoEspecieGado(double codigo);
QVariant DescricaoEmpenho(const QVariant& codigo);
QVariant DescricaoObjetoCusto(const QVariant& codigo);
// The fiscal classification of an NCM code: its description (250 characters) and key.
struct ClassificacaoFiscal {
  QVariant descricao, id;
};
ClassificacaoFiscal LeClassificacaoFiscal(const QString& ncm);

// ---- the tax types of the situations (null when the code has no row) ---------------------
QVariant TipoSituacaoIcms(const QString& codigo);
QVariant TipoSituacaoIpi(const QString& codigo);
// `codigo` as a number; the table keeps it with two digits.
QVariant TipoSituacaoPisCofins(int codigo);

// ---- the livestock item -----------------------------------------------------------------
// The three situations' types as the livestock recompute reads them (codes bound as
// text; no row reads as 0).
item_gado::Situacoes SituacoesGado(data::Session& db, const QString& icms, const QString& ipi,
                                   const QString& pisCofins);
// The PIS/COFINS situation's default rates by the company's regime (cumulative or not).
struct AliquotasPisCofins {
  QVariant pis, cofins;
};
std::optional<AliquotasPisCofins> AliquotasPadraoPisCofins(data::Session& db,
                                                           const QString& situacao,
                                                           const QString& empresa);
// The CFOP's name and type ("" each without a row).
struct NaturezaGado {
  QString nome, tipo;
};
NaturezaGado LeNaturezaGado(data::Session& db, const QVariant& cfop);

// ---- the customer-return item -------------------------------------------------------------
// The situations' types as the return's check reads them (no row: 0).
devolucao::TiposSituacao SituacoesDevolucao(data::Session& db, const QString& icms,
                                            const QString& ipi, const QString& pisCofins);
// The product of a code: its key and description.
struct ProdutoDevolucao {
  QVariant sequencial, descricao;
};
std::optional<ProdutoDevolucao> LeProduto(data::Session& db, const QString& codigo);
// The CFOP's type and name.
struct NaturezaDevolucao {
  QString tipo;
  QVariant nome;
};
std::optional<NaturezaDevolucao> LeNaturezaDevolucao(data::Session& db, const QVariant& cfop);
// The IPI situation's description and tax type.
struct SituacaoIpi {
  QVariant descricao, tipo;
};
std::optional<SituacaoIpi> LeSituacaoIpi(data::Session& db, const QString& codigo);
// The kinds (3 PIS, 4 COFINS) of the CFOP's tax observations that apply to the
// invoice: per kind the company's own when it has any, else the general ones; only for
// a final-consumer customer or a classification not exempt from PIS/COFINS.
std::vector<int> ObservacoesPisCofins(data::Session& db, const QVariant& empresa,
                                      const QVariant& cfop, const QVariant& cliente,
                                      const QVariant& classificacaoFiscal);

}  // namespace outros_itens
