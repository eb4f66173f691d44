/*
 * Builds listings over the second report base and starts the listing print of a window. The three
 * entry points share build and differ in whether hidden columns count and in the function that
 * maps a field type to an alignment. ImprimeListagemGrid picks the class and entry point from the
 * kind, sets the title and shows the preview.
 */
#include "frame/bases/U_Listagem5.h"

#include "platform/data/DataSet.h"
#include "platform/widgets/DbGrid.h"

TF_Listagem5::TF_Listagem5() = default;

reports::HAlign TF_Listagem5::AlinhamentoGrid(data::FieldType type) {
  switch (type) {
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
    case data::FieldType::Float:
      return reports::HAlign::Right;
    default:
      return reports::HAlign::Left;
  }
}

// The types not named go left, among them the Unknown that build passes when the data set lacks
// the field.
reports::HAlign TF_Listagem5::AlinhamentoTableView(data::FieldType type) {
  switch (type) {
    case data::FieldType::String:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
    case data::FieldType::Float:
    case data::FieldType::DateTime:
      return reports::HAlign::Right;
    default:
      return reports::HAlign::Left;
  }
}

void TF_Listagem5::build(widgets::DbGrid* grid, bool visibleOnly,
                         reports::HAlign (*align)(data::FieldType)) {
  // Without a grid or a data set the layout ends empty and the report is left alone.
  layout_ = {};
  const data::DataSet* ds = grid ? grid->dataSet() : nullptr;
  if (!ds) return;
  // The grid's columns; a grid without column definitions shows every visible
  // field, and those are its columns.
  QVector<widgets::DbColumn> defs = grid->columns();
  // The model's columns are copied into the same list, so the loop below treats both sources
  // alike.
  if (defs.isEmpty()) {
    const widgets::DbGridModel* model = grid->gridModel();
    for (int s = 0; s < model->columnCount(); ++s)
      if (const widgets::DbColumn* c = model->column(s)) defs.push_back(*c);
  }
  std::vector<frame::GridListingColumn> columns;
  for (const widgets::DbColumn& c : defs) {
    if (visibleOnly && !c.visible) continue;
    const data::Field* f = ds->findField(c.fieldName);
    frame::GridListingColumn g;
    g.column.caption = frame::captionOf(c, ds);
    g.column.fieldName = c.fieldName;
    // The overload taking a column is needed here, because a hidden column has no section to
    // measure.
    g.column.widthMm = frame::widthOf(*grid, c);
    g.column.align = align(f ? f->dataType() : data::FieldType::Unknown);
    // The label follows its text, so this must come after align is set.
    g.headerAlign = *g.column.align;
    columns.push_back(std::move(g));
  }
  layout_ = frame::MontaListagem(*this, columns, ds);
}

void TF_Listagem5::CriaRelatorio(widgets::DbGrid* grid) { build(grid, false, &AlinhamentoGrid); }

void TF_Listagem5::CriaRelatorioTV(widgets::DbGrid* cxGridTV) {
  build(cxGridTV, false, &AlinhamentoTableView);
}

void TF_Listagem5::CriaRelatorioBDTV(widgets::DbGrid* cxGridBDTV) {
  build(cxGridBDTV, true, &AlinhamentoTableView);
}

namespace frame {

void ImprimeListagemGrid(widgets::DbGrid* grid, const QString& title, ListingKind kind,
                         QWidget* parent) {
  if (!grid) return;
  // This kind uses a class of its own, so it is handled apart; the others share one TF_Listagem5
  // object.
  if (kind == ListingKind::DataGrid) {
    TF_Listagem l;
    l.CriaRelatorio(grid);
    l.QRLabel1.setCaption(title);
    l.Preview(parent);
    return;
  }
  TF_Listagem5 l;
  switch (kind) {
    case ListingKind::TableView:
      l.CriaRelatorioTV(grid);
      break;
    case ListingKind::BandedTableView:
      l.CriaRelatorioBDTV(grid);
      break;
    // DataGrid5 arrives here.
    default:
      l.CriaRelatorio(grid);
      break;
  }
  // The title is set on the finished report, after the build has put a new one in place.
  l.QRLabel1.setCaption(title);
  l.Preview(parent);
}

}  // namespace frame
