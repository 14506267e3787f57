/*
 * Drives SquishNotifier through DesktopNotifications to a recording server published on the test's
 * private session bus, with a virtual clock and scheduler so summary windows close at exact
 * instants. Every test body builds a fresh NotifierFixture and must call publish before it expects
 * any call to arrive. D-Bus calls come in asynchronously, so callsReach polls in real time, and
 * settle leaves room for stray calls before the tests count calls that should never come. The
 * tests cover the banner's fields, summary windows and replacement, plain-text summaries, routing
 * clicks to NotificationCenter, the notify setting, a missing or late service, closing, the kept
 * cap and permission.
 */
#include "friends/SquishNotifier.h"

#include "FakeBusService.h"
#include "RecordingNotificationServer.h"
#include "TestMain.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "VirtualScheduler.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "base/NotificationNames.h"
#include "core/AppState.h"
#include "platform/DesktopNotifications.h"
#include "platform/NotificationService.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// A notifier posting to a recording notification service on the test's private session bus,
// its summaries waiting in virtual time.
struct NotifierFixture
{
    QTemporaryDir dir;
    // Members initialise in declaration order, so the directory exists before the defaults file
    // path is taken, and defaults, clock and calendar exist before AppState uses them.
    DefaultsStore defaults {dir.filePath(QStringLiteral("Kerplin.json"))};
    // A fixed UTC start, so window ends can be compared as exact instants, as in
    // start.addSecs(600).
    VirtualClock clock {QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC)};
    VirtualScheduler scheduler {&clock};
    VirtualCalendar calendar;
    AppState state {defaults, clock, calendar};
    RecordingNotificationServer server;
    FakeBusService bus;
    // The lambda reads this flag on each call, so a test can flip it after the notifier is built.
    bool canNotify = true;
    DesktopNotifications notifications {
        QDBusConnection::sessionBus(), scheduler, QStringLiteral("Kerplin"), QStringLiteral("kerplin")};
    // Declared last, so it is built after and destroyed before everything it holds references to.
    SquishNotifier notifier {{state, defaults, notifications, [this] { return canNotify; }}};

    bool publish()
    {
        // Registers the recording server under the service's bus name and object path; until this
        // runs, nothing answers notifications.
        return bus.publish(NotificationService::busName, DesktopNotifications::objectPath, &server);
    }
    bool callsReach(qsizetype n)
    {
        // Waits up to 15 s of real time for the asynchronous calls; virtual time does not move
        // here.
        return QTest::qWaitFor([&] { return server.calls.size() >= n; }, 15000);
    }
    // Calls that could still arrive have had time to.
    void settle() { QTest::qWait(100); }
};

} // namespace

