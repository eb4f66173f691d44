/*
 * Keeps the rows of a query result in memory, with a cursor, an edit buffer and pending changes,
 * and notifies bound controls. `rows` holds the records, whose indexes stay fixed until the set is
 * cleared; `all` and `vis` list those indexes, `vis` without the deleted ones, and the cursor is a
 * position in `vis`. An edit works on `buf`; post hands it to the row, which is either written at
 * once through writeRow or kept as a cached update until commitUpdates or cancelUpdates. Results
 * may arrive in segments, which can be dropped and read again by key.
 */
#include "platform/data/DataSet.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "platform/data/DataSetImpl.h"

namespace data {

// --- Impl -------------------------------------------------------------------

void DataSet::Impl::setColumns(const QVector<FieldDef>& defs) {
  // Fields of the same name are kept (with their labels, formats and handlers) so
  // that controls bound to them survive a reopening.
  std::vector<Field*> next;
  next.reserve(size_t(defs.size()));
  QHash<QString, int> names;
  names.reserve(defs.size());
  // The same statement opened again (a document's statement run for each document): the
  // fields made first have the columns' names in their order, and each column keeps the
  // field at its own place, the one the search below finds for it.
  bool inPlace = fieldStore.size() >= size_t(defs.size());
  for (int i = 0; inPlace && i < defs.size(); ++i)
    inPlace = fieldStore[size_t(i)]->fieldName() == defs[i].name;
  // Those very fields, as the last opening had them: only their types may change.
  bool same = inPlace && fields.size() == size_t(defs.size());
  for (size_t i = 0; same && i < fields.size(); ++i) same = fields[i] == fieldStore[i].get();
  if (same) {
    for (int i = 0; i < defs.size(); ++i) {
      Field* f = fields[size_t(i)];
      FieldType t = defs[i].type;
      if (f->dataType() == FieldType::Memo && t == FieldType::String) t = FieldType::Memo;
      f->rebind(i, t, defs[i].size);
    }
    // `byName` can stay as it is, since names and positions equal those of the last opening.
    return;
  }
  for (int i = 0; i < defs.size(); ++i) {
    const FieldDef& def = defs[i];
    const QString key = def.name.toUpper();
    Field* f = inPlace ? fieldStore[size_t(i)].get() : nullptr;
    if (!inPlace)
      for (const auto& owned : fieldStore)
        if (owned->fieldName().compare(def.name, Qt::CaseInsensitive) == 0 &&
            std::find(next.begin(), next.end(), owned.get()) == next.end()) {
          // A field already in `next` is skipped, so two columns called "id" get two different
          // fields.
          f = owned.get();
          break;
        }
    if (f) {
      FieldType t = def.type;
      // A caller's Memo stays a Memo over a text column.
      if (f->dataType() == FieldType::Memo && t == FieldType::String) t = FieldType::Memo;
      f->rebind(i, t, def.size);
    } else {
      // Fields are only added to the store here; those without a column in this result stay alive
      // for whatever is bound to them.
      fieldStore.push_back(std::make_unique<Field>(ds, i, def.name, def.type, def.size));
      f = fieldStore.back().get();
    }
    next.push_back(f);
    // With duplicate names the first column wins the lookup by name; the others can be reached by
    // index only.
    if (!names.contains(key)) names.insert(key, i);
  }
  fields = std::move(next);
  byName = std::move(names);
}

void DataSet::Impl::setResult(Result&& r, int rowsPerSegment) {
  const int cols = r.columnCount();
  srcTypes.assign(size_t(cols), FieldType::String);
  for (int c = 0; c < cols; ++c) srcTypes[size_t(c)] = r.columnType(c);
  const int n = r.rowCount();
  // The base moves past the indexes of the rows about to be dropped, so base plus index does not
  // repeat a number of an earlier opening.
  bookmarkBase += rows.size();
  rows.clear();
  rows.resize(size_t(n));
  all.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    rows[size_t(i)].src = i;
    all[size_t(i)] = quint32(i);
  }
  vis = all;
  segs.clear();
  win.keys.clear();
  win.order.clear();
  win.lastUse.clear();
  // The keys must be copied before `r` is moved into `segs`.
  keepKeys(r);
  segs.push_back(std::move(r));
  // Without a part size the whole result is one segment. The minimum of 1 matters for an empty
  // result, because appendKeys steps by segRows and would never end with 0.
  segRows = rowsPerSegment > 0 ? rowsPerSegment : std::max(n, 1);
  srcCount = n;
}

// Stores the keys of one segment as an array text such as {10,11,NULL}, which useSegment later
// passes to win.reload. Keys are written without quoting, so they must hold no comma, as orderIn
// splits on it. `keys`, `order` and `lastUse` each gain one entry per segment and have to stay
// parallel to `segs`. Without a key column nothing is kept and segments cannot be read again.
void DataSet::Impl::keepKeys(const Result& r, int col) {
  if (win.keyColumn < 0) return;
  if (col < 0) col = win.keyColumn;
  const PGresult* res = r.handle();
  QByteArray keys("{");
  const int n = r.rowCount();
  keys.reserve(n * 8 + 2);
  for (int i = 0; i < n; ++i) {
    if (i) keys += ',';
    if (PQgetisnull(res, i, col))
      keys += "NULL";
    else
      keys.append(PQgetvalue(res, i, col), PQgetlength(res, i, col));
  }
  keys += '}';
  keys.squeeze();
  win.keys.push_back(std::move(keys));
  win.order.emplace_back();
  win.lastUse.push_back(0);
}

