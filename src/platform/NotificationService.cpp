/*
 * Answers whether notifications can be shown: the application needs a desktop file name, and the
 * bus daemon must report the notification name as running or as startable on demand.
 */
#include "NotificationService.h"

#include <QDBusConnectionInterface>
#include <QGuiApplication>

namespace kerplin {

const QString NotificationService::busName = QStringLiteral("org.freedesktop.Notifications");

bool NotificationService::isAvailable(const QString& desktopFileName, const QDBusConnection& bus)
{
    // An empty name or a disconnected bus answers false without asking anything.
    if (desktopFileName.isEmpty() || !bus.isConnected())
        return false;
    // Both questions go to the bus itself, which always answers.
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return false;
    if (daemon->isServiceRegistered(busName))
        return true;
    const QDBusReply<QStringList> startable = daemon->activatableServiceNames();
    // A failed reply counts as unavailable.
    return startable.isValid() && startable.value().contains(busName);
}

bool NotificationService::isAvailable()
{
    return isAvailable(QGuiApplication::desktopFileName(), QDBusConnection::sessionBus());
}

} // namespace kerplin
