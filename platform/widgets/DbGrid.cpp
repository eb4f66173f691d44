/*
 * Shows the rows of a data set in a table and lets cells be edited in place. DbGridModel resolves
 * the column definitions against the data set and answers the view's questions about cells and
 * headers; signals of the source make it reset, repaint or append rows. DbGrid keeps the view's
 * current row and the data set's cursor in step both ways, with syncing_ stopping one direction
 * from setting off the other. An edit runs through setData(), which moves the cursor, parses the
 * text and sets the field. Exceptions met while Qt is calling are handed on for later, as they
 * must not unwind through Qt's code.
 */
#include "platform/widgets/DbGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>
#include <algorithm>

#include "platform/data/DataSetImpl.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/EventErrors.h"

namespace widgets {

// A visible column resolved against the open data set. A column with its own format
// reads through a field of its own carrying that format.
struct DbGridModel::Col {
  DbColumn def;
  // Stays -1 when the data set has no field of that name: the column is still shown, with empty
  // cells that cannot be edited.
  int field = -1;
  // Decides the alignment when the definition gives none.
  bool numeric = false;
  std::unique_ptr<data::Field> formatted;
};

DbGridModel::DbGridModel(QObject* parent) : QAbstractTableModel(parent) {}
// Defaulted here because Col is complete only in this file, and destroying the columns needs the
// full type.
DbGridModel::~DbGridModel() = default;

// Ends in reset() for a null source too, which empties the model.
void DbGridModel::setDataSource(DataSource* source) {
  for (auto& c : connections_) disconnect(c);
  connections_.clear();
  source_ = source;
  if (source_) {
    connections_ << connect(source_, &DataSource::dataSetReplaced, this, &DbGridModel::reset)
                 << connect(source_, &DataSource::dataSetChanged, this, &DbGridModel::reset)
                 << connect(source_, &DataSource::rowsChanged, this,
                            [this](int a, int b) {
                              // With no rows the upper bound of the clamp would be -1, below its
                              // lower bound, which std::clamp does not allow.
                              if (cols_.empty() || rows_ == 0) return;
                              // Fits the announced range to the rows the model knows: with 10
                              // rows, 8 to 20 becomes 8 to 9, so both corners are valid indexes.
                              a = std::clamp(a, 0, rows_ - 1);
                              b = std::clamp(b, a, rows_ - 1);
                              emit dataChanged(index(a, 0), index(b, int(cols_.size()) - 1));
                            })
                 << connect(source_, &DataSource::recordChanged, this, [this](int) {
                      data::DataSet* ds = dataSet();
                      if (!ds || cols_.empty()) return;
                      // A different row count means that a row came or went, which a repaint of
                      // one row cannot express; the model is built anew.
                      if (ds->rowsRead() != rows_) {
                        reset();
                        return;
                      }
                      // recNo() counts from 1 and the model's rows from 0.
                      const int r = ds->recNo() - 1;
                      if (r >= 0 && r < rows_)
                        emit dataChanged(index(r, 0), index(r, int(cols_.size()) - 1));
                    });
  }
  reset();
}

void DbGridModel::setColumns(const QVector<DbColumn>& columns) {
  columns_ = columns;
  reset();
}

// Must run between beginResetModel() and endResetModel(), because it changes the row and column
// counts at once. reset() is the place that does so.
void DbGridModel::rebuild() {
  cols_.clear();
  data::DataSet* ds = dataSet();
  // Counts the rows read so far, not the total; later ones arrive through appendRows().
  rows_ = ds && ds->active() ? ds->rowsRead() : 0;
  auto add = [&](const DbColumn& def) {
    Col c;
    c.def = def;
    data::Field* f = ds ? ds->findField(def.fieldName) : nullptr;
    if (f) {
      c.field = f->index();
      c.numeric = f->dataType() == data::FieldType::Float ||
                  f->dataType() == data::FieldType::Integer ||
                  f->dataType() == data::FieldType::LargeInt;
      if (!def.format.isEmpty()) {
        // The format goes on a private field object, so the data set's own field keeps its format
        // for the other controls bound to it.
        c.formatted = std::make_unique<data::Field>(*ds, f->index(), f->fieldName(), f->dataType(),
                                                    f->size());
        c.formatted->setDisplayFormat(def.format);
      }
    }
    cols_.push_back(std::move(c));
  };
  // Definitions, once given, decide alone: when all of them are invisible the grid has no columns.
  // Without definitions each visible field becomes a column in field order.
  if (!columns_.isEmpty()) {
    for (const DbColumn& def : columns_)
      if (def.visible) add(def);
  } else if (ds) {
    for (int i = 0; i < ds->fieldCount(); ++i)
      if (ds->field(i).visible()) add(DbColumn{ds->field(i).fieldName()});
  }
}

void DbGridModel::reset() {
  // A rebuilt model may report a failed read again.
  readFailed_ = false;
  beginResetModel();
  rebuild();
  endResetModel();
  data::DataSet* ds = dataSet();
  // Rows appended are announced by the data set itself, not by the source, so this connection is
  // moved whenever the source shows another data set. Comparing with watched_ avoids connecting
  // twice on repeated resets.
  if (ds != watched_) {
    disconnect(appended_);
    watched_ = ds;
    if (ds) appended_ = connect(ds, &data::DataSet::rowsAppended, this, &DbGridModel::appendRows);
  }
}

// Rows read after the model was built: inserted at the end, so that the view keeps its
// current row, selection and scroll position.
void DbGridModel::appendRows(int first, int) {
  data::DataSet* ds = dataSet();
  if (!ds || !ds->active()) return;
  const int n = ds->rowsRead();
  // These rows were already counted by a rebuild, so inserting them again would show them twice.
  if (n <= rows_) return;
  // The new rows must start where the model ends. With 50 rows known, first = 50 and 100 read,
  // rows 50 to 99 are inserted; any other start means that the counts have drifted apart, and the
  // model is rebuilt.
  if (first != rows_) {
    reset();
    return;
  }
  // rows_ may change only after this call, since the view still asks for the old count while it
  // prepares.
  beginInsertRows(QModelIndex(), rows_, n - 1);
  rows_ = n;
  endInsertRows();
}

// Sections count the columns built by rebuild(), so a hidden definition shifts those after it: a
// section is not an index into columns_. Out of range gives null.
const DbColumn* DbGridModel::column(int section) const {
  return section >= 0 && section < int(cols_.size()) ? &cols_[size_t(section)].def : nullptr;
}

// Gives -1 both for a section out of range and for a column without a field.
int DbGridModel::fieldIndex(int section) const {
  return section >= 0 && section < int(cols_.size()) ? cols_[size_t(section)].field : -1;
}

int DbGridModel::sectionOf(const QString& fieldName) const {
  for (size_t i = 0; i < cols_.size(); ++i)
    if (cols_[i].def.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

void DbGridModel::setReadOnly(bool on) {
  if (readOnly_ == on) return;
  readOnly_ = on;
  // Announced so that the view asks for the flags again. An empty model has no valid corner
  // indexes, hence the test.
  if (rows_ > 0 && !cols_.empty())
    emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1));
}

void DbGridModel::setRowColours(std::function<std::optional<RowColours>(int)> f) {
  rowColours_ = std::move(f);
  if (rows_ > 0 && !cols_.empty())
    emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1));
}

