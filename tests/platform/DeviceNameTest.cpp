/*
 * Tests SystemDeviceName::lookup, which returns the hostname service's PrettyHostname, trimmed,
 * when it is not empty, and QSysInfo::machineHostName otherwise. A fake virtual object plays the
 * service on its own connection to the test session bus. It can answer, answer with an empty name,
 * or take calls without ever replying; the 200 ms timeout given to SystemDeviceName bounds that
 * last case. Two more cases use a bus that cannot be reached: a helper process whose system bus
 * address points nowhere, and an unconnected connection.
 */
#include "platform/DeviceName.h"

#include "AuthHelperProcess.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSysInfo>

using namespace kerplin;
using namespace std::chrono_literals;

namespace {

// The hostname service, or one that never answers.
class FakeHostnameService final : public QDBusVirtualObject
{
public:
    FakeHostnameService(QDBusConnection bus, std::optional<QString> prettyName)
        : m_bus(std::move(bus))
        , m_prettyName(std::move(prettyName))
    { }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // With no name to give, every message is claimed but left unanswered, so the caller can
        // only time out.
        if (!m_prettyName)
            return true;
        // Properties.Get carries the interface and then the property name; only a request for
        // PrettyHostname is answered.
        const bool asked = message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Get")
            && message.arguments().value(1).toString() == QLatin1String("PrettyHostname");
        if (!asked)
            return false;
        // Get returns a variant, so the name is wrapped in QDBusVariant.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*m_prettyName))));
        return true;
    }

private:
    QDBusConnection m_bus;
    std::optional<QString> m_prettyName;
};

} // namespace

class DeviceNameTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void prettyNameElseHostName_data()
    {
        QTest::addColumn<bool>("serviceRuns");
        QTest::addColumn<std::optional<QString>>("prettyName");
        QTest::addColumn<QString>("expected");
        const QString host = QSysInfo::machineHostName();
        // Spaces around the pretty name are trimmed away.
        QTest::newRow("pretty name") << true << std::optional(QStringLiteral(" 미나의 노트북 "))
                                     << QStringLiteral("미나의 노트북");
        QTest::newRow("no pretty name") << true << std::optional(QString()) << host;
        QTest::newRow("service never answers") << true << std::optional<QString>() << host;
        QTest::newRow("no service") << false << std::optional<QString>() << host;
    }
    void prettyNameElseHostName()
    {
        QFETCH(bool, serviceRuns);
        QFETCH(std::optional<QString>, prettyName);
        QFETCH(QString, expected);
        // The session bus of the tests stands in for the system bus.
        const QString connectionName = QStringLiteral("hostname-service");
        // A connection of its own owns the service name, so the lookup over the default session
        // connection reaches it through the bus.
        QDBusConnection serviceBus
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        FakeHostnameService service(serviceBus, prettyName);
        if (serviceRuns) {
            QVERIFY(serviceBus.registerVirtualObject(QStringLiteral("/org/freedesktop/hostname1"), &service));
            QVERIFY(serviceBus.registerService(QStringLiteral("org.freedesktop.hostname1")));
        }

        SystemDeviceName name(QDBusConnection::sessionBus(), 200ms);
        QCOMPARE(QCoro::waitFor(name.lookup()), expected);

        // Cleanup lets the next row start with no service and reconnect under the same connection
        // name.
        serviceBus.unregisterService(QStringLiteral("org.freedesktop.hostname1"));
        serviceBus.unregisterObject(QStringLiteral("/org/freedesktop/hostname1"));
        QDBusConnection::disconnectFromBus(connectionName);
    }

    // As on machines without a system bus: the host name, at once and without complaint.
    void systemNameWithoutSystemBus()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(
            QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/system_bus"));
        QProcess helper;
        helper.setProcessEnvironment(env);
        helper.start(test::helperPath(), {QStringLiteral("device-name")});
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.readAllStandardOutput().trimmed(), QSysInfo::machineHostName().toUtf8());
        // Empty standard error: the missing system bus is no cause for a warning.
        QCOMPARE(helper.readAllStandardError(), QByteArray());
        QCOMPARE(helper.exitCode(), 0);
    }

    void withoutBusTheHostName()
    {
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        QVERIFY(!none.isConnected());
        SystemDeviceName name(none, 10s);
        QCOMPARE(QCoro::waitFor(name.lookup()), QSysInfo::machineHostName());
    }
};

KERPLIN_TEST(DeviceNameTest)
#include "DeviceNameTest.moc"
