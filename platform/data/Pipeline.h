#pragma once

// Inside the data layer only: statements sent to the server together, in one round trip.

#include <QString>
#include <QVector>
#include <vector>

#include "platform/data/Session.h"

namespace data {

struct PipelineStep {
  QString sql;
  QVector<BoundValue> values;
};

// Sends `steps` in one pipeline, outside the savepoint rule, and reads their results in
// order, up to the first one that failed (the server skips the ones after it): every
// result returned is good but the last one when fewer came back than were sent, which
// is that failure (null when none arrived). The connection leaves pipeline mode. A value
// that cannot travel is refused (DatabaseError of kind Usage) before anything is sent.
std::vector<PGresult*> sendPipeline(PGconn* conn, const std::vector<PipelineStep>& steps);

// The columns `sql` returns with `values`, as the server describes them once it has parsed
// the statement (an unnamed one, prepared and described in one round trip): it is neither
// planned nor run. The description (no rows), or the server's failure (null when nothing
// came back); the connection leaves pipeline mode.
PGresult* describeStatement(PGconn* conn, const QString& sql, const QVector<BoundValue>& values);

// A statement without parameters sent in a pipeline of its own, its answer read later by
// takeSentAhead while the caller goes on. False when it could not be sent (the connection
// is then out of pipeline mode, and running it the usual way reports why).
bool sendAhead(PGconn* conn, const QString& sql);
// Whether the answer of what sendAhead sent can be read without waiting (also when the
// connection failed: reading it reports that).
bool sentAheadArrived(PGconn* conn);
// The answer of what sendAhead sent, waiting for it: its result (a failure, or null when
// nothing came); the connection leaves pipeline mode.
PGresult* takeSentAhead(PGconn* conn);

}  // namespace data
