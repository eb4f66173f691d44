#include "platform/data/Query.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <exception>

#include "platform/data/DataSetImpl.h"
#include "platform/data/Pipeline.h"

namespace data {

namespace {
// The parts whose keys one fetch of a read by keys brings, after the first part.
constexpr int kKeyPartsPerFetch = 40;
// A fetch of keys that came quicker than this brings twice as many next time, up to the
// limit: keys that come quickly come in fewer round trips, and one fetch stays well
// inside a turn of the event loop.
constexpr qint64 kQuickKeyFetchMs = 20;
constexpr int kMostKeysPerFetch = 160000;

// The statement reading the rows of the keys given as parameter `keysParameter` (an
// array) from the rows of `partSql`.
QString partStatementOf(const QString& partSql, bool keyed, const QString& keyColumn,
                        int keysParameter) {
  QString name = keyColumn;
  name.replace(QLatin1Char('"'), QLatin1String("\"\""));
  // Unquoted, as a statement names its columns without quotes.
  if (keyed) name = name.toLower();
  return QStringLiteral("SELECT * FROM (\n") + partSql +
         QStringLiteral("\n) ZORVA_PARTE WHERE ZORVA_PARTE.\"%1\" = ANY($%2)")
             .arg(name)
             .arg(keysParameter);
}
}  // namespace

// The server-side cursor of a result read a part at a time.
struct Query::Cursor {
  QString name;
  QString fetchSql;
  int rows = 0;        // per part (per fetch after the first one, keys of many parts)
  bool ownTx = false;  // inside a transaction begun for it
  int turns = 0;       // of the event loop that read parts
  // The next FETCH sent ahead: on its way, or its answer (or failure) read before
  // another statement needed the connection. `sent` times it from its sending to the
  // moment it was seen arrived.
  bool ahead = false;
  bool received = false;
  bool ended = false;  // its transaction rolled back after the failure of the FETCH sent ahead
  Result answer;
  std::exception_ptr failure;
  QElapsedTimer sent;
  qint64 arrivedAfter = -1;
  // Wakes the reading through the event loop once the answer sent ahead arrives.
  std::unique_ptr<QSocketNotifier> readable;
};

Query::Query(Session& session, QObject* parent)
    : DataSet(parent), session_(session), sessionAlive_(&session) {}

// No close events while being destroyed: the handlers' owners may be gone already.
Query::~Query() {
  if (sessionAlive_) {
    endFetch(false);
    sessionAlive_->unregisterDataSet(this);
  }
}

void Query::setFetchInChunks(int rows) { chunk_ = std::max(0, rows); }

void Query::setWindowedRead(const QString& keyField, int parts, const QStringList& keySql) {
  if (keySql.isEmpty()) {
    setWindowedRead(keyField, parts, std::function<KeyedStatements(const QStringList&)>());
    return;
  }
  // The key statement belongs to the statement of now.
  setWindowedRead(keyField, parts, [keySql, de = sql_](const QStringList& sql) {
    return sql == de ? KeyedStatements{keySql, {}} : KeyedStatements{};
  });
}

void Query::setWindowedRead(const QString& keyField, int parts,
                            std::function<KeyedStatements(const QStringList& sql)> keySqlFor) {
  windowKey_ = keyField;
  windowParts_ = std::max(1, parts);
  keySqlFor_ = std::move(keySqlFor);
}

Result Query::readPart(const QString& keyColumn, const QByteArray& keys) {
  QVector<BoundValue> values = openValues_;
  values.append(BoundValue{QString::fromLatin1(keys), FieldType::String});
  const QString sql = partStatementOf(partSql_, keyed_, keyColumn, int(values.size()));
  if (!partsAsWritten_) return session_.execBeside(sql, values);
  static const QVector<QPair<QString, QString>> asWritten = {
      {QStringLiteral("join_collapse_limit"), QStringLiteral("1")},
      {QStringLiteral("from_collapse_limit"), QStringLiteral("1")}};
  return session_.execBesideWith(sql, values, asWritten);
}

void Query::setSql(const QStringList& lines) {
  close();
  sql_ = lines;
  reparse();
}

void Query::setSql(const QString& text) { setSql(text.split(QLatin1Char('\n'))); }

void Query::addSql(const QString& line) {
  close();
  sql_.append(line);
  reparse();
}

void Query::clearSql() { setSql(QStringList()); }

void Query::send() {
  close();
  params();
  sent_ = Pending();
  if (chunk_ > 0 || !prepared_) return;
  sent_ = session_.sendBeside(parsed_.sql, params_.bind(parsed_.names));
}

void Query::reparse() {
  sent_ = Pending();
  parsed_ = parseSql(sqlText());
  parsedValid_ = true;
  params_.rebuild(parsed_.names);
}

ParamList& Query::params() {
  if (!parsedValid_) reparse();
  return params_;
}

const ParamList& Query::params() const { return const_cast<Query*>(this)->params(); }

namespace {

QVector<FieldDef> columnsOf(const Result& r) {
  QVector<FieldDef> defs;
  defs.reserve(r.columnCount());
  for (int c = 0; c < r.columnCount(); ++c) {
    const int mod = PQfmod(r.handle(), c);
    const Oid t = PQftype(r.handle(), c);
    int size = 0;
    if ((t == pg::VARCHAROID || t == pg::BPCHAROID) && mod > 4) size = mod - 4;
    defs.append({r.columnName(c), r.columnType(c), size});
  }
  return defs;
}

}  // namespace

Result Query::run() {
  params();
  const QVector<BoundValue> values = params_.bind(parsed_.names);
  return session_.exec(parsed_.sql, values);
}

// A select runs beside another query's pending read; read in parts, it opens a cursor
// (one at a time on a session: another one's rest is read first) and returns its first
// part.
Result Query::runStatement() {
  params();
  const QVector<BoundValue> values = params_.bind(parsed_.names);
  KeyedStatements keyed;
  if (chunk_ > 0 && !windowKey_.isEmpty() && keySqlFor_) keyed = keySqlFor_(sql_);
  keyed_ = !keyed.keys.isEmpty();
  openValues_.clear();
  partSql_.clear();
  if (!windowKey_.isEmpty()) {
    if (!keyed.rows.isEmpty()) {
      const ParsedSql rows = parseSql(keyed.rows.join(QLatin1Char('\n')));
      partSql_ = rows.sql;
      openValues_ = params_.bind(rows.names);
    } else {
      partSql_ = parsed_.sql;
      openValues_ = values;
    }
  }
  if (chunk_ <= 0) {
    if (sent_.valid()) {
      Pending sent = std::move(sent_);
      return sent.take();
    }
    return prepared_ ? session_.execPreparedBeside(parsed_.sql, values)
                     : session_.execBeside(parsed_.sql, values);
  }
  const ParsedSql keys = keyed_ ? parseSql(keyed.keys.join(QLatin1Char('\n'))) : ParsedSql();
  const QString cursorSql = keyed_ ? keys.sql : parsed_.sql;
  const QVector<BoundValue> cursorValues = keyed_ ? params_.bind(keys.names) : values;
  session_.finishFetch();
  session_.requireConnection();
  static std::atomic<int> cursorSeq{0};
  auto c = std::make_unique<Cursor>();
  c->name = QStringLiteral("zorva_cursor_%1").arg(++cursorSeq);
  c->rows = chunk_;
  c->fetchSql = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(c->rows).arg(c->name);
  c->ownTx = !session_.inTransaction() && PQtransactionStatus(session_.handle()) == PQTRANS_IDLE;
  // The cursor's plan, for this statement only (inside the caller's transaction the
  // settings are put back as soon as the cursor has its plan): without JIT, which for a
  // large plan can cost more to compile than to run, and made for reading every row, as
  // the statement run on its own is (a cursor's is made for its first tenth); a windowed
  // read's is made for its first part.
  QVector<BoundValue> settings;
  bool changed = false, declared = false;
  auto restore = [&] {
    session_.execBeside(
        QStringLiteral(
            "SELECT set_config('jit', $1, true), set_config('cursor_tuple_fraction', $2, true)"),
        settings);
  };
  try {
    // A windowed read is planned for its first part instead: what the user sees first
    // comes before the rest is read. Keys alone are all read soon after the first
    // part, so they are planned for that (planned for their first part they came at half
    // the pace), unless their statement asks for its first part.
    const bool primeiraParte = !windowKey_.isEmpty() && (!keyed_ || keyed.firstPart);
    const QString plan = QStringLiteral(
                             "SELECT set_config('jit', 'off', true), "
                             "set_config('cursor_tuple_fraction', '%1', true)")
                             .arg(primeiraParte ? QStringLiteral("0.01") : QStringLiteral("1"));
    const QString declare =
        QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(c->name) + cursorSql;
    Result first;
    if (c->ownTx) {
      // In a transaction of its own the settings end with it: its BEGIN, the plan's
      // settings, the cursor and its first part go to the server in one round trip.
      const std::vector<PipelineStep> steps{
          {QStringLiteral("BEGIN"), {}}, {plan, {}}, {declare, cursorValues}, {c->fetchSql, {}}};
      std::vector<PGresult*> r = sendPipeline(session_.handle(), steps);
      if (r.size() < steps.size() || PQresultStatus(r.back()) != PGRES_TUPLES_OK) {
        const size_t bad = r.empty() ? 0 : r.size() - 1;
        for (size_t i = 0; i < bad; ++i) PQclear(r[i]);
        session_.fail(r.empty() ? nullptr : r.back(), steps[bad].sql);
      }
      for (size_t i = 0; i + 1 < r.size(); ++i) PQclear(r[i]);
      first = Result(r.back());
    } else {
      const Result old = session_.execBeside(QStringLiteral(
          "SELECT current_setting('jit'), current_setting('cursor_tuple_fraction')"));
      settings = {BoundValue{old.text(0, 0), FieldType::String},
                  BoundValue{old.text(0, 1), FieldType::String}};
      session_.execBeside(plan);
      changed = true;
      session_.execBeside(declare, cursorValues);
      declared = true;
      restore();
      changed = false;
      first = session_.execBeside(c->fetchSql);
    }
    const bool whole = first.rowCount() < c->rows;
    if (keyed_) {
      // After the first part, keys come many parts at a time: a key is a few bytes, and a
      // round trip per part would cost more than reading them.
      c->rows = chunk_ * kKeyPartsPerFetch;
      c->fetchSql = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(c->rows).arg(c->name);
    }
    cursor_ = std::move(c);
    if (whole) {
      endFetch(true);
    } else {
      session_.fetching_ = this;
      scheduleFetch();
    }
    return first;
  } catch (...) {
    if (cursor_) {
      endFetch(false);
    } else if (c && session_.connected() && PQstatus(session_.handle()) == CONNECTION_OK) {
      try {
        if (c->ownTx) {
          session_.execControl(QStringLiteral("ROLLBACK"));
        } else {
          if (declared) session_.execBeside(QStringLiteral("CLOSE ") + c->name);
          if (changed) restore();
        }
      } catch (...) {
      }
    }
    throw;
  }
}

bool Query::ownsTransaction() const { return cursor_ && cursor_->ownTx; }

void Query::endFetch(bool orderly) {
  if (cursor_ && sessionAlive_ && session_.connected()) receiveAhead();  // read, and dropped
  std::unique_ptr<Cursor> c = std::move(cursor_);
  if (!c || !sessionAlive_) return;
  if (session_.fetching_ == this) session_.fetching_ = nullptr;
  if (c->ended || !session_.connected() || PQstatus(session_.handle()) != CONNECTION_OK) return;
  try {
    // Its own transaction ends with it; what ran beside it commits as it would have on
    // its own.
    if (c->ownTx)
      session_.execControl(QStringLiteral("COMMIT"));
    else
      session_.execBeside(QStringLiteral("CLOSE ") + c->name);
  } catch (...) {
    if (orderly) throw;
  }
}

void Query::sendNextAhead() {
  Cursor* c = cursor_.get();
  if (!c || !keyed_ || !c->ownTx || c->ahead || c->received || !session_.connected()) return;
  PGconn* conn = session_.handle();
  if (PQstatus(conn) != CONNECTION_OK || !sendAhead(conn, c->fetchSql)) return;
  c->ahead = true;
  c->arrivedAfter = -1;
  c->sent.start();
}

void Query::receiveAhead() {
  Cursor* c = cursor_.get();
  if (!c || !c->ahead) return;
  c->ahead = false;
  c->received = true;
  PGconn* conn = session_.handle();
  if (c->arrivedAfter < 0) c->arrivedAfter = c->sent.elapsed();
  try {
    PGresult* r = takeSentAhead(conn);
    if (!r || PQresultStatus(r) != PGRES_TUPLES_OK) session_.fail(r, c->fetchSql);
    c->answer = Result(r);
  } catch (...) {
    c->failure = std::current_exception();
    // The statement that needed the connection runs as it would have before the failure
    // arrived: not in the failed transaction of the read, which the next fetch reports.
    if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_INERROR) {
      PQclear(PQexec(conn, "ROLLBACK"));
      c->ended = true;
    }
  }
}

