/*
 * Tests MutterIdleTimeSource, which asks GNOME's idle monitor on the session bus for the idle time
 * with GetIdletime. idleSeconds answers from the last reply, converted from milliseconds to
 * seconds, or with nothing while there is no monitor. The fake monitor runs in the test's own
 * thread, so values arrive only while QTRY spins the event loop.
 */
#include "platform/MutterIdleTimeSource.h"

#include "FakeBusService.h"
#include "FakeMutterIdleMonitor.h"
#include "TestMain.h"

using namespace kerplin;
using test::FakeMutterIdleMonitor;

// The fake lives in this thread: a source that waited for its reply would never get one, so
// every test here also shows that reading never blocks.
class MutterIdleTimeSourceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTheCompositor()
    {
        test::FakeBusService bus;
        FakeMutterIdleMonitor monitor;
        monitor.idleMs = 12345;
        QVERIFY(bus.publish(FakeMutterIdleMonitor::service, FakeMutterIdleMonitor::path, &monitor));

        MutterIdleTimeSource source;
        // 12345 ms reads as 12.345 seconds.
        QTRY_COMPARE(source.idleSeconds(), std::optional<double>(12.345));
        monitor.idleMs = 400; // input
        QTRY_COMPARE(source.idleSeconds(), std::optional<double>(0.4));
    }

    void asksOnceAtATimeAndKeepsTheLastAnswer()
    {
        test::FakeBusService bus;
        FakeMutterIdleMonitor monitor;
        monitor.idleMs = 5000;
        QVERIFY(bus.publish(FakeMutterIdleMonitor::service, FakeMutterIdleMonitor::path, &monitor));
        MutterIdleTimeSource source;
        QTRY_COMPARE(source.idleSeconds(), std::optional<double>(5.0));

        // A compositor slow to answer: reads go on with the last answer and ask nothing more.
        monitor.holdAnswers = true;
        // Counting from here takes in only the calls made while answers are held.
        const int callsBefore = monitor.calls;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(source.idleSeconds(), std::optional<double>(5.0));
            QCoreApplication::processEvents();
        }
        // Five reads, yet one held call: only one question is in flight at a time.
        QTRY_COMPARE(monitor.heldCount(), 1);
        QCOMPARE(monitor.calls, callsBefore + 1);

        monitor.idleMs = 7000;
        // Holding stops before the release, so the held call is answered with 7000 ms and later
        // calls are answered at once.
        monitor.holdAnswers = false;
        monitor.releaseAnswers();
        QTRY_COMPARE(source.idleSeconds(), std::optional<double>(7.0));
    }

    void answersNothingWithoutTheCompositor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("never there") << QStringLiteral("absent");
        QTest::newRow("quits") << QStringLiteral("quits");
        QTest::newRow("answers with an error") << QStringLiteral("fails");
    }
    void answersNothingWithoutTheCompositor()
    {
        QFETCH(QString, how);
        test::FakeBusService bus;
        FakeMutterIdleMonitor monitor;
        monitor.idleMs = 3000;
        if (how != QLatin1String("absent"))
            QVERIFY(bus.publish(FakeMutterIdleMonitor::service, FakeMutterIdleMonitor::path, &monitor));
        MutterIdleTimeSource source;
        if (how != QLatin1String("absent"))
            QTRY_COMPARE(source.idleSeconds(), std::optional<double>(3.0));
        if (how == QLatin1String("quits"))
            bus.withdraw();
        // For "fails" the fake stays published and replies to each call with an error.
        monitor.fail = how == QLatin1String("fails");

        // No value rather than the last one, in all three cases.
        QTRY_COMPARE(source.idleSeconds(), std::optional<double>());

        // It keeps asking, so a compositor that comes (back) is picked up.
        monitor.fail = false;
        // The "fails" fake is still published, so clearing fail is enough; in the other cases the
        // monitor returns by being published again.
        if (how != QLatin1String("fails"))
            QVERIFY(bus.publish(FakeMutterIdleMonitor::service, FakeMutterIdleMonitor::path, &monitor));
        QTRY_COMPARE(source.idleSeconds(), std::optional<double>(3.0));
    }
};

KERPLIN_TEST(MutterIdleTimeSourceTest)
#include "MutterIdleTimeSourceTest.moc"