void DbGridModel::setLook(const GridLook& look) {
  look_ = look;
  if (rows_ > 0 && !cols_.empty())
    emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1));
  // The end is held at 0 or above, as a model without columns would otherwise announce a range
  // ending at -1.
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, int(cols_.size()) - 1));
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

int DbGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DbGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(cols_.size());
}

// Called by the view while it paints. A failed read leaves the cell empty and goes to readFailed()
// instead of unwinding through the paint code.
QVariant DbGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() >= int(cols_.size())) return {};
  try {
    return cellData(index, role);
  } catch (...) {
    readFailed(std::current_exception());
    return {};
  }
}

void DbGridModel::readFailed(std::exception_ptr e) const {
  // One failed connection would fail for each cell and role on screen; just the first is reported
  // until the next reset().
  if (readFailed_) return;
  readFailed_ = true;
  // Told after the paint: a message box shown inside it would paint into a view that
  // is being painted.
  QObject* view = QObject::parent();
  QMetaObject::invokeMethod(
      const_cast<DbGridModel*>(this), [view, e] { handleEventError(view, e); },
      Qt::QueuedConnection);
}

QVariant DbGridModel::cellData(const QModelIndex& index, int role) const {
  const Col& c = cols_[size_t(index.column())];
  data::DataSet* ds = dataSet();
  if (!ds || !ds->active() || c.field < 0) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole: {
      // Told before the read, so it also learns of cells whose read then fails.
      if (readObserver) readObserver(row, index.column());
      if (c.formatted) return data::formatDisplay(*c.formatted, ds->valueAt(row, c.field));
      return ds->textAt(row, c.field);
    }
    case Qt::EditRole: {
      // The field object speaks for the cursor's row alone, so the plain edit text is available
      // there; other rows give their display text.
      if (row == ds->recNo() - 1) return editText(ds->field(c.field));
      return ds->textAt(row, c.field);
    }
    case Qt::TextAlignmentRole: {
      if (c.def.alignment) return int(c.def.alignment);
      return int((c.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      const bool bg = role == Qt::BackgroundRole;
      // Colours are looked up from the most specific to the most general: the callback for this
      // row, then the even or odd rows or the content. An invalid colour passes the question on,
      // for background and text separately, and at the end the view's palette decides.
      if (rowColours_) {
        if (auto rc = rowColours_(row)) {
          const QColor col = bg ? rc->background : rc->text;
          if (col.isValid()) return col;
        }
      }
      const GridLook::Element& e =
          look_.alternateRows ? (row % 2 == 0 ? look_.evenRows : look_.oddRows) : look_.content;
      const QColor col = bg ? e.background : e.text;
      if (col.isValid()) return col;
      return {};
    }
    case Qt::FontRole:
      if (look_.content.font) return *look_.content.font;
      return {};
    default:
      return {};
  }
}

QVariant DbGridModel::headerData(int section, Qt::Orientation o, int role) const {
  // Vertical sections return colours and a font but no text, so the indicator carries no row
  // numbers.
  if (o == Qt::Vertical) {
    // The row indicator.
    if (section < 0 || section >= rows_) return {};
    switch (role) {
      case Qt::BackgroundRole:
        if (look_.indicator.background.isValid()) return look_.indicator.background;
        return {};
      case Qt::ForegroundRole:
        if (look_.indicator.text.isValid()) return look_.indicator.text;
        return {};
      case Qt::FontRole:
        if (look_.indicator.font) return *look_.indicator.font;
        return {};
      default:
        return {};
    }
  }
  if (section < 0 || section >= int(cols_.size())) return {};
  const Col& c = cols_[size_t(section)];
  switch (role) {
    case Qt::DisplayRole: {
      // The caption of the definition comes first, then the field's label, and the bare field name
      // when the data set has no such field.
      if (!c.def.caption.isEmpty()) return c.def.caption;
      data::DataSet* ds = dataSet();
      if (ds && c.field >= 0) return ds->field(c.field).displayLabel();
      return c.def.fieldName;
    }
    case Qt::TextAlignmentRole:
      return int(c.def.titleAlignment);
    case Qt::BackgroundRole:
      if (look_.header.background.isValid()) return look_.header.background;
      return {};
    case Qt::ForegroundRole:
      if (look_.header.text.isValid()) return look_.header.text;
      return {};
    case Qt::FontRole:
      if (look_.header.font) return *look_.header.font;
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (readOnly_ || index.column() >= int(cols_.size())) return f;
  const Col& c = cols_[size_t(index.column())];
  data::DataSet* ds = dataSet();
  // Each of these alone is enough to lock the cell: the column, a missing field, the source or the
  // field itself.
  if (c.def.readOnly || c.field < 0 || !ds || !source_->canModify() ||
      ds->field(c.field).readOnly())
    return f;
  return f | Qt::ItemIsEditable;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The flags check also guarantees a data set and a resolved field, on which the code below
  // relies.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  data::DataSet* ds = dataSet();
  const Col& c = cols_[size_t(index.column())];
  try {
    // The field reads and writes the cursor's row, so the cursor must stand on the edited one
    // before the field is used.
    if (ds->recNo() - 1 != index.row()) ds->setRecNo(index.row() + 1);
    data::Field& f = ds->field(c.field);
    const QVariant v = parseEditText(f, value.toString());
    // Confirming an unchanged text while already editing counts as accepted without setting the
    // field again.
    if (sameValue(v, f.value()) && source_->editing()) return true;
    if (!source_->edit()) return false;
    f.setValue(v);
    return true;
  } catch (...) {
    // The view's editor code is the caller here, so the exception is handed to raiseLater() and
    // the edit is reported as not taken.
    raiseLater(std::current_exception());
    return false;
  }
}

// --- DbGrid ----------------------------------------------------------------

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new DbGridModel(this)) {
  setModel(model_);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  // Tab leaves the grid for the next control instead of moving from cell to cell.
  setTabKeyNavigation(false);
  // A title click arrives inside the header's mouse event: what its handlers throw
  // (a lost connection while the list reorders) stops here, at the handlers' guard,
  // and never unwinds through the header's code.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    guarded(this, [&] {
      if (const DbColumn* c = model_->column(section)) emit titleClicked(c->fieldName);
    });
  });
  // A reset makes the view forget its current index, so the cursor's row is chosen again.
  // Connected after setModel(), this runs when the view has finished its own reset.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    applyWidths();
    followCursor();
  });
  // What a layout after appended rows must paint: nothing when every row appended goes
  // below a viewport the rows already filled; anything else the model announces
  // repaints (announced before the change, so before any layout the change asks for).
  connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex&, int first, int) {
            const int rows = model_->rowCount();
            // At this point rowCount() still gives the old count. With the last row ending at 420
            // in a viewport 400 high, new rows cannot be seen; ending at 380 they would appear,
            // and a full layout is needed.
            const bool below =
                first == rows && rows > 0 &&
                rowViewportPosition(rows - 1) + rowHeight(rows - 1) >= viewport()->height();
            if (below)
              appendedBelow_ = true;
            else
              otherLayout_ = true;
          });
  const auto other = [this] { otherLayout_ = true; };
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, other);
  connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, other);
  connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, other);
  connect(model_, &QAbstractItemModel::rowsAboutToBeMoved, this, other);
  connect(model_, &QAbstractItemModel::columnsAboutToBeInserted, this, other);
  connect(model_, &QAbstractItemModel::columnsAboutToBeRemoved, this, other);
  connect(model_, &QAbstractItemModel::columnsAboutToBeMoved, this, other);
}

