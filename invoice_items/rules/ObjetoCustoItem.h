#pragma once

// The cost split of a stock item (zorva_mat.objeto_custo_item_entrada): the split
// query and its update object, and the rules of one split line: what the line's
// ledger account makes of its cost object, and the checks of the typed commitment
// (or account, with the unified chart) and cost object.

#include <QString>
#include <QVariant>

namespace data {
class Query;
class Session;
class UpdateSql;
}  // namespace data

// Q_Objeto_Custo_Empenho: the lines of the item's material, warehouse and invoice
// (parameters material, almoxarifado, SEQUENCIAL_NOTA_ENTRADA) with the commitment's and
// the cost object's descriptions, in cached-update mode through `upd`.
void PreparaObjetoCustoEmpenho(data::Query& q, data::UpdateSql& upd);

// What the line's account makes of the cost object.
enum class AcaoObjetoCusto {
  Preenche,  // the account's only cost object is filled in and locked
  Libera,    // the user types it
  Limpa,     // the account takes no cost object: cleared and locked
};
AcaoObjetoCusto AcaoContaContabil(int possuiCentroCusto, int possuiObjetoCusto);

// What the checks read beside the typed codes.
struct ContextoObjetoCusto {
  bool planoContasUnificado = false;
  bool metodoC = false;  // calculo_faturamento "METODO_C": existence checks first
  QVariant codigoEmpresa;
};

// The checks of a typed commitment (or account): empty when it may be used, else the
// warning. A commitment that is not the user's is refused in every mode, also with the
// unified chart and under METODO_C.
QString VerificaEmpenhoLinha(data::Session& db, const ContextoObjetoCusto& ctx,
                             const QVariant& codigoEmpenho);
// The checks of a typed cost object for the line's commitment; the same rule.
QString VerificaObjetoCustoLinha(data::Session& db, const ContextoObjetoCusto& ctx,
                                 const QVariant& codigoEmpenho, const QVariant& codigoObjetoCusto);

// The checks of a split line posted with the unified chart, in their order around the
// clearing of a cost object the account does not take. Each gives the error, or empty when
// the line may be stored.
// The cost object: when the account (`codigoContaContabil`) links cost objects
// (`possuiObjetoCusto` 1 or more), the line's must be an active one of them.
QString VerificaObjetoContaUnificada(data::Session& db, const QVariant& codigoObjetoCusto,
                                     const QVariant& codigoContaContabil, int possuiObjetoCusto);
// The account (a filled commitment code): an active financial commitment of an expense or
// non-operating group, with a ledger account of the same number and the same group, of
// the company or of the company it is a branch of, without child accounts.
QString VerificaContaContabilUnificada(data::Session& db, const QVariant& codigoEmpresa,
                                       const QVariant& codigoEmpenho);

// Whether the material is a fuel at the company (the group and family of the
// company's fleet parameters).
bool MaterialCombustivel(data::Session& db, const QVariant& codigoMaterial,
                         const QVariant& codigoEmpresa);

// The look-up statements of the line editor (:WordSearch in their LIKE). Cost objects:
// active ones of the user, linked to :codigo_empenho at :codigo_empresa without the
// unified chart, or to the account :codigo_conta_contabil with it when `porConta`.
// Commitments: those the line may be charged to at :codigo_empresa.
QString SqlPesquisaObjetoCusto(bool planoContasUnificado, bool porConta);
QString SqlPesquisaEmpenho(bool planoContasUnificado);
