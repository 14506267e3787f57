/*
 * Tests PetWanderer, which rests for a randomly drawn time, walks a window sideways toward a drawn
 * target with small hops, then rests again. The Wandering harness wires a wanderer to a fake
 * window and screens, a virtual clock and scheduler, and scripted random values drawn in order:
 * first the rest, then the target draws, then the next rest. Time passes only when a test advances
 * the scheduler, so every timer firing and every window move is deterministic. LateScheduler wraps
 * that same scheduler but ignores cancellation, letting tests deliver stale timer callbacks after
 * a walk or rest has stopped.
 */
#include "pet/PetWanderer.h"

#include "FakeDesktop.h"
#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"

#include <cmath>
#include <memory>
#include <numbers>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// Hands timers out but ignores cancel(): a callback already on its way when the wanderer
// stopped still arrives, as a late timer event can on a real event loop.
class LateScheduler final : public Scheduler
{
public:
    // Wraps the scheduler the tests advance, so late callbacks fire at the same virtual times as
    // uncancelled ones would.
    explicit LateScheduler(Scheduler& inner)
        : m_inner(inner)
    { }
    TimerHandle after(Ms delay, QObject* context, std::function<void()> fn) override
    {
        // Keeps the inner handle for isActive but returns a new control, so cancel() on the
        // returned handle has no effect.
        return keep(m_inner.after(delay, context, std::move(fn)));
    }
    TimerHandle every(Ms interval, QObject* context, std::function<void()> fn) override
    {
        return keep(m_inner.every(interval, context, std::move(fn)));
    }

private:
    // Forwards isActive to the underlying timer while cancel() does nothing.
    struct Uncancellable : TimerHandle::Control
    {
        TimerHandle inner;
        void cancel() override { }
        bool isActive() const override { return inner.isActive(); }
    };
    static TimerHandle keep(TimerHandle inner)
    {
        auto control = std::make_shared<Uncancellable>();
        control->inner = inner;
        return TimerHandle(control);
    }
    Scheduler& m_inner;
};

struct Sample
{
    double t; // seconds since the walk started
    // The origin the fake window was set to at that time.
    QPointF origin;
};

// A wanderer over a 128-point window standing at (600, 29) on a 1440 x 900 screen.
struct Wandering
{
    // The wanderer reads time from this clock and the scheduler advances it, so both share one
    // virtual timeline.
    VirtualClock clock;
    VirtualScheduler scheduler {&clock};
    // Set only when lateTimers is true; the scheduler below is still the one the tests advance.
    std::unique_ptr<LateScheduler> late;
    ScriptedRandom random;
    FakeScreens screens;
    FakeWindow window;
    int stops = 0;
    // Every walkingChanged value in order, so tests can check that a walk started and stopped
    // exactly once.
    QList<bool> walking;
    std::unique_ptr<PetWanderer> wanderer;

    // The scripted random returns the draws in the order listed.
    explicit Wandering(QList<double> draws = {}, bool lateTimers = false)
        : random(std::move(draws))
    {
        // With this screen and the 128-point window the walkable range is 0..1312 and the minimum
        // distance 240.
        screens.list = {screen({0, 0, 1440, 900})};
        window.rect = {600, 29, 128, 128};
        window.own = screens.list.first();
        if (lateTimers)
            late = std::make_unique<LateScheduler>(scheduler);
        // The cast gives both branches of the conditional the common Scheduler& type.
        Scheduler& timers = late ? static_cast<Scheduler&>(*late) : scheduler;
        wanderer
            = std::make_unique<PetWanderer>(window, screens, PetWanderer::Timing {timers, random, clock});
        QObject::connect(wanderer.get(), &PetWanderer::walkEnded, [this] { ++stops; });
        QObject::connect(wanderer.get(), &PetWanderer::walkingChanged, [this](bool w) { walking << w; });
    }

