#pragma once

#include "base/Published.h"
#include "base/Scheduler.h"
#include "base/WaitGroup.h"
#include "friends/SquishInbox.h"
#include "friends/SquishLedger.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace kerplin {

class APIClient;
class AppState;
class Clock;
class FriendStore;
class TokenStore;

// The inbox the application runs. While signed in with stored tokens it polls the service's
// pending squishes at once and every 30 s (the ticks skip while the realtime socket is open,
// which pushes them instead). Every squish id is delivered once per activation. What arrives
// within a tenth of a second of a delivery's first squish is one delivery: the own pet wobbles
// once per delivery with something new (so a burst wobbles it once or a few times, not once per
// squish), and each sender is announced by name with the number of its new squishes; of the
// senders the friends list lacks even after a reload, a few per delivery. A delivery's ids are
// acknowledged once its announcements were made (or its reload gave up), by one request at a
// time of at most 500 ids, each id in one request; ids whose acknowledgement failed go again
// later, after a pause that grows with each failure. At most one friends-list reload runs at a
// time. The ids held are bounded: beyond the bound new squishes are left with the service,
// which brings them again once there is room, and acknowledged ids are soon forgotten. Signing
// out forgets what was seen. Main thread only.
class ServerSquishInbox final : public QObject, public SquishInbox
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds checkInterval {30'000};
    static constexpr int idsPerAcknowledgement = 500;
    // How long a delivery gathers squishes after its first.
    static constexpr std::chrono::milliseconds defaultDeliveryWindow {100};
    // The pause after a failed acknowledgement, doubled after each further failure up to the
    // longest.
    static constexpr std::chrono::milliseconds firstAcknowledgementRetry {2'000};
    static constexpr std::chrono::milliseconds longestAcknowledgementRetry {60'000};
    // Senders missing from the friends list after its reload announced per delivery, at most.
    static constexpr int mostMissingSendersAnnounced = 5;

    struct Services
    {
        APIClient& api;
        TokenStore& tokenStore;
        Published<bool>& isSignedIn;
        AppState& state;
        FriendStore& friends;
        Scheduler& scheduler;
        Clock& clock;
        // Whether the realtime socket is open; none: never.
        std::function<bool()> isRealtimeConnected;
        // How many ids may wait for their acknowledgement at once.
        qsizetype mostUnacknowledged = SquishLedger::defaultMostUnacknowledged;
        std::chrono::milliseconds deliveryWindow = defaultDeliveryWindow;
    };

    explicit ServerSquishInbox(Services services, QObject* parent = nullptr);
    ~ServerSquishInbox() override;

    void start() override;
    // Returns once the inbox has nothing left to do: these batches delivered and every id it
    // holds acknowledged, or waiting for a retry.
    QCoro::Task<> deliver(QList<SquishBatch> batches) override;
    void receive(QList<SquishBatch> batches) override;

    bool isActive() const { return m_active; }

Q_SIGNALS:
    // `count` new squishes from a friend shown as `name`, at `now`: one per sender and delivery.
    void squishesReceived(qint64 friendID, const QString& name, qint64 count, const QDateTime& now);

private:
    struct Sender
    {
        qint64 friendID;
        qint64 count;
    };

    void signedInChanged(bool signedIn);
    void activate();
    void deactivate();
    QCoro::Task<> check();
    // A check now, or right after the one under way.
    void checkSoon();
    // Delivers everything received since the last delivery.
    QCoro::Task<> deliverReceived();
    QCoro::Task<> announce(QList<Sender> senders);
    // Returns once a friends-list reload that started after the call has finished.
    QCoro::Task<> reloadFriends();
    QCoro::Task<> acknowledge();
    void retryAcknowledgementLater();

    Services m_services;
    bool m_started = false;
    bool m_active = false;
    // Counts activations: work begun under an earlier one leaves the held ids alone.
    quint64 m_session = 0;
    TimerHandle m_timer;
    bool m_isChecking = false;
    bool m_checkAgain = false;
    // Received and not yet delivered; a delivery is scheduled while it is not empty.
    QList<SquishBatch> m_received;
    bool m_deliveryScheduled = false;
    SquishLedger m_ledger;
    // New squishes were left with the service for want of room: check once there is room.
    bool m_leftWithService = false;
    bool m_toldMissingLeftOut = false;
    bool m_acknowledging = false;
    int m_acknowledgementFailures = 0;
    TimerHandle m_acknowledgementRetry;
    bool m_reloading = false;
    quint64 m_reloadsStarted = 0;
    quint64 m_reloadsFinished = 0;
    WaitGroup m_reloads;
    // Scheduled deliveries, deliveries and acknowledgements under way.
    WaitGroup m_busy;
};

} // namespace kerplin
