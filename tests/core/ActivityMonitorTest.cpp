#include "core/ActivityMonitor.h"

#include "StateFixture.h"
#include "TestMain.h"
#include "VirtualScheduler.h"
#include "platform/IdleTimeSource.h"

#include <limits>

using namespace kerplin;
using namespace std::chrono_literals;

namespace {

// Answers whatever the test last set; nothing when set to an invalid QVariant.
class ScriptedIdleTime final : public IdleTimeSource
{
public:
    std::optional<double> idleSeconds() override
    {
        ++reads;
        return value.isValid() ? std::optional<double>(value.toDouble()) : std::nullopt;
    }
    QVariant value = 0.0;
    int reads = 0;
};

struct Sample
{
    std::optional<double> idle;
    QDateTime at;
};

// A state and a started monitor in virtual time; tick(idle) runs one one-second sample.
struct MonitorFixture : test::StateFixture
{
    std::unique_ptr<AppState> state = makeState();
    test::VirtualScheduler scheduler {&clock};
    ScriptedIdleTime* idle = new ScriptedIdleTime;
    ActivityMonitor monitor {*state, std::unique_ptr<IdleTimeSource>(idle), scheduler, clock};
    QList<Sample> samples;

    MonitorFixture()
    {
        QObject::connect(
            &monitor, &ActivityMonitor::sampled, [this](std::optional<double> i, const QDateTime& at) {
                samples << Sample {i, at};
            });
        monitor.start();
    }
    void tick(const QVariant& idleSeconds)
    {
        idle->value = idleSeconds;
        scheduler.advance(1s);
    }
};

const QVariant unknown;
const QVariant notANumber = std::numeric_limits<double>::quiet_NaN();

// n samples with idle 1, 2, ..., n seconds: no input seen, each credited while under 120.
QVariantList noInputFor(int n)
{
    QVariantList out;
    for (int i = 1; i <= n; ++i)
        out << double(i);
    return out;
}

} // namespace

class ActivityMonitorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusForIdle_data()
    {
        QTest::addColumn<QVariant>("idle");
        QTest::addColumn<ActivityStatus>("status");
        QTest::newRow("0") << QVariant(0.0) << ActivityStatus::working;
        QTest::newRow("119.9") << QVariant(119.9) << ActivityStatus::working;
        QTest::newRow("120") << QVariant(120.0) << ActivityStatus::resting;
        QTest::newRow("899.9") << QVariant(899.9) << ActivityStatus::resting;
        QTest::newRow("900") << QVariant(900.0) << ActivityStatus::away;
        QTest::newRow("unknown") << unknown << ActivityStatus::away;
        QTest::newRow("not a number") << notANumber << ActivityStatus::away;
    }
    // One sample from the start (working, no tail): the status it gives and whether the second
    // is credited.
    void statusForIdle()
    {
        QFETCH(QVariant, idle);
        QFETCH(ActivityStatus, status);
        MonitorFixture f;
        f.tick(idle);
        QCOMPARE(f.state->status(), status);
        QCOMPARE(f.state->day.todaySeconds(), status == ActivityStatus::working ? 1 : 0);
    }

    // Sequences of samples: what today's seconds come to once the seconds credited since the
    // last input are taken back on leaving working.
    void idleTail_data()
    {
        QTest::addColumn<QVariantList>("idle");
        QTest::addColumn<ActivityStatus>("status");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("a tail of 85 taken back at 120")
            << (QVariantList {0.5} + noInputFor(85) + QVariantList {120.0}) << ActivityStatus::resting
            << qint64(1);
        QTest::newRow("idle exactly 1 grows the tail")
            << QVariantList {1.0, 120.0} << ActivityStatus::resting << qint64(0);
        QTest::newRow("input under 1 s resets the tail")
            << QVariantList {5.0, 6.0, 0.9, 2.0, 3.0, 120.0} << ActivityStatus::resting << qint64(3);
        QTest::newRow("a jump past 900 takes the tail back")
            << QVariantList {0.2, 30.0, 31.0, 1000.0} << ActivityStatus::away << qint64(1);
        QTest::newRow("an unknown idle time takes the tail back")
            << QVariantList {0.2, 30.0, 31.0, unknown} << ActivityStatus::away << qint64(1);
        QTest::newRow("resting to away takes nothing back")
            << QVariantList {0.5, 5.0, 200.0, 1000.0} << ActivityStatus::away << qint64(1);
        QTest::newRow("back from resting: nothing taken, credited at once")
            << QVariantList {0.5, 200.0, 0.2} << ActivityStatus::working << qint64(2);
        QTest::newRow("the tail starts again after a status change")
            << QVariantList {5.0, 6.0, 1000.0, 7.0, 8.0, 120.0} << ActivityStatus::resting << qint64(0);
        QTest::newRow("staying resting takes nothing")
            << QVariantList {0.5, 2.0, 130.0, 131.0, 500.0} << ActivityStatus::resting << qint64(1);
    }
    void idleTail()
    {
        QFETCH(QVariantList, idle);
        QFETCH(ActivityStatus, status);
        QFETCH(qint64, seconds);
        MonitorFixture f;
        for (const QVariant& v : idle)
            f.tick(v);
        QCOMPARE(f.state->status(), status);
        QCOMPARE(f.state->day.todaySeconds(), seconds);
        // Taking a tail back writes the day at once.
        if (status != ActivityStatus::working)
            QCOMPARE(f.stored(QStringLiteral("seconds-2026-01-07")), seconds);
    }

    void statusIconGoesOnlyWhenAway()
    {
        MonitorFixture f;
        f.state->statusIcon = StatusIcon::code;
        f.tick(0.1);
        f.tick(120.0);
        QCOMPARE(f.state->status(), ActivityStatus::resting);
        QCOMPARE(f.state->statusIcon(), std::optional<StatusIcon>(StatusIcon::code));
        f.tick(900.0);
        QCOMPARE(f.state->status(), ActivityStatus::away);
        QCOMPARE(f.state->statusIcon(), std::nullopt);
        QVERIFY(!f.defaults->contains(QStringLiteral("statusIcon")));
    }

    // Within one tick: the tail is taken back before the new status is assigned, and a working
    // second is credited after it, so the status's subscribers see the day without that second.
    void orderWithinATick()
    {
        MonitorFixture f;
        QStringList seen;
        QObject owner;
        f.state->status.subscribe(&owner, [&](ActivityStatus s) {
            seen << QStringLiteral("%1 at %2").arg(wireValue(s)).arg(f.state->day.todaySeconds());
        });
        f.tick(0.3); // still working: no assignment
        f.tick(4.0);
        f.tick(5.0);
        f.tick(150.0);
        f.tick(0.1);
        QCOMPARE(seen, (QStringList {QStringLiteral("RESTING at 1"), QStringLiteral("WORKING at 1")}));
        QCOMPARE(f.state->day.todaySeconds(), 2);
    }

    // Every sample reaches the sink, after the state's steps and in every status, with the
    // instant of the tick; an unreadable idle time arrives as nothing.
    void everySampleReachesTheSink()
    {
        MonitorFixture f;
        const QDateTime start = f.clock.now();
        qint64 secondsSeenBySink = -1;
        QObject::connect(&f.monitor, &ActivityMonitor::sampled, [&](std::optional<double>, const QDateTime&) {
            secondsSeenBySink = f.state->day.todaySeconds();
        });
        f.tick(0.5);
        QCOMPARE(secondsSeenBySink, 1);
        f.tick(300.0);
        f.tick(unknown);
        f.tick(notANumber);
        f.tick(2000.0);
        QCOMPARE(f.samples.size(), 5);
        const QList<std::optional<double>> idles {0.5, 300.0, std::nullopt, std::nullopt, 2000.0};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(f.samples[i].idle, idles[i]);
            QCOMPARE(f.samples[i].at, start.addSecs(i + 1));
        }
    }

    // The instant is the one the idle time was read at, however long the tick's own work (the
    // status's subscribers, a save) takes: otherwise the last input it stands for moves later,
    // and after a restart the next stretch could start before the one saved last.
    void theInstantIsTheIdleReadings()
    {
        MonitorFixture f;
        QObject owner;
        f.state->status.subscribe(&owner, [&](ActivityStatus) { f.clock.advance(0.4); });
        const QDateTime read = f.clock.now().addSecs(1);
        f.tick(500.0); // away: the status changes
        QCOMPARE(f.samples.size(), 1);
        QCOMPARE(f.samples.first().at, read);
    }

    void samplesOncePerSecondUntilDestroyed()
    {
        test::StateFixture f;
        auto state = f.makeState();
        test::VirtualScheduler scheduler(&f.clock);
        auto* idle = new ScriptedIdleTime;
        auto monitor = std::make_unique<ActivityMonitor>(
            *state, std::unique_ptr<IdleTimeSource>(idle), scheduler, f.clock);
        scheduler.advance(5s);
        QCOMPARE(idle->reads, 0);
        monitor->start();
        monitor->start();
        QCOMPARE(scheduler.requestedDelays(), QList<Scheduler::Ms> {1000ms});
        scheduler.advance(10s);
        QCOMPARE(idle->reads, 10);
        QCOMPARE(state->day.todaySeconds(), 10);
        monitor.reset();
        QCOMPARE(scheduler.advance(10s), 0);
    }

    // Working on across midnight: the old day keeps its seconds, the new one starts at the
    // first second after it.
    void workingAcrossMidnight()
    {
        MonitorFixture f;
        f.clock.set(f.at(QDate(2026, 1, 7), QTime(23, 59, 55)));
        for (int i = 0; i < 10; ++i)
            f.tick(0.5);
        // 23:59:56 to 23:59:59 on the 7th, 00:00:00 to 00:00:05 on the 8th.
        QCOMPARE(f.stored(QStringLiteral("seconds-2026-01-07")), 4);
        QCOMPARE(f.state->day.todaySeconds(), 6);
        QCOMPARE(f.state->day.todaySlots(), quint64(1));
    }
};

KERPLIN_TEST(ActivityMonitorTest)
#include "ActivityMonitorTest.moc"
