#pragma once

// Bar codes as bars of the page model. Interleaved 2 of 5 is drawn here; symbols of
// other kinds (QR codes) come from a symbol library and share the same shape: a list
// of dark rectangles inside the item's box.

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "PageModel.h"

namespace reports {

// Widths of the elements of an Interleaved 2 of 5 symbol, bar and space alternating
// from the first bar, in narrow units (1 or the wide ratio); start and stop included.
// Empty when the data is not an even number of digits.
std::vector<double> interleaved2of5(const QString& digits, double wideRatio = 3.0);

// The dark modules of a bar-code item, in page millimetres inside the item's box.
// Empty when the data cannot be encoded or the symbology is not drawn yet.
std::vector<QRectF> barcodeBars(const BarcodeItem& item);

}  // namespace reports
