#include "SquishInbox.h"

namespace kerplin {

namespace {
// Placeholder until incoming squishes are delivered: receives nothing.
class SilentSquishInbox final : public SquishInbox
{
public:
    void start() override { }
    QCoro::Task<> deliver(QList<SquishBatch>) override { co_return; }
};
} // namespace

QCoro::Task<> SquishInbox::handle(SquishAPI::Pending pending)
{
    QList<SquishBatch> batches;
    for (const SquishAPI::Pending::Item& item : pending.items)
        batches.append({item.fromFriendId, item.squishIds});
    co_await deliver(std::move(batches));
}

SquishInbox& SquishInbox::shared()
{
    static SilentSquishInbox inbox;
    return inbox;
}

} // namespace kerplin
