#pragma once

#include "base/Published.h"
#include "base/Scheduler.h"
#include "friends/SquishInbox.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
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
// which pushes them instead). Every squish id is delivered once per activation: the own pet
// wobbles once per delivery with something new, each sender is announced by name, and every
// delivered id is acknowledged in requests of at most 500 ids. Ids whose acknowledgement failed
// go again with the next delivery. Signing out forgets what was seen. Main thread only.
class ServerSquishInbox final : public QObject, public SquishInbox
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds checkInterval {30'000};
    static constexpr int idsPerAcknowledgement = 500;

    // Announces `count` new squishes from a friend shown as `name`, at `now`.
    using Announce
        = std::function<void(qint64 friendID, const QString& name, qint64 count, const QDateTime& now)>;

    struct Services
    {
        APIClient& api;
        TokenStore& tokenStore;
        Published<bool>& isSignedIn;
        AppState& state;
        FriendStore& friends;
        Announce announce;
        Scheduler& scheduler;
        Clock& clock;
        // Whether the realtime socket is open; none: never.
        std::function<bool()> isRealtimeConnected;
    };

    explicit ServerSquishInbox(Services services, QObject* parent = nullptr);
    ~ServerSquishInbox() override;

    void start() override;
    QCoro::Task<> deliver(QList<SquishBatch> batches) override;

    bool isActive() const { return m_active; }

private:
    void signedInChanged(bool signedIn);
    void activate();
    void deactivate();
    QCoro::Task<> check();
    QCoro::Task<> acknowledge();

    Services m_services;
    bool m_started = false;
    bool m_active = false;
    TimerHandle m_timer;
    bool m_isChecking = false;
    QSet<qint64> m_unacked;
    QSet<qint64> m_seen;
};

} // namespace kerplin
