/*
 * Classifies database failures and builds the exception that carries them. An error made from a
 * SQLSTATE alone gets its kind from kindOf; the factories go straight to the five-argument
 * constructor with a kind of their own, so the code they carry is kept but not consulted. No
 * constructor or factory fills in the statement text, which is added through setStatement.
 */
#include "platform/data/DatabaseError.h"

namespace data {

// Codes are compared whole and case-sensitively, except class 08, matched by its first two
// characters: 08006 gives ConnectionLost, while 23505 gives Duplicate and another class 23 code
// such as 23001 falls through to Other.
ErrorKind DatabaseError::kindOf(const QString& state) {
  if (state == QLatin1String("23505")) return ErrorKind::Duplicate;
  if (state == QLatin1String("23503")) return ErrorKind::MissingReference;
  if (state == QLatin1String("23502")) return ErrorKind::NotNull;
  if (state == QLatin1String("23514")) return ErrorKind::CheckViolation;
  if (state == QLatin1String("P0001")) return ErrorKind::Raised;
  if (state == QLatin1String("40001")) return ErrorKind::SerializationFailure;
  if (state == QLatin1String("40P01")) return ErrorKind::Deadlock;
  if (state == QLatin1String("42501")) return ErrorKind::InsufficientPrivilege;
  // Class 08, and the shutdown codes a terminated backend sends before it goes.
  if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
      state == QLatin1String("57P02") || state == QLatin1String("57P03"))
    return ErrorKind::ConnectionLost;
  return ErrorKind::Other;
}

QString DatabaseError::lostConnectionMessage() {
  return QStringLiteral("A conexão com o banco de dados foi perdida.");
}

QString DatabaseError::connectFailedMessage() {
  return QStringLiteral("Não foi possível conectar ao banco de dados.");
}

QString DatabaseError::commitInDoubtMessage() {
  return QStringLiteral(
      "A conexão com o banco de dados foi perdida durante a confirmação da gravação: não é "
      "possível saber se os dados foram gravados. Verifique antes de gravar novamente.");
}

// sqlState is copied, not moved, because kindOf reads it in the same argument list and the order
// of evaluation is unspecified.
DatabaseError::DatabaseError(QString sqlState, QString message, QString detail, QString constraint)
    : DatabaseError(sqlState, std::move(message), std::move(detail), std::move(constraint),
                    kindOf(sqlState)) {}

// The base class is initialized first, so what() gets its UTF-8 copy before message is moved from.
DatabaseError::DatabaseError(QString sqlState, QString message, QString detail, QString constraint,
                             ErrorKind kind)
    : std::runtime_error(message.toStdString()),
      sqlState_(std::move(sqlState)),
      message_(std::move(message)),
      detail_(std::move(detail)),
      constraint_(std::move(constraint)),
      kind_(kind) {}

// Without a code kindOf would answer Other, hence the explicit kind.
DatabaseError DatabaseError::usage(const QString& message) {
  return DatabaseError({}, message, {}, {}, ErrorKind::Usage);
}

DatabaseError DatabaseError::rowCount(const QString& message) {
  return DatabaseError({}, message, {}, {}, ErrorKind::RowCount);
}

DatabaseError DatabaseError::connectionLost(const QString& message, const QString& sqlState,
                                            const QString& detail) {
  return DatabaseError(sqlState, message, detail, {}, ErrorKind::ConnectionLost);
}

// A code such as 08006 would classify as ConnectionLost, hiding that the data may already be
// stored. The detail comes first here, unlike in connectionLost; both are strings, so swapped
// arguments still compile.
DatabaseError DatabaseError::commitInDoubt(const QString& detail, const QString& sqlState) {
  return DatabaseError(sqlState, commitInDoubtMessage(), detail, {}, ErrorKind::CommitInDoubt);
}

}  // namespace data
