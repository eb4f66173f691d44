#include "platform/data/Session.h"

#include <libpq-fe.h>

#include <QDebug>
#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <vector>

#include "platform/data/Convert.h"
#include "platform/data/DataSet.h"
#include "platform/data/PgValue.h"
#include "platform/data/Pipeline.h"
#include "platform/data/Query.h"

namespace data {

// ---------------------------------------------------------------------------
// Parameters as libpq wants them. Texts travel untyped (OID 0) so that the server
// infers their type; integers as int8; doubles as numeric in locale-free text;
// dates as date, date-times as timestamp (ISO text), times as time; blobs as bytea
// in binary format; booleans as the untyped texts "1" and "0" (accepted by boolean,
// numeric and text columns alike). A null value and an empty text are SQL NULL.
// A text given for a number, a date or a time is read as a user types it (see
// convert::numberText, dateOfText); a value that cannot travel as it stands (a
// number past 64 bits, a text with a NUL, a text that is not a date) is refused
// with a DatabaseError of kind Usage before anything is sent.

struct EncodedParams {
  std::vector<Oid> types;
  std::vector<QByteArray> data;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;

  int count() const { return int(types.size()); }

  void encode(const QVector<BoundValue>& in) {
    const size_t n = size_t(in.size());
    types.assign(n, 0);
    data.resize(n);
    values.assign(n, nullptr);
    lengths.assign(n, 0);
    formats.assign(n, 0);
    for (size_t i = 0; i < n; ++i) encodeOne(i, in[int(i)]);
  }

 private:
  static FieldType typeOfVariant(const QVariant& v) {
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::Long:
      case QMetaType::ULong:
        return FieldType::LargeInt;
      case QMetaType::Double:
      case QMetaType::Float:
        return FieldType::Float;
      case QMetaType::Bool:
        return FieldType::Boolean;
      case QMetaType::QDate:
        return FieldType::Date;
      case QMetaType::QDateTime:
        return FieldType::DateTime;
      case QMetaType::QTime:
        return FieldType::Time;
      case QMetaType::QByteArray:
        return FieldType::Blob;
      default:
        return FieldType::String;
    }
  }

  static Oid oidOf(FieldType t) {
    switch (t) {
      case FieldType::Integer:
      case FieldType::LargeInt:
        return pg::INT8OID;
      case FieldType::Float:
        return pg::NUMERICOID;
      case FieldType::Date:
        return pg::DATEOID;
      case FieldType::DateTime:
        return pg::TIMESTAMPOID;
      case FieldType::Time:
        return pg::TIMEOID;
      case FieldType::Blob:
        return pg::BYTEAOID;
      default:
        return 0;
    }
  }

  static bool isUnsigned(const QVariant& v) {
    const int id = v.typeId();
    return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::ULong ||
           id == QMetaType::UShort;
  }

  static qint64 integerOf(const QVariant& v) {
    return isUnsigned(v) ? convert::integerOfUnsigned(v.toULongLong()) : qint64(v.toLongLong());
  }

  void text(size_t i, Oid type, QByteArray bytes) {
    types[i] = type;
    data[i] = std::move(bytes);
    values[i] = data[i].constData();
    lengths[i] = int(data[i].size());
  }

  // A text travels as a C string: a NUL inside would end it there.
  void untyped(size_t i, const QString& s) {
    convert::checkText(s);
    text(i, 0, s.toUtf8());
  }

  void encodeOne(size_t i, const BoundValue& bv) {
    const QVariant& v = bv.value;
    FieldType t = bv.type;
    if (v.isNull() || !v.isValid()) {
      types[i] = oidOf(t);
      return;
    }
    if (t == FieldType::Unknown) t = typeOfVariant(v);
    const bool isText = v.typeId() == QMetaType::QString;
    switch (t) {
      case FieldType::Integer:
      case FieldType::LargeInt: {
        if (isText) {
          const QString s = v.toString();
          if (s.trimmed().isEmpty()) return void(types[i] = pg::INT8OID);
          const QString n = convert::numberText(s);
          if (n.isNull()) return untyped(i, s);  // not a number: the server decides
          double d = 0;
          convert::parseNumber(n, d);
          // A fraction travels exactly as typed; the column decides what it keeps.
          if (d != std::floor(d)) return text(i, pg::NUMERICOID, n.toLatin1());
          bool isNumber = false;
          return text(i, pg::INT8OID, QByteArray::number(convert::integerOfText(n, isNumber)));
        }
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
          return text(i, pg::INT8OID, QByteArray::number(convert::integerOfDouble(v.toDouble())));
        return text(i, pg::INT8OID, QByteArray::number(integerOf(v)));
      }
      case FieldType::Float: {
        if (isText) {
          const QString s = v.toString();
          if (s.trimmed().isEmpty()) return void(types[i] = pg::NUMERICOID);
          const QString n = convert::numberText(s);
          if (n.isNull()) return untyped(i, s);
          return text(i, pg::NUMERICOID, n.toLatin1());
        }
        if (typeOfVariant(v) == FieldType::LargeInt)
          return text(i, pg::NUMERICOID, QByteArray::number(integerOf(v)));  // exact
        return text(i, pg::NUMERICOID, pg::doubleText(v.toDouble()));
      }
      case FieldType::Boolean:
        return text(i, 0, v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
      case FieldType::Date: {
        QDate d;
        if (v.typeId() == QMetaType::QDateTime) {
          d = v.toDateTime().date();
        } else if (isText) {
          const QString s = v.toString();
          if (s.trimmed().isEmpty()) return void(types[i] = pg::DATEOID);
          d = convert::dateOfText(s);
          if (!d.isValid()) d = convert::dateTimeOfText(s).date();
          if (!d.isValid()) convert::refuseDate(s);
        } else {
          d = v.toDate();
          if (!d.isValid() && v.typeId() != QMetaType::QDate) convert::refuseDate(v.toString());
        }
        if (!d.isValid()) return void(types[i] = pg::DATEOID);  // a null QDate
        return text(i, pg::DATEOID, d.toString(Qt::ISODate).toLatin1());
      }
      case FieldType::DateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate) {
          if (v.toDate().isValid()) dt = QDateTime(v.toDate(), QTime(0, 0));
        } else if (isText) {
          const QString s = v.toString();
          if (s.trimmed().isEmpty()) return void(types[i] = pg::TIMESTAMPOID);
          dt = convert::dateTimeOfText(s);
          if (!dt.isValid()) convert::refuseDate(s);
        } else {
          dt = v.toDateTime();
          if (!dt.isValid() && v.typeId() != QMetaType::QDateTime)
            convert::refuseDate(v.toString());
        }
        if (!dt.isValid()) return void(types[i] = pg::TIMESTAMPOID);  // a null QDateTime
        const QTime tm = dt.time();
        const QString fmt = tm.msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return text(i, pg::TIMESTAMPOID, dt.toString(fmt).toLatin1());
      }
      case FieldType::Time: {
        QTime tm;
        if (isText) {
          const QString s = v.toString();
          if (s.trimmed().isEmpty()) return void(types[i] = pg::TIMEOID);
          tm = convert::timeOfText(s);
          if (!tm.isValid()) convert::refuseTime(s);
        } else {
          tm = v.toTime();
          if (!tm.isValid() && v.typeId() != QMetaType::QTime) convert::refuseTime(v.toString());
        }
        if (!tm.isValid()) return void(types[i] = pg::TIMEOID);
        return text(
            i, pg::TIMEOID,
            tm.toString(tm.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"))
                .toLatin1());
      }
      case FieldType::Blob: {
        QByteArray b = v.toByteArray();
        if (b.isEmpty()) return;
        text(i, pg::BYTEAOID, std::move(b));
        formats[i] = 1;
        return;
      }
      default: {
        const QString s = v.toString();
        if (s.isEmpty()) return;
        return untyped(i, s);
      }
    }
  }
};

