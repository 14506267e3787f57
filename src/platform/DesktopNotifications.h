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
// is asynchronous; without a service the requests go nowhere and nothing is reported. Main
// thread only.
class DesktopNotifications final : public QObject
{
    Q_OBJECT
public:
    using Ms = Scheduler::Ms;

    static const QString objectPath;
    static const QString interfaceName;
    // The action a service reports for a click on the notification itself.
    static const QString defaultAction;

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
    };

    void show(const Request& request);
    void send(const Request& request);
    void shown(const QString& identifier, const QString& target, QDBusPendingCallWatcher* call);
    void askCapabilities();

    QDBusConnection m_bus;
    Scheduler& m_scheduler;
    QString m_appName;
    QString m_desktopEntry;
    QHash<QString, Slot> m_slots;
    // The target of every notification shown and not yet closed, by the service's id.
    QHash<uint, QString> m_targets;
    bool m_listening = false;
    // Requests wait for the service's first answer (to GetCapabilities), so a burst of them
    // meets one call while no service runs.
    bool m_serviceAnswered = false;
    bool m_askedCapabilities = false;
    QList<Request> m_waitingForCapabilities;
};

} // namespace kerplin