void DbGrid::doItemsLayout() {
  const bool onlyBelow = appendedBelow_ && !otherLayout_;
  // Both flags are cleared before the layout runs, so that a change arriving during it counts for
  // the next one.
  appendedBelow_ = otherLayout_ = false;
  if (!onlyBelow) {
    QTableView::doItemsLayout();
    return;
  }
  // Rows added out of sight change just the range of the scroll bars, so the repaint that comes
  // with a full layout is spared.
  updateGeometries();
}

// These changes alter how the rows already shown look or where they stand, so the shortcut in
// doItemsLayout() must not be taken after them, even when rows were appended at the same time.
bool DbGrid::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
      otherLayout_ = true;
      break;
    default:
      break;
  }
  return QTableView::event(e);
}

void DbGrid::setDataSource(DataSource* source) {
  // The old source is read from the model before the model takes the new one; afterwards the grid
  // could not disconnect from it.
  if (DataSource* old = model_->dataSource()) disconnect(old, nullptr, this, nullptr);
  model_->setDataSource(source);
  if (source) connect(source, &DataSource::scrolled, this, &DbGrid::followCursor);
  followCursor();
}

void DbGrid::setColumns(const QVector<DbColumn>& columns) { model_->setColumns(columns); }

// The larger of the set width and what the title needs under the current style: a column set to 80
// whose title takes 95 gets 95. Without a set width the header's default size is the starting
// point.
int DbGrid::baseWidth(int section) const {
  const DbColumn* c = model_->column(section);
  const int own = c && c->width > 0 ? c->width : horizontalHeader()->defaultSectionSize();
  QHeaderView* h = horizontalHeader();
  QStyleOptionHeader opt;
  opt.initFrom(h);
  opt.section = section;
  opt.text = model_->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
  const QVariant font = model_->headerData(section, Qt::Horizontal, Qt::FontRole);
  // The title is measured in the header font of the look, since that is the one it is drawn with.
  if (font.isValid()) opt.fontMetrics = QFontMetrics(qvariant_cast<QFont>(font));
  const int title =
      h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
  return std::max(own, title);
}

