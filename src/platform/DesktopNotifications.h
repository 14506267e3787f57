#pragma once

#include "base/Scheduler.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;

namespace kerplin {

// The desktop's notification service (org.freedesktop.Notifications) seen the way the
// application uses it: requests named by an identifier of the application's choosing, where a
// new request takes the place of the one shown or waiting under the same identifier, shown at
// once or after a delay, and a click that names the request's target.
//
// A request's text is the notification's one line: its summary, which services show as plain
// text (the body, where markup may be read, stays empty). A delayed request waits in this
// process, so one still waiting when the process ends is never shown. Every call to the service
// is asynchronous; without a service the requests go nowhere and nothing is reported.
//
// What is kept per identifier (the notification shown, a request waiting) is let go when the
// service reports the notification closed, and otherwise bounded: past `mostKept` identifiers the
// least recently shown are forgotten, so a later request under one of them shows a new
// notification instead of replacing the old one. Main thread only.
class DesktopNotifications final : public QObject
{
    Q_OBJECT
public:
    using Ms = Scheduler::Ms;

    static const QString objectPath;
    static const QString interfaceName;
    // The action a service reports for a click on the notification itself.
    static const QString defaultAction;
    // Identifiers remembered with a notification shown and nothing waiting.
    static constexpr qsizetype mostKept = 256;

    struct Request
    {
        QString identifier;
        QString text;
        // Handed back by activated() when the notification is clicked.
        QString target;
        // None: shown at once.
        std::optional<Ms> delay;
    };

    // `appName` and `desktopEntry` tell the service whose notifications these are.
    DesktopNotifications(const QDBusConnection& bus, Scheduler& scheduler, const QString& appName,
        const QString& desktopEntry, QObject* parent = nullptr);

    // Shows `request` now or after its delay, in place of the one shown under its identifier;
    // one still waiting under that identifier is dropped (its delay starts over with this one).
    void add(const Request& request);
    // From now on reports clicks on this process's notifications with activated(). Only clicks
    // the service itself reports, on notifications this object showed, count.
    void listenForActivations();
    // The identifiers held (for tests and figures).
    qsizetype heldCount() const { return m_slots.size(); }

Q_SIGNALS:
    void activated(const QString& target);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    struct Slot
    {
        // The service's id of the notification shown under the identifier; 0 for none.
        uint shownID = 0;
        // A call for this identifier waits for its answer; the next one waits in `queued`.
        bool inFlight = false;
        std::optional<Request> queued;
        TimerHandle timer;
        // When a request under it was last sent, to forget the least recent first.
        quint64 sentAt = 0;

        bool idle() const { return !inFlight && !queued && !timer.isActive(); }
    };
    struct Shown
    {
        QString identifier;
        QString target;
    };

    void show(const Request& request);
    void send(const Request& request);
    void shown(const QString& identifier, const QString& target, QDBusPendingCallWatcher* call);
    void askCapabilities();
    // Lets go of the identifier's slot when nothing is shown or waiting under it.
    void releaseIfUnused(const QString& identifier);
    void forgetLeastRecentNowAndThen();

    QDBusConnection m_bus;
    Scheduler& m_scheduler;
    QString m_appName;
    QString m_desktopEntry;
    QHash<QString, Slot> m_slots;
    // Every notification shown and not yet closed or forgotten, by the service's id.
    QHash<uint, Shown> m_shown;
    quint64 m_sends = 0;
    qsizetype m_changesSinceSweep = 0;
    bool m_toldForgetting = false;
    bool m_listening = false;
    // Requests wait for the service's first answer (to GetCapabilities), so a burst of them
    // meets one call while no service runs.
    bool m_serviceAnswered = false;
    bool m_askedCapabilities = false;
    QList<Request> m_waitingForCapabilities;
};

} // namespace kerplin
