#include "Barcode.h"

namespace reports {

namespace {
// Narrow (0) and wide (1) elements of each digit, five per digit.
constexpr const char* kI25[10] = {"00110", "10001", "01001", "11000", "00101",
                                  "10100", "01100", "00011", "10010", "01010"};
}  // namespace

std::vector<double> interleaved2of5(const QString& digits, double wideRatio) {
  if (digits.isEmpty() || digits.size() % 2 != 0) return {};
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  const double w = wideRatio;
  std::vector<double> out{1, 1, 1, 1};  // start: bar, space, bar, space (narrow)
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

std::vector<QRectF> barcodeBars(const BarcodeItem& item) {
  if (item.symbology != Symbology::Interleaved2of5) return {};
  const std::vector<double> elements = interleaved2of5(item.data, item.wideRatio);
  if (elements.empty()) return {};
  double units = 0;
  for (double e : elements) units += e;
  const double module = item.moduleMm > 0 ? item.moduleMm : item.box.width() / units;
  std::vector<QRectF> bars;
  bars.reserve(elements.size() / 2 + 1);
  double x = item.box.left();
  for (size_t i = 0; i < elements.size(); ++i) {
    const double w = elements[i] * module;
    if (i % 2 == 0) bars.emplace_back(x, item.box.top(), w, item.box.height());
    x += w;
  }
  return bars;
}

}  // namespace reports
