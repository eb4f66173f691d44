/*
 * Builds the page header and footer that reports share. setLogo decodes the picture into the
 * frame, and applyFrame then fills both bands from it.
 */
#include "platform/reports/Frame.h"

namespace reports {

bool ReportFrame::setLogo(const QByteArray& bytes) {
  QImage img;
  if (bytes.isEmpty() || !img.loadFromData(bytes)) return false;
  logo = std::move(img);
  return true;
}

void applyFrame(Report& report, const ReportFrame& f) {
  // Dropping both bands first keeps elements of an earlier frame from staying beside the new ones.
  report.removeBand(BandKind::PageHeader);
  report.removeBand(BandKind::PageFooter);

  Band& header = report.band(BandKind::PageHeader, 18);
  header.addImage({0, 0, 45, 15}, f.logo).name = frame::kLogo;
  Element& title = header.addText({50, 3, 0, 8}, f.title, f.titleFont, HAlign::Right);
  title.name = frame::kTitle;
  title.anchor = Anchor::Span;
  Element& rule = header.addLine({0, 16.5}, {0, 16.5}, 0.3);
  rule.anchor = Anchor::Span;

  Band& footer = report.band(BandKind::PageFooter, 6);
  footer.addLine({0, 0.5}, {0, 0.5}, 0.3).anchor = Anchor::Span;
  footer.addText({0, 1.5, 80, 4}, f.productLine, f.footerFont).name = frame::kProduct;
  // Elements arrive with an empty box and get the real one here; std::get throws unless the item
  // is a TextItem. Negative lefts count back from the right edge: the page number at -22, 22 wide,
  // ends on it.
  auto right = [&](const QRectF& box, Element& e, const QString& name) {
    e.name = name;
    e.anchor = Anchor::Right;
    std::get<TextItem>(e.item).box = box;
  };
  right({-100, 1.5, 14, 4}, footer.addText({}, QStringLiteral("Emissão:"), f.footerFont),
        frame::kIssuedLabel);
  right({-86, 1.5, 40, 4}, footer.addSystem({}, QStringLiteral("{datetime}"), f.footerFont),
        frame::kIssued);
  right({-36, 1.5, 14, 4}, footer.addText({}, QStringLiteral("Página:"), f.footerFont),
        frame::kPageLabel);
  right({-22, 1.5, 22, 4},
        footer.addSystem({}, QStringLiteral("{page}"), f.footerFont, HAlign::Right), frame::kPage);
}

}  // namespace reports