// Makes sure segment k is in memory and marks it as the latest used through the growing counter. A
// dropped segment is read again by its keys and its order is worked out anew, since the rows may
// come back in another order or not at all. Loading one may push out others, but not k.
void DataSet::Impl::useSegment(size_t k) const {
  win.lastUse[k] = ++win.uses;
  if (segs[k].handle()) return;
  Result r = win.reload(win.keys[k]);
  win.order[k] = orderIn(win.keys[k], r);
  segs[k] = std::move(r);
  dropSegments(k);
}

// Each row of the segment finds itself in the result by its key.
std::vector<int> DataSet::Impl::orderIn(const QByteArray& keys, const Result& r) const {
  // Maps key text to row number in the result. For keys {7,9} and a result holding 9 then 7, the
  // order is 1, 0; a key no longer found gets -1.
  QHash<QByteArray, int> at;
  const PGresult* res = r.handle();
  for (int i = 0; i < r.rowCount(); ++i)
    if (!PQgetisnull(res, i, win.keyColumn))
      at.insert(QByteArray(PQgetvalue(res, i, win.keyColumn)), i);
  std::vector<int> order;
  // An empty list is "{}", two characters long; splitting its empty middle would produce one false
  // key.
  if (keys.size() > 2)
    for (const QByteArray& key : keys.mid(1, keys.size() - 2).split(','))
      order.push_back(at.value(key, -1));
  return order;
}

// `keys` decides which rows exist and in what order, while `r` brings their values in any order;
// orderIn joins the two.
void DataSet::Impl::setKeyedResult(Result&& keys, Result&& r, int rowsPerSegment) {
  const int n = keys.rowCount();
  const int cols = r.columnCount();
  srcTypes.assign(size_t(cols), FieldType::String);
  for (int c = 0; c < cols; ++c) srcTypes[size_t(c)] = r.columnType(c);
  bookmarkBase += rows.size();
  rows.clear();
  rows.resize(size_t(n));
  all.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    rows[size_t(i)].src = i;
    all[size_t(i)] = quint32(i);
  }
  vis = all;
  segs.clear();
  win.keys.clear();
  win.order.clear();
  win.lastUse.clear();
  keepKeys(keys, 0);
  // back() relies on keepKeys having just added an entry, so win.keyColumn must not be negative
  // here.
  win.order.back() = orderIn(win.keys.back(), r);
  segs.push_back(std::move(r));
  segRows = std::max(rowsPerSegment, std::max(n, 1));
  srcCount = n;
}

int DataSet::Impl::appendKeys(Result&& keys) {
  const int n = keys.rowCount();
  if (n == 0) return 0;
  // One part per segRows keys, its rows read when first needed.
  const PGresult* res = keys.handle();
  // With segRows 100, 250 keys make parts of 100, 100 and 50. Each gets an empty Result in `segs`,
  // which useSegment fills on first use.
  for (int a = 0; a < n; a += segRows) {
    const int b = std::min(n, a + segRows);
    QByteArray lista("{");
    lista.reserve((b - a) * 8 + 2);
    for (int i = a; i < b; ++i) {
      if (i > a) lista += ',';
      if (PQgetisnull(res, i, 0))
        lista += "NULL";
      else
        lista.append(PQgetvalue(res, i, 0), PQgetlength(res, i, 0));
    }
    lista += '}';
    lista.squeeze();
    win.keys.push_back(std::move(lista));
    win.order.emplace_back();
    win.lastUse.push_back(0);
    segs.emplace_back();
  }
  for (int i = 0; i < n; ++i) {
    Row row;
    // `src` counts only rows of the result, while `ri` also counts rows added by hand, so the two
    // can differ.
    row.src = srcCount + i;
    rows.push_back(std::move(row));
    const quint32 ri = quint32(rows.size() - 1);
    all.push_back(ri);
    vis.push_back(ri);
  }
  srcCount += n;
  return n;
}

// Drops the least recently used segments until at most segsKept, and at least one, are loaded.
// `keep` is spared because the caller is about to read it. The keys remain, so a dropped segment
// can come back through useSegment.
void DataSet::Impl::dropSegments(size_t keep) const {
  const size_t kept = size_t(std::max(win.segsKept, 1));
  size_t loaded = 0;
  for (const Result& r : segs) loaded += r.handle() ? 1 : 0;
  while (loaded > kept) {
    size_t victim = segs.size();
    for (size_t k = 0; k < segs.size(); ++k)
      if (k != keep && segs[k].handle() &&
          (victim == segs.size() || win.lastUse[k] < win.lastUse[victim]))
        victim = k;
    if (victim == segs.size()) return;
    segs[victim] = Result();
    --loaded;
  }
}

