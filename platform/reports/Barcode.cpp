/*
 * Turns a bar-code item into the dark rectangles that a page draws. barcodeBars chooses by
 * symbology: Interleaved 2 of 5 is computed here as a list of element widths and laid out from
 * left to right, while a QR code is encoded by zint into a QrMatrix and its dark runs are scaled
 * into the box. Data that cannot be encoded comes out as an empty list on both paths.
 */
#include "platform/reports/Barcode.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace reports {

namespace {
// Narrow (0) and wide (1) elements of each digit, five per digit.
constexpr const char* kI25[10] = {"00110", "10001", "01001", "11000", "00101",
                                  "10100", "01100", "00011", "10010", "01010"};
}  // namespace

// Digits go in pairs, the first in five bars and the second in the five spaces between them, hence
// the even count. "12" has bars 10001 and spaces 01001, which interleave as w,1, 1,w, 1,1, 1,1,
// w,w.
std::vector<double> interleaved2of5(const QString& digits, double wideRatio) {
  if (digits.isEmpty() || digits.size() % 2 != 0) return {};
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  const double w = wideRatio;
  std::vector<double> out{1, 1, 1, 1};  // start: bar, space, bar, space (narrow)
  // Four start elements, five per digit and three stop elements: "12" takes 17.
  out.reserve(size_t(digits.size()) * 5 + 7);
  for (qsizetype i = 0; i < digits.size(); i += 2) {
    const char* bars = kI25[digits[i].unicode() - '0'];
    const char* spaces = kI25[digits[i + 1].unicode() - '0'];
    for (int k = 0; k < 5; ++k) {
      out.push_back(bars[k] == '1' ? w : 1);
      out.push_back(spaces[k] == '1' ? w : 1);
    }
  }
  out.insert(out.end(), {w, 1, 1});  // stop: wide bar, space, bar
  return out;
}

namespace {

QString correctionName(QrErrorCorrection c) {
  switch (c) {
    case QrErrorCorrection::Low:
      return QStringLiteral("L");
    case QrErrorCorrection::Quartile:
      return QStringLiteral("Q");
    case QrErrorCorrection::High:
      return QStringLiteral("H");
    default:
      return QStringLiteral("M");
  }
}

// Lets unique_ptr release the symbol on every return path of qrMatrix.
struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

std::vector<QRectF> qrBars(const BarcodeItem& item) {
  const QrMatrix m = qrMatrix(item.data, item.qrCorrection);
  if (m.size == 0) return {};
  // The quiet zone is part of the space shared out: a 21-module code needs 29 modules, so a box of
  // 29 by 40 mm gives modules of 1 mm.
  const int side = m.size + 2 * kQrQuietZone;
  const double module = std::min(item.box.width(), item.box.height()) / side;
  if (module <= 0) return {};
  // The square is centred in the box, then moved in by the quiet zone, so left and top mark the
  // first module of the code itself.
  const double left =
      item.box.left() + (item.box.width() - module * side) / 2 + module * kQrQuietZone;
  const double top =
      item.box.top() + (item.box.height() - module * side) / 2 + module * kQrQuietZone;
  std::vector<QRectF> bars;
  for (int r = 0; r < m.size; ++r)
    for (int c = 0; c < m.size;) {
      if (!m.isDark(r, c)) {
        ++c;
        continue;
      }
      // Finds the end of the dark run, which becomes one rectangle; this saves shapes and leaves
      // no seams between neighbouring modules of a row.
      int end = c;
      while (end < m.size && m.isDark(r, end)) ++end;
      bars.emplace_back(left + c * module, top + r * module, (end - c) * module, module);
      c = end;
    }
  return bars;
}

}  // namespace

QrMatrix qrMatrix(const QString& text, QrErrorCorrection correction, QString* error) {
  // Cleared first, so that a text left from an earlier call is not taken for this one's.
  if (error) error->clear();
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    if (error) *error = QStringLiteral("Não foi possível gerar o QR Code.");
    return {};
  }
  symbol->symbology = BARCODE_QRCODE;
  symbol->input_mode = UNICODE_MODE;
  symbol->option_1 = int(correction) + 1;  // 1 L, 2 M, 3 Q, 4 H
  const QByteArray bytes = text.toUtf8();
  const int rc = ZBarcode_Encode(
      symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
  // Codes below ZINT_ERROR are warnings: the symbol was still made and is used.
  if (rc >= ZINT_ERROR) {
    if (error) {
      if (rc == ZINT_ERROR_TOO_LONG)
        *error =
            QStringLiteral("Texto longo demais para o QR Code (%1 bytes, correção de erros %2).")
                .arg(bytes.size())
                .arg(correctionName(correction));
      else
        *error = QStringLiteral("Não foi possível gerar o QR Code: %1")
                     .arg(QString::fromUtf8(symbol->errtxt));
    }
    return {};
  }
  // The symbol as the library draws it: rectangles in its own units, no quiet zone.
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector ||
      symbol->width <= 0 || symbol->rows != symbol->width) {
    // Also reached for a symbol that is not square, because QrMatrix holds a single side length.
    if (error)
      *error = QStringLiteral("Não foi possível gerar o QR Code: %1")
                   .arg(QString::fromUtf8(symbol->errtxt));
    return {};
  }
  QrMatrix m;
  m.size = symbol->width;
  m.dark.assign(size_t(m.size) * size_t(m.size), 0);
  // Size of one module in the library's drawing units; dividing by it turns coordinates into
  // module indexes.
  const double unit = double(symbol->vector->width) / m.size;
  for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
    // Edges are rounded to the nearest index so that floating-point noise cannot shift a module. A
    // rectangle may cover several modules; it fills rows r0 to r1 and columns c0 to c1, the end
    // values excluded, clipped to the matrix.
    const int c0 = int(std::lround(r->x / unit)), r0 = int(std::lround(r->y / unit));
    const int c1 = int(std::lround((r->x + r->width) / unit)),
              r1 = int(std::lround((r->y + r->height) / unit));
    for (int row = std::max(0, r0); row < std::min(m.size, r1); ++row)
      for (int col = std::max(0, c0); col < std::min(m.size, c1); ++col)
        m.dark[size_t(row) * size_t(m.size) + size_t(col)] = 1;
  }
  return m;
}

std::vector<QRectF> barcodeBars(const BarcodeItem& item) {
  if (item.symbology == Symbology::QrCode) return qrBars(item);
  if (item.symbology != Symbology::Interleaved2of5) return {};
  const std::vector<double> elements = interleaved2of5(item.data, item.wideRatio);
  if (elements.empty()) return {};
  double units = 0;
  for (double e : elements) units += e;
  // A given module width wins; otherwise the symbol fills the box. "12" at ratio 3 measures 4 + 18
  // + 5 = 27 units, so a 54 mm box gives a module of 2 mm.
  const double module = item.moduleMm > 0 ? item.moduleMm : item.box.width() / units;
  std::vector<QRectF> bars;
  bars.reserve(elements.size() / 2 + 1);
  double x = item.box.left();
  for (size_t i = 0; i < elements.size(); ++i) {
    const double w = elements[i] * module;
    // Even positions are bars and odd ones spaces, as the list starts with a bar; a space only
    // moves x on.
    if (i % 2 == 0) bars.emplace_back(x, item.box.top(), w, item.box.height());
    x += w;
  }
  return bars;
}

}  // namespace reports
