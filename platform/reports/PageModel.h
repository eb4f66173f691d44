#pragma once

// The page model: a document is a list of pages, a page a list of items placed in
// millimetres from the page's top-left corner. Builders (banded reports, listings,
// invoice and bank-slip layouts) fill it; one painter draws it on any device.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

#include "platform/reports/Types.h"

namespace reports {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
inline double mmToPoints(double mm) { return mm * kPointsPerInch / kMmPerInch; }
inline double pointsToMm(double pt) { return pt * kMmPerInch / kPointsPerInch; }
// Screen units of the form designer (1/96 inch), in which grid widths are given.
inline double pixelsToMm(double px) { return px * kMmPerInch / 96.0; }

// Paper size, always given portrait (width <= height); the orientation turns it.
struct PaperSize {
  double widthMm = 210.0;
  double heightMm = 297.0;
  static PaperSize a4() { return {210.0, 297.0}; }
  static PaperSize letter() { return {215.9, 279.4}; }
  static PaperSize fromPoints(double w, double h) { return {pointsToMm(w), pointsToMm(h)}; }
  bool operator==(const PaperSize&) const = default;
};

struct Margins {
  double left = 10, top = 10, right = 10, bottom = 10;  // mm
  bool operator==(const Margins&) const = default;
};

struct PageSetup {
  PaperSize paper = PaperSize::a4();
  Orientation orientation = Orientation::Portrait;
  Margins margins;
  // Page size as printed (turned when landscape).
  QSizeF sizeMm() const;
  // The printable area, in page coordinates.
  QRectF contentRect() const;
  double contentWidth() const { return contentRect().width(); }
};

struct Font {
  QString family = QStringLiteral("DejaVu Sans");
  double pointSize = 8.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Font&) const = default;
};

struct TextItem {
  QRectF box;  // mm
  QString text;
  Font font;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  TextMode mode = TextMode::Clip;
  QColor color = Qt::black;
  // Text still holding {pages}, resolved once the page count is known.
  bool deferred = false;
};

struct LineItem {
  QPointF from, to;  // mm
  double widthMm = 0.2;
  QColor color = Qt::black;
};

struct RectItem {
  QRectF box;               // mm
  double penWidthMm = 0.2;  // 0: no border
  QColor penColor = Qt::black;
  QColor fill = Qt::transparent;
  double radiusMm = 0;  // rounded corners
};

struct ImageItem {
  QRectF box;               // mm
  QImage image;             // a null image is drawn as nothing
  bool keepAspect = false;  // false: stretched over the box
};

struct BarcodeItem {
  QRectF box;  // mm; the bars take the box's height; a QR code, quiet zone included,
               // fills the box's shorter side, centred
  Symbology symbology = Symbology::Interleaved2of5;
  QString data;
  // Width of a narrow bar; 0 spreads the symbol over the box's width.
  double moduleMm = 0.254;
  double wideRatio = 3.0;  // wide : narrow
  QrErrorCorrection qrCorrection = QrErrorCorrection::Medium;
  QColor color = Qt::black;
};

using Item = std::variant<TextItem, LineItem, RectItem, ImageItem, BarcodeItem>;

// Where a band went on a page: for tests, and for viewers that map a click to a row.
struct BandPlacement {
  BandKind kind = BandKind::Detail;
  QString name;
  double top = 0;     // mm from the page's top
  double height = 0;  // mm
  int row = -1;       // data row of a detail band, -1 for others
  int group = -1;     // group index of a group header or footer
};

struct Page {
  PageSetup setup;
  std::vector<Item> items;
  std::vector<BandPlacement> bands;

  QSizeF sizeMm() const { return setup.sizeMm(); }
  // Items of a kind, in drawing order.
  template <class T>
  std::vector<const T*> itemsOf() const {
    std::vector<const T*> out;
    for (const Item& i : items)
      if (const T* p = std::get_if<T>(&i)) out.push_back(p);
    return out;
  }
  // The texts of the page, in drawing order.
  QStringList texts() const;
  // The first text item whose text is `text`, or nullptr.
  const TextItem* findText(const QString& text) const;
};

class Document {
 public:
  std::vector<Page> pages;

  int pageCount() const { return int(pages.size()); }
  bool isEmpty() const { return pages.empty(); }
  Page& addPage(const PageSetup& setup);
  // Replaces {pages} in the deferred texts by the page count.
  void resolveDeferred();
};

}  // namespace reports
