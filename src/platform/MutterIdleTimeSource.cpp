/*
 * Reads the compositor's idle time over the session bus without ever blocking. ask() sends one
 * asynchronous GetIdletime call, and its reply handler stores the answer in m_last, or clears it
 * on an error or timeout. idleSeconds() returns m_last and sends a new call only when m_asking
 * shows none is pending. The constructor asks once, so the first read already has something to
 * return.
 */
#include "MutterIdleTimeSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kerplin {

namespace {
const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
// A compositor that takes longer than this is treated as absent until it answers again.
constexpr int replyTimeoutMs = 2000;
} // namespace

MutterIdleTimeSource::MutterIdleTimeSource(QObject* parent)
    : MutterIdleTimeSource(QDBusConnection::sessionBus(), parent)
{ }

MutterIdleTimeSource::MutterIdleTimeSource(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Ask at once so the first read already has an answer.
    ask();
}

std::optional<double> MutterIdleTimeSource::idleSeconds()
{
    if (!m_asking)
        ask();
    return m_last;
}

void MutterIdleTimeSource::ask()
{
    // Without a bus nothing is sent and m_asking stays false, so every read tries again.
    if (!m_bus.isConnected()) {
        m_last.reset();
        return;
    }
    m_asking = true;
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetIdletime"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // Cleared before the reply is read, so a failed call still lets the next read ask again.
        m_asking = false;
        QDBusPendingReply<qulonglong> reply = *call;
        if (reply.isError()) {
            m_last.reset();
            return;
        }
        // The reply counts milliseconds: 2500 becomes 2.5 seconds.
        m_last = static_cast<double>(reply.value()) / 1000.0;
    });
}

} // namespace kerplin