int DataSet::Impl::appendSegment(Result&& r) {
  const int n = r.rowCount();
  if (n == 0) return 0;
  keepKeys(r);
  segs.push_back(std::move(r));
  // Segments may be dropped only when there are keys to read them again. The new one still has
  // lastUse 0 and would be the first to go, so it is named as the one to keep.
  if (win.keyColumn >= 0) dropSegments(segs.size() - 1);
  for (int i = 0; i < n; ++i) {
    Row row;
    row.src = srcCount + i;
    rows.push_back(std::move(row));
    const quint32 ri = quint32(rows.size() - 1);
    all.push_back(ri);
    vis.push_back(ri);
  }
  srcCount += n;
  return n;
}

quint32 DataSet::Impl::addRow(const QVariantList& values) {
  Row r;
  const int n = fieldCount();
  // Columns beyond the given values stay null, and surplus values are ignored.
  r.stored.reset(new QVariant[size_t(n)]);
  for (int c = 0; c < n && c < values.size(); ++c)
    r.stored[c] = normaliseValue(fields[size_t(c)]->dataType(), values[c]);
  rows.push_back(std::move(r));
  const quint32 ri = quint32(rows.size() - 1);
  all.push_back(ri);
  vis.push_back(ri);
  return ri;
}

// Empties rows, edit state and segments but leaves the fields, so that controls bound to them
// survive a close.
void DataSet::Impl::clearRows() {
  bookmarkBase += rows.size();
  rows.clear();
  all.clear();
  vis.clear();
  buf.clear();
  cur = -1;
  bof = eof = true;
  editRow = -1;
  newRow = modified = false;
  segs.clear();
  segRows = 0;
  srcCount = 0;
  srcTypes.clear();
  win.keys.clear();
  win.order.clear();
  win.lastUse.clear();
}

void DataSet::Impl::rebuildVisible() {
  vis.clear();
  vis.reserve(all.size());
  // Going through `all` puts a row whose deletion was undone back in its former place.
  for (quint32 ri : all)
    if (rows[ri].status != UpdateStatus::Deleted) vis.push_back(ri);
}

// A linear search; -1 when the row is deleted or removed.
int DataSet::Impl::posOf(quint32 ri) const {
  auto it = std::find(vis.begin(), vis.end(), ri);
  return it == vis.end() ? -1 : int(it - vis.begin());
}

void DataSet::Impl::removeRow(quint32 ri) {
  Row& r = rows[ri];
  // The entry stays in `rows` marked as dead. Erasing it would shift the indexes kept in `all`,
  // `vis` and bookmarks.
  r.dead = true;
  r.pending.reset();
  r.stored.reset();
  r.status = UpdateStatus::Unmodified;
  all.erase(std::remove(all.begin(), all.end(), ri), all.end());
  vis.erase(std::remove(vis.begin(), vis.end(), ri), vis.end());
}

void DataSet::Impl::commitRow(quint32 ri) {
  Row& r = rows[ri];
  // The posted values become the stored ones; a row without pending values changes only its
  // status.
  if (r.pending) r.stored = std::move(r.pending);
  r.status = UpdateStatus::Unmodified;
}

// Brings the cursor back inside `vis` after rows have left it. bof and eof are set only for an
// empty set; otherwise they are the caller's business.
void DataSet::Impl::clampCursor() {
  if (vis.empty()) {
    cur = -1;
    bof = eof = true;
  } else if (cur >= int(vis.size())) {
    cur = int(vis.size()) - 1;
  } else if (cur < 0) {
    cur = 0;
  }
}

// --- DataSet ----------------------------------------------------------------

