#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/reports/Barcode.h"
#include "platform/reports/Renderer.h"

using namespace reports;

namespace {

// The 7 x 7 finder pattern whose top-left module is (row, col): a dark ring, a light
// ring and a dark 3 x 3 centre.
bool finderAt(const QrMatrix& m, int row, int col) {
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
      if (m.isDark(row + r, col + c) != (ring != 2)) return false;
    }
  return true;
}

}  // namespace

TEST(QrCode, SymbolSizeFollowsTextAndCorrection) {
  // Capacities of ISO/IEC 18004: 1-M holds 20 alphanumerics, 1-H only 10 (so 2-H);
  // 100 bytes need 6-M (5-M holds 84) but fit 5-L (106); the 43 UTF-8 bytes of the
  // accented text need 4-Q (3-Q holds 32).
  struct Case {
    QString text;
    QrErrorCorrection correction;
    int version;
  } cases[] = {
      {"HELLO WORLD", QrErrorCorrection::Medium, 1},
      {"HELLO WORLD", QrErrorCorrection::High, 2},
      {QString(100, 'a'), QrErrorCorrection::Medium, 6},
      {QString(100, 'a'), QrErrorCorrection::Low, 5},
      {QString::fromUtf8("Nota fiscal nº 123 — emissão 01/02/2024"), QrErrorCorrection::Quartile,
       4},
  };
  for (const Case& c : cases) {
    QString error;
    const QrMatrix m = qrMatrix(c.text, c.correction, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(m.size, 17 + 4 * c.version) << c.text.toStdString();
    ASSERT_EQ(m.dark.size(), size_t(m.size) * size_t(m.size));
    EXPECT_EQ(m.version(), c.version);
    // Finder patterns in three corners, none in the fourth.
    EXPECT_TRUE(finderAt(m, 0, 0));
    EXPECT_TRUE(finderAt(m, 0, m.size - 7));
    EXPECT_TRUE(finderAt(m, m.size - 7, 0));
    EXPECT_FALSE(finderAt(m, m.size - 7, m.size - 7));
  }
}

TEST(QrCode, TooLongTextGivesClearError) {
  // Version 40-H holds 1273 bytes.
  QString error;
  const QrMatrix m = qrMatrix(QString(1300, 'x'), QrErrorCorrection::High, &error);
  EXPECT_EQ(m.size, 0);
  EXPECT_TRUE(m.dark.empty());
  EXPECT_EQ(error, QString::fromUtf8(
                       "Texto longo demais para o QR Code (1300 bytes, correção de erros H)."));
  BarcodeItem b;
  b.symbology = Symbology::QrCode;
  b.qrCorrection = QrErrorCorrection::High;
  b.box = QRectF(0, 0, 50, 50);
  b.data = QString(1300, 'x');
  EXPECT_TRUE(barcodeBars(b).empty());
  // The same text fits at a lower correction (25-L holds 1273 bytes, 26-L 1367).
  EXPECT_EQ(qrMatrix(QString(1300, 'x'), QrErrorCorrection::Low).version(), 26);
}

TEST(QrCode, ModulesFillBoxWithQuietZone) {
  BarcodeItem b;
  b.symbology = Symbology::QrCode;
  b.data = "HELLO WORLD";          // 21 x 21 modules, 29 with the quiet zone
  b.box = QRectF(20, 30, 80, 29);  // wider than high: the symbol is centred
  const QrMatrix m = qrMatrix(b.data);
  ASSERT_EQ(m.size, 21);
  const auto bars = barcodeBars(b);
  ASSERT_FALSE(bars.empty());
  // 1 mm modules; the symbol's 29 mm are centred on the 80 mm width.
  const double left = 20 + (80 - 29) / 2.0 + kQrQuietZone, top = 30 + kQrQuietZone;
  int dark = 0;
  for (const QRectF& r : bars) {
    EXPECT_GE(r.left(), left - 1e-9);
    EXPECT_LE(r.right(), left + 21 + 1e-9);
    EXPECT_GE(r.top(), top - 1e-9);
    EXPECT_LE(r.bottom(), top + 21 + 1e-9);
    EXPECT_NEAR(r.height(), 1, 1e-9);
    // Each rectangle is a run of dark modules of one row.
    const int row = int(std::lround(r.top() - top));
    const int c0 = int(std::lround(r.left() - left)), c1 = int(std::lround(r.right() - left));
    for (int c = c0; c < c1; ++c) EXPECT_TRUE(m.isDark(row, c)) << row << "," << c;
    dark += c1 - c0;
  }
  EXPECT_EQ(dark, int(std::count(m.dark.begin(), m.dark.end(), 1)));

  // Drawn with anti-aliasing, neighbouring modules leave no light seam: the 7-module
  // dark top row of the finder pattern is solid on the picture.
  Page page;
  page.items.push_back(b);
  const QImage img = renderPage(page, 254);  // 10 pixels a module
  const int y = int((top + 0.5) * 10), x0 = int(left * 10) + 2, x1 = int((left + 7) * 10) - 2;
  for (int x = x0; x < x1; ++x) EXPECT_LT(qGray(img.pixel(x, y)), 10) << x;
  // ... and so is the finder's dark left column, across rows.
  const int xc = int((left + 0.5) * 10);
  for (int yy = int(top * 10) + 2; yy < int((top + 7) * 10) - 2; ++yy)
    EXPECT_LT(qGray(img.pixel(xc, yy)), 10) << yy;
}
