#include "ServerSquishInbox.h"

#include "api/APIClient.h"
#include "api/APIError.h"
#include "api/SquishAPI.h"
#include "api/TokenStore.h"
#include "base/Clock.h"
#include "base/WhileAlive.h"
#include "core/AppState.h"
#include "friends/FriendStore.h"
#include "friends/FriendsLogging.h"
#include "friends/SquishText.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kerplin {

namespace {

// One piece of work in a wait group, for as long as the guard lives; nothing once the group is
// gone.
class Busy
{
public:
    explicit Busy(WaitGroup& group)
        : m_group(&group)
    {
        group.add();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy()
    {
        if (m_group)
            m_group->done();
    }

private:
    QPointer<WaitGroup> m_group;
};

} // namespace

ServerSquishInbox::ServerSquishInbox(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_ledger(m_services.mostUnacknowledged)
{ }

ServerSquishInbox::~ServerSquishInbox()
{
    m_timer.cancel();
    m_acknowledgementRetry.cancel();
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
    ++m_session;
    m_timer.cancel();
    m_timer = TimerHandle();
    // What the service still holds comes again with the next session.
    m_received.clear();
    m_ledger.clear();
    m_leftWithService = false;
    m_checkAgain = false;
    m_acknowledgementRetry.cancel();
    m_acknowledgementRetry = TimerHandle();
    m_acknowledgementFailures = 0;
}

QCoro::Task<> ServerSquishInbox::check()
{
    if (std::exchange(m_isChecking, true))
        co_return;
    std::optional<SquishAPI::Pending> pending;
    try {
        pending = co_await whileAlive(this, m_services.api.send(SquishAPI::pending()));
    } catch (const APIError& error) {
        // The next tick asks again.
        qCDebug(lcSquishes).noquote() << "pending squishes not loaded:" << error.logSummary();
    }
    if (pending)
        co_await whileAlive(this, handle(std::move(*pending)));
    m_isChecking = false;
    if (std::exchange(m_checkAgain, false) && m_active)
        check();
}

void ServerSquishInbox::checkSoon()
{
    if (m_isChecking)
        m_checkAgain = true;
    else
        check();
}

QCoro::Task<> ServerSquishInbox::deliver(QList<SquishBatch> batches)
{
    receive(std::move(batches));
    co_await m_busy.wait();
}

void ServerSquishInbox::receive(QList<SquishBatch> batches)
{
    m_received.append(std::move(batches));
    if (std::exchange(m_deliveryScheduled, true))
        return;
    // A burst of pushed squishes is one delivery: one wobble, one announcement per sender, and
    // acknowledgements that carry many ids each. The window starts with the first squish, so a
    // steady stream is still delivered a tenth of a second after it began.
    m_busy.add();
    m_services.scheduler.after(m_services.deliveryWindow, this, [this] {
        m_deliveryScheduled = false;
        deliverReceived();
        m_busy.done();
    });
}

QCoro::Task<> ServerSquishInbox::deliverReceived()
{
    const Busy busy(m_busy);
    const QList<SquishBatch> batches = std::exchange(m_received, {});
    // Settled before anything can interleave, so two deliveries never announce an id twice.
    QList<Sender> senders;
    QHash<qint64, qsizetype> senderAt;
    QList<qint64> taken;
    qint64 leftWithService = 0;
    for (const SquishBatch& batch : batches) {
        qint64 fresh = 0;
        for (const qint64 id : batch.squishIDs) {
            switch (m_ledger.take(id)) {
            case SquishLedger::Take::taken:
                taken.append(id);
                ++fresh;
                break;
            case SquishLedger::Take::full:
                ++leftWithService;
                break;
            case SquishLedger::Take::known:
                break;
            }
        }
        if (fresh == 0)
            continue;
        const auto at = senderAt.constFind(batch.friendID);
        if (at != senderAt.cend()) {
            senders[*at].count += fresh;
        } else {
            senderAt.insert(batch.friendID, senders.size());
            senders.append({batch.friendID, fresh});
        }
    }
    if (leftWithService > 0 && !std::exchange(m_leftWithService, true)) {
        qCInfo(lcSquishes).nospace()
            << "new squishes left with the service until acknowledgements make room: " << leftWithService
            << " (" << m_ledger.unacknowledged() << " waiting)";
    }

    if (!senders.isEmpty()) {
        AppState& state = m_services.state;
        state.receivedSquishPulse = state.receivedSquishPulse() + 1;
        const quint64 session = m_session;
        co_await whileAlive(this, announce(std::move(senders)));
        // Only what was announced is acknowledged: until then the service keeps it, and brings
        // it again after a quit. Signed out meanwhile, the ids held were dropped.
        if (session == m_session)
            m_ledger.ready(taken);
    }
    // Also when nothing was new: ids a failed acknowledgement left go again (unless it is
    // pausing).
    acknowledge();
}

QCoro::Task<> ServerSquishInbox::announce(QList<Sender> senders)
{
    const bool someoneMissing = std::any_of(senders.cbegin(), senders.cend(),
        [this](const Sender& sender) { return !m_services.friends.friendWithID(sender.friendID); });
    if (someoneMissing) {
        // A new friend's first squish may come before the list has them.
        co_await whileAlive(this, reloadFriends());
    }
    // Every friend is announced. Senders still missing all read the same, and a service naming
    // thousands of made-up ones must not bury the desktop in banners: a few are announced, the
    // others only acknowledged.
    int missingAnnounced = 0;
    qint64 missingLeftOut = 0;
    for (const Sender& sender : senders) {
        const std::optional<Friend> from = m_services.friends.friendWithID(sender.friendID);
        if (!from && missingAnnounced == mostMissingSendersAnnounced) {
            ++missingLeftOut;
            continue;
        }
        if (!from)
            ++missingAnnounced;
        const QString name = from ? from->name : SquishText::unknownSender;
        Q_EMIT squishesReceived(sender.friendID, name, sender.count, m_services.clock.now());
    }
    if (missingLeftOut > 0 && !std::exchange(m_toldMissingLeftOut, true)) {
        qCInfo(lcSquishes).nospace() << "squishes from " << missingAnnounced + missingLeftOut
                                     << " senders not in the friends list at once: " << missingLeftOut
                                     << " not announced";
    }
}

QCoro::Task<> ServerSquishInbox::reloadFriends()
{
    // A reload already under way may have asked before these senders were friends: it is
    // awaited, and then one that started later (its own, or another delivery's).
    const quint64 startedBefore = m_reloadsStarted;
    while (m_reloadsFinished <= startedBefore) {
        if (m_reloading) {
            co_await whileAlive(this, m_reloads.wait());
            continue;
        }
        m_reloading = true;
        ++m_reloadsStarted;
        m_reloads.add();
        try {
            co_await whileAlive(this, m_services.friends.reload());
        } catch (const ContextEnded&) {
            throw;
        } catch (...) {
            // The store reports its own failures; whatever escapes it must not hold up the next.
            qCDebug(lcSquishes) << "friends list not reloaded for new senders";
        }
        m_reloading = false;
        ++m_reloadsFinished;
        m_reloads.done();
    }
}

QCoro::Task<> ServerSquishInbox::acknowledge()
{
    // One request at a time, and none while pausing after a failure.
    if (m_acknowledging || m_acknowledgementRetry.isActive())
        co_return;
    m_acknowledging = true;
    const Busy busy(m_busy);
    for (;;) {
        const QList<qint64> chunk = m_ledger.startChunk(idsPerAcknowledgement);
        if (chunk.isEmpty())
            break;
        const quint64 session = m_session;
        bool acknowledged = true;
        try {
            co_await whileAlive(this, m_services.api.send(SquishAPI::ack(chunk)));
        } catch (const APIError& error) {
            acknowledged = false;
            // These ids and the others waiting go again after a pause.
            qCDebug(lcSquishes).noquote() << "squishes not acknowledged:" << error.logSummary();
        }
        // Signed out meanwhile: the ids held were dropped, and the next session's go on.
        if (session != m_session)
            continue;
        if (!acknowledged) {
            m_ledger.chunkFailed();
            retryAcknowledgementLater();
            break;
        }
        m_ledger.chunkAcknowledged();
        m_acknowledgementFailures = 0;
        // Room again: the squishes left with the service are asked for.
        if (m_leftWithService && m_ledger.unacknowledged() <= m_ledger.mostUnacknowledged() / 2) {
            m_leftWithService = false;
            checkSoon();
        }
    }
    m_acknowledging = false;
}

void ServerSquishInbox::retryAcknowledgementLater()
{
    const int doublings = std::min(m_acknowledgementFailures++, 16);
    const std::chrono::milliseconds delay = std::min<std::chrono::milliseconds>(
        firstAcknowledgementRetry * (qint64(1) << doublings), longestAcknowledgementRetry);
    m_acknowledgementRetry = m_services.scheduler.after(delay, this, [this] {
        m_acknowledgementRetry = TimerHandle();
        acknowledge();
    });
}

} // namespace kerplin
