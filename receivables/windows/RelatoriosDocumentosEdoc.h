#pragma once

// The two reports the manager's "Documentos" button shows besides slips and duplicates:
// the customer-return vouchers of an NF-e ("VOUCHER", three to a page, each with the
// company logo) and the list of stubs still out ("Relação de Canhotos").

#include <QImage>
#include <QList>

#include "receivables/services/RecebiveisEdoc.h"
#include "platform/reports/PageModel.h"

namespace recebiveis {

reports::Document montarVouchers(const QList<cobranca::VoucherDevolucao>& vouchers,
                                 const QImage& logo = {});
reports::Document montarRelacaoCanhotos(const QList<cobranca::CanhotoPendente>& canhotos);

}  // namespace recebiveis
