// Re-apportioning an invoice's header values over its stock items, after the header's
// discount changed: the values spread, each item's taxes recomputed from them and the
// invoice's tax lines regenerated.
#pragma once

#include <QVariant>

#include "invoices/hooks/TributosItensEstoque.h"

namespace data {
class Session;
}

// Runs inside the caller's unit of work (the header's save, after its row was applied,
// so that the stored header is what is spread), in this order:
// 1. pkg_tributacao_entrada.gera_rateio_itens: discount, freight and expenses over the
//    stock items, every manual release withdrawn;
// 2. each stock item's taxes recomputed and stored by the installed engine
//    (RecalculoDosTributosItens; none installed: the items keep their taxes);
// 3. the header's totals from the items (zorva_mat.atualiza_nota_entrada);
// 4. the tax lines regenerated from the items (gera_tributacao_item).
// Commits nothing: a failure of any step is an exception, and the caller's rollback
// undoes them all.
void RateiaNotaEntrada(data::Session& db, const QVariant& sequencialNota,
                       const ContextoTributosItens& contexto);