namespace {

QString diag(const PGresult* r, int code) {
  const char* s = r ? PQresultErrorField(r, code) : nullptr;
  return s ? QString::fromUtf8(s) : QString();
}

bool ok(const PGresult* r) {
  const auto st = PQresultStatus(r);
  return r && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK);
}

// Reads the results of one pipelined query: its result, then the NULL that ends it.
PGresult* takeResult(PGconn* c) {
  PGresult* r = PQgetResult(c);
  if (!r) return nullptr;
  const auto st = PQresultStatus(r);
  if (st == PGRES_PIPELINE_SYNC) return r;
  while (PGresult* extra = PQgetResult(c)) PQclear(extra);
  return r;
}

// What a statement prepared on a connection is known by: its text and the types of its
// parameters.
QString preparedKey(const QString& sql, const EncodedParams& p) {
  QString key = sql;
  key += QChar(0x1f);
  for (Oid t : p.types) key += QString::number(t) + QLatin1Char(',');
  return key;
}

// Prepares `sql` under `name`: null when the server took it, else its refusal.
PGresult* prepareNamed(PGconn* c, const QByteArray& name, const QString& sql,
                       const EncodedParams& p) {
  PGresult* r = PQprepare(c, name.constData(), sql.toUtf8().constData(), p.count(), p.types.data());
  if (ok(r)) {
    PQclear(r);
    return nullptr;
  }
  return r ? r : PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR);
}

// After a failure inside a pipeline: send the sync, read and drop everything up to
// it, leave pipeline mode.
void abandonPipeline(PGconn* c, bool syncSent) {
  if (!syncSent) PQpipelineSync(c);
  for (int guard = 0; guard < 1000000; ++guard) {
    if (PQstatus(c) != CONNECTION_OK) break;
    PGresult* r = PQgetResult(c);
    if (!r) {
      if (PQpipelineStatus(c) == PQ_PIPELINE_OFF) break;
      continue;
    }
    const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) break;
  }
  PQexitPipelineMode(c);
}

// The end of a pipeline: `sync` is what came where its sync was due; the connection
// leaves pipeline mode (everything up to a sync read and dropped when it was not one).
// True when the sync came where it was due.
bool closePipeline(PGconn* c, PGresult* sync) {
  const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  if (sync) PQclear(sync);
  if (synced)
    PQexitPipelineMode(c);
  else
    abandonPipeline(c, true);
  return synced;
}

}  // namespace

// ---------------------------------------------------------------------------

Result::Result(PGresult* res) : res_(res) {}
Result::Result(Result&& o) noexcept : res_(o.res_) { o.res_ = nullptr; }
Result& Result::operator=(Result&& o) noexcept {
  if (this != &o) {
    if (res_) PQclear(res_);
    res_ = o.res_;
    o.res_ = nullptr;
  }
  return *this;
}
Result::~Result() {
  if (res_) PQclear(res_);
}
int Result::rowCount() const { return res_ ? PQntuples(res_) : 0; }
int Result::columnCount() const { return res_ ? PQnfields(res_) : 0; }
QString Result::columnName(int col) const { return QString::fromUtf8(PQfname(res_, col)); }
FieldType Result::columnType(int col) const { return pg::typeOf(PQftype(res_, col)); }
bool Result::isNull(int row, int col) const { return PQgetisnull(res_, row, col); }
QVariant Result::value(int row, int col) const {
  if (PQgetisnull(res_, row, col)) return {};
  return pg::toVariant(columnType(col), PQgetvalue(res_, row, col), PQgetlength(res_, row, col));
}
QString Result::text(int row, int col) const {
  return QString::fromUtf8(PQgetvalue(res_, row, col), PQgetlength(res_, row, col));
}
int Result::rowsAffected() const {
  if (!res_) return -1;
  const char* n = PQcmdTuples(res_);
  return n && *n ? atoi(n) : 0;
}
PGresult* Result::release() {
  PGresult* r = res_;
  res_ = nullptr;
  return r;
}

// ---------------------------------------------------------------------------

