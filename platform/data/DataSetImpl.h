#pragma once

// The inside of a data set: rows kept as the server's result plus the values of the
// rows that changed. Internal to the data layer.

#include <libpq-fe.h>

#include <QByteArray>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/PgValue.h"
#include "platform/data/Session.h"

namespace data {

struct DataSet::Impl {
  explicit Impl(DataSet& d) : ds(d) {}

  struct Row {
    std::unique_ptr<QVariant[]> stored;   // stored values when not the result's
    std::unique_ptr<QVariant[]> pending;  // values of the pending change
    int src = -1;                         // row of the result, -1 none
    quint32 seq = 0;                      // order of the pending change
    UpdateStatus status = UpdateStatus::Unmodified;
    bool dead = false;  // removed; its bookmark no longer valid
  };

  DataSet& ds;
  DataSetState state = DataSetState::Inactive;

  std::vector<std::unique_ptr<Field>> fieldStore;  // every field ever made
  std::vector<Field*> fields;
  QHash<QString, int> byName;  // upper-case name -> index

  // The server's rows as read so far, in segments of segRows rows (the last one may be
  // shorter): row `src` of the result is row src % segRows of segment src / segRows.
  // A result read whole is one segment.
  mutable std::vector<Result> segs;
  int segRows = 0;
  int srcCount = 0;  // rows of the result read so far
  std::vector<FieldType> srcTypes;

  // A windowed read (Query::setWindowedRead): of the segments, only the `segsKept` used
  // last stay in memory, and the keys of every row (column keyColumn) are kept; a row of
  // a dropped segment is read again with its segment, by those keys (reload). A segment
  // read again lists its rows in whatever order the server gives: segOrder maps each
  // row of the segment to its row in the new result (-1: the row is gone).
  struct Window {
    int keyColumn = -1;  // -1: no windowed read, every segment stays
    int segsKept = 0;
    std::vector<QByteArray> keys;         // per segment: "{k1,k2,...}"
    std::vector<std::vector<int>> order;  // per segment: empty while in the first order
    std::vector<quint64> lastUse;         // per segment: 0 never used since it came
    quint64 uses = 0;
    std::function<Result(const QByteArray& keys)> reload;
  };
  mutable Window win;
  // A segment came: the keys of its rows, from column `col` (the key column by default).
  void keepKeys(const Result& r, int col = -1);
  void useSegment(size_t k) const;       // read again when dropped; the least used dropped
  void dropSegments(size_t keep) const;  // down to segsKept, never `keep`
  // Where each row of a segment (its keys) is in `r`, -1 when not there.
  std::vector<int> orderIn(const QByteArray& keys, const Result& r) const;
  // A windowed read whose parts are read as keys (Query::setWindowedRead with a key
  // statement): the first part's keys and its rows read by them; later parts come as keys
  // only, their rows read when first needed.
  void setKeyedResult(Result&& keys, Result&& rows, int rowsPerSegment);
  int appendKeys(Result&& keys);
  // The result read to its end: the row lists give back what their growth reserved (for a
  // long list, about as much again as the rows take) when that is more than a quarter of
  // what they hold; less is not worth moving every row for.
  void compact() {
    const auto tighten = [](auto& list) {
      if (list.capacity() - list.size() > list.size() / 4) list.shrink_to_fit();
    };
    tighten(rows);
    tighten(all);
    tighten(vis);
  }

  std::vector<Row> rows;     // bookmark = bookmarkBase + index + 1
  quint64 bookmarkBase = 0;  // grows when the rows are replaced: old bookmarks stay invalid
  std::vector<quint32> all;  // live rows in order, deleted ones included
  std::vector<quint32> vis;  // the rows navigation sees
  int cur = -1;
  bool bof = true, eof = true;

  std::vector<QVariant> buf;  // edit buffer
  int editRow = -1;
  bool newRow = false;
  bool modified = false;
  quint32 seq = 0;

  int disabled = 0;
  bool notifyPending = false;

  int fieldCount() const { return int(fields.size()); }
  bool editing() const { return state == DataSetState::Edit || state == DataSetState::Insert; }

