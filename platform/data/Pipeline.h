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

}  // namespace data
