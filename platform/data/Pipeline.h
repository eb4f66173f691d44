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

}  // namespace data
