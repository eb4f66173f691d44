#pragma once

#include <vector>

#include "frame/bases/U_Relatorio_Default.h"
#include "platform/reports/Listing.h"

namespace widgets {
class DbGrid;
struct DbColumn;
}  // namespace widgets

namespace frame {

// One column of a grid listing: the engine's column and the alignment of its label
// in the column-header band (the data text takes the column's own).
struct GridListingColumn {
  reports::ListingColumn column;
  reports::HAlign headerAlign = reports::HAlign::Left;
};

// The base's report rebuilt as a listing of `columns` over `ds`, keeping the title
// and the picture it has: the column-header band ColumnHeaderBand1 gets one bold
// label per column and the detail band DetailBand1 one text; the page turns to
// landscape when a column passes the portrait width, and the columns that do not
// fit even then are left out. Without a data set nothing is built and the report
// stays as it was.
reports::ListingLayout MontaListagem(TF_RelatorioBase& base,
                                     const std::vector<GridListingColumn>& columns,
                                     const data::DataSet* ds);

// The pieces of a grid column that the listings read.
reports::HAlign horizontalOf(Qt::Alignment a);
QString captionOf(const widgets::DbColumn& c, const data::DataSet* ds);
// Millimetres of the grid's column at `section` (a visible one), or of a column
// that the grid does not show (its own width, else the grid's default). A column's
// print width, when it gives one, comes before both.
double widthOf(const widgets::DbGrid& grid, int section);
double widthOf(const widgets::DbGrid& grid, const widgets::DbColumn& c);

}  // namespace frame

// Listing of a data grid: its visible columns, in order, at their widths; the
// labels take the column title's alignment, the texts the column's alignment.
class TF_Listagem : public TF_Relatorio_Default {
 public:
  TF_Listagem();

  void CriaRelatorio(widgets::DbGrid* grid);

  // Where the columns went (orientation, placed and omitted columns).
  const reports::ListingLayout& layout() const { return layout_; }

 private:
  reports::ListingLayout layout_;
};
