#pragma once

// The customer-return items of the invoice header: whose return an item belongs to, the
// checks before a return item is written, and the database steps that follow a change
// of one (the invoice's totals rebuilt from the return, then its tax lines).
//
// The window owns the queries and applies the answers; nothing here touches a widget.
// The editor's fields reach the checks as field views (regras::VistaCampo).

#include <QString>
#include <QVariant>
#include <optional>

#include "invoices/windows/NotasEntradaItens.h"

namespace data {
class DataSet;
class Session;
}  // namespace data

// A customer return may be changed through an invoice only when it was received through
// that invoice and is of the invoice's company and customer. The refusal's text, or
// nothing. `nota` is the invoice row (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA,
// CODIGO_CLIENTE); the return's company is its own or that of the exit invoices it
// returns.
std::optional<QString> RecusaDevolucaoDaNota(data::Session& db, const QVariant& idDevolucao,
                                             const data::DataSet& nota);

// What the checks read of the header.
struct ContextoItemDevolucao {
  double notaTransferenciaIcms = 0;  // vnotaTransferenciaICMS
  double possuiRegimeEspecial = 0;   // V_PossuiRegimeEspecial
};

// The return-item editor's fields the tax-rule checks read and write.
struct CamposItemDevolucao {
  regras::VistaCampo& descricaoBaseCredito;  // DBText14
  regras::VistaCampo& descricaoTipoCredito;  // DBText15
  regras::VistaCampo& aliquotaIcms;          // DBEdtAliquotaICMS
  regras::VistaCampo& valorIcms;             // DBEdtValorICMS
  regras::VistaCampo& aliquotaIpi;           // DBEdtAliquotaIPI
  regras::VistaCampo& valorIpi;              // DBEdtValorImpostoIPI
  regras::VistaCampo& aliquotaPis;           // DBEdit53
  regras::VistaCampo& valorPis;              // DBEdit56
  regras::VistaCampo& aliquotaCofins;        // DBEdit54
  regras::VistaCampo& valorCofins;           // DBEdit57
};

// Every check before the return item `item` (in edit state) is written, in order: the
// return is the invoice's, the CFOP of entry, the deferral, the credit base and type of
// the CFOP, the three tax situations with the editor's fields, the product and the NCM.
// It also sets SEQUENCIAL_PRODUTO from the product code and an empty NCM from the NF-e
// item's. A refusal whose text is empty was shown by its check.
std::optional<RecusaItem> VerificaItemDevolucaoAntesGravar(data::Session& db, data::DataSet& item,
                                                           const data::DataSet& nota,
                                                           const ContextoItemDevolucao& ctx,
                                                           CamposItemDevolucao& campos);

// The database steps of a return invoice's recomputation, in the caller's unit of work:
// the invoice's and the return's totals rebuilt from the return's items
// (pkg_devolucao_cliente.atualizar_nota), then the invoice's tax lines regenerated from
// them (gera_tributacao_resumida).
void RecalculaNotaDevolucao(data::Session& db, const QVariant& idDevolucao,
                            const QVariant& sequencialNota);
