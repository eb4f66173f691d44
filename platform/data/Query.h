#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "DataSet.h"
#include "Params.h"
#include "Session.h"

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

  ParamList& params();
  const ParamList& params() const;
  Param& paramByName(const QString& name) { return params().byName(name); }

  void execSql();
  int rowsAffected() const { return rowsAffected_; }

  // Re-run the statement and try to keep the current row (by position).
  void refresh();

  // The update object writes this query's cached updates. Not owned.
  UpdateSql* updateObject() const { return updateObject_; }
  void setUpdateObject(UpdateSql* u);

  void applyUpdates() override;

 protected:
  void doOpen() override;
  void doClose() override;
  void writeRow(UpdateKind kind) override;

 private:
  void reparse();
  Result run();
  Session& session_;
  QPointer<Session> sessionAlive_;  // the session may go first (tear-down order)
  QStringList sql_;
  mutable ParsedSql parsed_;
  mutable bool parsedValid_ = false;
  mutable ParamList params_;
  UpdateSql* updateObject_ = nullptr;
  int rowsAffected_ = -1;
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
