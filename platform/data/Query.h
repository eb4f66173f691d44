#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "platform/data/Session.h"

namespace data {

class UpdateSql;

// A statement on a session, kept as lines that code may edit between openings
// (the markers "/* Clausula WHERE */" and "/* Clausula ORDER BY */" are cut and
// rebuilt by the filters). open() runs a select and holds its rows; execSql() runs
// any other statement. Parameters are named in the text; see ParamList.
class Query : public DataSet {
  Q_OBJECT
 public:
  explicit Query(Session& session, QObject* parent = nullptr);
  ~Query() override;

  Session& session() const { return session_; }

  // The statement. Changing it closes the query and re-reads the parameter names.
  const QStringList& sql() const { return sql_; }
  void setSql(const QStringList& lines);
  void setSql(const QString& text);  // split at line breaks
  void addSql(const QString& line);
  void clearSql();
  QString sqlText() const { return sql_.join(QLatin1Char('\n')); }

  // A statement opened many times with other parameters (a document's statements, run
  // for each document of a batch): prepared on the server once per connection (see
  // Session::execPreparedBeside). Not for statements read in parts.
  void setPrepared(bool on) { prepared_ = on; }
  bool prepared() const { return prepared_; }
  // A prepared statement read whole sent now with the parameters of now, without waiting
  // (Session::sendBeside): the server runs it while the caller goes on and sends others,
  // and the next open() takes its rows (their failure is thrown there). A statement
  // changed before that lets it go; parameters changed are not used by that opening.
  // Read in parts or not prepared, nothing is sent and open() runs the statement.
  void send();
  // Lets go an answer sent and not taken (read at once, its failure dropped).
  void forgetSent() { sent_ = Pending(); }

  ParamList& params();
  const ParamList& params() const;
  Param& paramByName(const QString& name) { return params().byName(name); }

  void execSql();
  int rowsAffected() const { return rowsAffected_; }

  // Re-run the statement and try to keep the current row (by position).
  void refresh();

  // Read the result a part at a time: open() (and refresh()) return once the first
  // `rows` rows are read, and the rest comes in parts of the same size through the event
  // loop, each part announced by rowsAppended. 0, the default, reads the whole result
  // when opening. The rows stay on the server in a cursor: inside the open transaction,
  // or inside one of its own, begun for it when none is open and committed when the
  // last part is read. The cursor is planned without JIT compilation (for a large plan
  // the compile can cost more than the run) and for reading every row, as the statement
  // run on its own is; the session's settings stay as they were. While parts are
  // pending, navigation past the rows read, last(), locate(), lookup(), recordCount(),
  // append() and applyUpdates() read what they need first, and so does the session
  // before it runs anything but another query's select (see Session::finishFetch).
  // close() drops the rows not read. A read by keys in a transaction of its own asks for
  // the next keys as soon as a part of them comes (the first ones with the first part's
  // rows), so that the server finds them while the window takes in and paints the ones
  // it has; any other statement of the session first reads their answer.
  void setFetchInChunks(int rows);
  int fetchInChunks() const { return chunk_; }
  bool fetching() const { return cursor_ != nullptr; }
  // Reads every part still pending now.
  void readRest();

