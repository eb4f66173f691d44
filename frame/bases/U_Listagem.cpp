/*
 * Turns the visible columns of a data grid into a printed listing. CriaRelatorio collects caption,
 * field, width and alignment for each column, and MontaListagem has the report engine lay them
 * out, then puts the result in place of the base's report. The helpers that read caption, width
 * and alignment are shared with the other listing class. The returned layout tells where the
 * columns went.
 */
#include "frame/bases/U_Listagem.h"

#include <QHeaderView>

#include "platform/data/DataSet.h"
#include "platform/widgets/DbGrid.h"

namespace frame {

reports::ListingLayout MontaListagem(TF_RelatorioBase& base,
                                     const std::vector<GridListingColumn>& columns,
                                     const data::DataSet* ds) {
  if (!ds) return {};
  std::vector<reports::ListingColumn> cols;
  cols.reserve(columns.size());
  for (const GridListingColumn& c : columns) cols.push_back(c.column);

  reports::ListingOptions o;
  // The page setup and the frame are read from the old report, which is replaced at the end.
  // Portrait is set again so that a landscape page from an earlier listing does not carry over.
  o.page = base.report().page;
  o.page.orientation = reports::Orientation::Portrait;
  o.frame = base.currentFrame();
  reports::ListingLayout layout;
  reports::Report r = reports::listingReport(cols, ds, o, &layout);
  // The new report comes with its own options, so the base's are copied over them.
  r.options = base.report().options;
  if (reports::Band* header = r.findBand(reports::BandKind::ColumnHeader)) {
    // Labels are numbered by place and p.column is the index in the input: if columns 0 and 2 are
    // placed, "label1" takes the alignment of columns[2].
    int n = 0;
    for (const reports::PlacedColumn& p : layout.placed) {
      reports::Element* label = header->find(QStringLiteral("label") + QString::number(n++));
      if (auto* t = label ? std::get_if<reports::TextItem>(&label->item) : nullptr)
        t->halign = columns[size_t(p.column)].headerAlign;
    }
  }
  base.report() = std::move(r);
  return layout;
}

reports::HAlign horizontalOf(Qt::Alignment a) {
  // Flags without right or centre, zero among them, give left.
  if (a & Qt::AlignRight) return reports::HAlign::Right;
  if (a & Qt::AlignHCenter) return reports::HAlign::Center;
  return reports::HAlign::Left;
}

// The column's own caption wins, then the field's display label, then the bare field name, which
// also serves when there is no data set.
QString captionOf(const widgets::DbColumn& c, const data::DataSet* ds) {
  if (!c.caption.isEmpty()) return c.caption;
  const data::Field* f = ds ? ds->findField(c.fieldName) : nullptr;
  return f ? f->displayLabel() : c.fieldName;
}

double widthOf(const widgets::DbGrid& grid, int section) {
  // A column may give its own print width, so that a list prints what it shows.
  if (const widgets::DbColumn* c = grid.gridModel()->column(section); c && c->printWidth > 0)
    return reports::pixelsToMm(c->printWidth);
  return reports::pixelsToMm(grid.columnWidth(section));
}

double widthOf(const widgets::DbGrid& grid, const widgets::DbColumn& c) {
  if (c.printWidth > 0) return reports::pixelsToMm(c.printWidth);
  // A visible column is measured as it stands on screen. A hidden one, or one the model does not
  // find, goes on to the stored width.
  const int section = c.visible ? grid.gridModel()->sectionOf(c.fieldName) : -1;
  if (section >= 0) return widthOf(grid, section);
  return reports::pixelsToMm(c.width > 0 ? c.width : grid.horizontalHeader()->defaultSectionSize());
}

}  // namespace frame

TF_Listagem::TF_Listagem() = default;

void TF_Listagem::CriaRelatorio(widgets::DbGrid* grid) {
  // Clearing first leaves an empty layout, not that of the previous grid, when there is nothing to
  // list.
  layout_ = {};
  const data::DataSet* ds = grid ? grid->dataSet() : nullptr;
  if (!ds) return;
  const widgets::DbGridModel* model = grid->gridModel();
  std::vector<frame::GridListingColumn> columns;
  for (int s = 0; s < model->columnCount(); ++s) {
    const widgets::DbColumn* c = model->column(s);
    // A section without a column definition has nothing to print.
    if (!c) continue;
    frame::GridListingColumn g;
    g.column.caption = frame::captionOf(*c, ds);
    g.column.fieldName = c->fieldName;
    g.column.widthMm = frame::widthOf(*grid, s);
    const data::Field* f = ds->findField(c->fieldName);
    const bool numeric = f && (f->dataType() == data::FieldType::Integer ||
                               f->dataType() == data::FieldType::LargeInt ||
                               f->dataType() == data::FieldType::Float);
    // The grid's own rule for a column without alignment: numbers right.
    g.column.align = c->alignment ? frame::horizontalOf(c->alignment)
                     : numeric    ? reports::HAlign::Right
                                  : reports::HAlign::Left;
    // The title has no numeric rule: without an alignment its label goes left, even above numbers
    // set right.
    g.headerAlign = frame::horizontalOf(c->titleAlignment);
    columns.push_back(std::move(g));
  }
  layout_ = frame::MontaListagem(*this, columns, ds);
}
