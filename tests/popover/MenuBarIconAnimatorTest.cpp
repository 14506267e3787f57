#include "popover/panel/MenuBarIconAnimator.h"

#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"

using namespace kerplin;
using namespace kerplin::test;
using namespace std::chrono_literals;

namespace {

struct Shown
{
    qint64 tick;
    int index;
    bool blink;
};

// An animator in virtual time that records every frame it asks for.
struct Fixture
{
    explicit Fixture(QList<double> draws, bool reduceMotionAtStart = false)
        : reduceMotion(reduceMotionAtStart)
        , random(std::move(draws))
        , animator(reduceMotion, scheduler, random)
    {
        QObject::connect(
            &animator, &MenuBarIconAnimator::frameChanged, &animator, [this](int index, bool blink) {
                shown.append({animator.tick(), index, blink});
            });
    }
    void runTicks(int n) { scheduler.advance(MenuBarIconAnimator::tickInterval * n); }
    QList<qint64> blinkingTicks() const
    {
        QList<qint64> ticks;
        for (const Shown& s : shown) {
            if (s.blink)
                ticks << s.tick;
        }
        return ticks;
    }

    Published<bool> reduceMotion;
    VirtualScheduler scheduler;
    ScriptedRandom random;
    MenuBarIconAnimator animator;
    QList<Shown> shown;
};

} // namespace

class MenuBarIconAnimatorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void blinksForTwoTicksThenSchedulesTheNext_data()
    {
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QList<qint64>>("blinking");
        // A draw d waits trunc((3 + 3d) · 15) ticks: 45 for 0, 67 for 0.5, 89 just under 1.
        // The next wait is counted from the first tick after a blink.
        QTest::newRow("shortest, then middle")
            << QList<double> {0.0, 0.5, 0.0} << QList<qint64> {45, 46, 114, 115, 161, 162};
        QTest::newRow("longest") << QList<double> {0.99999, 0.99999, 0.99999}
                                 << QList<qint64> {89, 90, 180, 181};
    }
    void blinksForTwoTicksThenSchedulesTheNext()
    {
        QFETCH(QList<double>, draws);
        QFETCH(QList<qint64>, blinking);
        Fixture f(draws);
        QCOMPARE(f.random.draws(), 1);
        QCOMPARE(f.animator.nextBlink(), blinking.first());
        f.runTicks(int(blinking.last()) + 1);
        QCOMPARE(f.shown.size(), qsizetype(blinking.last() + 1));
        QCOMPARE(f.blinkingTicks(), blinking);
        // A blink keeps the breathing phase and only closes the eyes.
        for (const Shown& s : std::as_const(f.shown))
            QCOMPARE(s.index, int(s.tick % 24));
        // Drawn once at start and once on the first tick after each blink.
        QCOMPARE(f.random.draws(), 1 + blinking.size() / 2);
    }

    void breathIndexWrapsAtTwentyFour()
    {
        Fixture f({0.99999});
        f.runTicks(49);
        QCOMPARE(f.shown[22].index, 23); // tick 23
        QCOMPARE(f.shown[23].index, 0); // tick 24
        QCOMPARE(f.shown[24].index, 1); // tick 25
        QCOMPARE(f.shown[47].index, 0); // tick 48
        QCOMPARE(f.scheduler.requestedDelays(), QList<Scheduler::Ms> {67ms});
    }

    void reduceMotionStandsTheFaceStill()
    {
        Fixture f({0.0, 0.0}, true);
        QVERIFY(!f.animator.isRunning());
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.runTicks(100);
        QCOMPARE(f.animator.tick(), 0);

        f.reduceMotion = false;
        QVERIFY(f.animator.isRunning());
        QCOMPARE(f.scheduler.pendingCount(), 1);
        // The desktop repeating itself starts no second timer.
        f.reduceMotion = false;
        QCOMPARE(f.scheduler.pendingCount(), 1);
        QCOMPARE(f.scheduler.requestedDelays().size(), 1);
        f.runTicks(30);
        QCOMPARE(f.animator.tick(), 30);

        f.shown.clear();
        f.reduceMotion = true;
        QVERIFY(!f.animator.isRunning());
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(f.shown.last().index, 0);
        QCOMPARE(f.shown.last().blink, false);
        f.runTicks(100);
        QCOMPARE(f.shown.size(), 1);

        // Motion comes back where it stopped: the count and the pending blink carry on.
        f.reduceMotion = false;
        QCOMPARE(f.scheduler.pendingCount(), 1);
        f.runTicks(16);
        QCOMPARE(f.animator.tick(), 46);
        QCOMPARE(f.blinkingTicks(), (QList<qint64> {45, 46}));
        QCOMPARE(f.shown.last().index, 46 % 24);
    }
};

KERPLIN_TEST(MenuBarIconAnimatorTest)
#include "MenuBarIconAnimatorTest.moc"
