#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/data/DatabaseError.h"
#include "platform/data/Types.h"
#include "platform/money/Money.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace data {

class DataSet;
class Query;
class Session;
struct EncodedParams;

// A bound value of a statement. Texts travel untyped so that the server infers
// their type (as the host database converted texts implicitly); numbers, dates and
// blobs travel typed. A null QVariant, and an empty text, are SQL NULL.
struct BoundValue {
  QVariant value;
  FieldType type = FieldType::Unknown;  // Unknown: taken from the QVariant
};

// A key, code or quantity bound as the floating point the design reads them as (a null
// QVariant stays NULL).
inline BoundValue floatValue(const QVariant& v) { return {v, FieldType::Float}; }

// The result of a statement, owning its PGresult.
class Result {
 public:
  Result() = default;
  explicit Result(PGresult* res);
  Result(Result&&) noexcept;
  Result& operator=(Result&&) noexcept;
  ~Result();

  int rowCount() const;
  int columnCount() const;
  QString columnName(int col) const;
  FieldType columnType(int col) const;
  bool isNull(int row, int col) const;
  QVariant value(int row, int col) const;  // converted by the column's type
  QString text(int row, int col) const;    // the server's text, "" for NULL
  // A money column read exactly from the server's text (0 for NULL), as Field::asMoney.
  money::Money asMoney(int row, int col) const;
  int rowsAffected() const;
  PGresult* handle() const { return res_; }
  PGresult* release();

 private:
  PGresult* res_ = nullptr;
};

// The answer to a statement sent with Session::sendBeside, read when it is taken.
class Pending {
 public:
  Pending() = default;
  Pending(Pending&& o) noexcept;
  Pending& operator=(Pending&& o) noexcept;
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  // An answer never taken is read here, waiting for it, and let go with any failure
  // it carries.
  ~Pending();
  // The statement's result, waiting for it when it has not come yet; its failure is
  // thrown here, as execPreparedBeside throws it. Once only.
  Result take();
  bool valid() const { return id_ != 0; }

 private:
  friend class Session;
  Pending(Session* s, quint64 id);
  void let();
  QPointer<Session> s_;
  quint64 id_ = 0;
};

// The shared database session. It either adopts a connection that someone else
// owns (the host's, through DBSync) or opens one of its own; only the latter runs
// the after-connect handler. It owns the transaction: outside an explicit
// transaction every statement commits on its own; inside one every statement runs
// under a savepoint, so that a failing statement undoes only itself.
class Session : public QObject {
  Q_OBJECT
 public:
  explicit Session(QObject* parent = nullptr);
  ~Session() override;

  // Alias by which queries name this session ("Data_Base").
  QString databaseName() const { return databaseName_; }
  void setDatabaseName(const QString& name) { databaseName_ = name; }

  // Connection parameters as "NAME=value" lines. They can only be replaced while
  // no connection is held (as the host's engine refused it).
  const QStringList& params() const { return params_; }
  void setParams(const QStringList& lines);
  // The value of one parameter line (names compared without regard to case);
  // a null QString when absent.
  QString param(const QString& name) const;

  // Adopt a connection owned by someone else. The after-connect handler does not run.
  void adopt(PGconn* conn);
  // Forget the adopted connection without closing it.
  void drop();
  // Open a connection of our own from a libpq connection string; then run the
  // after-connect handler (a failure there closes the connection and rethrows).
  void open(const QString& conninfo);
  // Close every open data set of this session, then drop or close the connection.
  void close();
  bool connected() const { return conn_ != nullptr; }
  bool ownsConnection() const { return owns_; }
  PGconn* handle() const { return conn_; }

  std::function<void(Session&)> afterConnect;

  // Transactions. startTransaction fails when one is already open.
  void startTransaction();
  // A connection lost while the COMMIT is on its way is ErrorKind::CommitInDoubt:
  // the server may have stored the work or not, and the caller must not simply
  // repeat it.
  void commit();
  void rollback();
  bool inTransaction() const;

