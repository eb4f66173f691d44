#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// What kind of failure a database error is, decided once from the SQLSTATE.
enum class ErrorKind {
  Other,
  Duplicate,              // 23505 unique violation
  MissingReference,       // 23503 foreign key violation
  NotNull,                // 23502
  CheckViolation,         // 23514
  Raised,                 // P0001: a message raised by our own routines
  ConnectionLost,         // class 08, or no connection at all
  CommitInDoubt,          // the connection went while a COMMIT was on its way: the data
                          // may or may not be stored
  SerializationFailure,   // 40001: a concurrent change; the unit of work may be retried
  Deadlock,               // 40P01
  InsufficientPrivilege,  // 42501
  RowCount,               // a statement that had to touch exactly one row did not
  Usage,                  // a fault of the caller: missing parameter, unknown field, wrong
                          // state, a value that cannot be stored as it stands
};

// A failure reported by the database or by the data layer. sqlState() is the
// server's five-character code ("" for failures raised by the data layer itself);
// message() is the server's primary message as it stands, except for a lost
// connection, which always reads as the data layer's own message (the server's or
// libpq's text is then in detail()). statement() is the text of the statement that
// failed, as sent with its placeholders ($1, $2...): never its values.
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(QString sqlState, QString message, QString detail = {}, QString constraint = {});
  // The same with the kind decided by the caller (a lost connection, whatever the
  // code the server sent last).
  DatabaseError(QString sqlState, QString message, QString detail, QString constraint,
                ErrorKind kind);
  static DatabaseError usage(const QString& message);
  static DatabaseError rowCount(const QString& message);
  // No connection, or a lost one (lostConnectionMessage()); what the server or
  // libpq said goes to the detail, never to the message.
  static DatabaseError connectionLost(const QString& message, const QString& sqlState = {},
                                      const QString& detail = {});
  // The connection went while a COMMIT was on its way (commitInDoubtMessage()).
  static DatabaseError commitInDoubt(const QString& detail = {}, const QString& sqlState = {});

  static QString lostConnectionMessage();
  static QString connectFailedMessage();
  static QString commitInDoubtMessage();
  // The kind a SQLSTATE stands for (Other when it stands for none of ours).
  static ErrorKind kindOf(const QString& sqlState);

  const QString& sqlState() const { return sqlState_; }
  const QString& message() const { return message_; }
  const QString& detail() const { return detail_; }
  const QString& constraint() const { return constraint_; }
  const QString& statement() const { return statement_; }
  ErrorKind kind() const { return kind_; }

  DatabaseError& setStatement(QString sql) {
    statement_ = std::move(sql);
    return *this;
  }

 private:
  QString sqlState_, message_, detail_, constraint_, statement_;
  ErrorKind kind_;
};

}  // namespace data
