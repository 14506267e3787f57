/*
 * Turns each friend-related change in `ServiceState` into a frame of the form `{"type", "data"}`
 * and sends it through `RealtimeHub` to each user who should receive it. It also gives the hub a
 * greeting callback, which supplies the frames a newly opened socket receives first.
 */
#include "FriendEvents.h"

#include "RealtimeHub.h"
#include "ServiceState.h"
#include "WireFormat.h"

namespace kerplin::testservice {

FriendEvents::FriendEvents(ServiceState& state, RealtimeHub& hub, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_hub(hub)
{
    connect(&state, &ServiceState::presenceChanged, this, &FriendEvents::presenceChanged);
    connect(&state, &ServiceState::friendshipMade, this,
        [this](qint64 a, qint64 b) { friendship(QStringLiteral("friend.added"), a, b); });
    connect(&state, &ServiceState::friendshipEnded, this,
        [this](qint64 a, qint64 b) { friendship(QStringLiteral("friend.removed"), a, b); });
    connect(&state, &ServiceState::squishSent, this, &FriendEvents::squishSent);
    // The hub calls this for each user whose socket opens. An empty list means nothing is sent.
    hub.setGreeting([this](qint64 userId) { return greeting(userId); });
}

QJsonObject FriendEvents::frame(const QString& type, const QJsonObject& data)
{
    return QJsonObject {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
}

void FriendEvents::push(qint64 userId, const QString& type, const QJsonObject& data)
{
    m_hub.send(userId, frame(type, data));
}

void FriendEvents::presenceChanged(qint64 userId, bool workStarted)
{
    const ServiceUser* user = m_state.user(userId);
    // Nothing is pushed for an id the state does not know.
    if (!user)
        return;
    const Friendships& friendships = m_state.friendships();
    for (const qint64 friendId : friendships.friendsOf(userId)) {
        // A hidden friend is not in the list that would take the event.
        if (friendships.isHidden(friendId, userId))
            continue;
        // For each friend, "presence.changed" goes out before "friend.workStarted".
        push(friendId, QStringLiteral("presence.changed"), wire::presenceChangedData(*user));
        if (workStarted)
            push(friendId, QStringLiteral("friend.workStarted"), wire::workStartedData(*user));
    }
}

void FriendEvents::friendship(const QString& type, qint64 a, qint64 b)
{
    // Each side receives the id of the other side.
    push(a, type, QJsonObject {{QStringLiteral("friendId"), b}});
    push(b, type, QJsonObject {{QStringLiteral("friendId"), a}});
}

void FriendEvents::squishSent(const Squish& squish)
{
    push(squish.to, QStringLiteral("squish.received"), wire::squishReceivedData(squish));
}

QList<QJsonObject> FriendEvents::greeting(qint64 userId) const
{
    const QList<Squishes::PendingItem> items = m_state.squishes().pending(userId);
    if (items.isEmpty())
        return {};
    // All waiting squishes are folded into a single frame.
    return {frame(QStringLiteral("squish.pending"), wire::pendingRecord(items))};
}

} // namespace kerplin::testservice