  // Run one statement with positional values ($1, $2...). Inside an explicit
  // transaction it runs under a savepoint (sent with the statement in one round
  // trip). Errors become DatabaseError. One statement per call (the extended
  // protocol); transaction control goes through startTransaction/commit/rollback
  // and Transaction, never through exec.
  //
  // How values travel: texts untyped (the server infers their type; an empty text is
  // NULL); integers as int8; doubles as numeric in locale-free text ("12", "12.5");
  // QDate as date, QDateTime as timestamp ("yyyy-MM-dd HH:mm:ss[.zzz]"), QTime as
  // time; QByteArray as bytea in binary format (empty: NULL); booleans as the untyped
  // texts "1" / "0". A null QVariant is NULL, typed by BoundValue::type when given.
  // A text bound to a number is read as typed in Brazil ("1.234" is 1234, "1.234,5";
  // "12.5" keeps its decimal point); to a date, as "dd/MM/yyyy" or ISO. A value that
  // cannot travel unchanged (a number beyond 64 bits, a text holding a NUL, a text
  // that is no date) is refused (ErrorKind::Usage) and nothing runs.
  //
  // A lost connection is ErrorKind::ConnectionLost with the data layer's own message
  // (the server's or libpq's text in the detail); every error carries the statement's
  // text (never its values).
  Result exec(const QString& sql, const QVector<BoundValue>& values = {});
  // exec for a statement that must return (a select, or a write with RETURNING) or
  // else touch exactly one row: any other count is ErrorKind::RowCount, and what the
  // statement wrote is undone (it runs as a unit of work of its own).
  Result execOne(const QString& sql, const QVector<BoundValue>& values = {});
  // execBeside for a statement run many times with other values: outside an explicit
  // transaction it is prepared on the server once per connection (by its text and
  // parameter types) and then executed by name, so that the server plans it once;
  // inside one it runs as execBeside does.
  Result execPreparedBeside(const QString& sql, const QVector<BoundValue>& values = {});
  // execPreparedBeside without waiting: outside a transaction the statement is sent now (its own
  // unit of work) and the server runs it while the caller goes on; Pending::take reads its answer.
  // They run in the order sent, each committed whatever became of the others; any other use of the
  // session first reads the answers still to come (kept for their Pending). Until then the
  // connection is in pipeline mode: take or let go of every Pending before its owner uses it again.
  // Inside a transaction it runs at once, as execPreparedBeside, and take() gives what it gave.
  Pending sendBeside(const QString& sql, const QVector<BoundValue>& values = {});
  // While a SentTogether of this session lives, the statements sent beside go without a
  // sync of their own (see SentTogether).
  bool sendingTogether() const { return together_ > 0; }
  // The same for many rows of one statement, prepared once (used to apply cached
  // updates). `rows` is called for i in [0, count) and fills the values of row i;
  // `check` is given each row's result. The whole batch runs under one savepoint
  // inside an explicit transaction.
  void execBatch(const QString& sql, int count,
                 const std::function<void(int, QVector<BoundValue>&)>& rows,
                 const std::function<void(int, const Result&)>& check = {});
  // The same for rows that each run one of several statements: `rows` fills the
  // values of row i and returns the index of its statement in `statements`. Rows run
  // in order; each statement is prepared once. Outside an explicit transaction the
  // batch runs in a transaction of its own, so it is written whole or not at all.
  void execBatch(const QStringList& statements, int count,
                 const std::function<int(int, QVector<BoundValue>&)>& rows,
                 const std::function<void(int, const Result&)>& check = {});

  // A second connection to the same database, for writes that must survive a
  // rollback of this session (audit rows, integration logs). Built from this
  // connection's own parameters and the "PASSWORD" line when there is one; opened
  // on first use, kept until this session closes. Its statements commit on their own.
  Session& autonomous();

  // A query reading its result a part at a time (Query::setFetchInChunks) holds a cursor
  // between the parts. Selects of other queries run beside it; everything else here
  // (exec, execBatch, a query's execSql or writes, transactions and savepoints, another
  // incremental read) first reads the rest of it, so that a statement outside an
  // explicit transaction still commits on its own and no commit closes the cursor.
  // finishFetch reads the rest now (nothing when no read is pending).
  void finishFetch();
  bool fetchPending() const { return fetching_ != nullptr; }

  // The data sets that run on this session, so that close() can close them.
  void registerDataSet(DataSet* ds);
  void unregisterDataSet(DataSet* ds);
  void closeDataSets();

