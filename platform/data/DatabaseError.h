#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// What kind of failure a database error is, decided once from the SQLSTATE.
enum class ErrorKind {
  Other,
  Duplicate,         // 23505 unique violation
  MissingReference,  // 23503 foreign key violation
  NotNull,           // 23502
  CheckViolation,    // 23514
  Raised,            // P0001: a message raised by our own routines
  ConnectionLost,    // class 08, or no connection at all
  RowCount,          // a statement that had to touch exactly one row did not
  Usage,             // a fault of the caller: missing parameter, unknown field, wrong state
};

// A failure reported by the database or by the data layer. sqlState() is the
// server's five-character code ("" for failures raised by the data layer itself);
// message() is the server's primary message as it stands.
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(QString sqlState, QString message, QString detail = {},
                QString constraint = {});
  // The same with the kind decided by the caller (a lost connection, whatever the
  // code the server sent last).
  DatabaseError(QString sqlState, QString message, QString detail, QString constraint,
                ErrorKind kind);
  static DatabaseError usage(const QString& message);
  static DatabaseError rowCount(const QString& message);
  static DatabaseError connectionLost(const QString& message, const QString& sqlState = {});

  const QString& sqlState() const { return sqlState_; }
  const QString& message() const { return message_; }
  const QString& detail() const { return detail_; }
  const QString& constraint() const { return constraint_; }
  ErrorKind kind() const { return kind_; }

 private:
  QString sqlState_, message_, detail_, constraint_;
  ErrorKind kind_;
};

}  // namespace data
