#pragma once

#include "api/JsonWriter.h"
#include "base/Published.h"
#include "base/Scheduler.h"
#include "model/ActivityStatus.h"
#include "model/StatusIcon.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace kerplin {

class APIClient;
class AppState;
class TokenStore;

// Tells the service what the user is doing, so friends see them working, resting or away:
// while signed in with stored tokens it sends the activity status and the chosen status icon at
// once, every 30 s, after every status change and whenever the realtime socket opens. A report
// goes over the socket while that works and by HTTP otherwise; a changed icon also goes on its
// own by HTTP. Errors are dropped: the next report follows soon. Main thread only.
class PresenceSync final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds heartbeatInterval {30'000};

    // What the sync works with; the application gives its own (see AppServices).
    struct Services
    {
        AppState& state;
        APIClient& api;
        TokenStore& tokenStore;
        Published<bool>& isSignedIn;
        // Sends one frame over the realtime socket: true when the socket took it.
        std::function<QCoro::Task<bool>(QString type, JsonWriter data)> sendOverSocket;
        Scheduler& scheduler;
    };

    explicit PresenceSync(Services services, QObject* parent = nullptr);
    ~PresenceSync() override;

    // Follows the sign-in flag (its current value at once), the status and the status icon.
    // Runs once.
    void start();
    // Sends the current presence now; nothing while inactive. Every realtime socket that opens
    // is to carry the user's presence first: the application calls this when one does.
    void heartbeatNow();

    // Signed in with stored tokens: reports are sent only then.
    bool isActive() const { return m_active; }

private:
    void signedInChanged(bool signedIn);
    void activate();
    void deactivate();
    QCoro::Task<> sendHeartbeat();
    QCoro::Task<> sendStatusIcon(std::optional<StatusIcon> icon);

    Services m_services;
    bool m_started = false;
    bool m_active = false;
    TimerHandle m_timer;
    // The last status and icon assigned since start, to pass each change once.
    std::optional<ActivityStatus> m_lastStatus;
    std::optional<std::optional<StatusIcon>> m_lastIcon;
};

} // namespace kerplin
