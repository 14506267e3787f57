#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QString>

namespace kerplin::test {

// Puts a fake service on the test's private session bus through a connection of its own, so
// the code under test calls it over the bus as it would the real one. The name and object go
// away with this helper.
class FakeBusService
{
public:
    FakeBusService()
        : m_connectionName(QStringLiteral("kerplin-fake-%1").arg(++counter()))
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
    { }
    ~FakeBusService()
    {
        withdraw();
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    // Registers `object` (slots and signals) at `path` and takes the name `service`.
    bool publish(const QString& service, const QString& path, QObject* object)
    {
        if (!m_bus.registerObject(
                path, object, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
            return false;
        m_service = service;
        m_path = path;
        return m_bus.registerService(service);
    }

    // Gives the name up, as a service that quits.
    void withdraw()
    {
        if (m_service.isEmpty())
            return;
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(m_path);
        m_service.clear();
    }

    QDBusConnection bus() const { return m_bus; }

    // Whether the session bus could start a real `service` on demand (a developer machine with
    // the desktop's services installed).
    static bool isActivatable(const QString& service)
    {
        auto reply = QDBusConnection::sessionBus().interface()->activatableServiceNames();
        return reply.isValid() && reply.value().contains(service);
    }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }

    QString m_connectionName;
    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
};

} // namespace kerplin::test
