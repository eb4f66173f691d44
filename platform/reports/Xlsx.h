#pragma once

// Spreadsheets written directly as .xlsx: a header row of captions, then one row per
// data row, each cell typed by its field's type so that codes and tax ids kept as
// texts keep their leading zeros. Number, date and time cells carry their format as
// a cell style, so that a reader sees numbers and dates, not texts.

#include <QString>
#include <optional>
#include <vector>

#include "platform/reports/Types.h"
#include "platform/data/Types.h"

namespace data {
class DataSet;
}

namespace reports {

enum class CellKind { Number, Date, DateTime, Time, Boolean, Text, Blank };

// How a value of a field type is written: floating point and integers as numbers,
// dates and date-times as dates, times as times, blobs not at all, the rest (booleans
// included) as text. A column may ask for another kind (XlsxColumn::kind).
CellKind cellKindFor(data::FieldType type);

struct XlsxColumn {
  QString caption;    // empty: the field's display label
  QString fieldName;  // a name the data set does not have gives an empty column
  // Width in characters (digits of the default font); 0: by the options' rule. A
  // column given its width keeps it, whatever its caption and values.
  double width = 0;
  // Format code of the number, date and time cells ("#,##0.00", "dd/mm/yyyy hh:mm");
  // empty: dates "dd/mm/yyyy", date-times "dd/mm/yyyy hh:mm:ss", times "hh:mm:ss",
  // numbers the field's display format when it is plainly numeric, else none.
  QString numberFormat;
  // How the values are written (Boolean: TRUE/FALSE cells); empty: cellKindFor of the
  // field's type.
  std::optional<CellKind> kind;
};

struct XlsxOptions {
  QString sheetName = QStringLiteral("Relatório");
  ColumnWidthRule widths = ColumnWidthRule::ByContent;
  int maxColumns = 0;         // the first n fields only; 0: all
  bool boldCaptions = false;  // the header row in bold
  // zlib's level for the parts. 1: on rows of repeated markup it deflates several times
  // faster than the default level (6) for about a third more bytes (100 000 x 20 cells:
  // 11.5 MB against 8.8 MB; level 3 gives 10.4 MB for half as much time again).
  int compressionLevel = 1;
};

// Writes the data set's visible rows (the cursor is not moved). The file appears
// complete or not at all (sys::writeFile); a path that cannot be written throws
// ReportError, whose text names the file.
void exportXlsx(const data::DataSet& ds, const QString& path, const XlsxOptions& options = {});
void exportXlsx(const data::DataSet& ds, const std::vector<XlsxColumn>& columns,
                const QString& path, const XlsxOptions& options = {});

}  // namespace reports
