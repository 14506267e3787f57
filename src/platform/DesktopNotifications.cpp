/*
 * Drives the freedesktop notification service over D-Bus. add() cancels any timer pending under
 * the identifier and then either calls show() at once or schedules it. show() holds requests until
 * GetCapabilities has answered, then sends each one or queues it behind a call still out. shown()
 * records the service's id in m_shown so that clicks and closes map back to identifiers, then
 * sends any queued request. Slots are released when idle with nothing shown, and a sweep forgets
 * the least recently sent idle slots once more than mostKept are held.
 */
#include "DesktopNotifications.h"

#include "NotificationService.h"
#include "platform/PlatformLogging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

#include <algorithm>

namespace kerplin {

const QString DesktopNotifications::objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString DesktopNotifications::interfaceName = QStringLiteral("org.freedesktop.Notifications");
const QString DesktopNotifications::defaultAction = QStringLiteral("default");

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, Scheduler& scheduler,
    const QString& appName, const QString& desktopEntry, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_scheduler(scheduler)
    , m_appName(appName)
    , m_desktopEntry(desktopEntry)
{ }

void DesktopNotifications::add(const Request& request)
{
    // Cancelling the timer drops a delayed request still waiting here, but the slot stays so its
    // shownID is still replaced.
    const auto existing = m_slots.find(request.identifier);
    if (existing != m_slots.end()) {
        existing->timer.cancel();
        existing->timer = TimerHandle();
    }
    // A slot that the cancel left empty is let go, and show() creates it again only when the
    // request is sent or queued.
    if (!request.delay) {
        releaseIfUnused(request.identifier);
        show(request);
        return;
    }
    Slot& slot = m_slots[request.identifier];
    // The lambda holds its own copy of the request.
    slot.timer = m_scheduler.after(*request.delay, this, [this, request] {
        // The handle is cleared before show() so the slot no longer counts as waiting.
        m_slots[request.identifier].timer = TimerHandle();
        show(request);
    });
}

void DesktopNotifications::listenForActivations()
{
    // std::exchange makes any second call a no-op, so the signals are connected only once.
    if (std::exchange(m_listening, true))
        return;
    // Naming the service makes the bus connection accept these signals only from the name's
    // owner: another program on the bus can't fake a click.
    m_bus.connect(NotificationService::busName, objectPath, interfaceName, QStringLiteral("ActionInvoked"),
        this, SLOT(actionInvoked(uint, QString)));
    m_bus.connect(NotificationService::busName, objectPath, interfaceName,
        QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
}

void DesktopNotifications::show(const Request& request)
{
    // Until the service answers, requests collect in m_waitingForCapabilities and are replayed
    // through show(); a failed ask drops them.
    if (!m_serviceAnswered) {
        m_waitingForCapabilities.append(request);
        askCapabilities();
        return;
    }
    Slot& slot = m_slots[request.identifier];
    // Only the newest request waits: each one arriving while a call is out overwrites the queued
    // one.
    if (slot.inFlight) {
        // Sent when the service has named the one it replaces, so it is not shown twice.
        slot.queued = request;
        return;
    }
    send(request);
}

void DesktopNotifications::send(const Request& request)
{
    Slot& slot = m_slots[request.identifier];
    slot.inFlight = true;
    // sentAt is a running counter, not a time, and the sweep forgets the lowest values first.
    slot.sentAt = ++m_sends;
    QDBusMessage call = QDBusMessage::createMethodCall(
        NotificationService::busName, objectPath, interfaceName, QStringLiteral("Notify"));
    // Notify takes app name, the id to replace (shownID, 0 for a new one), icon, summary, body,
    // actions, hints, and -1 for the service's own expiry.
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    // Actions come in id and label pairs, so the default action with an empty label is reported
    // for a click on the notification itself.
    const QStringList actions {defaultAction, QString()};
    // The summary is plain text whatever the service reads in bodies: escaped, it would show
    // the entities.
    call << m_appName << slot.shownID << QString() << request.text << QString() << actions << hints
         << qint32(-1);
    // Each send counts toward the next sweep.
    forgetLeastRecentNowAndThen();
    // The lambda copies identifier and target because the request may be gone when the answer
    // arrives.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, identifier = request.identifier, target = request.target](
            QDBusPendingCallWatcher* w) { shown(identifier, target, w); });
}