void DbGrid::applyWidths() {
  // Columns without a width of their own keep the size they have. The stretched ones are fitted
  // last because they share what the others leave.
  for (int s = 0; s < model_->columnCount(); ++s)
    if (const DbColumn* c = model_->column(s); c && c->width > 0) setColumnWidth(s, baseWidth(s));
  fitStretchColumns();
}

void DbGrid::setStretchColumns(const QStringList& fieldNames) {
  stretch_ = fieldNames;
  fitStretchColumns();
}

// Starts from baseWidth() and not from the present widths, so repeated calls do not add up and the
// columns shrink again with the window. When there is no room left they keep their base widths and
// the row runs past the viewport.
void DbGrid::fitStretchColumns() {
  if (stretch_.isEmpty()) return;
  QList<int> sections;
  int fixed = 0, own = 0;
  for (int s = 0; s < model_->columnCount(); ++s) {
    if (horizontalHeader()->isSectionHidden(s)) continue;
    const DbColumn* c = model_->column(s);
    if (c && stretch_.contains(c->fieldName, Qt::CaseInsensitive)) {
      sections << s;
      own += baseWidth(s);
    } else {
      fixed += columnWidth(s);
    }
  }
  if (sections.isEmpty()) return;
  const int room = std::max(0, viewport()->width() - fixed - own);
  // A viewport of 500 with 100 fixed and three columns of 100 leaves 100: each gets 33 more, and
  // the last takes the remaining pixel so that the row ends exactly at the edge.
  const int share = room / int(sections.size());
  int rest = room - share * int(sections.size());
  for (int s : sections) {
    const int width = baseWidth(s) + share;
    setColumnWidth(s, width + (s == sections.last() ? rest : 0));
  }
}