namespace {

DatabaseError notActive() {
  return DatabaseError::usage(
      QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
}

}  // namespace

DataSet::DataSet(QObject* parent) : QObject(parent), d_(std::make_unique<Impl>(*this)) {}

DataSet::~DataSet() = default;

DataSetState DataSet::state() const { return d_->state; }

void DataSet::open() {
  if (active()) return;
  d_->call(beforeOpen);
  try {
    doOpen();
  } catch (...) {
    // After a failed opening no half-read rows remain, and the inactive state lets open be tried
    // again. afterOpen does not run.
    d_->clearRows();
    d_->state = DataSetState::Inactive;
    throw;
  }
  d_->state = DataSetState::Browse;
  d_->cur = d_->vis.empty() ? -1 : 0;
  d_->bof = true;
  d_->eof = d_->vis.empty();
  d_->notify([this] {
    emit stateChanged();
    emit dataSetChanged();
  });
  d_->call(afterOpen);
}

void DataSet::close() {
  if (!active()) return;
  // An edit in progress goes away with the rows: nothing here posts it, and neither modified() nor
  // the pending updates are checked.
  d_->call(beforeClose);
  doClose();
  d_->clearRows();
  d_->state = DataSetState::Inactive;
  d_->notify([this] {
    emit stateChanged();
    emit dataSetChanged();
  });
  d_->call(afterClose);
}

int DataSet::fieldCount() const { return d_->fieldCount(); }

Field& DataSet::field(int i) const {
  if (i < 0 || i >= d_->fieldCount())
    throw DatabaseError::usage(QStringLiteral("Campo inexistente: %1").arg(i));
  return *d_->fields[size_t(i)];
}

Field* DataSet::findField(const QString& name) const {
  auto it = d_->byName.constFind(name.toUpper());
  return it == d_->byName.constEnd() ? nullptr : d_->fields[size_t(it.value())];
}

Field& DataSet::fieldByName(const QString& name) const {
  if (Field* f = findField(name)) return *f;
  throw DatabaseError::usage(QStringLiteral("Campo não encontrado: %1").arg(name));
}

QStringList DataSet::fieldNames() const {
  QStringList out;
  for (Field* f : d_->fields) out.append(f->fieldName());
  return out;
}

int DataSet::recordCount() const {
  // The full count needs the whole result, so this may read all remaining parts; rowsRead counts
  // just what is already here.
  fetchAll();
  return int(d_->vis.size());
}
int DataSet::rowsRead() const { return int(d_->vis.size()); }

void DataSet::fetchAll() const {
  auto* self = const_cast<DataSet*>(this);
  // A fetch that reports false ends the loop even if rows are still said to be pending, so it
  // cannot spin for ever.
  while (self->morePending() && self->fetchMore()) {
  }
}

void DataSet::fetchUntil(size_t visibleRows) const {
  auto* self = const_cast<DataSet*>(this);
  while (d_->vis.size() < visibleRows && self->morePending() && self->fetchMore()) {
  }
}

// Must be called after the rows were appended to `vis`: with 150 visible rows and count 50 it
// announces positions 100 to 149.
void DataSet::rowsArrived(int count) {
  if (count <= 0) return;
  const int last = int(d_->vis.size()) - 1;
  const int first = last - count + 1;
  d_->notify([this, first, last] { emit rowsAppended(first, last); });
}
// Counts from one; 0 means there is no current record.
int DataSet::recNo() const { return d_->cur + 1; }
bool DataSet::bof() const { return d_->bof; }
bool DataSet::eof() const { return d_->eof; }
bool DataSet::isEmpty() const {
  // One visible row settles the question, so the rest of the result is not read.
  fetchUntil(1);
  return d_->vis.empty();
}

namespace {

// Leaves edit or insert state before the cursor moves: a changed row is posted, an
// unchanged one cancelled.
void checkBrowseMode(DataSet& ds) {
  if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) {
    // post may throw, for instance over a required field; the move that called this then does not
    // take place.
    if (ds.modified())
      ds.post();
    else
      ds.cancel();
  }
}

}  // namespace

void DataSet::first() {
  if (!active()) throw notActive();
  checkBrowseMode(*this);
  d_->call(beforeScroll);
  d_->cur = d_->vis.empty() ? -1 : 0;
  d_->bof = true;
  d_->eof = d_->vis.empty();
  d_->notify([this] { emit scrolled(); });
  d_->call(afterScroll);
}

void DataSet::last() {
  if (!active()) throw notActive();
  checkBrowseMode(*this);
  fetchAll();
  d_->call(beforeScroll);
  d_->cur = int(d_->vis.size()) - 1;
  d_->eof = true;
  d_->bof = d_->vis.empty();
  d_->notify([this] { emit scrolled(); });
  d_->call(afterScroll);
}

// Moves within the visible rows and returns the distance really covered. beforeScroll and
// afterScroll run even when the cursor cannot move, but scrolled is sent only when it did.
int DataSet::moveBy(int distance) {
  if (!active()) throw notActive();
  checkBrowseMode(*this);
  // To stand at cur + distance, one row more than that position must be read: cur 4 and distance 3
  // need 8 rows. A cursor of -1 counts as 0.
  if (distance > 0) fetchUntil(size_t(std::max(d_->cur, 0)) + size_t(distance) + 1);
  d_->call(beforeScroll);
  const int n = int(d_->vis.size());
  const int from = d_->cur;
  int to = from + distance;
  d_->bof = d_->eof = false;
  if (n == 0) {
    d_->bof = d_->eof = true;
    to = -1;
  } else if (to >= n) {
    to = n - 1;
    d_->eof = true;
  } else if (to < 0) {
    to = 0;
    d_->bof = true;
  }
  d_->cur = to;
  if (to != from) d_->notify([this] { emit scrolled(); });
  d_->call(afterScroll);
  return to - from;
}

void DataSet::next() { moveBy(1); }
void DataSet::prior() { moveBy(-1); }

void DataSet::setRecNo(int n) {
  if (!active()) throw notActive();
  if (n > 0) fetchUntil(size_t(n));
  if (d_->vis.empty()) return;
  n = std::clamp(n, 1, int(d_->vis.size()));
  moveBy(n - recNo());
  // The clamped target lies inside the set, so neither end flag applies.
  d_->bof = d_->eof = false;
}

Bookmark DataSet::bookmark() const {
  const int ri = d_->curRow();
  return ri < 0 ? 0 : d_->bookmarkOf(quint32(ri));
}

bool DataSet::bookmarkValid(Bookmark b) const {
  const int ri = d_->rowOf(b);
  if (ri < 0) return false;
  const auto& r = d_->rows[size_t(ri)];
  // A row marked as deleted in the cache is no valid target, though its entry still exists.
  return !r.dead && r.status != UpdateStatus::Deleted;
}

