#include "platform/reports/Renderer.h"

#include <QFileInfo>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <cmath>

#include "platform/reports/Barcode.h"
#include "platform/reports/PdfWriter.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/TextLayout.h"
#include "platform/system/SafeFile.h"

namespace reports {

namespace {

QRectF ref(const QRectF& mm) {
  return QRectF(mmToRef(mm.left()), mmToRef(mm.top()), mmToRef(mm.width()), mmToRef(mm.height()));
}
QPointF ref(const QPointF& mm) { return QPointF(mmToRef(mm.x()), mmToRef(mm.y())); }

// Texts go out in glyph runs: the plain lines of consecutive text items of one font
// and colour are gathered into one run, so a page of rows is a few runs rather than a
// text (and a state change) per cell. Lines that need the shaper, and the parts of
// clipped lines that cross their box's edge, are drawn on their own.
// Whether two boxes share some area (both are normalised).
inline bool overlaps(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
         b.top() < a.bottom();
}

class TextPainter {
 public:
  explicit TextPainter(QPainter& p) : p_(p) {}
  ~TextPainter() { flush(); }

  void draw(const TextItem& t) {
    const TextLayout layout = layoutText(t);
    if (layout.lines.empty()) return;
    if (t.font.underline) {  // underlines come with the shaper's drawing
      shaped(t, layout, layout.lines.size());
      return;
    }
    const QRectF clip = ref(t.box);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const TextLine& l = layout.lines[i];
      if (!plainGlyphs(t.font, l.text, glyphs_, xs_, inks_)) {
        shaped(t, layout, i);
        continue;
      }
      if (!(batchFont_ == t.font) || batchColor_ != t.color) {
        flush();
        batchFont_ = t.font;
        batchColor_ = t.color;
      }
      const QPointF origin(mmToRef(l.rect.left()), mmToRef(l.baseline));
      const qsizetype partStart = partGlyphs_.size();
      for (qsizetype k = 0; k < glyphs_.size(); ++k) {
        if (inks_[k].isEmpty()) continue;  // a blank draws nothing
        // Glyph origins on the reference grid (1/1200 inch): invisible on any device,
        // and whole numbers keep a PDF's text operators short.
        const QPointF at(std::round(origin.x() + xs_[k]), std::round(origin.y()));
        if (layout.clipped) {
          const QRectF ink = inks_[k].translated(at);
          if (!overlaps(ink, clip)) continue;  // nothing of it shows
          if (!clip.contains(ink)) {
            partGlyphs_.push_back(glyphs_[k]);
            partPositions_.push_back(at);
            partInks_.push_back(ink);
            continue;
          }
        }
        runGlyphs_.push_back(glyphs_[k]);
        runPositions_.push_back(at);
      }
      if (partGlyphs_.size() > partStart)
        parts_.push_back({clip, partStart, partGlyphs_.size() - partStart});
    }
  }

  // Draws what was gathered; to be called before anything that is not a text.
  void flush() {
    if (!runGlyphs_.isEmpty()) drawRun(rawFont(batchFont_), batchColor_, runGlyphs_, runPositions_);
    runGlyphs_.clear();
    runPositions_.clear();
    flushParts();
  }

 private:
  // A clipped line's glyphs that cross its box: partGlyphs_[first, first + count).
  struct Part {
    QRectF clip;
    qsizetype first, count;
  };

  // The glyphs that cross their box's edge, under one clip made of all their boxes,
  // but for those that reach into another one's box: these get their own clip.
  void flushParts() {
    if (parts_.empty()) return;
    const QRawFont& raw = rawFont(batchFont_);
    QPainterPath shared;
    shared.setFillRule(Qt::WindingFill);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    std::vector<const Part*> alone;
    for (const Part& a : parts_) {
      bool apart = false;
      for (qsizetype k = a.first; k < a.first + a.count && !apart; ++k)
        for (const Part& b : parts_)
          if (&b != &a && overlaps(partInks_[k], b.clip)) {
            apart = true;
            break;
          }
      if (apart) {
        alone.push_back(&a);
        continue;
      }
      shared.addRect(a.clip);
      glyphs.append(partGlyphs_.mid(a.first, a.count));
      positions.append(partPositions_.mid(a.first, a.count));
    }
    if (!glyphs.isEmpty()) {
      p_.save();
      p_.setClipPath(shared, Qt::IntersectClip);
      drawRun(raw, batchColor_, glyphs, positions);
      p_.restore();
    }
    for (const Part* a : alone) {
      p_.save();
      p_.setClipRect(a->clip, Qt::IntersectClip);
      drawRun(raw, batchColor_, partGlyphs_.mid(a->first, a->count),
              partPositions_.mid(a->first, a->count));
      p_.restore();
    }
    parts_.clear();
    partGlyphs_.clear();
    partPositions_.clear();
    partInks_.clear();
  }

  void drawRun(const QRawFont& raw, const QColor& color, const QList<quint32>& glyphs,
               const QList<QPointF>& positions) {
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p_.setPen(color);
    p_.drawGlyphRun(QPointF(0, 0), run);
  }

  // Line `only` of the layout through the shaper (all lines when `only` is past the end).
  void shaped(const TextItem& t, const TextLayout& layout, size_t only) {
    flush();
    p_.setFont(qtFont(t.font));
    p_.setPen(t.color);
    if (layout.clipped) {
      p_.save();
      p_.setClipRect(ref(t.box), Qt::IntersectClip);
    }
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      if (only < layout.lines.size() && i != only) continue;
      const TextLine& l = layout.lines[i];
      p_.drawText(QPointF(mmToRef(l.rect.left()), mmToRef(l.baseline)), l.text);
    }
    if (layout.clipped) p_.restore();
  }