bool Query::aheadArrived() {
  Cursor& c = *cursor_;
  if (!c.ahead) return true;
  if (!sentAheadArrived(session_.handle())) return false;
  if (c.arrivedAfter < 0) c.arrivedAfter = c.sent.elapsed();
  return true;
}

void Query::waitForAhead() {
  Cursor& c = *cursor_;
  const int fd = PQsocket(session_.handle());
  if (fd < 0) {
    scheduleFetch();  // the fetch reports the connection
    return;
  }
  if (!c.readable || c.readable->socket() != fd) {
    c.readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(c.readable.get(), &QSocketNotifier::activated, this, [this] {
      if (!cursor_ || !cursor_->readable || !aheadArrived()) return;  // more to come
      cursor_->readable->setEnabled(false);
      scheduleFetch();
    });
  }
  c.readable->setEnabled(true);
}

bool Query::fetchMore() {
  if (!cursor_) return false;
  Result r;
  QElapsedTimer took;
  took.start();
  qint64 serverTime = -1;
  try {
    if (cursor_->ahead || cursor_->received) {
      receiveAhead();
      Cursor& c = *cursor_;
      c.received = false;
      serverTime = c.arrivedAfter;
      if (c.failure) std::rethrow_exception(std::exchange(c.failure, nullptr));
      r = std::move(c.answer);
    } else {
      r = session_.execBeside(cursor_->fetchSql);
    }
  } catch (...) {
    endFetch(false);
    throw;
  }
  if (serverTime < 0) serverTime = took.elapsed();
  const int n = r.rowCount();
  const bool last = n < cursor_->rows;
  if (keyed_ && !last && serverTime < kQuickKeyFetchMs && cursor_->rows < kMostKeysPerFetch) {
    cursor_->rows = std::min(cursor_->rows * 2, kMostKeysPerFetch);
    cursor_->fetchSql =
        QStringLiteral("FETCH FORWARD %1 FROM %2").arg(cursor_->rows).arg(cursor_->name);
  }
  // The next keys are on their way while these are taken in.
  if (!last) sendNextAhead();
  if (keyed_)
    d_->appendKeys(std::move(r));
  else
    d_->appendSegment(std::move(r));
  rowsArrived(n);
  if (last) {
    d_->compact();
    endFetch(true);
  }
  return n > 0;
}

