#pragma once

// Bar codes as bars of the page model. Interleaved 2 of 5 is drawn here; QR codes come
// from the symbol library (libzint) and share the same shape: a list of dark
// rectangles inside the item's box.

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "platform/reports/PageModel.h"

namespace reports {

// Widths of the elements of an Interleaved 2 of 5 symbol, bar and space alternating
// from the first bar, in narrow units (1 or the wide ratio); start and stop included.
// Empty when the data is not an even number of digits.
std::vector<double> interleaved2of5(const QString& digits, double wideRatio = 3.0);

// Light modules a reader needs around a QR code, on every side.
constexpr int kQrQuietZone = 4;

// The modules of a QR code, quiet zone excluded.
struct QrMatrix {
  int size = 0;  // modules per side (17 + 4 x version); 0 when the text was not encoded
  std::vector<unsigned char> dark;  // size x size, row after row, 1 for a dark module

  bool isDark(int row, int column) const {
    return dark[size_t(row) * size_t(size) + size_t(column)] != 0;
  }
  int version() const { return size > 0 ? (size - 17) / 4 : 0; }
};

// Encodes the text (as UTF-8) in the smallest QR code that holds it at the given
// error correction. A text that cannot be encoded (too long for the largest symbol)
// gives an empty matrix and, in `error`, the reason for the user.
QrMatrix qrMatrix(const QString& text, QrErrorCorrection correction = QrErrorCorrection::Medium,
                  QString* error = nullptr);

// The dark modules of a bar-code item, in page millimetres inside the item's box; the
// modules of one row of a QR code that touch are one rectangle. Empty when the data
// cannot be encoded.
std::vector<QRectF> barcodeBars(const BarcodeItem& item);

}  // namespace reports
