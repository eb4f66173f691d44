/*
 * Turns grid columns into a printable report in two steps. layoutListing works out each column's
 * field, alignment, width and left edge, and settles the page orientation. listingReport then
 * builds the framed report from that result, adding a caption and a detail field for each placed
 * column, and hands the layout back if asked.
 */
#include "platform/reports/Listing.h"

#include "platform/reports/TextLayout.h"
#include "platform/data/DataSet.h"

namespace reports {

HAlign alignmentFor(data::FieldType type) {
  using data::FieldType;
  switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
      return HAlign::Right;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
      return HAlign::Center;
    default:
      return HAlign::Left;
  }
}

ListingLayout layoutListing(const std::vector<ListingColumn>& columns, const data::DataSet* ds,
                            const ListingOptions& o) {
  ListingLayout out;
  out.orientation = o.page.orientation;
  if (!ds) return out;
  PageSetup page = o.page;
  double bandWidth = page.contentWidth();
  double right = 0;  // right-most edge so far; 0 in an empty band
  constexpr double kEps = 1e-6;
  for (int i = 0; i < int(columns.size()); ++i) {
    const ListingColumn& c = columns[size_t(i)];
    PlacedColumn p;
    p.column = i;
    const data::Field* f = c.fieldName.isEmpty() ? nullptr : ds->findField(c.fieldName);
    p.field = f ? f->index() : -1;
    // An explicit alignment wins, then the field type's; a column without a field goes left.
    p.align = c.align ? *c.align : f ? alignmentFor(f->dataType()) : HAlign::Left;
    p.width =
        c.widthMm > 0 ? c.widthMm : std::max(1.0, c.widthChars) * averageCharWidthMm(o.detailFont);
    // With the default gap of about 2.65 mm, a column ending at 30 puts the next at 32.65.
    p.left = out.placed.empty() ? o.firstLeftMm : right + o.gapMm;
    // The turn happens at most once and affects columns already placed only by widening the band:
    // A4 with 10 mm margins goes from 190 to 277 mm. The epsilon absorbs rounding in the summed
    // widths.
    if (p.left + p.width > bandWidth + kEps && page.orientation == Orientation::Portrait) {
      page.orientation = Orientation::Landscape;
      out.orientation = Orientation::Landscape;
      bandWidth = page.contentWidth();
    }
    if (p.left + p.width > bandWidth + kEps) {
      out.omitted.push_back(i);
      // Later columns are still tried, and since the right edge has not moved, a narrower one can
      // take this place.
      continue;
    }
    right = p.left + p.width;
    out.placed.push_back(p);
  }
  return out;
}

Report listingReport(const std::vector<ListingColumn>& columns, const data::DataSet* ds,
                     const ListingOptions& o, ListingLayout* layoutOut) {
  const ListingLayout layout = layoutListing(columns, ds, o);
  Report r;
  r.page = o.page;
  r.page.orientation = layout.orientation;
  r.options.printIfEmpty = false;
  r.options.printedAt = o.printedAt;
  r.setDataSet(ds);
  applyFrame(r, o.frame);
  Band& header = r.band(BandKind::ColumnHeader, o.headerHeightMm);
  Band& detail = r.band(BandKind::Detail, o.rowHeightMm);
  // Centres one line of text in the band; the clamp to 0 below keeps a font taller than the band
  // from starting above it.
  const double labelTop = (o.headerHeightMm - lineHeightMm(o.headerFont)) / 2;
  const double textTop = (o.rowHeightMm - lineHeightMm(o.detailFont)) / 2;
  int n = 0;
  for (const PlacedColumn& p : layout.placed) {
    const ListingColumn& c = columns[size_t(p.column)];
    const QString suffix = QString::number(n++);
    header
        .addText({p.left, std::max(0.0, labelTop), p.width, lineHeightMm(o.headerFont)}, c.caption,
                 o.headerFont, p.align)
        .name = QStringLiteral("label") + suffix;
    Element& t =
        detail.addField({p.left, std::max(0.0, textTop), p.width, lineHeightMm(o.detailFont)},
                        c.fieldName, o.detailFont, p.align);
    t.name = QStringLiteral("text") + suffix;
    // The column keeps its caption and place, but its detail text is bound to no field.
    if (p.field < 0) t.field.clear();
  }
  if (layoutOut) *layoutOut = layout;
  return r;
}

}  // namespace reports