void Query::readRest() {
  while (cursor_) fetchMore();
}

void Query::scheduleFetch() {
  if (sliceQueued_ || !cursor_) return;
  sliceQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    sliceQueued_ = false;
    fetchSlice();
  });
}

// One turn of the event loop reads parts for up to a tenth of a second: short enough for
// the window to stay responsive, long enough not to repaint after every part. The first
// turn reads one part, so that the first rows are painted early; in a read by keys the
// first part's rows are there already, and its first turn reads nothing: they are
// painted before more keys come (keys in an index's order may take longer to come than
// the paint). Keys asked for ahead are never waited for here: until they arrive the
// event loop goes on, and the socket's notifier brings the next turn.
void Query::fetchSlice() {
  if (!cursor_) return;
  try {
    QElapsedTimer turn;
    turn.start();
    const bool first = cursor_->turns++ == 0;
    if (!(first && keyed_)) {
      while (cursor_) {
        if (!aheadArrived()) {
          // The event loop goes on (painting what came) until the keys sent for arrive.
          waitForAhead();
          return;
        }
        if (!fetchMore() || first || turn.elapsed() >= 100) break;
      }
    }
  } catch (const DatabaseError& e) {
    if (!onFetchError) throw;
    onFetchError(e);
    return;
  }
  scheduleFetch();
}

