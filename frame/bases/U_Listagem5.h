#pragma once

#include <QString>

#include "frame/bases/U_Listagem.h"
#include "frame/bases/U_Relatorio_Default5.h"

class QWidget;

// Listing of the translated windows over the second report base. Our data grid
// stands in for the grid pack's table view and banded table view as well; each has
// its entry point, since they differ in the columns taken and the alignment:
//
// | entry point        | columns taken   | labels and texts aligned right for          |
// |--------------------|-----------------|---------------------------------------------|
// | CriaRelatorio      | all columns     | integer and floating-point fields           |
// | CriaRelatorioTV    | all columns     | the same, texts and date-times              |
// | CriaRelatorioBDTV  | visible columns | as CriaRelatorioTV                          |
//
// every other field left.
class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  TF_Listagem5();

  // A data grid.
  void CriaRelatorio(widgets::DbGrid* grid);
  // A grid standing for the grid pack's table view (cxGridTV).
  void CriaRelatorioTV(widgets::DbGrid* cxGridTV);
  // A grid standing for the grid pack's banded table view (cxGridBDTV).
  void CriaRelatorioBDTV(widgets::DbGrid* cxGridBDTV);

  const reports::ListingLayout& layout() const { return layout_; }

  // The alignment tables.
  static reports::HAlign AlinhamentoGrid(data::FieldType type);
  static reports::HAlign AlinhamentoTableView(data::FieldType type);

 private:
  void build(widgets::DbGrid* grid, bool visibleOnly, reports::HAlign (*align)(data::FieldType));
  reports::ListingLayout layout_;
};

namespace frame {

// Which listing a list window prints its grid with.
enum class ListingKind {
  DataGrid,         // TF_Listagem over a data grid
  DataGrid5,        // TF_Listagem5, data-grid variant
  TableView,        // TF_Listagem5, table-view variant
  BandedTableView,  // TF_Listagem5, banded-table-view variant
};

// The listing print of the list windows: builds the listing of `grid`, sets its
// title and previews it; the report is freed when the preview returns, also when
// something fails. Without a grid nothing happens.
void ImprimeListagemGrid(widgets::DbGrid* grid, const QString& title, ListingKind kind,
                         QWidget* parent);

}  // namespace frame
