#include "Renderer.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "Barcode.h"
#include "ReportError.h"
#include "TextLayout.h"

namespace reports {

namespace {

QRectF ref(const QRectF& mm) {
  return QRectF(mmToRef(mm.left()), mmToRef(mm.top()), mmToRef(mm.width()), mmToRef(mm.height()));
}
QPointF ref(const QPointF& mm) { return QPointF(mmToRef(mm.x()), mmToRef(mm.y())); }

void drawText(QPainter& p, const TextItem& t) {
  const TextLayout layout = layoutText(t);
  if (layout.lines.empty()) return;
  p.setFont(qtFont(t.font));
  p.setPen(t.color);
  if (layout.clipped) {
    p.save();
    p.setClipRect(ref(t.box), Qt::IntersectClip);
  }
  for (const TextLine& l : layout.lines)
    p.drawText(QPointF(mmToRef(l.rect.left()), mmToRef(l.baseline)), l.text);
  if (layout.clipped) p.restore();
}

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

void drawBarcode(QPainter& p, const BarcodeItem& b) {
  for (const QRectF& bar : barcodeBars(b)) p.fillRect(ref(bar), b.color);
}

QPageLayout pageLayout(const PageSetup& s) {
  const QPageSize size(QSizeF(std::min(s.paper.widthMm, s.paper.heightMm),
                              std::max(s.paper.widthMm, s.paper.heightMm)),
                       QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  return QPageLayout(size,
                     s.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait,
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
  for (const Item& item : page.items) {
    std::visit(
        [&p](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, TextItem>) drawText(p, it);
          else if constexpr (std::is_same_v<T, LineItem>) drawLine(p, it);
          else if constexpr (std::is_same_v<T, RectItem>) drawRect(p, it);
          else if constexpr (std::is_same_v<T, ImageItem>) drawImage(p, it);
          else drawBarcode(p, it);
        },
        item);
  }
  p.restore();
}

void writePdf(const Document& doc, QIODevice& device, const PdfInfo& info) {
  if (doc.isEmpty()) throw ReportError(QStringLiteral("O relatório não possui páginas para gerar o PDF."));
  QPdfWriter writer(&device);
  writer.setResolution(int(kRefDpi));
  writer.setCreator(info.creator);
  writer.setTitle(info.title);
  writer.setPageLayout(pageLayout(doc.pages.front().setup));
  QPainter painter;
  if (!painter.begin(&writer))
    throw ReportError(QStringLiteral("Não foi possível iniciar a gravação do PDF."));
  paintPages(doc, writer, painter, 0, doc.pageCount() - 1, kRefDpi);
  painter.end();
}

void writePdf(const Document& doc, const QString& path, const PdfInfo& info) {
  if (path.isEmpty())
    throw ReportError(QStringLiteral("Não foi informado o caminho para salvar o arquivo."));
  if (doc.isEmpty()) throw ReportError(QStringLiteral("O relatório não possui páginas para gerar o PDF."));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                          .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
  writePdf(doc, static_cast<QIODevice&>(file), info);
  if (!file.commit())
    throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                          .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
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
