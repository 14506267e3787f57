/*
 * Checks NotificationService::isAvailable against a fake notification service on the session bus.
 * It answers true for a named desktop entry while the fake is published. It answers false for an
 * empty entry, for a connection to no bus, and once the fake is gone.
 */
#include "platform/NotificationService.h"

#include "FakeBusService.h"
#include "TestMain.h"

using namespace kerplin;
using test::FakeBusService;

// Notifications are used only when the desktop can attribute them to the application and a
// notification service is there to show them.
class NotificationServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void needsADesktopEntryAndAService()
    {
        const QString entry = QStringLiteral("kerplin");
        QObject server;
        {
            // The fake is kept to this block so that the final check runs after it has gone out of
            // scope.
            FakeBusService notifications;
            QVERIFY(notifications.publish(
                NotificationService::busName, QStringLiteral("/org/freedesktop/Notifications"), &server));
            QVERIFY(NotificationService::isAvailable(entry, QDBusConnection::sessionBus()));
            QVERIFY(!NotificationService::isAvailable(QString(), QDBusConnection::sessionBus()));
        }
        // A connection looked up by a name that was never connected means having no bus at all.
        QVERIFY(!NotificationService::isAvailable(entry, QDBusConnection(QStringLiteral("kerplin-no-bus"))));
        // A bus that can start the service on demand would make it available again, so the last
        // check is skipped there.
        if (FakeBusService::isActivatable(NotificationService::busName))
            QSKIP("this session bus starts a notification service on demand");
        QVERIFY(!NotificationService::isAvailable(entry, QDBusConnection::sessionBus()));
    }
};

KERPLIN_TEST(NotificationServiceTest)
#include "NotificationServiceTest.moc"
