/*
 * Chooses the tray icon once at start and builds it. createTrayIcon reads the Qt platform and the
 * KERPLIN_TRAY variable, asks the session bus about a StatusNotifierItem host only when the answer
 * could change the choice, then tries our own X window and falls back to Qt's tray item when that
 * cannot be made. chooseTrayIcon decides from its three inputs alone.
 */
#include "TrayIconFactory.h"

#include "QtTrayIcon.h"
#include "XEmbedTrayIcon.h"
#include "platform/desktop/DesktopLogging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace kerplin {

namespace {
const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
} // namespace

TrayIconKind chooseTrayIcon(const QString& override, bool onX11, bool statusNotifierHost)
{
    // The override compares without case, so "QT" also counts; any other value, empty included,
    // leaves the choice to the platform and the bus.
    if (override.compare(QLatin1String("qt"), Qt::CaseInsensitive) == 0 || !onX11 || statusNotifierHost)
        return TrayIconKind::Qt;
    return TrayIconKind::XEmbed;
}

bool statusNotifierHostRegistered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // The call blocks for at most 1000 ms; an error reply, a timeout or a reply without arguments
    // all count as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The property comes back wrapped in a D-Bus variant, which is unwrapped before reading it as
    // a bool.
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

std::unique_ptr<TrayIcon> createTrayIcon(TrayArt art, X11TrayManager& manager)
{
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    const QString override = qEnvironmentVariable("KERPLIN_TRAY");
    // The bus is asked only where the answer matters.
    const bool host
        = chooseTrayIcon(override, onX11, false) == TrayIconKind::XEmbed && statusNotifierHostRegistered();
    // When the bus was not asked, `host` is false and this gives the same answer as the first
    // call, which was already Qt.
    if (chooseTrayIcon(override, onX11, host) == TrayIconKind::XEmbed) {
        // A null result falls through to Qt's tray item, so the caller never gets null.
        if (auto icon = XEmbedTrayIcon::create(art, manager)) {
            qCDebug(lcDesktopTray) << "tray icon: own window on the X tray";
            return icon;
        }
    }
    qCDebug(lcDesktopTray) << "tray icon: Qt's tray item";
    return std::make_unique<QtTrayIcon>(std::move(art));
}

} // namespace kerplin
