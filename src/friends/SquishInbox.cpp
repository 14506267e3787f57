/*
 * Converts the service's pending list into batches, one per item in order with its friend id and
 * squish ids, and hands them to deliver.
 */
#include "SquishInbox.h"

namespace kerplin {

QCoro::Task<> SquishInbox::handle(SquishAPI::Pending pending)
{
    co_await deliver(batchesOf(pending));
}

QList<SquishBatch> SquishInbox::batchesOf(const SquishAPI::Pending& pending)
{
    QList<SquishBatch> batches;
    batches.reserve(pending.items.size());
    for (const SquishAPI::Pending::Item& item : pending.items)
        batches.append({item.fromFriendId, item.squishIds});
    return batches;
}

} // namespace kerplin
