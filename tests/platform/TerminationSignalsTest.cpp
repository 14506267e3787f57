#include "platform/TerminationSignals.h"

#include "TestMain.h"

#include <QProcess>
#include <QSignalSpy>

#include <signal.h>

using namespace kerplin;

// The signals that ask the process to end reach the event loop, and once the end is under way
// a further one changes nothing.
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
        // Each one is logged with who sent it: no end goes unexplained.
        const QByteArray said = "asked to end by " + QByteArray(QTest::currentDataTag()) + " from process "
            + QByteArray::number(QCoreApplication::applicationPid());
        QTest::ignoreMessage(QtInfoMsg, said.constData());
        QTest::ignoreMessage(QtInfoMsg, said.constData());
        QCOMPARE(::raise(number), 0);
        ::raise(number);
        // The handler itself only writes to the pipe.
        QCOMPARE(received.count(), 0);
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(received.at(0).at(0).toInt(), number);
    }

    void oneAtATimeAndIgnoredOnceGone()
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
        QVERIFY(after.sa_handler == SIG_IGN);

        // Free again for the next one.
        TerminationSignals next;
        QVERIFY(next.isActive());
    }

    // A second SIGTERM soon after the first (a service manager, an impatient script) reaches the
    // process while it frees its parts: it still ends with its own status.
    void aSecondSignalWhileEndingLeavesTheExitStatus()
    {
        QProcess helper;
        helper.start(QStringLiteral(KERPLIN_TERMINATION_HELPER));
        QVERIFY(helper.waitForReadyRead(10000));
        QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
        const auto pid = static_cast<pid_t>(helper.processId());
        ::kill(pid, SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(helper.canReadLine(), 10000);
        QCOMPARE(helper.readLine().trimmed(), QByteArray("ended"));
        ::kill(pid, SIGTERM);
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
    }
};

KERPLIN_TEST(TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
