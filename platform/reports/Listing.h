#pragma once

// Grid listings: one column of the report per grid column, one line per row, inside
// the report frame. Columns go left to right, each a fixed gap after the last; when
// one passes the portrait width the page turns to landscape, and the columns that
// still do not fit are left out.

#include <optional>
#include <vector>

#include "platform/reports/Frame.h"
#include "platform/reports/Report.h"
#include "platform/data/Types.h"

namespace reports {

struct ListingColumn {
  QString caption;
  QString fieldName;
  double widthMm = 0;           // when > 0
  double widthChars = 0;        // otherwise: characters of the detail font (at least 1)
  std::optional<HAlign> align;  // unset: by the field's type
};

// Numbers right, dates and times centred, the rest left.
HAlign alignmentFor(data::FieldType type);

struct ListingOptions {
  PageSetup page;  // A4 portrait, 10 mm margins; turned to landscape when needed
  ReportFrame frame;
  Font headerFont{QStringLiteral("DejaVu Sans"), 8, true};
  Font detailFont{QStringLiteral("DejaVu Sans"), 8};
  double headerHeightMm = 5.5;
  double rowHeightMm = 4.2;
  double firstLeftMm = pixelsToMm(1);  // the first column's left edge
  double gapMm = pixelsToMm(10);       // between a column and the next
  QDateTime printedAt;                 // now when null
};

struct PlacedColumn {
  int column = -1;             // index in the given columns
  int field = -1;              // field index in the data set, -1 when it has none of that name
  double left = 0, width = 0;  // mm, relative to the band
  HAlign align = HAlign::Left;
};

struct ListingLayout {
  Orientation orientation = Orientation::Portrait;
  std::vector<PlacedColumn> placed;
  std::vector<int> omitted;  // indexes of the columns left out
};

// Where the columns go. Without a data set nothing is placed.
ListingLayout layoutListing(const std::vector<ListingColumn>& columns, const data::DataSet* ds,
                            const ListingOptions& options = {});

// The listing as a report: frame, column-header band (labels "label<n>") and detail
// band (texts "text<n>"), n counted from 0 over the placed columns. A data set
// without rows gives a document without pages.
Report listingReport(const std::vector<ListingColumn>& columns, const data::DataSet* ds,
                     const ListingOptions& options = {}, ListingLayout* layout = nullptr);

}  // namespace reports
