#pragma once

// The slip forms drawn into the report engine's page model: A4 portrait, the bands
// from the top of the page down (delivery receipt, copy 1, registration copy,
// compensation copy), a band that does not fit on the rest of a page going to the
// next. Preview, printer and PDF all draw these pages.

#include "bank_slips/layouts/FolhaBoleto.h"
#include "platform/reports/PageModel.h"

namespace boletos {

// Band heights in form units (1/96 inch).
constexpr double kAlturaComprovanteEntrega = 187;
constexpr double kAlturaVia1 = 367;
constexpr double kAlturaFichaRegistro = 339;
constexpr double kAlturaFichaCompensacao = 378;

// Band names, as the page model's placements carry them.
inline const QString kBandaEntrega = QStringLiteral("QRBandComprovanteEntrega");
inline const QString kBandaVia1 = QStringLiteral("QRSubDetail1");
inline const QString kBandaFichaRegistro = QStringLiteral("QRFichaRegistro");
inline const QString kBandaFichaCompensacao = QStringLiteral("bandDetalhe");

// The slip's page: A4 portrait, 10 mm margins at top and bottom.
reports::PageSetup paginaBoleto();

// Appends the slip's pages to `doc`.
void desenhaBoleto(const FolhaBoleto& folha, reports::Document& doc);
reports::Document desenhaBoleto(const FolhaBoleto& folha);

}  // namespace boletos
