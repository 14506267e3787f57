/*
 * Exercises the scheduler in virtual time and for real. Virtual callbacks fire in due order as
 * advance moves the virtual clock, and a callback scheduled from inside another counts from the
 * instant it fired. Repeating timers stop on cancel, and callbacks stop when their context dies. A
 * sleep coroutine resumes exactly once, on elapse or on cancel. The main scheduler must fire and
 * honour cancel, and a scripted random source must map a draw onto an inclusive integer range.
 */
#include "ScriptedRandom.h"
#include "SleepFor.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "base/CancelToken.h"

#include <QCoroTask>

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {
// Logs "start", then sleeps two seconds. The sleep ends either by elapsing (true) or by the token
// being cancelled (false), and the coroutine logs which.
QCoro::Task<> sleeper(Scheduler& s, QObject* ctx, CancelToken token, QList<QString>& log)
{
    log << QStringLiteral("start");
    const bool elapsed = co_await sleepFor(s, 2s, ctx, token);
    log << (elapsed ? QStringLiteral("elapsed") : QStringLiteral("cancelled"));
}
} // namespace

class SchedulerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void virtualTimeRunsInOrderAndMovesTheClock()
    {
        VirtualClock vclock;
        const QDateTime start = vclock.now();
        VirtualScheduler s(&vclock);
        QObject ctx;
        QList<QString> log;
        // b and c are both due at 300 ms; the expectations show they fire in the order they were
        // scheduled.
        s.after(300ms, &ctx, [&] { log << QStringLiteral("b@%1").arg(start.msecsTo(vclock.now())); });
        s.after(100ms, &ctx, [&] {
            log << QStringLiteral("a@%1").arg(start.msecsTo(vclock.now()));
            // This is scheduled at 100 ms, so it is due at 200 ms, inside the 250 ms advance.
            s.after(
                100ms, &ctx, [&] { log << QStringLiteral("nested@%1").arg(start.msecsTo(vclock.now())); });
        });
        s.after(300ms, &ctx, [&] { log << QStringLiteral("c@%1").arg(start.msecsTo(vclock.now())); });
        // advance returns how many callbacks ran: a and nested. b and c stay pending, and the
        // clock stops at exactly 250.
        QCOMPARE(s.advance(250ms), 2);
        QCOMPARE(log, (QStringList {QStringLiteral("a@100"), QStringLiteral("nested@200")}));
        QCOMPARE(start.msecsTo(vclock.now()), 250);
        s.advance(50ms);
        QCOMPARE(log.mid(2), (QStringList {QStringLiteral("b@300"), QStringLiteral("c@300")}));
        // Delays are recorded in request order: b, a, c, then nested.
        QCOMPARE(s.requestedDelays(), (QList<Scheduler::Ms> {300ms, 100ms, 300ms, 100ms}));
    }

    void repeatingCancelAndContext()
    {
        VirtualScheduler s;
        int ticks = 0, orphan = 0;
        QObject ctx;
        TimerHandle every = s.every(1s, &ctx, [&] { ++ticks; });
        auto doomed = std::make_unique<QObject>();
        s.after(5s, doomed.get(), [&] { ++orphan; });
        // 3500 ms covers the repeats at 1, 2 and 3 s; the 5 s one-shot is not yet due.
        s.advance(3500ms);
        QCOMPARE(ticks, 3);
        QVERIFY(every.isActive());
        every.cancel();
        // Destroying the one-shot's context drops it, so the long advance runs neither it nor the
        // cancelled repeat.
        doomed.reset();
        s.advance(10s);
        QCOMPARE(ticks, 3);
        QCOMPARE(orphan, 0);
        QCOMPARE(s.pendingCount(), 0);
    }

    void sleepResumesOnTimeOrCancel()
    {
        VirtualScheduler s;
        QObject ctx;
        QList<QString> log;
        CancelToken token;
        sleeper(s, &ctx, token, log);
        // This is one millisecond short of the two-second sleep.
        s.advance(1999ms);
        QCOMPARE(log, QStringList {QStringLiteral("start")});
        s.advance(1ms);
        QCOMPARE(log.last(), QStringLiteral("elapsed"));

        log.clear();
        CancelToken second;
        sleeper(s, &ctx, second, log);
        s.advance(1s);
        // Cancelling resumes the coroutine at once, with no advance of time.
        second.cancel();
        QCOMPARE(log.last(), QStringLiteral("cancelled"));
        s.advance(5s); // the timer must not resume the finished coroutine again
        QCOMPARE(log.size(), 2);
        QCOMPARE(s.pendingCount(), 0);
    }

    void realSchedulerFires()
    {
        QObject ctx;
        int fired = 0;
        // The main scheduler runs on real timers. QTRY_COMPARE spins the loop, and the cancelled
        // callback never adds its 100.
        Scheduler::main().after(0ms, &ctx, [&] { ++fired; });
        TimerHandle cancelled = Scheduler::main().after(0ms, &ctx, [&] { fired += 100; });
        cancelled.cancel();
        QTRY_COMPARE(fired, 1);
    }

    void randomHelpers_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("expected");
        QTest::newRow("bottom") << 0.0 << 2 << 6 << 2;
        // The rows agree with lo + floor(draw × (hi − lo + 1)). Here 0.5 gives 2 + floor(2.5) = 4,
        // and 0.999999 gives 2 + floor(4.999995) = 6.
        QTest::newRow("middle") << 0.5 << 2 << 6 << 4;
        QTest::newRow("top stays inside") << 0.999999 << 2 << 6 << 6;
        QTest::newRow("single value") << 0.7 << 3 << 3 << 3;
    }
    void randomHelpers()
    {
        QFETCH(double, draw);
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(int, expected);
        ScriptedRandom r({draw});
        QCOMPARE(r.uniformInt(lo, hi), expected);
    }
};

KERPLIN_TEST(SchedulerTest)
#include "SchedulerTest.moc"