// Statements sent beside and their answers. While some answer is still to come the
// connection is in pipeline mode, each statement followed by its own sync, or those sent
// together (SentTogether) followed by one sync after the last of them.
struct Session::Answers {
  struct Answer {
    quint64 id = 0;
    QString sql;
    QString key;               // its prepared statement's key
    PGresult* res = nullptr;   // the answer, when good
    std::exception_ptr error;  // the answer, when a failure
    bool read = false;
    bool let = false;       // nobody will take it
    bool syncAfter = true;  // a sync follows its result
    bool prepares = false;  // its preparation's result comes before its own
  };
  std::deque<Answer> list;
  quint64 seq = 0;
  int unread = 0;
  bool openTogether = false;  // the last ones sent together wait for their sync
  ~Answers() {
    for (Answer& a : list)
      if (a.res) PQclear(a.res);
  }
};

Session::Session(QObject* parent) : QObject(parent) {}

Session::~Session() {
  try {
    close();
  } catch (...) {
  }
}

void Session::setParams(const QStringList& lines) {
  if (conn_)
    throw DatabaseError::usage(
        QStringLiteral("Não é possível alterar os parâmetros com a conexão aberta."));
  params_ = lines;
}

QString Session::param(const QString& name) const {
  for (const QString& line : params_) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (line.left(eq).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
      return line.mid(eq + 1);
  }
  return QString();
}

void Session::adopt(PGconn* conn) {
  if (conn_ && conn_ != conn) close();
  abandonFetch();
  forgetAnswers();
  conn_ = conn;
  owns_ = false;
  prepared_.clear();
  const auto ts = conn ? PQtransactionStatus(conn) : PQTRANS_UNKNOWN;
  inTx_ = ts == PQTRANS_INTRANS || ts == PQTRANS_INERROR;
  emit connectionChanged();
}

void Session::drop() {
  abandonFetch();
  forgetAnswers();  // the owner gets its connection back out of pipeline mode
  autonomous_.reset();
  conn_ = nullptr;
  owns_ = false;
  inTx_ = false;
  prepared_.clear();
  emit connectionChanged();
}

void Session::open(const QString& conninfo) {
  if (conn_) close();
  PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
  if (PQstatus(c) != CONNECTION_OK) {
    QString msg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQfinish(c);
    const QString pw = param(QStringLiteral("PASSWORD"));
    if (!pw.isEmpty()) msg.replace(pw, QStringLiteral("***"));
    throw DatabaseError::connectionLost(DatabaseError::connectFailedMessage(),
                                        QStringLiteral("08001"), msg);
  }
  // Our values are read and written as UTF-8 whatever the database's encoding.
  if (PQclientEncoding(c) != pg_char_to_encoding("UTF8")) PQsetClientEncoding(c, "UTF8");
  conn_ = c;
  owns_ = true;
  inTx_ = false;
  prepared_.clear();
  if (afterConnect) {
    try {
      afterConnect(*this);
    } catch (...) {
      close();
      throw;
    }
  }
  emit connectionChanged();
}

void Session::close() {
  abandonFetch();
  forgetAnswers();
  closeDataSets();
  autonomous_.reset();
  if (conn_ && owns_) PQfinish(conn_);
  const bool had = conn_ != nullptr;
  conn_ = nullptr;
  owns_ = false;
  inTx_ = false;
  prepared_.clear();
  if (had) emit connectionChanged();
}

void Session::requireConnection() {
  // the keys a pending read sent for ahead: their answer is read first
  if (fetching_) fetching_->receiveAhead();
  // every statement but one sent beside waits for the answers still to come
  if (answers_ && answers_->unread) readAnswers(std::numeric_limits<quint64>::max());
  if (!conn_)
    throw DatabaseError::connectionLost(QStringLiteral("Sem conexão com o banco de dados."));
  if (PQstatus(conn_) != CONNECTION_OK) {
    forgetConnectionState();
    throw DatabaseError::connectionLost(DatabaseError::lostConnectionMessage(),
                                        QStringLiteral("08006"));
  }
}

void Session::forgetConnectionState() {
  inTx_ = false;
  prepared_.clear();
}

void Session::fail(PGresult* r, const QString& sql, bool committing) {
  QString state = diag(r, PG_DIAG_SQLSTATE);
  QString primary = diag(r, PG_DIAG_MESSAGE_PRIMARY);
  const QString detail = diag(r, PG_DIAG_MESSAGE_DETAIL);
  const QString constraint = diag(r, PG_DIAG_CONSTRAINT_NAME);
  if (primary.isEmpty())
    primary = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
  if (primary.isEmpty()) primary = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
  if (r) PQclear(r);
  const bool broken = PQstatus(conn_) != CONNECTION_OK;
  if (broken) forgetConnectionState();
  if (broken || DatabaseError::kindOf(state) == ErrorKind::ConnectionLost) {
    // The user reads our message, the first time as every other; the log gets the
    // server's or libpq's words.
    const QString why = detail.isEmpty() ? primary : primary + QLatin1Char('\n') + detail;
    if (state.isEmpty()) state = QStringLiteral("08006");
    DatabaseError e = committing ? DatabaseError::commitInDoubt(why, state)
                                 : DatabaseError::connectionLost(
                                       DatabaseError::lostConnectionMessage(), state, why);
    throw e.setStatement(sql);
  }
  DatabaseError e(state, primary, detail, constraint);
  throw e.setStatement(sql);
}

void Session::execControl(const QString& sql, bool committing) {
  finishFetch();
  requireConnection();
  PGresult* r = PQexec(conn_, sql.toUtf8().constData());
  if (!ok(r)) fail(r, sql, committing);
  PQclear(r);
}

QString Session::nextSavepoint() { return QStringLiteral("zorva_tx_%1").arg(++savepointSeq_); }

void Session::startTransaction() {
  requireConnection();
  if (inTx_) throw DatabaseError::usage(QStringLiteral("Já existe uma transação aberta."));
  finishFetch();
  execControl(QStringLiteral("BEGIN"));
  inTx_ = true;
}

void Session::commit() {
  requireConnection();  // a transaction lost with its connection is reported as such
  if (!inTx_) throw DatabaseError::usage(QStringLiteral("Não há transação aberta."));
  finishFetch();  // the commit would close the cursor: its rows first
  inTx_ = false;  // a failed COMMIT ends the transaction as well
  execControl(QStringLiteral("COMMIT"), true);
}