  // --- set-up while opening ---
  void setColumns(const QVector<FieldDef>& defs);
  void setResult(Result&& r, int rowsPerSegment = 0);  // 0: the whole result, one segment
  // The next segment of the result: its rows go to the end of all and vis. Returns how
  // many rows came.
  int appendSegment(Result&& r);
  quint32 addRow(const QVariantList& values);  // stored values, appended at the end
  void clearRows();

  // --- values ---
  // The result holding row `src` and its row there; row -1 when that row is gone (a
  // windowed read's segment read again without it).
  const PGresult* segment(int src, int& row) const {
    if (segs.size() == 1 && win.keyColumn < 0) {
      row = src;
      return segs.front().handle();
    }
    row = src % segRows;
    const size_t k = size_t(src / segRows);
    if (win.keyColumn >= 0) {
      useSegment(k);
      if (!win.order[k].empty()) row = win.order[k][size_t(row)];
    }
    return segs[k].handle();
  }
  QVariant sourceValue(const Row& r, int c) const {
    if (r.src < 0 || c >= int(srcTypes.size())) return {};
    int row = 0;
    const PGresult* res = segment(r.src, row);
    if (row < 0 || PQgetisnull(res, row, c)) return {};
    return pg::toVariant(srcTypes[size_t(c)], PQgetvalue(res, row, c), PQgetlength(res, row, c));
  }
  QVariant rowValue(quint32 ri, int c) const {
    const Row& r = rows[ri];
    if (r.pending) return r.pending[c];
    if (r.stored) return r.stored[c];
    return sourceValue(r, c);
  }
  QVariant storedValue(quint32 ri, int c) const {
    const Row& r = rows[ri];
    if (r.stored) return r.stored[c];
    return sourceValue(r, c);
  }
  int curRow() const { return cur >= 0 && cur < int(vis.size()) ? int(vis[size_t(cur)]) : -1; }
  bool editingRow(int ri) const { return editing() && ri == editRow; }
  QVariant value(int c) const {
    const int ri = curRow();
    if (ri < 0) return editing() ? buf[size_t(c)] : QVariant();
    if (editingRow(ri)) return buf[size_t(c)];
    return rowValue(quint32(ri), c);
  }
  // The current cell straight from the result, when that is where it lives:
  // true with s == nullptr for NULL.
  bool rawCell(int c, const char*& s, int& len) const {
    const int ri = curRow();
    if (ri < 0 || editingRow(ri)) return false;
    const Row& r = rows[size_t(ri)];
    if (r.pending || r.stored || r.src < 0 || c >= int(srcTypes.size())) return false;
    int row = 0;
    const PGresult* res = segment(r.src, row);
    if (row < 0 || PQgetisnull(res, row, c)) {
      s = nullptr;
      len = 0;
    } else {
      s = PQgetvalue(res, row, c);
      len = PQgetlength(res, row, c);
    }
    return true;
  }
  FieldType srcType(int c) const { return srcTypes[size_t(c)]; }

  // --- rows ---
  void rebuildVisible();
  int posOf(quint32 ri) const;  // in vis, -1 when not visible
  Bookmark bookmarkOf(quint32 ri) const { return bookmarkBase + ri + 1; }
  // The row of a bookmark of the current rows, -1 when none.
  int rowOf(Bookmark b) const {
    if (b <= bookmarkBase || b - bookmarkBase > rows.size()) return -1;
    return int(b - bookmarkBase - 1);
  }
  void removeRow(quint32 ri);  // from all and vis, marks it dead
  void commitRow(quint32 ri);  // pending values become the stored ones
  void clampCursor();

  // --- notifications to controls ---
  template <class F>
  void notify(F&& f) {
    if (disabled > 0) {
      notifyPending = true;
      return;
    }
    try {
      f();
    } catch (const std::exception& e) {
      qWarning("data: a data set listener failed: %s", e.what());
    } catch (...) {
      qWarning("data: a data set listener failed");
    }
  }
  void call(const Handler& h) {
    if (h) h(ds);
  }
};

}  // namespace data