// Also the viewport's resize (a scroll bar shown or hidden) arrives here. The stretched
// columns take the new width before the view lays itself out, so that the scroll bars
// it sets up follow the columns' new widths.
void DbGrid::resizeEvent(QResizeEvent* e) {
  fitStretchColumns();
  QTableView::resizeEvent(e);
}

void DbGrid::setReadOnly(bool on) {
  model_->setReadOnly(on);
  if (on) {
    if (state() == QAbstractItemView::EditingState) closePersistentEditor(currentIndex());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
  } else {
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
  }
}

// Whole rows are selected in this mode because selectedBookmarks() asks for selectedRows(), which
// leaves out rows selected in part.
void DbGrid::setMultiSelect(bool on) {
  multiSelect_ = on;
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

QList<data::Bookmark> DbGrid::selectedBookmarks() const {
  QList<data::Bookmark> out;
  data::DataSet* ds = dataSet();
  if (!ds || !ds->active() || !selectionModel()) return out;
  QList<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
  // The selection comes in the order in which it was made; sorting returns the bookmarks in the
  // order of the rows on screen.
  std::sort(rows.begin(), rows.end());
  const auto& d = ds->impl();
  for (int r : rows)
    if (r >= 0 && r < int(d.vis.size())) out << d.bookmarkOf(d.vis[size_t(r)]);
  return out;
}

// The model answers for cells and headers, but the selection and the empty area are painted from
// the view's palette, so the colours are set there too. Invalid ones leave the present palette
// entry alone.
void DbGrid::setLook(const GridLook& look) {
  model_->setLook(look);
  QPalette p = palette();
  if (look.content.background.isValid()) p.setColor(QPalette::Base, look.content.background);
  if (look.content.text.isValid()) p.setColor(QPalette::Text, look.content.text);
  if (look.selection.background.isValid()) {
    p.setColor(QPalette::Active, QPalette::Highlight, look.selection.background);
  }
  if (look.selection.text.isValid())
    p.setColor(QPalette::Active, QPalette::HighlightedText, look.selection.text);
  if (look.inactiveSelection.background.isValid())
    p.setColor(QPalette::Inactive, QPalette::Highlight, look.inactiveSelection.background);
  if (look.inactiveSelection.text.isValid())
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, look.inactiveSelection.text);
  setPalette(p);
  if (look.content.font) setFont(*look.content.font);
}

namespace {
// One map shared by all grids, created at its first use.
QMap<QString, QString>& gridTexts() {
  static QMap<QString, QString> texts;
  return texts;
}
}  // namespace

