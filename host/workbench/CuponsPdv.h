// The point-of-sale caller of the coupon operations, as the workbench stands in for it (the
// operations belong to a point of sale, never to a window of the module): the coupons of a
// terminal, the operations a point of sale calls on the chosen one, and the log they write.
#pragma once

#include <QVariant>
#include <functional>

namespace bancada {

// The coupons of terminal 7 of company 1 (database/pdv/demo.sql), on the coupon --key
// (id_cupom, default the first).
void abreCuponsPdv(const QVariant& chave, const std::function<void()>& pronto);

}  // namespace bancada
