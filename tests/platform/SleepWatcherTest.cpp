/*
 * Checks that LogindSleepWatcher emits didWake once for each sleep followed by a wake in the
 * PrepareForSleep values it sees. The values reach it either by direct prepareForSleep calls, or
 * as signals from a fake logind manager published through FakeBusService. A last test checks that
 * it stays silent with no system bus.
 */
#include "platform/SleepWatcher.h"

#include "FakeBusService.h"
#include "TestMain.h"

#include <QSignalSpy>

using namespace kerplin;

namespace {

// logind's manager as far as sleep goes.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
Q_SIGNALS:
    // Tests emit this in place of logind: true as sleep begins, false on resume, as the data rows
    // use it.
    void PrepareForSleep(bool start);
};

} // namespace

class SleepWatcherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneWakePerSleep_data()
    {
        QTest::addColumn<QList<bool>>("signals"); // PrepareForSleep arguments in order
        QTest::addColumn<int>("wakes");
        QTest::newRow("sleep, wake") << QList<bool> {true, false} << 1;
        // The second false finds no sleep pending, so a repeated wake adds nothing and the count
        // stays 1.
        QTest::newRow("wake repeated") << QList<bool> {true, false, false} << 1;
        QTest::newRow("sleep repeated") << QList<bool> {true, true, false} << 1;
        QTest::newRow("two sleeps") << QList<bool> {true, false, true, false} << 2;
        // A wake with no sleep seen before it is not reported.
        QTest::newRow("wake without a sleep seen") << QList<bool> {false} << 0;
        // The sequence ends asleep, so no wake has happened yet.
        QTest::newRow("going to sleep") << QList<bool> {false, true} << 0;
    }
    void oneWakePerSleep()
    {
        QFETCH(QList<bool>, signals);
        QFETCH(int, wakes);
        // A connection named "none" that was never opened, so nothing arrives from a bus and only
        // the direct calls below drive the watcher.
        LogindSleepWatcher watcher(QDBusConnection(QStringLiteral("none")));
        QSignalSpy spy(&watcher, &SleepWatcher::didWake);
        for (bool sleeping : signals)
            watcher.prepareForSleep(sleeping);
        QCOMPARE(spy.count(), wakes);
    }

    void hearsLogindOnTheBus()
    {
        test::FakeBusService bus;
        FakeLogind logind;
        QVERIFY(bus.publish(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"), &logind));
        LogindSleepWatcher watcher(QDBusConnection::sessionBus());
        // Checked before emitting, so a missing subscription fails here rather than showing up as
        // a short count.
        QVERIFY(watcher.isWatching());
        QSignalSpy spy(&watcher, &SleepWatcher::didWake);

        Q_EMIT logind.PrepareForSleep(true);
        Q_EMIT logind.PrepareForSleep(false);
        Q_EMIT logind.PrepareForSleep(false);
        // Signals arrive in order: once the next wake is seen, the repeat was dropped.
        Q_EMIT logind.PrepareForSleep(true);
        Q_EMIT logind.PrepareForSleep(false);
        // Two true/false pairs give 2; bus signals arrive asynchronously, so QTRY keeps running
        // the event loop until the count matches or times out.
        QTRY_COMPARE(spy.count(), 2);
    }

    void quietWithoutASystemBus()
    {
        // A warning of any text fails the test, so both constructions below must be silent.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        LogindSleepWatcher disconnected(QDBusConnection(QStringLiteral("none")));
        QVERIFY(!disconnected.isWatching());
        // The real system bus: absent on build machines, present on desktops; quiet either way.
        LogindSleepWatcher system;
        QSignalSpy spy(&system, &SleepWatcher::didWake);
        // Lets any pending bus traffic through; nothing sleeps during the test, so no wake may
        // appear.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
    }
};

KERPLIN_TEST(SleepWatcherTest)
#include "SleepWatcherTest.moc"