void DataSet::gotoBookmark(Bookmark b) {
  if (!active()) throw notActive();
  if (!bookmarkValid(b))
    throw DatabaseError::usage(QStringLiteral("Registro não encontrado (marcador inválido)."));
  const int pos = d_->posOf(quint32(d_->rowOf(b)));
  if (pos < 0)
    throw DatabaseError::usage(QStringLiteral("Registro não encontrado (marcador inválido)."));
  checkBrowseMode(*this);
  d_->call(beforeScroll);
  d_->cur = pos;
  d_->bof = d_->eof = false;
  d_->notify([this] { emit scrolled(); });
  d_->call(afterScroll);
}

namespace {

bool isBlank(const QVariant& v) {
  // An empty text counts as blank just like null, both for required fields and when searching.
  return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool toNumber(const QVariant& v, double& out) {
  bool ok = false;
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    // C notation goes first and decides ambiguous texts: "1.234" is read as 1.234 here.
    out = QLocale::c().toDouble(s, &ok);
    if (!ok) out = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(s, &ok);
    return ok;
  }
  out = v.toDouble(&ok);
  return ok;
}

bool matches(FieldType t, const QVariant& fv, const QVariant& key, const LocateOptions& o) {
  const bool fb = isBlank(fv), kb = isBlank(key);
  // Blank matches blank only, so a null key does not find a record holding 0.
  if (fb || kb) return fb && kb;
  switch (t) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float: {
      double a = 0, b = 0;
      if (!toNumber(fv, a) || !toNumber(key, b)) return false;
      return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
    }
    case FieldType::Date:
      return fv.toDate() ==
             (key.typeId() == QMetaType::QDateTime ? key.toDateTime().date() : key.toDate());
    case FieldType::DateTime:
      // A key without a time is taken as midnight of its day, and so finds only records at exactly
      // 00:00.
      return fv.toDateTime() == (key.typeId() == QMetaType::QDate
                                     ? QDateTime(key.toDate(), QTime(0, 0))
                                     : key.toDateTime());
    case FieldType::Boolean:
      return fv.toBool() == key.toBool();
    default: {
      const QString a = fv.toString(), b = key.toString();
      // The locate options take effect for text and the other types that land here; the cases
      // above ignore them.
      const auto cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
      return o.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
    }
  }
}

QVector<Field*> fieldList(const DataSet& ds, const QString& names) {
  QVector<Field*> out;
  // Names are separated by semicolons, with spaces around them allowed. An unknown name throws
  // through fieldByName.
  for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    out.append(&ds.fieldByName(n.trimmed()));
  return out;
}

}  // namespace

int DataSet::findRow(const QString& fields, const QVariantList& values, LocateOptions opts) const {
  if (!active()) throw notActive();
  const QVector<Field*> fs = fieldList(*this, fields);
  if (fs.size() != values.size())
    throw DatabaseError::usage(
        QStringLiteral("Número de valores diferente do número de campos: %1").arg(fields));
  // Rows not read yet are read a part at a time until one matches.
  size_t p = 0;
  // `p` lives outside this loop, so rows already compared are not compared again after a further
  // part is read.
  for (;;) {
    for (; p < d_->vis.size(); ++p) {
      const quint32 ri = d_->vis[p];
      bool all = true;
      for (int k = 0; k < fs.size() && all; ++k)
        all = matches(fs[k]->dataType(), d_->rowValue(ri, fs[k]->index()), values[k], opts);
      if (all) return int(p);
    }
    if (!morePending() || !const_cast<DataSet*>(this)->fetchMore()) return -1;
  }
}

bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions opts) {
  // Posting or cancelling can change the positions in `vis`, so it has to happen before the
  // search. When nothing is found the cursor and its flags stay put.
  checkBrowseMode(*this);
  const int pos = findRow(fields, values, opts);
  if (pos < 0) return false;
  d_->call(beforeScroll);
  d_->cur = pos;
  d_->bof = d_->eof = false;
  d_->notify([this] { emit scrolled(); });
  d_->call(afterScroll);
  return true;
}

QVariant DataSet::lookup(const QString& keyFields, const QVariantList& values,
                         const QString& resultField) const {
  // The search leaves the cursor alone and fires no scroll events, although it may read more rows.
  const int pos = findRow(keyFields, values, {});
  if (pos < 0) return {};
  const quint32 ri = d_->vis[size_t(pos)];
  const QVector<Field*> rs = fieldList(*this, resultField);
  // A single result field gives its bare value, several give a list in the order named, and no
  // match gives an invalid QVariant.
  if (rs.size() == 1) return d_->rowValue(ri, rs[0]->index());
  QVariantList out;
  for (Field* f : rs) out.append(d_->rowValue(ri, f->index()));
  return out;
}

// --- editing ----------------------------------------------------------------

void DataSet::edit() {
  if (!active()) throw notActive();
  if (d_->editing()) return;
  // With no record to edit, editing starts a new one.
  if (d_->vis.empty()) {
    insert();
    return;
  }
  d_->call(beforeEdit);
  const int ri = d_->curRow();
  const int n = d_->fieldCount();
  d_->buf.resize(size_t(n));
  // The edit works on a copy, so cancelling only has to drop `buf`.
  for (int c = 0; c < n; ++c) d_->buf[size_t(c)] = d_->rowValue(quint32(ri), c);
  d_->editRow = ri;
  d_->newRow = false;
  d_->modified = false;
  d_->state = DataSetState::Edit;
  d_->notify([this] {
    emit stateChanged();
    emit recordChanged(-1);
  });
  d_->call(afterEdit);
}

