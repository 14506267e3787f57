#include "PresenceSync.h"

#include "api/APIClient.h"
#include "api/PresenceAPI.h"
#include "api/TokenStore.h"
#include "base/WhileAlive.h"
#include "core/AppState.h"
#include "core/AuthSession.h"
#include "core/CoreLogging.h"

#include <QLoggingCategory>
#include <QTimer>

namespace kerplin {

namespace {

// True when `value` differs from the last one seen, which it then becomes. The first value
// always passes.
template <typename T>
bool isChange(std::optional<T>& last, const T& value)
{
    if (last && *last == value)
        return false;
    last = value;
    return true;
}

} // namespace

PresenceSync::PresenceSync(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{ }

PresenceSync::~PresenceSync()
{
    m_timer.cancel();
}

void PresenceSync::start()
{
    if (std::exchange(m_started, true))
        return;
    m_services.isSignedIn.subscribe(this, [this](const bool& signedIn) { signedInChanged(signedIn); },
        {.currentFirst = true, .dropRepeats = true});
    // Delivered before the state holds the new status: the report reads it a moment later.
    m_services.state.status.subscribe(this, [this](const ActivityStatus& status) {
        if (isChange(m_lastStatus, status))
            QTimer::singleShot(0, this, [this] { sendHeartbeat(); });
    });
    m_services.state.statusIcon.subscribe(this, [this](const std::optional<StatusIcon>& icon) {
        // An icon chosen while inactive is not remembered: the first report after sign-in
        // carries it.
        if (isChange(m_lastIcon, icon) && m_active)
            sendStatusIcon(icon);
    });
}

void PresenceSync::signedInChanged(bool signedIn)
{
    if (signedIn && m_services.tokenStore.load())
        activate();
    else
        deactivate();
}

void PresenceSync::activate()
{
    if (std::exchange(m_active, true))
        return;
    sendHeartbeat();
    m_timer = m_services.scheduler.every(heartbeatInterval, this, [this] { sendHeartbeat(); });
}

void PresenceSync::deactivate()
{
    // The service is not told that the user left; friends see the reports stop.
    m_active = false;
    m_timer.cancel();
}

void PresenceSync::heartbeatNow()
{
    sendHeartbeat();
}

QCoro::Task<> PresenceSync::sendHeartbeat()
{
    if (!m_active)
        co_return;
    const PresenceAPI::Heartbeat heartbeat {m_services.state.status(), m_services.state.statusIcon()};
    APIClient& api = m_services.api;
    const bool sent = co_await whileAlive(
        this, m_services.sendOverSocket(QStringLiteral("presence.update"), heartbeat.json()));
    if (sent)
        co_return;
    try {
        co_await api.send(PresenceAPI::heartbeat(heartbeat.status, heartbeat.icon));
    } catch (const APIError& error) {
        // The next tick or change reports again.
        qCDebug(lcPresence).noquote() << "heartbeat failed:" << error.logSummary();
    }
}

QCoro::Task<> PresenceSync::sendStatusIcon(std::optional<StatusIcon> icon)
{
    try {
        co_await m_services.api.send(PresenceAPI::setStatusIcon(icon));
    } catch (const APIError& error) {
        // Not retried: every later report carries the icon.
        qCDebug(lcPresence).noquote() << "status icon not sent:" << error.logSummary();
    }
}

} // namespace kerplin
