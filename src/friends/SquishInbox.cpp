#include "SquishInbox.h"

#include "api/APIClient.h"
#include "api/TokenStore.h"
#include "base/Clock.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "friends/FriendStore.h"
#include "friends/RealtimeClient.h"
#include "friends/ServerSquishInbox.h"
#include "friends/SquishNotifier.h"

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

SquishInbox& SquishInbox::shared()
{
    // The realtime client is asked only when a check ticks: it reaches back to this inbox.
    static auto* inbox = new ServerSquishInbox({APIClient::shared(), TokenStore::shared(),
        AuthSession::shared().isSignedIn, AppState::shared(), FriendStore::shared(),
        [](qint64 friendID, const QString& name, qint64 count, const QDateTime& now) {
            SquishNotifier::shared().notify(friendID, name, count, now);
        },
        Scheduler::main(), Clock::system(), [] { return RealtimeClient::shared().isConnected(); }});
    return *inbox;
}

} // namespace kerplin
