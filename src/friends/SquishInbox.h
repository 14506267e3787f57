#pragma once

#include "api/SquishAPI.h"

#include <QList>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

namespace kerplin {

// Squishes one friend sent, as the service announces them.
struct SquishBatch
{
    qint64 friendID = 0;
    QList<qint64> squishIDs;

    bool operator==(const SquishBatch&) const = default;
};

// Receives the squishes friends send: makes the pet react, announces each sender and
// acknowledges them with the service. Main thread only.
class SquishInbox
{
public:
    virtual ~SquishInbox() = default;

    // Follows the sign-in flag from now on: while signed in with stored tokens it checks for
    // pending squishes at once and every 30 s. Called once at launch.
    virtual void start() = 0;
    // Delivers squishes not delivered before since the inbox became active, in batch order.
    virtual QCoro::Task<> deliver(QList<SquishBatch> batches) = 0;
    // Takes squishes pushed as they come, without waiting for their delivery: what comes in a
    // burst may be delivered together.
    virtual void receive(QList<SquishBatch> batches) { deliver(std::move(batches)); }
    // Delivers the service's list of waiting squishes, one batch per sender in its order.
    QCoro::Task<> handle(SquishAPI::Pending pending);
    static QList<SquishBatch> batchesOf(const SquishAPI::Pending& pending);
};

} // namespace kerplin
