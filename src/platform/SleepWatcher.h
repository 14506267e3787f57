#pragma once

#include <QDBusConnection>
#include <QObject>

namespace kerplin {

// Tells when the computer woke from sleep. Services hold a SleepWatcher&; tests make a plain
// SleepWatcher and emit didWake themselves.
class SleepWatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // Once per wake.
    void didWake();
};

// Wakes as logind reports them on the system bus (PrepareForSleep). Without a system bus, as on
// a build machine, it stays silent.
//
// logind signals "about to sleep" (true) before suspending and "resumed" (false) after, and
// some systems repeat a signal. A wake is a "resumed" that follows an "about to sleep": a second
// "resumed" in a row, or one with no sleep before it (a repeat, or a sleep we did not see), is
// not another wake.
class LogindSleepWatcher final : public SleepWatcher
{
    Q_OBJECT
public:
    explicit LogindSleepWatcher(QObject* parent = nullptr);
    // Watches `bus` instead of the system bus (tests put a fake logind on the session bus).
    explicit LogindSleepWatcher(const QDBusConnection& bus, QObject* parent = nullptr);

    bool isWatching() const { return m_watching; }

public Q_SLOTS:
    // One PrepareForSleep signal; public so tests can feed sequences.
    void prepareForSleep(bool sleeping);

private:
    bool m_watching = false;
    bool m_asleep = false;
};

} // namespace kerplin