void DataSet::insertAt(bool atEnd) {
  if (!active()) throw notActive();
  checkBrowseMode(*this);
  if (atEnd) fetchAll();  // the end is after the last row of the result
  d_->call(beforeInsert);
  d_->call(beforeScroll);
  Impl& d = *d_;
  const int oldCur = d.cur;
  Impl::Row row;
  row.status = UpdateStatus::Inserted;
  d.rows.push_back(std::move(row));
  const quint32 ri = quint32(d.rows.size() - 1);
  int pos;
  // Covers an append and an insert without a current record: the first goes to the end, the second
  // to the front.
  if (atEnd || d.cur < 0) {
    d.all.push_back(ri);
    pos = atEnd ? int(d.vis.size()) : 0;
    if (!atEnd && !d.vis.empty()) {
      // `all` must keep the same relative order as `vis`, so the index moves from the back to the
      // front.
      d.all.pop_back();
      d.all.insert(d.all.begin(), ri);
    }
    d.vis.insert(d.vis.begin() + pos, ri);
  } else {
    const quint32 before = d.vis[size_t(d.cur)];
    // The new row goes before the current one in both lists. `all` may also hold deleted rows that
    // `vis` lacks, so the place has to be searched for and not taken from the cursor.
    d.all.insert(std::find(d.all.begin(), d.all.end(), before), ri);
    pos = d.cur;
    d.vis.insert(d.vis.begin() + pos, ri);
  }
  d.cur = pos;
  d.buf.assign(size_t(d.fieldCount()), QVariant());
  d.editRow = int(ri);
  d.newRow = true;
  d.modified = false;
  d.bof = d.eof = false;
  d.state = DataSetState::Insert;
  try {
    // The handler runs with the row already in place and the state Insert, so it can fill in
    // defaults. If it throws, the row and the edit state are undone and the cursor returns to its
    // old position.
    d.call(onNewRecord);
  } catch (...) {
    d.removeRow(ri);
    d.buf.clear();
    d.editRow = -1;
    d.newRow = false;
    d.state = DataSetState::Browse;
    d.cur = oldCur;
    d.clampCursor();
    throw;
  }
  // Defaults set by onNewRecord do not count as changes: checkBrowseMode then cancels an untouched
  // new row when the cursor moves, instead of posting it.
  d.modified = false;
  d.notify([this] {
    emit stateChanged();
    emit dataSetChanged();
  });
  d.call(afterInsert);
  d.call(afterScroll);
}

void DataSet::insert() { insertAt(false); }
void DataSet::append() { insertAt(true); }

void DataSet::post() {
  if (!active()) throw notActive();
  Impl& d = *d_;
  if (!d.editing()) return;
  d.call(beforePost);
  // Checked after beforePost, which may still fill in missing values.
  for (Field* f : d.fields)
    if (f->required() && isBlank(d.buf[size_t(f->index())]))
      throw DatabaseError::usage(
          QStringLiteral("O campo '%1' deve ser informado.").arg(f->displayLabel()));
  const UpdateKind kind = d.newRow ? UpdateKind::Insert : UpdateKind::Modify;
  // The write comes before any change to the row. If it throws, the buffer and the edit state are
  // still there and post can be called again.
  if (!cachedUpdates_ && (d.newRow || d.modified)) writeRow(kind);
  Impl::Row& r = d.rows[size_t(d.editRow)];
  const int n = d.fieldCount();
  if (d.newRow || d.modified) {
    std::unique_ptr<QVariant[]> vals(new QVariant[size_t(n)]);
    for (int c = 0; c < n; ++c) vals[c] = std::move(d.buf[size_t(c)]);
    r.pending = std::move(vals);
    if (d.newRow) {
      r.status = UpdateStatus::Inserted;
      // `seq` gives the order in which pendingRows lists the changes.
      r.seq = ++d.seq;
    } else if (r.status == UpdateStatus::Unmodified) {
      // Only the first change to an unmodified row sets status and number. Editing a cached
      // insertion leaves it Inserted, so it remains one insertion, and a row modified twice keeps
      // its first place in the order.
      r.status = UpdateStatus::Modified;
      r.seq = ++d.seq;
    }
    // The values have just been written, so nothing is left pending.
    if (!cachedUpdates_) d.commitRow(quint32(d.editRow));
  } else if (d.newRow) {
    // nothing
  }
  d.buf.clear();
  d.editRow = -1;
  d.newRow = false;
  d.modified = false;
  d.state = DataSetState::Browse;
  const int row = d.cur;
  d.notify([this, row] {
    emit stateChanged();
    emit recordChanged(-1);
    emit rowsChanged(row, row);
  });
  d.call(afterPost);
}

// Ends the edit silently, leaving events and notifications to the caller. A new row is removed
// altogether; for an existing one dropping the buffer is enough, as its own values were not
// touched.
void DataSet::discardEdit() {
  Impl& d = *d_;
  if (!d.editing()) return;
  if (d.newRow) {
    d.removeRow(quint32(d.editRow));
    d.clampCursor();
  }
  d.buf.clear();
  d.editRow = -1;
  d.newRow = false;
  d.modified = false;
  d.state = DataSetState::Browse;
}

