#include "ServerSquishInbox.h"

#include "api/APIClient.h"
#include "api/APIError.h"
#include "api/SquishAPI.h"
#include "api/TokenStore.h"
#include "base/Clock.h"
#include "core/AppState.h"
#include "friends/FriendStore.h"
#include "friends/SquishText.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

namespace kerplin {

namespace {
Q_LOGGING_CATEGORY(lcSquishes, "kerplin.squishes", QtInfoMsg)
} // namespace

ServerSquishInbox::ServerSquishInbox(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{ }

ServerSquishInbox::~ServerSquishInbox()
{
    m_timer.cancel();
}

void ServerSquishInbox::start()
{
    if (std::exchange(m_started, true))
        return;
    m_services.isSignedIn.subscribe(this, [this](const bool& signedIn) { signedInChanged(signedIn); },
        {.currentFirst = true, .dropRepeats = true});
}

void ServerSquishInbox::signedInChanged(bool signedIn)
{
    // The flag alone is not enough: the sample friends count as signed in without tokens.
    if (signedIn && m_services.tokenStore.load())
        activate();
    else
        deactivate();
}

void ServerSquishInbox::activate()
{
    if (std::exchange(m_active, true))
        return;
    // The first check runs even while the socket is open: what waited before it opened counts.
    QTimer::singleShot(0, this, [this] {
        if (m_active)
            check();
    });
    m_timer = m_services.scheduler.every(checkInterval, this, [this] {
        const auto& connected = m_services.isRealtimeConnected;
        if (!connected || !connected())
            check();
    });
}

void ServerSquishInbox::deactivate()
{
    m_active = false;
    m_timer.cancel();
    m_timer = TimerHandle();
    m_unacked.clear();
    m_seen.clear();
}

QCoro::Task<> ServerSquishInbox::check()
{
    if (std::exchange(m_isChecking, true))
        co_return;
    QPointer<ServerSquishInbox> self(this);
    std::optional<SquishAPI::Pending> pending;
    try {
        pending = co_await m_services.api.send(SquishAPI::pending());
    } catch (...) {
        // The next tick asks again.
        qCDebug(lcSquishes).noquote()
            << "pending squishes not loaded:" << APIError::logSummary(std::current_exception());
    }
    if (!self)
        co_return;
    if (pending) {
        co_await handle(std::move(*pending));
        if (!self)
            co_return;
    }
    m_isChecking = false;
}

QCoro::Task<> ServerSquishInbox::deliver(QList<SquishBatch> batches)
{
    // Settled before anything can interleave, so two deliveries never announce an id twice.
    struct Sender
    {
        qint64 friendID;
        qint64 count;
    };
    QList<Sender> senders;
    for (const SquishBatch& batch : batches) {
        qint64 fresh = 0;
        for (const qint64 id : batch.squishIDs) {
            if (m_seen.contains(id))
                continue;
            m_seen.insert(id);
            m_unacked.insert(id);
            ++fresh;
        }
        if (fresh > 0)
            senders.append({batch.friendID, fresh});
    }

    QPointer<ServerSquishInbox> self(this);
    if (!senders.isEmpty()) {
        AppState& state = m_services.state;
        state.receivedSquishPulse = state.receivedSquishPulse() + 1;
        const bool someoneMissing = std::any_of(senders.cbegin(), senders.cend(),
            [this](const Sender& sender) { return !m_services.friends.friendWithID(sender.friendID); });
        if (someoneMissing) {
            // A new friend's first squish may come before the list has them.
            co_await m_services.friends.reload();
            if (!self)
                co_return;
        }
        for (const Sender& sender : senders) {
            const std::optional<Friend> from = m_services.friends.friendWithID(sender.friendID);
            const QString name = from ? from->name : SquishText::unknownSender;
            if (m_services.announce)
                m_services.announce(sender.friendID, name, sender.count, m_services.clock.now());
        }
    }
    // Also when nothing was new: ids a failed acknowledgement left go again now.
    co_await acknowledge();
}

QCoro::Task<> ServerSquishInbox::acknowledge()
{
    if (m_unacked.isEmpty())
        co_return;
    const QList<qint64> ids = m_unacked.values();
    QPointer<ServerSquishInbox> self(this);
    for (qsizetype at = 0; at < ids.size(); at += idsPerAcknowledgement) {
        const QList<qint64> chunk = ids.mid(at, idsPerAcknowledgement);
        try {
            co_await m_services.api.send(SquishAPI::ack(chunk));
        } catch (...) {
            // This chunk and the rest go with the next delivery.
            qCDebug(lcSquishes).noquote()
                << "squishes not acknowledged:" << APIError::logSummary(std::current_exception());
            co_return;
        }
        if (!self)
            co_return;
        for (const qint64 id : chunk)
            m_unacked.remove(id);
    }
}

} // namespace kerplin