void DbGrid::setTexts(const QMap<QString, QString>& texts) {
  gridTexts() = texts;
  // Texts may be set before the application object exists; there are no widgets to repaint then.
  // Otherwise the grids are redrawn, because paintEvent() reads the text each time.
  if (!qApp) return;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* g = qobject_cast<DbGrid*>(w)) g->viewport()->update();
}

QString DbGrid::text(const QString& key, const QString& fallback) {
  return gridTexts().value(key, fallback);
}

QString DbGrid::noDataText() { return text(QStringLiteral("scxGridNoDataInfoText")); }

void DbGrid::paintEvent(QPaintEvent* e) {
  // The base class paints first, so the message lies on top of the background it has filled.
  QTableView::paintEvent(e);
  if (model_->rowCount() > 0) return;
  const QString t = noDataText();
  if (t.isEmpty()) return;
  QPainter p(viewport());
  p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  p.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop, t);
}

// With no current cell the column is -1, for which the model gives null and this an empty name.
QString DbGrid::currentFieldName() const {
  const DbColumn* c = model_->column(currentIndex().column());
  return c ? c->fieldName : QString();
}

// Moves to the next visible column in the order on screen, which may differ from the model's after
// columns were dragged. From the last it goes back to the first within the same row.
void DbGrid::nextColumnWrap() {
  const int n = model_->columnCount();
  if (n == 0) return;
  QModelIndex cur = currentIndex();
  data::DataSet* ds = dataSet();
  const int row =
      cur.isValid() ? cur.row() : (ds && ds->active() ? std::max(0, ds->recNo() - 1) : 0);
  if (row >= model_->rowCount()) return;
  QHeaderView* h = horizontalHeader();
  const int fromVisual = cur.isValid() ? h->visualIndex(cur.column()) : -1;
  for (int step = 1; step <= n; ++step) {
    // With four columns and the current one at place 3, the first step gives (3 + 1) % 4 = 0. With
    // no current cell the start is -1, so the first step also gives 0. Hidden columns are passed
    // over, and n steps are enough to come back to the start.
    const int logical = h->logicalIndex((fromVisual + step) % n);
    if (logical >= 0 && !h->isSectionHidden(logical)) {
      setCurrentIndex(model_->index(row, logical));
      return;
    }
  }
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // A change made by followCursor() already agrees with the cursor and must not be sent back to
  // it.
  if (syncing_ || !current.isValid()) return;
  data::DataSet* ds = dataSet();
  if (!ds || !ds->active() || ds->recNo() - 1 == current.row()) return;
  // Moving the cursor makes the source announce a scroll; with syncing_ set, followCursor()
  // returns at once and leaves the view to finish its own change.
  QScopedValueRollback<bool> g(syncing_, true);
  try {
    ds->setRecNo(current.row() + 1);
  } catch (...) {
    raiseLater(std::current_exception());
    // The cursor stayed: the grid shows it again once the view is done.
    QMetaObject::invokeMethod(
        this, [this] { followCursor(); }, Qt::QueuedConnection);
  }
}

// The way from the data set to the view. It gives up when the grid is itself moving the cursor,
// and when the cursor's row is not yet among the rows of the model.
void DbGrid::followCursor() {
  if (syncing_) return;
  data::DataSet* ds = dataSet();
  if (!ds || !ds->active() || !selectionModel()) return;
  const int row = ds->recNo() - 1;
  if (row < 0 || row >= model_->rowCount()) return;
  QScopedValueRollback<bool> g(syncing_, true);
  const QModelIndex cur = currentIndex();
  const int col = cur.isValid() ? cur.column() : 0;
  // Leaving here keeps the scroll position and the selection when the grid already stands on the
  // right row.
  if (cur.row() == row && cur.isValid()) return;
  // The column is kept where possible; after a rebuild with fewer columns it is held to the last
  // one.
  const QModelIndex to = model_->index(row, std::min(col, std::max(0, model_->columnCount() - 1)));
  // A grid that selects whole rows shows the cursor's row selected from end to end.
  QItemSelectionModel::SelectionFlags how =
      multiSelect_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect;
  if (!multiSelect_ && selectionBehavior() == QAbstractItemView::SelectRows)
    how |= QItemSelectionModel::Rows;
  selectionModel()->setCurrentIndex(to, how);
  scrollTo(to);
}

}  // namespace widgets
