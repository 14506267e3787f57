#include "DesktopNotifications.h"

#include "NotificationService.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

namespace kerplin {

namespace {
Q_LOGGING_CATEGORY(lcNotifications, "kerplin.notifications", QtInfoMsg)
} // namespace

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
    Slot& slot = m_slots[request.identifier];
    slot.timer.cancel();
    slot.timer = TimerHandle();
    if (!request.delay) {
        show(request);
        return;
    }
    slot.timer = m_scheduler.after(*request.delay, this, [this, request] { show(request); });
}

void DesktopNotifications::listenForActivations()
{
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
    if (!m_serviceAnswered) {
        m_waitingForCapabilities.append(request);
        askCapabilities();
        return;
    }
    Slot& slot = m_slots[request.identifier];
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
    QDBusMessage call = QDBusMessage::createMethodCall(
        NotificationService::busName, objectPath, interfaceName, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    const QStringList actions {defaultAction, QString()};
    // The summary is plain text whatever the service reads in bodies: escaped, it would show
    // the entities.
    call << m_appName << slot.shownID << QString() << request.text << QString() << actions << hints
         << qint32(-1);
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
    if (reply.isError()) {
        qCDebug(lcNotifications).noquote() << "notification not shown:" << reply.error().message();
    } else if (reply.value() != 0) {
        m_targets.remove(slot.shownID);
        slot.shownID = reply.value();
        m_targets.insert(slot.shownID, target);
    }
    if (slot.queued) {
        const Request next = *std::exchange(slot.queued, std::nullopt);
        send(next);
    }
}

void DesktopNotifications::askCapabilities()
{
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
            m_waitingForCapabilities.clear();
            return;
        }
        m_serviceAnswered = true;
        const QList<Request> waiting = std::exchange(m_waitingForCapabilities, {});
        for (const Request& request : waiting)
            show(request);
    });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    const auto target = m_targets.constFind(id);
    if (action != defaultAction || target == m_targets.cend())
        return;
    Q_EMIT activated(*target);
}

void DesktopNotifications::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // A closed notification is not replaced: the next one under its identifier is new.
    if (!m_targets.remove(id))
        return;
    for (Slot& slot : m_slots) {
        if (slot.shownID == id)
            slot.shownID = 0;
    }
}

} // namespace kerplin