void Session::rollback() {
  if (!inTx_) return;
  // The rest of a read inside the transaction first; a failure there does not keep the
  // transaction open.
  std::exception_ptr fetchFailure;
  try {
    finishFetch();
  } catch (...) {
    fetchFailure = std::current_exception();
  }
  inTx_ = false;
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) execControl(QStringLiteral("ROLLBACK"));
  if (fetchFailure) std::rethrow_exception(fetchFailure);
}

bool Session::inTransaction() const { return inTx_; }

bool Session::inHostTransaction() const {
  // The transaction a pending read began for its cursor is not the host's: it ends with
  // that read, which whatever starts a unit of work reads to its end first.
  return conn_ && !inTx_ && !(fetching_ && fetching_->ownsTransaction()) &&
         PQtransactionStatus(conn_) == PQTRANS_INTRANS;
}

// Whether a statement sent now runs inside a transaction, as the server last said: not a
// transaction of ours that has ended meanwhile, and also one the host or a pending read's
// cursor opened.
bool Session::serverInTransaction() const {
  const PGTransactionStatusType ts = PQtransactionStatus(conn_);
  return ts == PQTRANS_INTRANS || ts == PQTRANS_INERROR;
}

void Session::finishFetch() {
  if (fetching_) fetching_->readRest();
}

void Session::abandonFetch() {
  if (fetching_) fetching_->endFetch(false);
}

Result Session::exec(const QString& sql, const QVector<BoundValue>& values) {
  finishFetch();
  return execBeside(sql, values);
}

Result Session::execOne(const QString& sql, const QVector<BoundValue>& values) {
  Transaction work(*this);
  Result r = exec(sql, values);
  const bool rows = PQresultStatus(r.handle()) == PGRES_TUPLES_OK;
  const int n = rows ? r.rowCount() : r.rowsAffected();
  if (n != 1) {
    DatabaseError e = DatabaseError::rowCount(
        rows
            ? QStringLiteral("A consulta deveria retornar exatamente um registro, mas retornou %1.")
                  .arg(n)
            : QStringLiteral("A instrução deveria afetar exatamente um registro, mas afetou %1.")
                  .arg(n));
    throw e.setStatement(sql);  // `work` undoes the statement
  }
  work.commit();
  return r;
}

Result Session::execBeside(const QString& sql, const QVector<BoundValue>& values) {
  requireConnection();
  EncodedParams p;
  p.encode(values);
  // Also a transaction the owner of an adopted connection opened: a failing
  // statement must not abort it.
  if (serverInTransaction()) return execInSavepoint(sql, p);
  const QByteArray text = sql.toUtf8();
  PGresult* r = PQexecParams(conn_, text.constData(), p.count(), p.types.data(), p.values.data(),
                             p.lengths.data(), p.formats.data(), 0);
  if (!ok(r)) fail(r, sql);
  return Result(r);
}

Result Session::execPreparedBeside(const QString& sql, const QVector<BoundValue>& values) {
  requireConnection();
  EncodedParams p;
  p.encode(values);
  if (serverInTransaction()) return execInSavepoint(sql, p);
  const QString key = preparedKey(sql, p);
  QByteArray name = prepared_.value(key);
  if (name.isEmpty()) {
    name = "zorva_p" + QByteArray::number(++preparedSeq_);
    if (PGresult* bad = prepareNamed(conn_, name, sql, p)) fail(bad, sql);
    prepared_.insert(key, name);
  }
  PGresult* r = PQexecPrepared(conn_, name.constData(), p.count(), p.values.data(),
                               p.lengths.data(), p.formats.data(), 0);
  if (!ok(r)) {
    // a statement the server no longer knows (DEALLOCATE ALL by another user of the
    // connection) is prepared again next time
    prepared_.remove(key);
    fail(r, sql);
  }
  return Result(r);
}

Pending Session::sendBeside(const QString& sql, const QVector<BoundValue>& values) {
  finishFetch();
  if (!answers_) answers_ = std::make_unique<Answers>();
  Answers& q = *answers_;
  if (q.unread == 0) {
    requireConnection();
    if (serverInTransaction()) {
      // inside a transaction: now, in its savepoint
      Answers::Answer a;
      a.id = ++q.seq;
      a.read = true;
      try {
        a.res = execPreparedBeside(sql, values).release();
      } catch (...) {
        a.error = std::current_exception();
      }
      q.list.push_back(std::move(a));
      return Pending(this, q.seq);
    }
  } else if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    requireConnection();  // reads what can be read and reports the connection
  }
  // a statement of its own after some sent together: theirs ends them first
  if (!together_) endTogether();
  EncodedParams p;
  p.encode(values);  // a value that cannot travel: nothing is sent
  const QString key = preparedKey(sql, p);
  const bool together = together_ > 0;
  QByteArray name = prepared_.value(key);
  bool prepares = false;
  if (name.isEmpty()) {
    name = "zorva_p" + QByteArray::number(++preparedSeq_);
    if (together) {
      // prepared in the pipeline, ahead of its execution, so that the statements sent
      // together stay together; a refusal is its answer
      prepares = true;
    } else {
      requireConnection();  // prepared outside the pipeline, once per connection
      if (PGresult* bad = prepareNamed(conn_, name, sql, p)) fail(bad, sql);
    }
    prepared_.insert(key, name);
  }
  if (q.unread == 0 && !PQenterPipelineMode(conn_)) fail(nullptr, sql);
  // Those sent together: each followed by a flush request, so that the server hands its
  // answer over as soon as it has it instead of keeping it until their sync (the caller
  // takes the first answers while the server runs the next statements); the first of
  // them goes out at once, so that the server starts on it while the others are made.
  const bool first = together && !q.openTogether;
  if ((prepares && !PQsendPrepare(conn_, name.constData(), sql.toUtf8().constData(), p.count(),
                                  p.types.data())) ||
      !PQsendQueryPrepared(conn_, name.constData(), p.count(), p.values.data(), p.lengths.data(),
                           p.formats.data(), 0) ||
      (together && !PQsendFlushRequest(conn_)) || (first && PQflush(conn_) != 0) ||
      (!together && !PQpipelineSync(conn_))) {
    if (prepares) prepared_.remove(key);
    const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    readAnswers(std::numeric_limits<quint64>::max());  // the ones sent before
    if (conn_ && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) abandonPipeline(conn_, false);
    DatabaseError e = PQstatus(conn_) == CONNECTION_OK
                          ? DatabaseError(QString(), why)
                          : DatabaseError::connectionLost(DatabaseError::lostConnectionMessage(),
                                                          QStringLiteral("08006"), why);
    throw e.setStatement(sql);
  }
  Answers::Answer a;
  a.id = ++q.seq;
  a.sql = sql;
  a.key = key;
  a.syncAfter = !together;
  a.prepares = prepares;
  q.list.push_back(std::move(a));
  ++q.unread;
  q.openTogether = together;
  return Pending(this, q.seq);
}

