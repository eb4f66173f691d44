#pragma once

#include <exception>

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/widgets/DataSource.h"

namespace widgets {

// One column of a data grid. An empty caption takes the field's display label; an
// empty format the field's display format; alignment 0: numbers right, others left.
struct DbColumn {
  QString fieldName;
  QString caption;
  int width = 0;  // pixels; 0 keeps the view's default
  Qt::Alignment alignment = {};
  QString format;  // "###,###,##0.00", "dd/mm/yyyy"
  bool visible = true;
  bool readOnly = false;
  Qt::Alignment titleAlignment = Qt::AlignCenter;
  // Pixels the column takes in a listing print of the grid; 0: its width on screen.
  int printWidth = 0;
};

// A column of `field` titled `caption`, `width` pixels wide (0: the view's default),
// shown with `format` and `alignment`.
inline DbColumn column(const QString& field, const QString& caption, int width = 0,
                       const QString& format = {}, Qt::Alignment alignment = {}) {
  DbColumn c;
  c.fieldName = field;
  c.caption = caption;
  c.width = width;
  c.format = format;
  c.alignment = alignment;
  return c;
}

// Colours of one row (an invalid colour keeps the grid's own).
struct RowColours {
  QColor background;
  QColor text;
};

// The look of a grid, as the data module's style repository gives it: one element
// per part of a grid. The data grid draws the cells (content, or even and odd rows),
// the column titles (header), the row indicator (the vertical header, when shown)
// and the selection; it keeps the other parts' elements (footer, group rows, group-by
// box, preview rows, band headers) for the views that have those parts.
struct GridLook {
  struct Element {
    QColor background;
    QColor text;
    std::optional<QFont> font;
  };
  Element content, evenRows, oddRows, header, selection, inactiveSelection;
  Element footer, group, groupByBox, indicator, preview, bandHeader;
  bool alternateRows = false;  // even and odd rows take their own backgrounds
};

// The table model over a data source: one row per visible row of the data set read
// so far (rows read later are inserted at the end), one column per visible column. Cells are read
// when the view asks for them (DataSet::valueAt / textAt of that row, never moving the cursor), so
// opening a large result and building the model costs no work per row.
class DbGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DbGridModel(QObject* parent = nullptr);
  ~DbGridModel() override;

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return source_; }
  data::DataSet* dataSet() const { return source_ ? source_->dataSet() : nullptr; }

  // Without columns every visible field is a column.
  void setColumns(const QVector<DbColumn>& columns);
  const QVector<DbColumn>& columns() const { return columns_; }
  // The visible column at `section` (nullptr when none).
  const DbColumn* column(int section) const;
  int fieldIndex(int section) const;  // -1 when the field does not exist
  int sectionOf(const QString& fieldName) const;

  void setReadOnly(bool on);
  bool readOnly() const { return readOnly_; }
  void setRowColours(std::function<std::optional<RowColours>(int row)> f);
  void setLook(const GridLook& look);
  const GridLook& look() const { return look_; }

  // Called with the row of every cell text read (tests and benchmarks watch the
  // reads through it).
  std::function<void(int row, int section)> readObserver;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // A cell the data set fails to give (its rows read as they are shown, on a connection
  // that is lost) is empty: nothing leaves the view's paint. The failure is handed to
  // the handler of errors in events once the paint is over, once until the model is
  // built again.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  struct Col;
  void rebuild();
  void reset();
  void appendRows(int first, int last);
  QVariant cellData(const QModelIndex& index, int role) const;
  void readFailed(std::exception_ptr e) const;
  QPointer<DataSource> source_;
  QVector<DbColumn> columns_;
  std::vector<Col> cols_;  // visible ones, resolved
  bool readOnly_ = false;
  std::function<std::optional<RowColours>(int)> rowColours_;
  GridLook look_;
  int rows_ = 0;
  QList<QMetaObject::Connection> connections_;
  QPointer<data::DataSet> watched_;  // the data set whose appended rows the model follows
  QMetaObject::Connection appended_;
  mutable bool readFailed_ = false;  // a failed read was reported (until the next build)
};

// The data grid: a table view over a DbGridModel whose current row follows the data
// set's cursor and moves it. Title clicks are reported with the column's field name.
class DbGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DbGrid(QWidget* parent = nullptr);

  void setDataSource(DataSource* source);
  DataSource* dataSource() const { return model_->dataSource(); }
  data::DataSet* dataSet() const { return model_->dataSet(); }
  DbGridModel* gridModel() const { return model_; }

  void setColumns(const QVector<DbColumn>& columns);
  const QVector<DbColumn>& columns() const { return model_->columns(); }

  void setReadOnly(bool on);
  bool readOnly() const { return model_->readOnly(); }
  // Several rows may be selected (whole rows); selectedBookmarks() lists them.
  void setMultiSelect(bool on);
  bool multiSelect() const { return multiSelect_; }
  QList<data::Bookmark> selectedBookmarks() const;
  void setRowColours(std::function<std::optional<RowColours>(int row)> f) {
    model_->setRowColours(std::move(f));
  }
  void setLook(const GridLook& look);
  const GridLook& look() const { return model_->look(); }

  // The grids' own texts in the user's language, by key (the grid localiser's
  // keys); every grid follows them at once. An empty table gives the grids their
  // own texts.
  static void setTexts(const QMap<QString, QString>& texts);
  static QString text(const QString& key, const QString& fallback = {});
  // What an empty grid shows in its area (key "scxGridNoDataInfoText"); nothing
  // unless the texts give it.
  static QString noDataText();

  // Columns that share the room a wider view gives (by field name): each keeps at
  // least its own width and they take equal parts of what the other columns leave.
  // Without them the columns keep their widths.
  void setStretchColumns(const QStringList& fieldNames);

  // The field of the current column ("" when none).
  QString currentFieldName() const;
  // The next visible column of the current row, the first after the last.
  void nextColumnWrap();

  // Rows appended below a full viewport change only the scroll range: the layout they
  // ask for updates the geometries and paints no row again.
  void doItemsLayout() override;

 signals:
  void titleClicked(const QString& fieldName);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void followCursor();
  void applyWidths();
  void fitStretchColumns();
  // The column's own width, widened to show its whole title.
  int baseWidth(int section) const;
  QStringList stretch_;
  DbGridModel* model_;
  bool multiSelect_ = false;
  bool syncing_ = false;
  // Since the last layout: rows were appended below the viewport (and nothing else
  // asked for one), or something else did.
  bool appendedBelow_ = false;
  bool otherLayout_ = false;
};

}  // namespace widgets
