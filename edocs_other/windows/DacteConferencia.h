#pragma once

// The conference copy of a CT-e (DACTE "Documento para Conferência"): the CT-e as it was
// typed, for the clerk to check before the send, on the report engine. It carries no
// protocol: it is not the fiscal document.

#include <QImage>
#include <QList>

#include "platform/reports/PageModel.h"

namespace data {
class Session;
}

namespace cte {

// One or more pages per CT-e, in the order of `ids`. Each page's label reads "1/" and the
// count of pages printed so far in this run (`contador`, which the caller sets to 0 before
// the run). `logo` may be null.
reports::Document montarDacteConferencia(data::Session& s, const QList<double>& ids, int& contador,
                                         const QImage& logo = {});

}  // namespace cte