  QPainter& p_;
  Font batchFont_;
  QColor batchColor_;
  QList<quint32> glyphs_, runGlyphs_, partGlyphs_;
  QList<double> xs_;
  QList<QRectF> inks_;
  QList<QPointF> runPositions_, partPositions_;
  QList<QRectF> partInks_;
  std::vector<Part> parts_;
};

void drawLine(QPainter& p, const LineItem& l) {
  QPen pen(l.color);
  pen.setWidthF(mmToRef(l.widthMm));
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(ref(l.from), ref(l.to));
}

void drawRect(QPainter& p, const RectItem& r) {
  if (r.penWidthMm > 0) {
    QPen pen(r.penColor);
    pen.setWidthF(mmToRef(r.penWidthMm));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
  } else {
    p.setPen(Qt::NoPen);
  }
  p.setBrush(r.fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(r.fill));
  if (r.radiusMm > 0)
    p.drawRoundedRect(ref(r.box), mmToRef(r.radiusMm), mmToRef(r.radiusMm));
  else
    p.drawRect(ref(r.box));
  p.setBrush(Qt::NoBrush);
}

void drawImage(QPainter& p, const ImageItem& i) {
  if (i.image.isNull() || i.box.isEmpty()) return;
  QRectF target = ref(i.box);
  if (i.keepAspect) {
    QSizeF s = QSizeF(i.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    target = QRectF(target.left() + (target.width() - s.width()) / 2,
                    target.top() + (target.height() - s.height()) / 2, s.width(), s.height());
  }
  p.drawImage(target, i.image);
}

// All the dark modules as one filled outline: modules that touch (the rows of a QR
// code) leave no light seam between them under anti-aliasing.
void drawBarcode(QPainter& p, const BarcodeItem& b) {
  const std::vector<QRectF> bars = barcodeBars(b);
  if (bars.empty()) return;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const QRectF& bar : bars) path.addRect(ref(bar));
  p.fillPath(path, b.color);
}

QPageLayout pageLayout(const PageSetup& s) {
  const QPageSize size(QSizeF(std::min(s.paper.widthMm, s.paper.heightMm),
                              std::max(s.paper.widthMm, s.paper.heightMm)),
                       QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  return QPageLayout(
      size,
      s.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws pages [from, to] (0-based) on a paged device; `start` opens the painter.
template <class Device>
void paintPages(const Document& doc, Device& device, QPainter& painter, int from, int to,
                double dpi) {
  for (int i = from; i <= to; ++i) {
    const Page& page = doc.pages[size_t(i)];
    if (i > from) {
      device.setPageLayout(pageLayout(page.setup));
      device.newPage();
    }
    paintPage(painter, page, dpi);
  }
}

}  // namespace

void paintPage(QPainter& p, const Page& page, double dpi) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.scale(dpi / kRefDpi, dpi / kRefDpi);
  {
    TextPainter texts(p);
    for (const Item& item : page.items) {
      std::visit(
          [&p, &texts](const auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, TextItem>) {
              texts.draw(it);
            } else {
              texts.flush();
              if constexpr (std::is_same_v<T, LineItem>)
                drawLine(p, it);
              else if constexpr (std::is_same_v<T, RectItem>)
                drawRect(p, it);
              else if constexpr (std::is_same_v<T, ImageItem>)
                drawImage(p, it);
              else
                drawBarcode(p, it);
            }
          },
          item);
    }
  }
  p.restore();
}

void writePdf(const Document& doc, QIODevice& device, const PdfInfo& info) {
  if (doc.isEmpty())
    throw ReportError(QStringLiteral("O relatório não possui páginas para gerar o PDF."));
  if (!device.isOpen() || !device.isWritable())
    throw ReportError(QStringLiteral("Não foi possível iniciar a gravação do PDF."));
  writePdfFile(doc, device, info);
}

void writePdf(const Document& doc, const QString& path, const PdfInfo& info,
              sys::Durability durability) {
  if (path.isEmpty())
    throw ReportError(QStringLiteral("Não foi informado o caminho para salvar o arquivo."));
  if (doc.isEmpty())
    throw ReportError(QStringLiteral("O relatório não possui páginas para gerar o PDF."));
  try {
    sys::writeFile(
        path, [&](QIODevice& out) { writePdf(doc, out, info); }, sys::FileAccess::Usual,
        durability);
  } catch (const sys::WriteError& e) {
    throw ReportError(e.text());
  }
}

void printDocument(const Document& doc, QPrinter& printer) {
  if (doc.isEmpty()) return;
  int from = 0, to = doc.pageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = std::clamp(printer.fromPage() - 1, 0, to);
    if (printer.toPage() > 0) to = std::clamp(printer.toPage() - 1, from, to);
  }
  printer.setFullPage(true);
  printer.setPageLayout(pageLayout(doc.pages[size_t(from)].setup));
  QPainter painter;
  if (!painter.begin(&printer))
    throw ReportError(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".")
                          .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                  : printer.outputFileName()));
  paintPages(doc, printer, painter, from, to, printer.resolution());
  painter.end();
}

QImage renderPage(const Page& page, double dpi, const QColor& background) {
  const QSizeF mm = page.sizeMm();
  const QSize px(std::max(1, int(std::lround(mm.width() / kMmPerInch * dpi))),
                 std::max(1, int(std::lround(mm.height() / kMmPerInch * dpi))));
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  const int dpm = int(std::lround(dpi / kMmPerInch * 1000));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(background);
  QPainter p(&img);
  paintPage(p, page, dpi);
  return img;
}

}  // namespace reports