    // Enables the wanderer and lets the rest (drawn first) run out, so a walk has just started.
    void startWalk()
    {
        wanderer->setEnabled(true);
        // After enabling, the rest timer is the only one pending, so advancing by nextDueInMs()
        // ends the rest and starts a walk when a range exists.
        scheduler.advance(Scheduler::Ms(scheduler.nextDueInMs()));
    }
};

} // namespace

class PetWandererTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walkableRange_data()
    {
        QTest::addColumn<QRectF>("window");
        QTest::addColumn<QList<ScreenInfo>>("screens");
        QTest::addColumn<std::optional<ScreenInfo>>("own");
        QTest::addColumn<std::optional<ScreenInfo>>("main");
        QTest::addColumn<std::optional<PetWanderer::Range>>("range");
        QTest::addColumn<double>("minimumDistance");

        const ScreenInfo wide = screen({0, 0, 1440, 900});
        const ScreenInfo narrow = screen({0, 0, 600, 900});
        const ScreenInfo right = screen({1440, 0, 1920, 1080}, {1440, 0, 1920, 1050});
        const QRectF pet {600, 29, 128, 128};
        using R = PetWanderer::Range;
        // 1440 - 128 gives 0..1312; a quarter of that, 328, exceeds 240, so the minimum distance
        // is 240.
        QTest::newRow("a quarter of the span is over 240")
            << pet << QList {wide} << std::optional(wide) << std::optional(wide) << std::optional(R {0, 1312})
            << 240.0;
        // 600 - 128 gives 0..472, and a quarter of it is 118.
        QTest::newRow("a quarter of the span") << pet << QList {narrow} << std::optional(narrow)
                                               << std::optional(narrow) << std::optional(R {0, 472}) << 118.0;
        // The centre at x 2064 lies on the right screen, which wins over the own one; the range
        // runs from 1440 to 1440 + 1920 - 128 = 3232.
        QTest::newRow("the screen holding the centre, not the window's own")
            << QRectF(2000, 100, 128, 128) << QList {wide, right} << std::optional(wide)
            << std::optional(wide) << std::optional(R {1440, 3232}) << 240.0;
        // Centre x 1440 is both the wide screen's right edge and the right screen's left edge; it
        // counts for the right screen.
        QTest::newRow("a shared edge belongs to the screen on its right")
            << QRectF(1376, 100, 128, 128) << QList {wide, right} << std::optional(wide)
            << std::optional(wide) << std::optional(R {1440, 3232}) << 240.0;
        // Own and main are given different screens here, so the narrow range shows that own is
        // used.
        QTest::newRow("centre on no screen: the window's own")
            << QRectF(5000, 5000, 128, 128) << QList {wide, right} << std::optional(narrow)
            << std::optional(wide) << std::optional(R {0, 472}) << 118.0;
        // With no own screen, the main one, narrow here, supplies the range.
        QTest::newRow("centre on no screen, no own: the main screen")
            << QRectF(5000, 5000, 128, 128) << QList {wide, right} << std::optional<ScreenInfo>()
            << std::optional(narrow) << std::optional(R {0, 472}) << 118.0;
        QTest::newRow("no screen at all") << pet << QList<ScreenInfo>() << std::optional<ScreenInfo>()
                                          << std::optional<ScreenInfo>() << std::optional<R>() << 0.0;
        // A 600-point window on a 600-point screen leaves nothing to walk.
        QTest::newRow("as wide as the visible frame")
            << QRectF(0, 29, 600, 600) << QList {narrow} << std::optional(narrow) << std::optional(narrow)
            << std::optional<R>() << 0.0;
    }
    void walkableRange()
    {
        QFETCH(QRectF, window);
        QFETCH(QList<ScreenInfo>, screens);
        QFETCH(std::optional<ScreenInfo>, own);
        QFETCH(std::optional<ScreenInfo>, main);
        QFETCH(std::optional<PetWanderer::Range>, range);
        QFETCH(double, minimumDistance);

        const auto got = PetWanderer::walkableRange(window, screens, own, main);
        QCOMPARE(got, range);
        // minimumDistance takes a range, so it is checked only when one came back.
        if (got)
            QCOMPARE(PetWanderer::minimumDistance(*got), minimumDistance);
    }

    void enablingTwiceRestsOnce()
    {
        // Across these tests a rest lasts 2 s plus 4 s times its draw: 0 gives 2 s, 0.25 gives 3
        // s, 0.5 gives 4 s, 0.75 gives 5 s. The second setEnabled(true) requests no second timer.
        Wandering w({0.25});
        w.wanderer->setEnabled(true);
        w.wanderer->setEnabled(true);
        QCOMPARE(w.scheduler.requestedDelays(), QList {Scheduler::Ms(3000)});
        QVERIFY(w.wanderer->isResting());
    }

    void disablingWhileRestingCancelsWithoutCallbacks()
    {
        Wandering w;
        w.wanderer->setEnabled(true);
        w.wanderer->setEnabled(false);
        // Disabling cancels the rest timer, and advancing past it shows that nothing fires.
        QCOMPARE(w.scheduler.pendingCount(), 0);
        w.scheduler.advanceSeconds(10);
        QCOMPARE(w.stops, 0);
        QVERIFY(w.walking.isEmpty());
        QVERIFY(w.window.origins.isEmpty());
    }

    void enablingWhilePausedWaitsForTheResume()
    {
        // Enabling while paused schedules nothing; the rest is requested only on resume, here 2 s
        // from the 0.0 draw.
        Wandering w({0.0});
        w.wanderer->setPaused(true);
        w.wanderer->setEnabled(true);
        QCOMPARE(w.scheduler.pendingCount(), 0);
        w.wanderer->setPaused(false);
        QCOMPARE(w.scheduler.requestedDelays(), QList {Scheduler::Ms(2000)});
    }

    // Without a range the wanderer never walks; it keeps resting and trying again.
    void aWindowThatFitsNowhereKeepsResting()
    {
        // Draws: a 2 s rest, a draw just under 1 that still requests 6000 ms, then a 4 s rest.
        Wandering w({0.0, 1.0 - 1e-9, 0.5});
        // A 1440-point window on the 1440-point screen has no range, so each rest end draws
        // another rest instead of a target.
        w.window.rect.setWidth(1440);
        w.wanderer->setEnabled(true);
        // Running out the first two rests leaves the third one requested.
        w.scheduler.advanceSeconds(2 + 6);
        QVERIFY(w.walking.isEmpty());
        QVERIFY(w.window.origins.isEmpty());
        QCOMPARE(w.scheduler.requestedDelays(),
            (QList {Scheduler::Ms(2000), Scheduler::Ms(6000), Scheduler::Ms(4000)}));
        QVERIFY(w.wanderer->isResting());
    }

    void targetRedraws_data()
    {
        QTest::addColumn<double>("startX");
        QTest::addColumn<QList<double>>("targetDraws");
        QTest::addColumn<double>("target");
        QTest::addColumn<int>("draws");

        // On 0..1312 a draw v gives 1312 v; closer than 240 to the start is drawn again.
        QTest::newRow("far enough at once") << 600.0 << QList {0.25} << 328.0 << 1;
        // From 656, 0.5 lands on 656 itself and 0.4 on 524.8, both less than 240 away, so the
        // third draw, 328, is taken.
        QTest::newRow("too close, then far") << 656.0 << QList {0.5, 0.4, 0.25} << 328.0 << 3;
        // At most six target draws: the sixth is kept though it lands on the start, and the
        // seventh value is never drawn.
        QTest::newRow("the sixth draw stands however close")
            << 656.0 << QList {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.25} << 656.0 << 6;
        // The sixth draw, 0.25, is far enough and ends the redraws at six.
        QTest::newRow("the fifth redraw may still be far")
            << 656.0 << QList {0.5, 0.5, 0.5, 0.5, 0.5, 0.25, 0.5} << 328.0 << 6;
    }
    void targetRedraws()
    {
        QFETCH(double, startX);
        QFETCH(QList<double>, targetDraws);
        QFETCH(double, target);
        QFETCH(int, draws);

        // The leading 0.0 is the first rest, 2 s, which startWalk runs out.
        Wandering w(QList {0.0} + targetDraws);
        w.window.rect.moveLeft(startX);
        w.startWalk();
        // draws() counts the rest draw plus the target draws.
        QCOMPARE(w.random.draws(), 1 + draws);
        QCOMPARE(w.wanderer->targetX(), target);
        // A single walkingChanged(true): the walk has started and no tick has run yet.
        QCOMPARE(w.walking, QList {true});
    }

    // A target equal to the start arrives on the first tick and rests again.
    void aTargetAtTheStartArrivesAtOnce()
    {
        // Six draws of 0.5 all land on 656, the start, and the sixth is kept; the final 0.0
        // becomes the next rest.
        Wandering w({0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0});
        w.window.rect.moveLeft(656);
        w.startWalk();
        w.scheduler.advance(Scheduler::Ms(1000 / PetWanderer::ticksPerSecond));
        QCOMPARE(w.walking, (QList {true, false}));
        QCOMPARE(w.stops, 1);
        QCOMPARE(w.window.origin(), QPointF(656, 29));
        QVERIFY(w.wanderer->isResting());
    }

    void aFullWalk()
    {
        // Rest 2 s; the first target (656) is too close to 600, the second (328) stands.
        Wandering w({0.0, 0.5, 0.25, 0.75});
        // The base line is the window's starting y.
        const double base = 29;
        QList<Sample> samples;
        QDateTime start;
        // Records each origin the wanderer sets, stamped with seconds since start.
        w.window.onSetOrigin = [&](QPointF origin) {
            samples << Sample {start.msecsTo(w.clock.now()) / 1000.0, origin};
        };
        w.startWalk();
        start = w.clock.now();
        QCOMPARE(w.wanderer->baseY(), base);
        QCOMPARE(w.wanderer->targetX(), 328.0);
        // 8 s covers the walk of about 6.04 s, after which the next rest is pending.
        w.scheduler.advanceSeconds(8);

        QCOMPARE(w.walking, (QList {true, false}));
        QCOMPARE(w.stops, 1);
        QVERIFY(!samples.isEmpty());
        // Exactly on the target and the base line, not at the last fractional position.
        QCOMPARE(samples.last().origin, QPointF(328, base));
        // 272 points at 45 points a second, to within a tick.
        const double tick = 1.0 / PetWanderer::ticksPerSecond;
        QVERIFY2(std::abs(samples.last().t - 272.0 / 45.0) <= tick + 1e-9,
            qPrintable(QString::number(samples.last().t)));
        // At most 45 points a second, and the last half point snaps onto the target.
        double previousX = 600;
        for (const Sample& s : samples) {
            QVERIFY2(s.origin.y() >= base && s.origin.y() <= base + PetWanderer::hopHeight + 1e-9,
                qPrintable(QStringLiteral("y %1 at %2 s").arg(s.origin.y()).arg(s.t)));
            QVERIFY2(s.origin.x() <= previousX && previousX - s.origin.x() <= 45 * tick + 0.5 + 1e-9,
                qPrintable(QStringLiteral("%1 -> %2 at %3").arg(previousX).arg(s.origin.x()).arg(s.t)));
            previousX = s.origin.x();
        }
        // Back on the base line every 0.35 s, 6 points up halfway between: the tick nearest each
        // touch-down is within half a tick of it, so within 6 sin(pi * tick / 2 / 0.35) points.
        const auto nearest = [&](double t) {
            return *std::min_element(samples.begin(), samples.end(),
                [t](const Sample& a, const Sample& b) { return std::abs(a.t - t) < std::abs(b.t - t); });
        };
        const double touchTolerance = 6 * std::sin(std::numbers::pi * tick / 2 / 0.35) + 1e-6;
        int hops = 0;
        // Checks each touch-down strictly inside the walk and the peak 0.175 s before it; at 0.35
        // s apart, 16 fit below 6.04 - 0.35 s (0.35 x 16 = 5.6, 0.35 x 17 = 5.95).
        for (double t = 0.35; t < samples.last().t - 0.35; t += 0.35, ++hops) {
            QVERIFY2(nearest(t).origin.y() - base <= touchTolerance, qPrintable(QString::number(t)));
            QVERIFY2(
                nearest(t - 0.175).origin.y() - base >= 6 - touchTolerance, qPrintable(QString::number(t)));
        }
        QCOMPARE(hops, 16);
        // Resting again: one timer, the next rest of 5 s (0.75), and no tick left.
        QCOMPARE(w.scheduler.pendingCount(), 1);
        QVERIFY(w.wanderer->isResting());
        QCOMPARE(w.scheduler.requestedDelays().last(), Scheduler::Ms(5000));
    }

    void pausingDuringAWalkPutsThePetBackOnItsBaseLine()
    {
        // Draws: a 2 s rest, the target 328 (272 away from 600, far enough), then the rest drawn
        // on resuming.
        Wandering w({0.0, 0.25, 0.0});
        w.startWalk();
        w.scheduler.advanceSeconds(0.5); // mid-hop
        QVERIFY(w.window.origin().y() > 29 + 5);
        const double x = w.window.origin().x();

        // Pausing ends the walk on the spot: x stays, y returns to the base line, walking turns
        // false, walkEnded fires once and no timer remains.
        w.wanderer->setPaused(true);
        QCOMPARE(w.window.origin(), QPointF(x, 29));
        QCOMPARE(w.walking, (QList {true, false}));
        QCOMPARE(w.stops, 1);
        QCOMPARE(w.scheduler.pendingCount(), 0);

        // Resuming an enabled wanderer starts a fresh rest rather than the old walk.
        w.wanderer->setPaused(false);
        QVERIFY(w.wanderer->isResting());
        w.wanderer->setEnabled(false);
        // While disabled, pausing and resuming schedules nothing and ends no further walk.
        w.wanderer->setPaused(true);
        w.wanderer->setPaused(false);
        QCOMPARE(w.scheduler.pendingCount(), 0);
        QCOMPARE(w.stops, 1);
    }

    // Timer events that were already on their way when the walk stopped must not move the pet,
    // or it would creep up by a hop each time and start the next walk from there.
    void lateTicksNeverMoveAStoppedWalk()
    {
        // With late timers, the tick timer stopped by the pause keeps firing through
        // LateScheduler.
        Wandering w({0.0, 0.25, 0.0}, true);
        w.startWalk();
        w.scheduler.advanceSeconds(0.5);
        w.wanderer->setPaused(true);
        const qsizetype moves = w.window.origins.size();
        const QPointF stoppedAt = w.window.origin();

        // Three seconds of stale ticks change neither the number of moves nor the position.
        w.scheduler.advanceSeconds(3);
        QCOMPARE(w.window.origins.size(), moves);
        QCOMPARE(w.window.origin(), stoppedAt);
        QCOMPARE(w.walking, (QList {true, false}));
        QCOMPARE(w.stops, 1);
    }

    void aLateRestEndStartsNoWalk()
    {
        // First rest 2 s, cut short; the second rest lasts 5 s.
        Wandering w({0.0, 0.75, 0.25}, true);
        // The 0.0 draw gives the first rest, due at 2 s.
        w.wanderer->setEnabled(true);
        w.scheduler.advanceSeconds(1);
        // The first rest's timer is not really cancelled, so it still fires at 2 s.
        w.wanderer->setEnabled(false);
        // Re-enabling draws 0.75, a 5 s rest due at 6 s.
        w.wanderer->setEnabled(true);
        // By 5.9 s the stale callback from 2 s has fired without starting a walk.
        w.scheduler.advanceSeconds(4.9);
        QVERIFY(w.walking.isEmpty());
        // Crossing 6 s ends the real rest, and the walk starts.
        w.scheduler.advanceSeconds(0.2);
        QCOMPARE(w.walking, QList {true});
    }
};

// The moc include after this line supplies the meta-object code for the Q_OBJECT class declared in
// this .cpp.
KERPLIN_TEST(PetWandererTest)
#include "PetWandererTest.moc"