void DesktopNotifications::shown(
    const QString& identifier, const QString& target, QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    Slot& slot = m_slots[identifier];
    slot.inFlight = false;
    const QDBusPendingReply<uint> reply = *call;
    // A failed call leaves shownID as it was, so the next request still replaces the earlier
    // notification.
    if (reply.isError()) {
        qCDebug(lcNotifications).noquote() << "notification not shown:" << reply.error().message();
    } else if (reply.value() != 0) {
        m_shown.remove(slot.shownID);
        slot.shownID = reply.value();
        m_shown.insert(slot.shownID, {identifier, target});
    }
    // The queued request goes out with the id just learned, so it replaces that notification and
    // the slot stays in flight.
    if (slot.queued) {
        const Request next = *std::exchange(slot.queued, std::nullopt);
        send(next);
        return;
    }
    releaseIfUnused(identifier);
    forgetLeastRecentNowAndThen();
}

void DesktopNotifications::releaseIfUnused(const QString& identifier)
{
    // A slot with a notification shown is kept so later requests replace it, and a slot with a
    // call, queued request or timer is kept for those.
    const auto slot = m_slots.constFind(identifier);
    if (slot != m_slots.cend() && slot->shownID == 0 && slot->idle())
        m_slots.erase(slot);
}

void DesktopNotifications::forgetLeastRecentNowAndThen()
{
    // Services that never report closing would have every identifier ever used kept. A sweep
    // looks at every slot, so it waits for a number of sends and answers, and takes the slots
    // down to three quarters of the cap.
    if (m_slots.size() <= mostKept || ++m_changesSinceSweep < mostKept / 4)
        return;
    m_changesSinceSweep = 0;
    QList<std::pair<quint64, QString>> forgettable;
    for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it) {
        if (it->idle())
            forgettable.append({it->sentAt, it.key()});
    }
    const qsizetype count = std::clamp<qsizetype>(m_slots.size() - mostKept * 3 / 4, 0, forgettable.size());
    // Pairs sort by sentAt first, so only the `count` least recent come to the front; the rest
    // stay unordered.
    std::partial_sort(forgettable.begin(), forgettable.begin() + count, forgettable.end());
    for (qsizetype i = 0; i < count; ++i) {
        const auto slot = m_slots.constFind(forgettable[i].second);
        // Its m_shown entry goes too, so later clicks on or closes of that notification are
        // ignored.
        m_shown.remove(slot->shownID);
        m_slots.erase(slot);
    }
    if (count == 0)
        return;
    // The log line is written at most once per object.
    if (!std::exchange(m_toldForgetting, true)) {
        qCInfo(lcNotifications).nospace() << "more than " << mostKept
                                          << " notifications kept: the oldest are no longer replaced"
                                             " or heard";
    }
}

void DesktopNotifications::askCapabilities()
{
    // One GetCapabilities call is out at a time, and requests arriving meanwhile only join the
    // waiting list.
    if (std::exchange(m_askedCapabilities, true))
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        NotificationService::busName, objectPath, interfaceName, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            // Asked again with the next request: the service may start later.
            qCDebug(lcNotifications).noquote() << "no notification service:" << reply.error().message();
            m_askedCapabilities = false;
            // The waiting requests are dropped, and any slot they left empty is released.
            const QList<Request> dropped = std::exchange(m_waitingForCapabilities, {});
            for (const Request& request : dropped)
                releaseIfUnused(request.identifier);
            return;
        }
        // Once the service has answered, it is taken as present for this object's life, and later
        // requests skip the ask.
        m_serviceAnswered = true;
        const QList<Request> waiting = std::exchange(m_waitingForCapabilities, {});
        for (const Request& request : waiting)
            show(request);
    });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    const auto shown = m_shown.constFind(id);
    // Only the default action on a notification still tracked is reported; other actions and
    // unknown ids are ignored.
    if (action != defaultAction || shown == m_shown.cend())
        return;
    Q_EMIT activated(shown->target);
}

void DesktopNotifications::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // A closed notification is not replaced: the next one under its identifier is new.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend())
        return;
    const QString identifier = shown->identifier;
    m_shown.erase(shown);
    const auto slot = m_slots.find(identifier);
    // The slot may meanwhile hold another notification's id, which must stay.
    if (slot == m_slots.end() || slot->shownID != id)
        return;
    // Clearing shownID makes the next request show a new notification and lets an idle slot go.
    slot->shownID = 0;
    releaseIfUnused(identifier);
}

} // namespace kerplin