void Session::endTogether() {
  if (!answers_ || !answers_->openTogether) return;
  Answers& q = *answers_;
  q.openTogether = false;
  for (auto it = q.list.rbegin(); it != q.list.rend(); ++it)
    if (!it->read) {
      it->syncAfter = true;
      break;
    }
  // A sync that cannot go (a connection lost) shows where their answers are read.
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) PQpipelineSync(conn_);
}

SentTogether::SentTogether(Session& s) : s_(&s) { ++s.together_; }

SentTogether::~SentTogether() noexcept {
  if (!s_) return;
  if (--s_->together_ == 0) s_->endTogether();
}

// Reads, in order, the answers still to come up to statement `upTo`; the connection
// leaves pipeline mode when none is left. Answers nobody will take are let go.
void Session::readAnswers(quint64 upTo) {
  endTogether();  // the server answers those sent together once their sync is there
  Answers& q = *answers_;
  for (Answers::Answer& a : q.list) {
    if (q.unread == 0 || a.id > upTo) break;
    if (a.read) continue;
    a.read = true;
    --q.unread;
    const bool up = conn_ && PQstatus(conn_) == CONNECTION_OK;
    PGresult* r = up ? takeResult(conn_) : nullptr;
    if (a.prepares && r && PQresultStatus(r) != PGRES_PIPELINE_SYNC) {
      // a refused preparation is the answer; its execution, skipped, goes with it
      PGresult* run = takeResult(conn_);
      if (ok(r)) {
        PQclear(r);
        r = run;
      } else if (run && PQresultStatus(run) == PGRES_PIPELINE_ABORTED) {
        PQclear(run);
      } else {
        if (run) PQclear(run);
        PQclear(r);
        r = nullptr;  // out of step: what follows cannot be told apart
      }
    }
    bool synced = r && PQresultStatus(r) != PGRES_PIPELINE_SYNC;
    if (synced && a.syncAfter) {
      PGresult* sync = takeResult(conn_);
      synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
      if (sync) PQclear(sync);
    }
    if (ok(r) && synced) {
      a.res = r;
      continue;
    }
    if (synced && PQresultStatus(r) == PGRES_PIPELINE_ABORTED) {
      // skipped by the server after a failure of one sent together with it
      PQclear(r);
      if (a.prepares) prepared_.remove(a.key);  // its preparation was skipped too
      DatabaseError e(QString(),
                      QStringLiteral("Instrução não executada: falhou uma instrução enviada "
                                     "antes dela, junto com ela."));
      a.error = std::make_exception_ptr(e.setStatement(a.sql));
      continue;
    }
    if (ok(r)) {
      PQclear(r);
      r = nullptr;
    }
    try {
      // perhaps a statement the server no longer knows, or one it did not prepare
      if (r || a.prepares) prepared_.remove(a.key);
      fail(r, a.sql);
    } catch (...) {
      a.error = std::current_exception();
    }
    if (!synced) {
      // the answers after it cannot be told apart any more
      for (Answers::Answer& b : q.list)
        if (!b.read) {
          b.read = true;
          try {
            DatabaseError e = DatabaseError::connectionLost(DatabaseError::lostConnectionMessage(),
                                                            QStringLiteral("08006"));
            throw e.setStatement(b.sql);
          } catch (...) {
            b.error = std::current_exception();
          }
        }
      q.unread = 0;
      if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
        abandonPipeline(conn_, true);
      break;
    }
  }
  if (q.unread == 0 && conn_ && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
    PQexitPipelineMode(conn_);
  for (auto it = q.list.begin(); it != q.list.end();) {
    if (it->read && it->let) {
      if (it->res) PQclear(it->res);
      it = q.list.erase(it);
    } else {
      ++it;
    }
  }
}

Result Session::takeAnswer(quint64 id) {
  auto find = [&] {
    return std::find_if(answers_->list.begin(), answers_->list.end(),
                        [id](const Answers::Answer& a) { return a.id == id; });
  };
  if (!answers_ || find() == answers_->list.end())
    throw DatabaseError::usage(
        QStringLiteral("A resposta desta instrução já foi lida ou a conexão foi fechada."));
  if (!find()->read) readAnswers(id);
  auto it = find();
  PGresult* res = it->res;
  std::exception_ptr error = it->error;
  answers_->list.erase(it);
  if (error) std::rethrow_exception(error);
  return Result(res);
}

void Session::letAnswer(quint64 id) {
  if (!answers_) return;
  for (auto it = answers_->list.begin(); it != answers_->list.end(); ++it)
    if (it->id == id) {
      // read now: the connection is not left in pipeline mode for its owner
      it->let = true;
      if (!it->read)
        readAnswers(id);  // also lets it go
      else {
        if (it->res) PQclear(it->res);
        answers_->list.erase(it);
      }
      return;
    }
}

// Before the connection is closed or handed back: the answers still to come are read
// (the connection leaves pipeline mode) and every answer is let go.
void Session::forgetAnswers() {
  if (!answers_) return;
  if (answers_->unread) {
    try {
      readAnswers(std::numeric_limits<quint64>::max());
    } catch (...) {
    }
  }
  answers_.reset();
}

Pending::Pending(Session* s, quint64 id) : s_(s), id_(id) {}
Pending::Pending(Pending&& o) noexcept : s_(o.s_), id_(o.id_) { o.id_ = 0; }
Pending& Pending::operator=(Pending&& o) noexcept {
  if (this != &o) {
    let();
    s_ = o.s_;
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}
Pending::~Pending() { let(); }

void Pending::let() {
  if (id_ && s_) s_->letAnswer(id_);
  id_ = 0;
}

Result Pending::take() {
  if (!id_) throw DatabaseError::usage(QStringLiteral("Não há instrução enviada para ler."));
  if (!s_) {
    id_ = 0;
    throw DatabaseError::connectionLost(QStringLiteral("Sem conexão com o banco de dados."));
  }
  const quint64 id = id_;
  id_ = 0;
  return s_->takeAnswer(id);
}

// SAVEPOINT, the statement and RELEASE go in one round trip (pipeline mode); on a
// failure the savepoint is rolled back, so that the transaction stays usable and
// keeps everything done before the statement.
Result Session::execInSavepoint(const QString& sql, const EncodedParams& p) {
  static const char* kSave = "SAVEPOINT zorva_stmt";
  static const char* kRelease = "RELEASE SAVEPOINT zorva_stmt";
  const QByteArray text = sql.toUtf8();
  if (!PQenterPipelineMode(conn_)) fail(nullptr, sql);
  bool sent = PQsendQueryParams(conn_, kSave, 0, nullptr, nullptr, nullptr, nullptr, 0) &&
              PQsendQueryParams(conn_, text.constData(), p.count(), p.types.data(), p.values.data(),
                                p.lengths.data(), p.formats.data(), 0) &&
              PQsendQueryParams(conn_, kRelease, 0, nullptr, nullptr, nullptr, nullptr, 0) &&
              PQpipelineSync(conn_);
  if (!sent) {
    abandonPipeline(conn_, false);
    fail(nullptr, sql);
  }
  PGresult* res[3] = {nullptr, nullptr, nullptr};
  for (auto& r : res) r = takeResult(conn_);
  closePipeline(conn_, takeResult(conn_));
  PQclear(res[2]);
  if (ok(res[0]) && ok(res[1])) {
    PQclear(res[0]);
    return Result(res[1]);
  }
  const bool saved = ok(res[0]);
  PGresult* bad = saved ? res[1] : res[0];
  PQclear(saved ? res[0] : res[1]);
  if (saved && PQstatus(conn_) == CONNECTION_OK)
    PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT zorva_stmt; RELEASE SAVEPOINT zorva_stmt"));
  fail(bad, sql);  // also when our savepoint failed: the caller ran `sql`
}

Result Session::execBesideWith(const QString& sql, const QVector<BoundValue>& values,
                               const QVector<QPair<QString, QString>>& settings) {
  if (settings.isEmpty()) return execBeside(sql, values);
  requireConnection();
  QString set = QStringLiteral("SELECT ");
  QVector<BoundValue> named;
  for (const auto& [name, value] : settings) {
    if (!named.isEmpty()) set += QStringLiteral(", ");
    set += QStringLiteral("set_config($%1, $%2, true)").arg(named.size() + 1).arg(named.size() + 2);
    named << BoundValue{name, FieldType::String} << BoundValue{value, FieldType::String};
  }
  // Outside a transaction the steps up to the pipeline's sync are one implicit
  // transaction, and the settings end with it; inside one, the savepoint rolled back
  // after the rows are read takes the settings with it.
  const bool inside = serverInTransaction();
  std::vector<PipelineStep> steps;
  if (inside) steps.push_back({QStringLiteral("SAVEPOINT zorva_stmt"), {}});
  steps.push_back({set, named});
  const size_t at = steps.size();
  steps.push_back({sql, values});
  if (inside) {
    steps.push_back({QStringLiteral("ROLLBACK TO SAVEPOINT zorva_stmt"), {}});
    steps.push_back({QStringLiteral("RELEASE SAVEPOINT zorva_stmt"), {}});
  }
  std::vector<PGresult*> r = sendPipeline(conn_, steps);
  if (r.size() == steps.size() && ok(r.back())) {
    for (size_t i = 0; i < r.size(); ++i)
      if (i != at) PQclear(r[i]);
    return Result(r[at]);
  }
  // A step failed (the last result, null when none came); the server skipped the rest.
  PGresult* bad = r.empty() ? nullptr : r.back();
  if (!r.empty()) r.pop_back();
  for (PGresult* g : r) PQclear(g);
  if (inside && !r.empty() && PQstatus(conn_) == CONNECTION_OK)
    PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT zorva_stmt; RELEASE SAVEPOINT zorva_stmt"));
  fail(bad, sql);
}

std::vector<PGresult*> sendPipeline(PGconn* conn, const std::vector<PipelineStep>& steps) {
  std::vector<PGresult*> results;
  if (steps.empty()) return results;
  std::vector<EncodedParams> params(steps.size());
  std::vector<QByteArray> texts(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    params[i].encode(steps[i].values);
    texts[i] = steps[i].sql.toUtf8();
  }
  if (!PQenterPipelineMode(conn)) return {nullptr};
  bool sent = true;
  for (size_t i = 0; sent && i < steps.size(); ++i) {
    const EncodedParams& p = params[i];
    sent = PQsendQueryParams(conn, texts[i].constData(), p.count(), p.types.data(), p.values.data(),
                             p.lengths.data(), p.formats.data(), 0);
  }
  if (!sent || !PQpipelineSync(conn)) {
    abandonPipeline(conn, false);
    return {nullptr};
  }
  // After a failure the server skips the rest up to the sync (each reads as aborted).
  bool failed = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    PGresult* r = takeResult(conn);
    if (failed) {
      if (r) PQclear(r);
      continue;
    }
    results.push_back(r);
    failed = !ok(r);
  }
  closePipeline(conn, PQstatus(conn) == CONNECTION_OK ? takeResult(conn) : nullptr);
  return results;
}

bool sendAhead(PGconn* conn, const QString& sql) {
  if (PQpipelineStatus(conn) != PQ_PIPELINE_OFF || !PQenterPipelineMode(conn)) return false;
  const QByteArray text = sql.toUtf8();
  if (!PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    PQexitPipelineMode(conn);
    return false;
  }
  if (!PQpipelineSync(conn)) {
    abandonPipeline(conn, true);
    return false;
  }
  return true;
}

bool sentAheadArrived(PGconn* conn) { return !PQconsumeInput(conn) || !PQisBusy(conn); }

PGresult* takeSentAhead(PGconn* conn) {
  PGresult* r = takeResult(conn);
  if (r && PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
    // out of step: nothing came where the answer was due
    PQclear(r);
    PQexitPipelineMode(conn);
    return nullptr;
  }
  closePipeline(conn, PQstatus(conn) == CONNECTION_OK ? takeResult(conn) : nullptr);
  return r;
}

PGresult* describeStatement(PGconn* conn, const QString& sql, const QVector<BoundValue>& values) {
  EncodedParams p;
  p.encode(values);
  const QByteArray text = sql.toUtf8();
  if (!PQenterPipelineMode(conn)) return nullptr;
  if (!PQsendPrepare(conn, "", text.constData(), p.count(), p.types.data()) ||
      !PQsendDescribePrepared(conn, "") || !PQpipelineSync(conn)) {
    abandonPipeline(conn, false);
    return nullptr;
  }
  PGresult* prepared = takeResult(conn);
  PGresult* described =
      prepared && PQresultStatus(prepared) != PGRES_PIPELINE_SYNC ? takeResult(conn) : nullptr;
  const bool synced = closePipeline(
      conn,
      described && PQresultStatus(described) != PGRES_PIPELINE_SYNC ? takeResult(conn) : nullptr);
  if (ok(prepared) && ok(described) && synced) {
    PQclear(prepared);
    return described;
  }
  if (described) PQclear(described);
  if (ok(prepared)) {
    PQclear(prepared);
    return nullptr;
  }
  return prepared;
}

void Session::execBatch(const QString& sql, int count,
                        const std::function<void(int, QVector<BoundValue>&)>& rows,
                        const std::function<void(int, const Result&)>& check) {
  execBatch(
      QStringList{sql}, count,
      [&](int i, QVector<BoundValue>& v) {
        rows(i, v);
        return 0;
      },
      check);
}

// Rows go to the server in chunks without waiting for each answer (pipeline mode):
// one round trip per chunk instead of one per row.
void Session::execBatch(const QStringList& statements, int count,
                        const std::function<int(int, QVector<BoundValue>&)>& rows,
                        const std::function<void(int, const Result&)>& check) {
  finishFetch();
  requireConnection();
  if (count <= 0) return;
  constexpr int kChunk = 256;
  const bool inTx = inTx_;
  const char* openSql = inTx ? "SAVEPOINT zorva_batch" : "BEGIN";
  const char* closeSql = inTx ? "RELEASE SAVEPOINT zorva_batch" : "COMMIT";
  const char* undoSql =
      inTx ? "ROLLBACK TO SAVEPOINT zorva_batch; RELEASE SAVEPOINT zorva_batch" : "ROLLBACK";
  std::vector<QByteArray> texts;
  for (const QString& s : statements) texts.push_back(s.toUtf8());
  // Prepared name per statement for this batch (looked up by text and types).
  std::vector<QByteArray> names(texts.size());
  std::vector<QString> keys(texts.size());

  enum class Step { Open, Prepare, Row, Close };
  struct Expect {
    Step step;
    int index;      // row, or statement for Prepare
    int statement;  // of a row or a Prepare
  };
  std::deque<Expect> expected;
  QVector<BoundValue> values;
  EncodedParams p;
  std::exception_ptr failure;
  PGresult* failed = nullptr;
  QString failedSql;  // the statement the failure is reported with
  bool syncSent = false;
  bool commitSent = false;  // the batch's own COMMIT is on its way

  if (!PQenterPipelineMode(conn_)) fail(nullptr, statements.value(0));
  // What a failure is reported with: the caller's statement, or the COMMIT (or
  // RELEASE) that ends the batch.
  auto textOf = [&](const Expect& e) {
    switch (e.step) {
      case Step::Open:
        return statements.value(0);
      case Step::Close:
        return QString::fromLatin1(closeSql);
      default:
        return statements[e.statement];
    }
  };

  auto readExpected = [&]() -> bool {
    while (!expected.empty()) {
      const Expect e = expected.front();
      expected.pop_front();
      PGresult* r = takeResult(conn_);
      if (!ok(r)) {
        failed = r;
        failedSql = textOf(e);
        return false;
      }
      if (e.step == Step::Prepare) {
        prepared_.insert(keys[size_t(e.index)], names[size_t(e.index)]);
      } else if (e.step == Step::Row && check) {
        Result res(r);
        try {
          check(e.index, res);
        } catch (...) {
          failure = std::current_exception();
          failedSql = textOf(e);
          return false;
        }
        continue;
      }
      PQclear(r);
    }
    return true;
  };

  bool good = PQsendQueryParams(conn_, openSql, 0, nullptr, nullptr, nullptr, nullptr, 0);
  if (good)
    expected.push_back({Step::Open, 0, 0});
  else
    failedSql = statements.value(0);
  for (int start = 0; good && start < count; start += kChunk) {
    const int end = std::min(count, start + kChunk);
    for (int i = start; good && i < end; ++i) {
      values.clear();
      int k = 0;
      try {
        k = rows(i, values);
        failedSql = statements[k];
        p.encode(values);  // a value that cannot travel is refused here
      } catch (...) {
        failure = std::current_exception();
        good = false;
        break;
      }
      const size_t ks = size_t(k);
      if (names[ks].isEmpty()) {
        QString key = statements[k];
        key += QChar(0x1f);
        for (Oid t : p.types) key += QString::number(t) + QLatin1Char(',');
        keys[ks] = key;
        auto it = prepared_.constFind(key);
        if (it != prepared_.constEnd()) {
          names[ks] = it.value();
        } else {
          names[ks] = "zorva_p" + QByteArray::number(++preparedSeq_);
          if (!PQsendPrepare(conn_, names[ks].constData(), texts[ks].constData(), p.count(),
                             p.types.data())) {
            good = false;
            break;
          }
          expected.push_back({Step::Prepare, k, k});
        }
      }
      if (!PQsendQueryPrepared(conn_, names[ks].constData(), p.count(), p.values.data(),
                               p.lengths.data(), p.formats.data(), 0)) {
        good = false;
        break;
      }
      expected.push_back({Step::Row, i, k});
    }
    if (!good) break;
    if (!PQsendFlushRequest(conn_) || PQflush(conn_) != 0) {
      good = false;
      break;
    }
    good = readExpected();
  }
  if (good) {
    failedSql = QString::fromLatin1(closeSql);
    commitSent = !inTx;
    good = PQsendQueryParams(conn_, closeSql, 0, nullptr, nullptr, nullptr, nullptr, 0) &&
           PQpipelineSync(conn_);
    if (good) {
      syncSent = true;
      expected.push_back({Step::Close, 0, 0});
      good = readExpected();
      if (good) {
        PGresult* sync = takeResult(conn_);
        const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        if (sync) PQclear(sync);
        if (synced && PQexitPipelineMode(conn_)) {
          return;
        }
        good = false;
        if (synced) syncSent = false;  // that sync is read: drain up to a new one
      }
    }
  }
  // Something failed: drop what is left, undo the batch, report.
  abandonPipeline(conn_, syncSent);
  if (PQstatus(conn_) == CONNECTION_OK) {
    PGresult* rb = PQexec(conn_, undoSql);
    PQclear(rb);
    // Names prepared by this batch may or may not exist now: prepare afresh next time.
    for (const QString& key : keys)
      if (!key.isEmpty()) prepared_.remove(key);
  } else {
    forgetConnectionState();
  }
  if (failure) {
    if (failed) PQclear(failed);
    if (PQstatus(conn_) != CONNECTION_OK) {
      DatabaseError e = DatabaseError::connectionLost(DatabaseError::lostConnectionMessage(),
                                                      QStringLiteral("08006"));
      throw e.setStatement(failedSql);
    }
    std::rethrow_exception(failure);
  }
  fail(failed, failedSql, commitSent);
}

Session& Session::autonomous() {
  requireConnection();
  if (autonomous_) return *autonomous_;
  std::vector<QByteArray> keys, vals;
  if (PQconninfoOption* opts = PQconninfo(conn_)) {
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
      const QByteArray kw = o->keyword;
      if (!o->val || !*o->val) continue;
      if (kw == "host" || kw == "hostaddr" || kw == "port" || kw == "dbname" || kw == "user" ||
          kw == "sslmode" || kw == "options") {
        keys.push_back(kw);
        vals.push_back(o->val);
      }
    }
    PQconninfoFree(opts);
  }
  const QString pw = param(QStringLiteral("PASSWORD"));
  if (!pw.isNull()) {
    keys.push_back("password");
    vals.push_back(pw.toUtf8());
  }
  keys.push_back("application_name");
  vals.push_back("zorva_autonomous");
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].constData());
    v.push_back(vals[i].constData());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* c = PQconnectdbParams(k.data(), v.data(), 0);
  if (PQstatus(c) != CONNECTION_OK) {
    QString msg = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQfinish(c);
    if (!pw.isEmpty()) msg.replace(pw, QStringLiteral("***"));
    throw DatabaseError::connectionLost(DatabaseError::connectFailedMessage(),
                                        QStringLiteral("08001"), msg);
  }
  if (PQclientEncoding(c) != pg_char_to_encoding("UTF8")) PQsetClientEncoding(c, "UTF8");
  auto s = std::make_unique<Session>();
  s->setDatabaseName(databaseName_);
  s->params_ = params_;
  s->conn_ = c;
  s->owns_ = true;
  autonomous_ = std::move(s);
  return *autonomous_;
}