void Query::doOpen() {
  Result r = runStatement();
  try {
    if (PQresultStatus(r.handle()) != PGRES_TUPLES_OK)
      throw DatabaseError::usage(QStringLiteral("A instrução não retorna registros."));
    Result keys;
    if (keyed_) {
      // The first part's keys: its rows are read by them now.
      keys = std::move(r);
      QByteArray list("{");
      for (int i = 0; i < keys.rowCount(); ++i) {
        if (i) list += ',';
        list += keys.isNull(i, 0) ? QByteArray("NULL") : keys.text(i, 0).toUtf8();
      }
      list += '}';
      // No keys: only the part's columns are needed, so the statement is described, not
      // planned (a large one costs more to plan than to run with no keys); inside a
      // transaction, which a statement the server refused would spoil, it is read.
      if (keys.rowCount() || session_.inTransaction() ||
          PQtransactionStatus(session_.handle()) != PQTRANS_IDLE) {
        r = readPart(windowKey_, list);
        // The rest of the keys are read while the first rows are taken in and painted.
        sendNextAhead();
      } else {
        QVector<BoundValue> values = openValues_;
        values.append(BoundValue{QStringLiteral("{}"), FieldType::String});
        const QString sql = partStatementOf(partSql_, keyed_, windowKey_, int(values.size()));
        session_.requireConnection();
        PGresult* d = describeStatement(session_.handle(), sql, values);
        if (!d || PQresultStatus(d) != PGRES_COMMAND_OK) session_.fail(d, sql);
        r = Result(d);
      }
    }
    d_->setColumns(columnsOf(r));
    DataSet::Impl::Window& w = d_->win;
    w = {};
    if (!windowKey_.isEmpty()) {
      for (int c = 0; c < r.columnCount() && w.keyColumn < 0; ++c)
        if (r.columnName(c).compare(windowKey_, Qt::CaseInsensitive) == 0) w.keyColumn = c;
      if (w.keyColumn < 0)
        throw DatabaseError::usage(
            QStringLiteral("Campo chave da leitura por janela não encontrado: %1").arg(windowKey_));
      w.segsKept = windowParts_;
      const QString coluna = r.columnName(w.keyColumn);
      w.reload = [this, coluna](const QByteArray& keys) { return readPart(coluna, keys); };
    }
    if (keyed_)
      d_->setKeyedResult(std::move(keys), std::move(r), chunk_);
    else
      d_->setResult(std::move(r), cursor_ ? cursor_->rows : 0);
  } catch (...) {
    endFetch(false);
    throw;
  }
  session_.registerDataSet(this);
}

