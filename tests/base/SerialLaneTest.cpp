/*
 * Verifies that a serial lane admits coroutine jobs one at a time, in the order they ask to enter.
 * Each job keeps its turn until its body ends. The next waiting job starts from the event loop,
 * after the previous turn has ended.
 */
#include "base/SerialLane.h"

#include "SleepFor.h"
#include "TestMain.h"
#include "base/Scheduler.h"

#include <QCoroTask>

#include <functional>

using namespace kerplin;
using kerplin::test::sleepFor;

namespace {
// Takes a turn, logs, and holds the turn until `release` is called.
QCoro::Task<> job(SerialLane& lane, QString name, QStringList& log, std::function<void()>& release)
{
    // The turn lives to the end of the body, and the test relies on this to keep later jobs
    // waiting.
    const SerialLane::Turn turn = co_await lane.enter();
    log << name + QStringLiteral(" runs");
    CancelToken gate;
    // Every job overwrites the shared release, so calling it ends whichever job is running now.
    release = [gate]() mutable { gate.cancel(); };
    // This hour-long sleep in effect ends only when release cancels the gate.
    co_await sleepFor(Scheduler::main(), std::chrono::hours(1), nullptr, gate);
    log << name + QStringLiteral(" ends");
}
} // namespace

class SerialLaneTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jobsRunOneAtATimeInArrivalOrder()
    {
        QObject context;
        SerialLane lane(&context);
        QStringList log;
        std::function<void()> release;
        QVERIFY(!lane.isBusy());
        job(lane, QStringLiteral("a"), log, release);
        job(lane, QStringLiteral("b"), log, release);
        job(lane, QStringLiteral("c"), log, release);
        QVERIFY(lane.isBusy());
        QCOMPARE(log, QStringList {QStringLiteral("a runs")});

        for (const char* next : {"b", "c"}) {
            // Cancelling the gate resumes the running job at once, so its "ends" is logged before
            // this returns.
            release();
            // The next job starts from the event loop, not inside the end of the one before.
            QCOMPARE(log.last(), QStringLiteral("%1 ends").arg(QChar(next[0] - 1)));
            // Only the event loop lets the next waiting job enter.
            QCoreApplication::processEvents();
            QCOMPARE(log.last(), QStringLiteral("%1 runs").arg(QLatin1String(next)));
        }
        release();
        QVERIFY(!lane.isBusy());
        QCOMPARE(log.size(), 6);
    }
};

KERPLIN_TEST(SerialLaneTest)
#include "SerialLaneTest.moc"