void DataSet::cancel() {
  if (!active()) throw notActive();
  if (!d_->editing()) return;
  d_->call(beforeCancel);
  // Read beforehand because discardEdit resets the flag. Losing a row changes the whole set, while
  // dropping an edit affects one record.
  const bool wasNew = d_->newRow;
  discardEdit();
  d_->notify([this, wasNew] {
    emit stateChanged();
    if (wasNew)
      emit dataSetChanged();
    else
      emit recordChanged(-1);
  });
  d_->call(afterCancel);
}

void DataSet::deleteRecord() {
  if (!active()) throw notActive();
  Impl& d = *d_;
  // A record not posted yet has nothing to delete, so this amounts to a cancel.
  if (d.state == DataSetState::Insert && d.newRow) {
    cancel();
    return;
  }
  if (d.vis.empty())
    throw DatabaseError::usage(
        QStringLiteral("Operação não permitida: o conjunto de dados está vazio."));
  d.call(beforeDelete);
  d.call(beforeScroll);
  // Written before the row is touched, so an exception leaves the record where it was.
  if (!cachedUpdates_) writeRow(UpdateKind::Delete);
  discardEdit();
  const quint32 ri = d.vis[size_t(d.cur)];
  Impl::Row& r = d.rows[ri];
  // A cached insertion can simply vanish, since it was never written. Any other cached deletion
  // must stay in `all` as Deleted so that pendingRows lists it and cancelUpdates can bring it
  // back.
  if (!cachedUpdates_ || r.status == UpdateStatus::Inserted) {
    d.removeRow(ri);
  } else {
    r.pending.reset();
    r.status = UpdateStatus::Deleted;
    r.seq = ++d.seq;
    d.vis.erase(d.vis.begin() + d.cur);
  }
  // The cursor now stands on the following record, or steps back if the last one went: deleting
  // position 2 of 3 rows leaves it at 1.
  d.clampCursor();
  if (!d.vis.empty()) d.bof = d.eof = false;
  d.notify([this] {
    emit stateChanged();
    emit dataSetChanged();
  });
  d.call(afterDelete);
  d.call(afterScroll);
}

bool DataSet::modified() const { return d_->editing() && d_->modified; }

// By default nothing is written, so posted changes live in memory only unless a derived class
// overrides this.
void DataSet::writeRow(UpdateKind) {}

// --- cached updates ---------------------------------------------------------

void DataSet::setCachedUpdates(bool on) {
  if (on == cachedUpdates_) return;
  // Without the cache, changes still waiting would have no way to be applied, so the switch is
  // refused until they are settled.
  if (!on && active() && updatesPending())
    throw DatabaseError::usage(QStringLiteral("Existem alterações pendentes no cache."));
  cachedUpdates_ = on;
}

bool DataSet::updatesPending() const {
  for (quint32 ri : d_->all)
    if (d_->rows[ri].status != UpdateStatus::Unmodified) return true;
  return false;
}

UpdateStatus DataSet::updateStatus() const {
  if (d_->editing() && d_->newRow) return UpdateStatus::Inserted;
  const int ri = d_->curRow();
  return ri < 0 ? UpdateStatus::Unmodified : d_->rows[size_t(ri)].status;
}

void DataSet::applyUpdates() {
  if (!active()) throw notActive();
  // Settles an open edit so that it counts among the pending rows, then reads the rest of the
  // result. No row is written here.
  checkBrowseMode(*this);
  fetchAll();
}

std::vector<quint32> DataSet::pendingRows() const {
  std::vector<quint32> out;
  for (quint32 ri : d_->all)
    if (d_->rows[ri].status != UpdateStatus::Unmodified) out.push_back(ri);
  // Sorted by the order in which the changes were made, not by position on display.
  std::sort(out.begin(), out.end(),
            [this](quint32 a, quint32 b) { return d_->rows[a].seq < d_->rows[b].seq; });
  return out;
}

// Takes the pending changes as accepted, without writing them: changed values become the stored
// ones and deleted rows disappear for good.
void DataSet::commitUpdates() {
  if (!active()) return;
  Impl& d = *d_;
  const Bookmark keep = bookmark();
  // Gathered first, because `all` must not be altered while the loop runs over it.
  std::vector<quint32> gone;
  for (quint32 ri : d.all) {
    auto& r = d.rows[ri];
    if (r.status == UpdateStatus::Deleted)
      gone.push_back(ri);
    else if (r.status != UpdateStatus::Unmodified)
      d.commitRow(ri);
  }
  for (quint32 ri : gone) {
    // Only `all` needs cleaning afterwards, as deleteRecord took these rows out of `vis` already.
    d.rows[ri].dead = true;
    d.rows[ri].status = UpdateStatus::Unmodified;
    d.rows[ri].stored.reset();
  }
  if (!gone.empty())
    d.all.erase(
        std::remove_if(d.all.begin(), d.all.end(), [&](quint32 ri) { return d.rows[ri].dead; }),
        d.all.end());
  const int pos = bookmarkValid(keep) ? d.posOf(quint32(d.rowOf(keep))) : -1;
  if (pos >= 0) d.cur = pos;
  d.clampCursor();
}

