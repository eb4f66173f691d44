#pragma once

// Spreadsheets written directly as .xlsx: a header row of captions, then one row per
// data row, each cell typed by its field's type so that codes and tax ids kept as
// texts keep their leading zeros.

#include <QString>
#include <vector>

#include "Types.h"
#include "data/Types.h"

namespace data {
class DataSet;
}

namespace reports {

enum class CellKind { Number, Date, DateTime, Time, Text, Blank };

// How a value of a field type is written: floating point and integers as numbers,
// dates and date-times as dates, times as times, blobs not at all, the rest as text.
CellKind cellKindFor(data::FieldType type);

struct XlsxColumn {
  QString caption;    // empty: the field's display label
  QString fieldName;  // a name the data set does not have gives an empty column
};

struct XlsxOptions {
  QString sheetName = QStringLiteral("Relatório");
  ColumnWidthRule widths = ColumnWidthRule::ByContent;
  int maxColumns = 0;  // the first n fields only; 0: all
};

// Writes the data set's visible rows (the cursor is not moved). The file appears
// complete or not at all; a path that cannot be written throws ReportError.
void exportXlsx(const data::DataSet& ds, const QString& path, const XlsxOptions& options = {});
void exportXlsx(const data::DataSet& ds, const std::vector<XlsxColumn>& columns,
                const QString& path, const XlsxOptions& options = {});

}  // namespace reports