void Session::registerDataSet(DataSet* ds) {
  if (!dataSets_.contains(ds)) dataSets_.append(ds);
}

void Session::unregisterDataSet(DataSet* ds) { dataSets_.removeAll(ds); }

void Session::closeDataSets() {
  const QVector<DataSet*> open = dataSets_;
  for (DataSet* ds : open) {
    try {
      ds->close();
    } catch (const std::exception& e) {
      qWarning("data: closing a data set failed: %s", e.what());
    }
  }
  dataSets_.clear();
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Session& s) : s_(s) {
  if (!s.inTransaction() && !s.inHostTransaction()) {
    s.startTransaction();
  } else {
    savepoint_ = s.nextSavepoint();
    s.execControl(QStringLiteral("SAVEPOINT ") + savepoint_);
  }
}

// A rollback that fails here cannot be reported to anyone but the log: the scope is
// being left, most often by another error already on its way.
Transaction::~Transaction() noexcept {
  if (done_) return;
  try {
    rollback();
  } catch (const DatabaseError& e) {
    qWarning("data: rolling back a unit of work failed: %s (%s) [%s]", e.what(),
             qUtf8Printable(e.detail()), qUtf8Printable(e.statement()));
  } catch (const std::exception& e) {
    qWarning("data: rolling back a unit of work failed: %s", e.what());
  } catch (...) {
    qWarning("data: rolling back a unit of work failed");
  }
}

void Transaction::commit() {
  if (done_) return;
  done_ = true;
  if (outermost())
    s_.commit();
  else
    s_.execControl(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
}

void Transaction::setReadOnly() {
  if (done_) return;
  s_.execControl(QStringLiteral("SET TRANSACTION READ ONLY"));
}

void Transaction::rollback() {
  if (done_) return;
  done_ = true;
  if (outermost()) {
    s_.rollback();
  } else if (s_.inTransaction() || s_.inHostTransaction()) {
    s_.execControl(
        QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(savepoint_));
  }
}

}  // namespace data