void DataSet::cancelUpdates() {
  if (!active()) return;
  Impl& d = *d_;
  // An open edit goes first, so that a row still being inserted is gone before the bookmark is
  // taken.
  discardEdit();
  const Bookmark keep = bookmark();
  std::vector<quint32> inserted;
  for (quint32 ri : d.all) {
    auto& r = d.rows[ri];
    if (r.status == UpdateStatus::Inserted) {
      inserted.push_back(ri);
    } else if (r.status != UpdateStatus::Unmodified) {
      r.pending.reset();
      r.status = UpdateStatus::Unmodified;
    }
  }
  for (quint32 ri : inserted) d.removeRow(ri);
  // Rows that had been marked Deleted are Unmodified by now and become visible again.
  d.rebuildVisible();
  const int pos = bookmarkValid(keep) ? d.posOf(quint32(d.rowOf(keep))) : -1;
  // If the current record was an insertion just removed, the cursor keeps its position or falls
  // back to the last row.
  d.cur = pos >= 0 ? pos : std::min(d.cur, int(d.vis.size()) - 1);
  d.clampCursor();
  d.notify([this] {
    emit stateChanged();
    emit dataSetChanged();
  });
}

void DataSet::revertRecord(Bookmark b) {
  if (!active()) throw notActive();
  Impl& d = *d_;
  const int found = d.rowOf(b);
  if (found < 0 || d.rows[size_t(found)].dead) return;
  const quint32 ri = quint32(found);
  // Only an edit of this very row is dropped; an edit of another row goes on.
  if (d.editing() && d.editRow == int(ri)) discardEdit();
  if (d.rows[ri].dead) return;  // a row being inserted, now gone
  const Bookmark keep = bookmark();
  auto& r = d.rows[ri];
  switch (r.status) {
    case UpdateStatus::Unmodified:
      return;
    case UpdateStatus::Inserted:
      d.removeRow(ri);
      break;
    case UpdateStatus::Modified:
      r.pending.reset();
      r.status = UpdateStatus::Unmodified;
      break;
    case UpdateStatus::Deleted:
      r.status = UpdateStatus::Unmodified;
      d.rebuildVisible();
      break;
  }
  const int pos = bookmarkValid(keep) ? d.posOf(quint32(d.rowOf(keep))) : -1;
  if (pos >= 0) d.cur = pos;
  d.clampCursor();
  d.notify([this] { emit dataSetChanged(); });
}

// Replaces the current record with fresh values and clears its pending status. Missing values
// become null, and no scroll event is fired.
void DataSet::refreshCurrentRow(const QVariantList& values) {
  if (!active()) throw notActive();
  Impl& d = *d_;
  const int ri = d.curRow();
  if (ri < 0) return;
  auto& r = d.rows[size_t(ri)];
  const int n = d.fieldCount();
  std::unique_ptr<QVariant[]> vals(new QVariant[size_t(n)]);
  for (int c = 0; c < n && c < values.size(); ++c)
    vals[c] = normaliseValue(d.fields[size_t(c)]->dataType(), values[c]);
  if (d.editingRow(ri))
    for (int c = 0; c < n; ++c) d.buf[size_t(c)] = vals[c];
  r.stored = std::move(vals);
  r.pending.reset();
  r.status = UpdateStatus::Unmodified;
  if (d.editingRow(ri)) {
    // With newRow off, the next post writes a modification and not a second insertion.
    d.newRow = false;
    d.modified = false;
    if (d.state == DataSetState::Insert) d.state = DataSetState::Edit;
  }
  const int row = d.cur;
  d.notify([this, row] {
    emit recordChanged(-1);
    emit rowsChanged(row, row);
  });
}

void DataSet::disableControls() { ++d_->disabled; }

void DataSet::enableControls() {
  // A surplus call is ignored. Calls nest, so only the one matching the first disableControls
  // sends the held notifications, merged into one general refresh.
  if (d_->disabled == 0) return;
  if (--d_->disabled == 0 && d_->notifyPending) {
    d_->notifyPending = false;
    d_->notify([this] {
      emit stateChanged();
      emit dataSetChanged();
    });
  }
}

bool DataSet::controlsDisabled() const { return d_->disabled > 0; }

QVariant DataSet::valueAt(int row, int fieldIndex) const {
  if (row < 0 || row >= int(d_->vis.size()) || fieldIndex < 0 || fieldIndex >= d_->fieldCount())
    return {};
  const quint32 ri = d_->vis[size_t(row)];
  // The row under edit shows its buffer, so controls display values not posted yet.
  if (d_->editingRow(int(ri))) return d_->buf[size_t(fieldIndex)];
  return d_->rowValue(ri, fieldIndex);
}

bool DataSet::isNullAt(int row, int fieldIndex) const { return isBlank(valueAt(row, fieldIndex)); }

QString DataSet::textAt(int row, int fieldIndex) const {
  // The column has to be checked first because its field does the formatting; a row out of range
  // just formats an invalid value.
  if (fieldIndex < 0 || fieldIndex >= d_->fieldCount()) return {};
  return formatDisplay(*d_->fields[size_t(fieldIndex)], valueAt(row, fieldIndex));
}

}  // namespace data
