// The header's recompute of its stock items' taxes (installed as the header's
// RecalculoTributosItens by the module): each item of the invoice read from the
// database with its situations, its invoice and its company, recomputed as the
// stock-item editor recomputes an item whose every value is asked for again and none
// released (verifica_situacao with every request flag, the DIFAL over the new ICMS
// base, the PIS and COFINS credit marks, the item total and the landed unit cost), and
// written back. It runs after the header's values were spread over the items
// (pkg_tributacao_entrada.gera_rateio_itens), which also withdrew every release.
#pragma once

#include "invoices/hooks/TributosItensEstoque.h"

// The DIFAL keeps the calculation form the item holds (FORMA_CALCULO_DIFAL, decided
// by the editor from the supplier, the material and the category, none of which a
// re-apportioning changes); an item without a form keeps its DIFAL. A computation that
// cannot be carried out (tributacao::ErroTributacao) stops the whole recompute.
void RecalculaTributosItens(data::Session& db, const QVariant& sequencialNota,
                            const ContextoTributosItens& contexto);
