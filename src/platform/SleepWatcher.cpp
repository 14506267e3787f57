/*
 * Turns logind's PrepareForSleep on the given bus into didWake: a true sets m_asleep, and the next
 * false clears it and emits once.
 */
#include "SleepWatcher.h"

namespace kerplin {

LogindSleepWatcher::LogindSleepWatcher(QObject* parent)
    : LogindSleepWatcher(QDBusConnection::systemBus(), parent)
{ }

LogindSleepWatcher::LogindSleepWatcher(const QDBusConnection& bus, QObject* parent)
    : SleepWatcher(parent)
{
    // Without a connected bus nothing is subscribed, and m_watching stays false.
    if (!bus.isConnected())
        return;
    QDBusConnection watched = bus;
    m_watching = watched.connect(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void LogindSleepWatcher::prepareForSleep(bool sleeping)
{
    if (sleeping) {
        m_asleep = true;
        return;
    }
    // A false with no true before it, whether a repeat or a missed sleep, emits nothing.
    if (!m_asleep)
        return;
    m_asleep = false;
    Q_EMIT didWake();
}

} // namespace kerplin
