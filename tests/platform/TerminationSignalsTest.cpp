#include "platform/TerminationSignals.h"

#include "TestMain.h"

#include <QSignalSpy>

#include <signal.h>

using namespace kerplin;

// The signals that ask the process to end reach the event loop, and nothing of the process's
// own handling stays behind.
class TerminationSignalsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachSignalArrivesOnTheEventLoop_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void eachSignalArrivesOnTheEventLoop()
    {
        QFETCH(int, number);
        TerminationSignals caught;
        QVERIFY(caught.isActive());
        QSignalSpy received(&caught, &TerminationSignals::received);
        QCOMPARE(::raise(number), 0);
        ::raise(number);
        // The handler itself only writes to the pipe.
        QCOMPARE(received.count(), 0);
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(received.at(0).at(0).toInt(), number);
    }

    void oneAtATimeAndTheEarlierHandlersComeBack()
    {
        struct sigaction before
        {
        };
        ::sigaction(SIGTERM, nullptr, &before);
        {
            TerminationSignals first;
            TerminationSignals second;
            QVERIFY(first.isActive());
            QVERIFY(!second.isActive());
            struct sigaction during
            {
            };
            ::sigaction(SIGTERM, nullptr, &during);
            QVERIFY(during.sa_handler != before.sa_handler);
        }
        struct sigaction after
        {
        };
        ::sigaction(SIGTERM, nullptr, &after);
        QVERIFY(after.sa_handler == before.sa_handler);

        // Free again for the next one.
        TerminationSignals next;
        QVERIFY(next.isActive());
    }
};

KERPLIN_TEST(TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