  // A windowed read: of the parts read (setFetchInChunks), only the `parts` used last stay
  // in memory, with the key of every row; when a row of a dropped part is needed again
  // (painted, navigated to, located) its part is read again by the keys of its rows,
  // with the parameters of the opening: the statement wrapped as a derived table,
  // narrowed to "keyField = ANY(keys)". `keyField` names a numeric column of the result
  // that identifies its row; a row no longer found reads as nulls. A row changed here
  // keeps its values whatever is dropped. The cursor of a windowed read is planned for
  // its first part, not for reading every row; one that reads keys only reads them all
  // anyway and is planned for that, unless its key statement asks for its first part
  // (KeyedStatements::firstPart). Empty `keyField`: every part stays (the default).
  // Takes effect at the next opening.
  //   `keySql`, when given, is a statement of the keys alone, in the order of the rows,
  // with parameters of the same names as the statement's: the cursor then reads keys
  // only, and each part's rows are read by their keys when first needed (the first part's
  // at opening), so that the statement's own work is done for the rows in use only. It
  // belongs to the statement of the moment: once the statement changes (an order by a
  // column added) the cursor reads the statement's rows again.
  void setWindowedRead(const QString& keyField, int parts, const QStringList& keySql = {});
  // The statements of a read by keys, for the statement of the moment: `keys` the keys
  // alone in the order of the rows, with parameters named as the statement's; `rows`, when
  // given, the statement whose rows the parts read by their keys (the statement itself
  // when empty), for a statement that orders or narrows another one whose rows are read
  // as they are. Empty `keys`: the cursor reads the statement's rows, and a dropped part
  // is read again from `rows` when given (the same rows, read another way). `firstPart`: the
  // key cursor is planned for its first part (keys in an order an index of the server
  // can give, whose first part comes long before the last key), not for reading them all.
  struct KeyedStatements {
    QStringList keys;
    QStringList rows;
    bool firstPart = false;
  };
  // The same windowed read with its key statement chosen at each opening for the
  // statement of that moment (a statement the window edits before it opens, or orders
  // and narrows by a column).
  void setWindowedRead(const QString& keyField, int parts,
                       std::function<KeyedStatements(const QStringList& sql)> keySqlFor);
  QString windowKey() const { return windowKey_; }
  // The statements a windowed read by keys runs for the statement of now (empty `keys`
  // when it reads the statement's own rows).
  KeyedStatements keyedStatements() const { return keyedStatementsFor(sql_); }
  // The same for another statement (one the query is about to be given).
  KeyedStatements keyedStatementsFor(const QStringList& sql) const {
    return keySqlFor_ ? keySqlFor_(sql) : KeyedStatements{};
  }
  // The statement of the parts read by keys planned with its joins in the order written
  // (no join reordered, no subquery merged into its parent's joins), for that statement
  // only: for a statement that starts from the table of the key and joins descriptions to
  // it, that order is the plan, and a statement of many joins is planned in a fraction of
  // the time the server takes to look for another. Only for a statement that writes
  // nothing: inside a transaction a part runs in a savepoint rolled back once its rows are
  // read, which takes the settings with it. Off by default.
  void setPartsPlannedAsWritten(bool on) { partsAsWritten_ = on; }
  // A part that fails when read through the event loop ends the reading (the rows read
  // stay) and its DatabaseError is handed here; without a handler it is thrown from the
  // event, to the application's handler of errors in events. A part read on demand
  // throws to the operation that needed it.
  std::function<void(const DatabaseError&)> onFetchError;

  // The update object writes this query's cached updates. Not owned.
  UpdateSql* updateObject() const { return updateObject_; }
  void setUpdateObject(UpdateSql* u);

  void applyUpdates() override;

 protected:
  void doOpen() override;
  void doClose() override;
  void writeRow(UpdateKind kind) override;
  bool morePending() const override { return cursor_ != nullptr; }
  bool fetchMore() override;

 private:
  friend class Session;
  struct Cursor;
  void reparse();
  Result run();
  Result runStatement();  // the first part, or the whole result
  void endFetch(bool orderly);
  // The pending read's cursor runs in a transaction begun for it (ended with the read).
  bool ownsTransaction() const;
  void scheduleFetch();
  void fetchSlice();
  // A read by keys in its own transaction sends its next FETCH as soon as a part of keys
  // arrives, so that the server reads the next keys while these are taken in and painted;
  // its answer is read by the next fetch, or first by any other statement of the session.
  void sendNextAhead();
  void receiveAhead();
  bool aheadArrived();
  void waitForAhead();
  std::unique_ptr<Cursor> cursor_;
  int chunk_ = 0;
  bool sliceQueued_ = false;
  Session& session_;
  QPointer<Session> sessionAlive_;  // the session may go first (tear-down order)
  QStringList sql_;
  mutable ParsedSql parsed_;
  mutable bool parsedValid_ = false;
  mutable ParamList params_;
  UpdateSql* updateObject_ = nullptr;
  int rowsAffected_ = -1;
  QString windowKey_;
  int windowParts_ = 0;
  std::function<KeyedStatements(const QStringList& sql)> keySqlFor_;
  bool keyed_ = false;  // this opening reads keys
  bool prepared_ = false;
  Pending sent_;  // the answer of send(), for the next opening
  bool partsAsWritten_ = false;
  // The statement a part is read from again by its keys, with the parameters of the opening.
  QString partSql_;
  QVector<BoundValue> openValues_;
  Result readPart(const QString& keyColumn, const QByteArray& keys);
};

// The modify, insert and delete statements that write a query's cached updates.
// They name the row's values as ":FIELD" (the new value) and ":OLD_FIELD" (the
// stored one). Each must touch exactly one row, or applying fails with a
// DatabaseError of kind RowCount.
class UpdateSql : public QObject {
  Q_OBJECT
 public:
  explicit UpdateSql(QObject* parent = nullptr) : QObject(parent) {}
  QStringList modifySql, insertSql, deleteSql;
  QStringList& sql(UpdateKind k) {
    return k == UpdateKind::Modify ? modifySql : k == UpdateKind::Insert ? insertSql : deleteSql;
  }
  // When false a statement may touch any number of rows (for statements that
  // change nothing on purpose).
  bool checkRowCount = true;
};

}  // namespace data
