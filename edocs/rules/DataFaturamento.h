#pragma once

// The billing-date control of the load page: before a send, resolve or cancel, every
// normal-mode NF-e of the load must leave on the billing date chosen in the main window,
// and that date must be open for the company.

#include <QDate>
#include <QString>
#include <QVariant>

namespace edocs {

// The refusal for one NF-e, empty when it passes. `situacao` is the SITUACAO of the
// company's billing-date control row for `dataFaturamento` (null when there is none).
// Only an open date (neither "P", empty nor "F") equal to the exit date passes.
QString validarDataFaturamento(const QVariant& situacao, const QDate& dataFaturamento,
                               const QDate& dataSaida);

}  // namespace edocs