void Query::doClose() {
  endFetch(false);
  if (sessionAlive_) sessionAlive_->unregisterDataSet(this);
}

void Query::execSql() {
  Result r = run();
  rowsAffected_ = r.rowsAffected();
}

void Query::refresh() {
  if (!active()) {
    open();
    return;
  }
  if (state() == DataSetState::Edit || state() == DataSetState::Insert) {
    if (modified())
      post();
    else
      cancel();
  }
  if (updatesPending())
    throw DatabaseError::usage(
        QStringLiteral("Não é possível atualizar a consulta com alterações pendentes no cache."));
  const int keep = recNo();
  endFetch(false);  // the rows not read yet are read again
  Result r = runStatement();
  if (PQresultStatus(r.handle()) != PGRES_TUPLES_OK) {
    endFetch(false);
    throw DatabaseError::usage(QStringLiteral("A instrução não retorna registros."));
  }
  Impl& d = *d_;
  const DataSetState st = d.state;
  d.clearRows();
  d.state = st;
  d.setColumns(columnsOf(r));
  d.setResult(std::move(r), cursor_ ? cursor_->rows : 0);
  fetchUntil(size_t(std::max(keep, 0)));
  d.cur = d.vis.empty() ? -1 : std::clamp(keep, 1, int(d.vis.size())) - 1;
  d.bof = d.cur <= 0;
  d.eof = d.vis.empty();
  d.notify([this] {
    emit dataSetChanged();
    emit scrolled();
  });
}

void Query::setUpdateObject(UpdateSql* u) { updateObject_ = u; }

namespace {

// Where each parameter of an update statement takes its value from.
struct Binding {
  int field = -1;
  bool old = false;
};

struct UpdateStatement {
  QString sql;
  std::vector<Binding> bindings;
};

const char* kindName(UpdateKind k) {
  return k == UpdateKind::Modify ? "alteração" : k == UpdateKind::Insert ? "inclusão" : "exclusão";
}

// The update object's statement of one kind, its parameters mapped to fields:
// ":NAME" the row's new value, ":OLD_NAME" its stored one.
UpdateStatement prepareStatement(const DataSet& ds, UpdateSql& u, UpdateKind kind) {
  const QString text = u.sql(kind).join(QLatin1Char('\n'));
  if (text.trimmed().isEmpty())
    throw DatabaseError::usage(QStringLiteral("O objeto de atualização não tem instrução de %1.")
                                   .arg(QString::fromUtf8(kindName(kind))));
  const ParsedSql p = parseSql(text);
  UpdateStatement st;
  st.sql = p.sql;
  for (const QString& name : p.names) {
    Binding b;
    if (const Field* f = ds.findField(name)) {
      b.field = f->index();
    } else if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
      if (const Field* of = ds.findField(name.mid(4))) {
        b.field = of->index();
        b.old = true;
      }
    }
    if (b.field < 0)
      throw DatabaseError::usage(
          QStringLiteral("Parâmetro sem campo correspondente: %1").arg(name));
    st.bindings.push_back(b);
  }
  return st;
}