 signals:
  void connectionChanged();

 private:
  friend class Transaction;
  friend class Query;
  friend class Pending;
  friend class SentTogether;
  struct Answers;
  void requireConnection();
  // A transaction that the owner of an adopted connection opened (not ours to end).
  bool inHostTransaction() const;
  bool serverInTransaction() const;
  // exec without reading the rest of a pending incremental read first: the cursor's own
  // statements and the selects that run beside it.
  Result execBeside(const QString& sql, const QVector<BoundValue>& values = {});
  // execBeside with server settings (name and value) for this statement only, sent with it
  // in one round trip: outside a transaction they end with its own unit of work; inside
  // one, the statement runs in a savepoint rolled back once its rows are read, so it must
  // be a statement that writes nothing.
  Result execBesideWith(const QString& sql, const QVector<BoundValue>& values,
                        const QVector<QPair<QString, QString>>& settings);
  // A pending read that cannot go on (the connection goes): it ends with the rows read.
  void abandonFetch();
  // A statement of our own (BEGIN, SAVEPOINT...), outside the savepoint rule.
  // `committing`: the statement is a COMMIT (a connection lost on its way is a
  // commit in doubt).
  void execControl(const QString& sql, bool committing = false);
  // Raise the error of a failed result (frees it) for the statement `sql`. A broken
  // connection ends the transaction state and is ErrorKind::ConnectionLost, or
  // ErrorKind::CommitInDoubt when `committing`.
  [[noreturn]] void fail(PGresult* res, const QString& sql, bool committing = false);
  void forgetConnectionState();
  QString nextSavepoint();
  Result execInSavepoint(const QString& sql, const EncodedParams& p);
  void readAnswers(quint64 upTo);
  Result takeAnswer(quint64 id);
  void letAnswer(quint64 id);
  void forgetAnswers();
  // The statements sent together and not yet ended by a sync: their sync goes now.
  void endTogether();
  std::unique_ptr<Answers> answers_;  // statements sent beside, in the order sent
  int together_ = 0;                  // SentTogether scopes alive
  bool inTx_ = false;
  QHash<QString, QByteArray> prepared_;  // statement text and types -> prepared name
  int preparedSeq_ = 0;
  QString databaseName_ = QStringLiteral("Data_Base");
  QStringList params_;
  PGconn* conn_ = nullptr;
  bool owns_ = false;
  int savepointSeq_ = 0;
  QVector<DataSet*> dataSets_;
  std::unique_ptr<Session> autonomous_;
  Query* fetching_ = nullptr;
};

// Statements sent beside (Session::sendBeside, Query::send) that need not each be a
// unit of work of its own, the reads of one document: while this lives, they go to the
// server one after another without a sync of their own, and one sync ends them when this
// ends, when the first of their answers is taken or let go, or before anything else uses
// the session. The first of them leaves at once, so that the server starts on it while the
// others are made, and each answer comes back as soon as the server has it, before their
// sync. The server runs them as one implicit transaction and stops at the first
// that fails: each one after it up to the sync reads as a failure of its own (skipped),
// so that, taken in the order sent, the first failure taken is the cause. Outside
// pipelined use (inside a transaction) nothing changes: each runs at once.
class SentTogether {
 public:
  explicit SentTogether(Session& s);
  SentTogether(const SentTogether&) = delete;
  SentTogether& operator=(const SentTogether&) = delete;
  ~SentTogether() noexcept;

 private:
  QPointer<Session> s_;
};

// A unit of work on a session: starts a transaction when none is open, otherwise a
// savepoint inside the open one. commit() ends what it started (COMMIT or RELEASE);
// the destructor rolls back what it started when commit() was not reached.
class Transaction {
 public:
  explicit Transaction(Session& s);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() noexcept;
  void commit();
  void rollback();
  // Makes the rest of this unit read-only (SET TRANSACTION READ ONLY, sent outside
  // the statement savepoints): a write fails with SQLSTATE 25006. Inside a savepoint
  // the mode ends with the unit; the caller's transaction goes on as it was.
  void setReadOnly();
  bool outermost() const { return savepoint_.isEmpty(); }

 private:
  Session& s_;
  QString savepoint_;
  bool done_ = false;
};

}  // namespace data