// Squish notifications as the desktop's notification service sees them.
class SquishNotifierTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aBannerIsOneLineWithADefaultAction()
    {
        NotifierFixture f;
        QVERIFY(f.publish());
        // The first squish from a friend shows at once as a single banner.
        f.notifier.notify(42, QStringLiteral("하늘"), 1, f.clock.now());
        QVERIFY(f.callsReach(1));
        const auto& call = f.server.calls.first();
        QCOMPARE(call.appName, QStringLiteral("Kerplin"));
        // 0 asks for a new notification rather than replacing an earlier one.
        QCOMPARE(call.replacesID, 0u);
        QCOMPARE(call.appIcon, QString());
        QCOMPARE(call.summary, QStringLiteral("하늘이 꾹 눌렀어요"));
        QCOMPARE(call.body, QString());
        // Actions come in key/label pairs; a "default" key with an empty label makes a click on
        // the banner itself count.
        QCOMPARE(call.actions, QStringList({QStringLiteral("default"), QString()}));
        // No sound: only the desktop entry is hinted.
        QCOMPARE(call.hints, QVariantMap({{QStringLiteral("desktop-entry"), QStringLiteral("kerplin")}}));
        // -1 leaves the expiry to the server.
        QCOMPARE(call.expireTimeout, -1);
    }

    // Three squishes in ten minutes: a banner, then one summary when the window ends; the
    // next window's notifications take the places of the last ones.
    void aWindowEndsInOneSummary()
    {
        NotifierFixture f;
        QVERIFY(f.publish());
        const QDateTime start = f.clock.now();
        // This squish shows a banner and opens a window that ends 600 s after it, not after the
        // last squish.
        f.notifier.notify(42, QStringLiteral("모모"), 1, start);
        QVERIFY(f.callsReach(1));
        f.scheduler.advance(std::chrono::seconds(120));
        f.notifier.notify(42, QStringLiteral("모모"), 1, f.clock.now());
        f.scheduler.advance(std::chrono::seconds(180));
        f.notifier.notify(42, QStringLiteral("모모"), 1, f.clock.now());
        // The squishes at 120 s and 300 s share one pending timer instead of one each.
        QCOMPARE(f.scheduler.pendingCount(), 1);
        // At 599.999 s nothing more has been sent; the last millisecond fires the summary.
        f.scheduler.advance(std::chrono::milliseconds(299'999));
        f.settle();
        QCOMPARE(f.server.calls.size(), 1);
        f.scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(f.callsReach(2));
        QCOMPARE(f.clock.now(), start.addSecs(600));
        // The count is 2: the two squishes after the banner, the one in the banner left out.
        QCOMPARE(f.server.calls[1].summary, QStringLiteral("모모가 꾹 2번 눌렀어요"));
        QCOMPARE(f.server.calls[1].replacesID, 0u);
        const uint banner = f.server.calls[0].answeredID;
        const uint summary = f.server.calls[1].answeredID;
        QVERIFY(banner != summary);

        // The next window, later.
        f.scheduler.advance(std::chrono::seconds(60));
        // At 660 s a new window opens; its banner carries the count given, 2, and takes the place
        // of the first banner.
        f.notifier.notify(42, QStringLiteral("모모"), 2, f.clock.now());
        QVERIFY(f.callsReach(3));
        QCOMPARE(f.server.calls[2].summary, QStringLiteral("모모가 꾹 2번 눌렀어요"));
        QCOMPARE(f.server.calls[2].replacesID, banner);
        f.notifier.notify(42, QStringLiteral("모모"), 1, f.clock.now());
        // The one squish in this window gives a summary with no count, replacing the earlier
        // summary.
        f.scheduler.advance(std::chrono::seconds(600));
        QVERIFY(f.callsReach(4));
        QCOMPARE(f.server.calls[3].summary, QStringLiteral("모모가 꾹 눌렀어요"));
        QCOMPARE(f.server.calls[3].replacesID, summary);
        f.settle();
        // No further call follows the summary.
        QCOMPARE(f.server.calls.size(), 4);
    }

    // The summary is plain text by definition: a service that reads markup in bodies would show
    // entities put in it.
    void theSummaryIsPlainTextWhereverMarkupIsRead_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::newRow("plain bodies") << QStringList {QStringLiteral("actions"), QStringLiteral("body")};
        QTest::newRow("bodies with markup")
            << QStringList {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
    }
    void theSummaryIsPlainTextWhereverMarkupIsRead()
    {
        // Capabilities are set before publishing, so the notifier sees them when it first asks.
        QFETCH(QStringList, capabilities);
        NotifierFixture f;
        f.server.capabilities = capabilities;
        QVERIFY(f.publish());
        // Two different friends, so both squishes show as banners rather than one summary.
        f.notifier.notify(7, QStringLiteral("A&B"), 1, f.clock.now());
        f.notifier.notify(8, QStringLiteral("<b>모모</b>"), 1, f.clock.now());
        QVERIFY(f.callsReach(2));
        QCOMPARE(f.server.calls[0].summary, QStringLiteral("A&B가 꾹 눌렀어요"));
        QCOMPARE(f.server.calls[1].summary, QStringLiteral("<b>모모</b>가 꾹 눌렀어요"));
        QCOMPARE(f.server.calls[1].body, QString());
    }

    void aClickOpensTheFriendsProfile()
    {
        NotifierFixture f;
        QVERIFY(f.publish());
        f.notifier.listenForClicks();
        // An id above 32 bits checks that the friend id posted on a click is the whole qint64, not
        // cut to the uint notification id.
        const qint64 friendID = (qint64(1) << 32) + 77;
        f.notifier.notify(friendID, QStringLiteral("하늘"), 1, f.clock.now());
        f.notifier.notify(9, QStringLiteral("모모"), 1, f.clock.now());
        QVERIFY(f.callsReach(2));
        QSignalSpy posted(&NotificationCenter::shared(), &NotificationCenter::posted);

        // Only the service's own clicks on the default action of our notifications count.
        f.server.click(f.server.calls[0].answeredID, QStringLiteral("other"));
        // A click on an id the notifier never got back is ignored.
        f.server.click(999);
        FakeBusService impostor;
        QDBusMessage fake = QDBusMessage::createSignal(DesktopNotifications::objectPath,
            DesktopNotifications::interfaceName, QStringLiteral("ActionInvoked"));
        fake << f.server.calls[1].answeredID << QStringLiteral("default");
        // The same ActionInvoked signal, sent from a connection that is not the service, must not
        // count either.
        QVERIFY(impostor.bus().send(fake));
        f.settle();
        QCOMPARE(posted.count(), 0);

        // A default click on the first banner posts showFriendProfile with that friend's id as a
        // decimal string.
        f.server.click(f.server.calls[0].answeredID);
        QVERIFY(QTest::qWaitFor([&] { return posted.count() == 1; }, 15000));
        QCOMPARE(posted[0][0].toString(), notifications::showFriendProfile);
        QCOMPARE(
            posted[0][1].toMap(), QVariantMap({{notifications::friendIDKey, QString::number(friendID)}}));
    }

    void nothingIsPostedWithTheSettingOff()
    {
        NotifierFixture f;
        QVERIFY(f.publish());
        f.state.notifyOnSquish = false;
        f.notifier.notify(3, QStringLiteral("하늘"), 1, f.clock.now());
        // The squish sent with the setting off showed nothing and must leave no window behind.
        f.state.notifyOnSquish = true;
        // The window was not opened by the squish left out.
        f.notifier.notify(3, QStringLiteral("하늘"), 1, f.clock.now());
        // This squish shows as a banner, not a summary, and leaves no timer pending.
        QVERIFY(f.callsReach(1));
        f.settle();
        QCOMPARE(f.server.calls.size(), 1);
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    void withoutAServiceNothingIsShown()
    {
        NotifierFixture f;
        // A bus that starts the service on demand would answer the first notification, so this
        // case cannot be set up there.
        if (FakeBusService::isActivatable(NotificationService::busName))
            QSKIP("this session bus starts a notification service on demand");
        // Listening starts before anyone owns the service name.
        f.notifier.listenForClicks();
        // With no service, this notification is dropped.
        f.notifier.notify(3, QStringLiteral("하늘"), 1, f.clock.now());
        f.settle();
        // A service that comes later gets the next one.
        QVERIFY(f.publish());
        f.notifier.notify(4, QStringLiteral("모모"), 1, f.clock.now());
        QVERIFY(f.callsReach(1));
        QCOMPARE(f.server.calls[0].summary, QStringLiteral("모모가 꾹 눌렀어요"));
        // And its clicks are heard, though nobody answered for the name when listening began.
        QSignalSpy posted(&NotificationCenter::shared(), &NotificationCenter::posted);
        f.server.click(f.server.calls[0].answeredID);
        QVERIFY(QTest::qWaitFor([&] { return posted.count() == 1; }, 15000));
        QCOMPARE(posted[0][1].toMap(), QVariantMap({{notifications::friendIDKey, QStringLiteral("4")}}));
    }

    // The service says which notifications closed; nothing is kept for them after.
    void closedNotificationsAreLetGo()
    {
        NotifierFixture f;
        QVERIFY(f.publish());
        f.notifier.listenForClicks();
        f.notifier.notify(1, QStringLiteral("하늘"), 1, f.clock.now());
        f.notifier.notify(2, QStringLiteral("모모"), 1, f.clock.now());
        // The second squish from friend 2 falls in a window, so three are held: two banners and
        // the summary waiting.
        f.notifier.notify(2, QStringLiteral("모모"), 1, f.clock.now());
        QVERIFY(f.callsReach(2));
        QTRY_COMPARE(f.notifications.heldCount(), 3);
        f.server.CloseNotification(f.server.calls[0].answeredID);
        f.server.CloseNotification(f.server.calls[1].answeredID);
        // The summary still waiting is kept.
        QTRY_COMPARE(f.notifications.heldCount(), 1);
        // The summary still fires after its banner closed, and closing it releases the last one
        // held.
        f.scheduler.advance(std::chrono::seconds(600));
        QVERIFY(f.callsReach(3));
        QCOMPARE(f.server.calls[2].summary, QStringLiteral("모모가 꾹 눌렀어요"));
        f.server.CloseNotification(f.server.calls[2].answeredID);
        QTRY_COMPARE(f.notifications.heldCount(), 0);
    }

    // A service that never reports closing: past the cap the least recently shown are forgotten
    // (shown anew instead of replaced), the recent ones still replaced.
    void withoutClosingTheOldestAreForgotten()
    {
        NotifierFixture f;
        QVERIFY(f.publish());
        const int shown = 600;
        // In turns: the bus lets one connection wait for 128 answers at most.
        for (int i = 0; i < shown; ++i) {
            // The first field is the tag that later adds replace by; the second is the summary the
            // server records.
            f.notifications.add({QStringLiteral("n%1").arg(i), QStringLiteral("t"), QString(), {}});
            if ((i + 1) % 100 == 0)
                QVERIFY(f.callsReach(i + 1));
        }
        // Held notifications are trimmed to mostKept even though none was ever closed.
        QTRY_VERIFY(f.notifications.heldCount() <= DesktopNotifications::mostKept);
        // Re-adding the newest tag should replace the id the server gave it.
        f.notifications.add({QStringLiteral("n%1").arg(shown - 1), QStringLiteral("recent"), QString(), {}});
        f.notifications.add({QStringLiteral("n0"), QStringLiteral("oldest"), QString(), {}});
        QVERIFY(f.callsReach(shown + 2));
        QHash<QString, uint> replaced;
        for (const auto& call : f.server.calls.sliced(shown))
            replaced.insert(call.summary, call.replacesID);
        QCOMPARE(replaced.value(QStringLiteral("recent")), f.server.calls[shown - 1].answeredID);
        // The default of 1 tells a missing call from one that replaced nothing; the oldest tag was
        // forgotten, so it is shown anew with 0.
        QCOMPARE(replaced.value(QStringLiteral("oldest"), 1), 0u);
        QVERIFY(f.notifications.heldCount() <= DesktopNotifications::mostKept);
    }

    void permissionIsSettledOnce()
    {
        NotifierFixture f;
        f.canNotify = false;
        // While notifying is not allowed, nothing is recorded, so a later call asks again.
        f.notifier.requestPermissionIfNeeded();
        QVERIFY(!f.defaults.contains(SquishNotifier::askedPermissionKey));
        f.canNotify = true;
        // Once allowed, the request is recorded as true in the defaults.
        f.notifier.requestPermissionIfNeeded();
        QCOMPARE(f.defaults.boolValue(SquishNotifier::askedPermissionKey), std::optional<bool>(true));
    }
};

KERPLIN_TEST(SquishNotifierTest)
#include "SquishNotifierTest.moc"