void checkOne(UpdateKind kind, const Result& r) {
  const int n = r.rowsAffected();
  if (n != 1)
    throw DatabaseError::rowCount(
        QStringLiteral("A %1 do registro afetou %2 linhas em vez de uma: o registro foi "
                       "alterado ou excluído por outro usuário.")
            .arg(QString::fromUtf8(kindName(kind)))
            .arg(n));
}

FieldType bindType(const Field& f) {
  return f.dataType() == FieldType::Memo ? FieldType::String : f.dataType();
}

}  // namespace

// Without cached updates a post or delete goes to the database at once, through the
// update object; the data set keeps the change only when it was written.
void Query::writeRow(UpdateKind kind) {
  if (!updateObject_)
    throw DatabaseError::usage(QStringLiteral(
        "A consulta é somente leitura: não há objeto de atualização para gravar as alterações."));
  Impl& d = *d_;
  const UpdateStatement st = prepareStatement(*this, *updateObject_, kind);
  const int ri = d.editing() ? d.editRow : d.curRow();
  QVector<BoundValue> values;
  for (const Binding& b : st.bindings) {
    QVariant v;
    if (b.old)
      v = kind == UpdateKind::Insert ? QVariant() : d.storedValue(quint32(ri), b.field);
    else
      v = d.editingRow(ri) ? d.buf[size_t(b.field)] : d.rowValue(quint32(ri), b.field);
    values.append({std::move(v), bindType(*d.fields[size_t(b.field)])});
  }
  const Result r = session_.exec(st.sql, values);
  if (updateObject_->checkRowCount) checkOne(kind, r);
}

void Query::applyUpdates() {
  if (!active())
    throw DatabaseError::usage(
        QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
  fetchAll();
  if (state() == DataSetState::Edit || state() == DataSetState::Insert) {
    if (modified())
      post();
    else
      cancel();
  }
  if (!cachedUpdates_)
    throw DatabaseError::usage(QStringLiteral("As atualizações em cache não estão ativas."));
  const std::vector<quint32> rows = pendingRows();
  if (rows.empty()) return;
  if (!updateObject_)
    throw DatabaseError::usage(
        QStringLiteral("A consulta não tem objeto de atualização para gravar as alterações."));
  Impl& d = *d_;

  // One statement per kind present, parsed and mapped to fields once.
  auto kindOf = [&](quint32 ri) {
    const UpdateStatus s = d.rows[ri].status;
    return s == UpdateStatus::Modified   ? UpdateKind::Modify
           : s == UpdateStatus::Inserted ? UpdateKind::Insert
                                         : UpdateKind::Delete;
  };
  QStringList statements;
  UpdateStatement prepared[3];
  int statementOf[3] = {-1, -1, -1};
  for (quint32 ri : rows) {
    const int k = int(kindOf(ri));
    if (statementOf[k] >= 0) continue;
    prepared[k] = prepareStatement(*this, *updateObject_, kindOf(ri));
    statementOf[k] = int(statements.size());
    statements.append(prepared[k].sql);
  }

  const bool checkCount = updateObject_->checkRowCount;
  session_.execBatch(
      statements, int(rows.size()),
      [&](int i, QVector<BoundValue>& values) {
        const quint32 ri = rows[size_t(i)];
        const UpdateKind kind = kindOf(ri);
        for (const Binding& b : prepared[int(kind)].bindings) {
          QVariant v;
          if (b.old)
            v = kind == UpdateKind::Insert ? QVariant() : d.storedValue(ri, b.field);
          else
            v = d.rowValue(ri, b.field);
          values.append({std::move(v), bindType(*d.fields[size_t(b.field)])});
        }
        return statementOf[int(kind)];
      },
      [&](int i, const Result& r) {
        if (checkCount) checkOne(kindOf(rows[size_t(i)]), r);
      });
}

}  // namespace data
