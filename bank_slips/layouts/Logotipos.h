#pragma once

// The banks' marks of the slip forms: a badge of the bank's colours with its short name,
// drawn once per process (the same picture every time, so a PDF holds it once).

#include <QImage>

#include "bank_slips/layouts/FolhaBoleto.h"

namespace boletos {

// A null image for Logo::Nenhum.
const QImage& logotipo(Logo logo);

}  // namespace boletos
