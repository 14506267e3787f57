#include "DeviceName.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSysInfo>

namespace kerplin {

DeviceName& DeviceName::system()
{
    // Machines without a system bus (containers, CI) answer at once with the host name; a
    // hostname service that has to be started is given a second.
    static SystemDeviceName name(QDBusConnection::systemBus(), std::chrono::seconds(1));
    return name;
}

SystemDeviceName::SystemDeviceName(QDBusConnection bus, std::chrono::milliseconds timeout)
    : m_bus(std::move(bus))
    , m_timeout(timeout)
{ }

QCoro::Task<QString> SystemDeviceName::lookup()
{
    // Copied first: the caller may drop this object while the call is out.
    QDBusConnection bus = m_bus;
    const int timeout = static_cast<int>(m_timeout.count());
    if (bus.isConnected()) {
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.hostname1"),
            QStringLiteral("/org/freedesktop/hostname1"), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
        const QDBusMessage reply = co_await bus.asyncCall(get, timeout);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const QString pretty
                = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString().trimmed();
            if (!pretty.isEmpty())
                co_return pretty;
        }
    }
    co_return QSysInfo::machineHostName();
}

} // namespace kerplin
