/*
 * Drives SquishTimeline in virtual time and checks, for each pet kind, the squish target, face,
 * pinch and melt after a click or a hold. It also covers spring curves, effect-cell fades, steam
 * and drip bursts, and wobbles. The Pet fixture owns a virtual clock, a scheduler running on it
 * and scripted randomness, and hands them to the timeline. Tests press, release and then call
 * until() to move to an absolute time from the start, so scheduled steps fire in order.
 * Table-driven slots pair a _data function with the slot that fetches its columns.
 */
#include "pet/SquishTimeline.h"

#include "ScriptedRandom.h"
#include "TestMain.h"
#include "VirtualScheduler.h"

#include <QSignalSpy>

using namespace kerplin;
using namespace std::chrono_literals;

namespace {

// Turns the optional face into a name, so table rows can hold it as a string; "-" means no face.
QString faceName(std::optional<PetExpression> face)
{
    if (!face)
        return QStringLiteral("-");
    switch (*face) {
    case PetExpression::normal:
        return QStringLiteral("normal");
    case PetExpression::squeeze:
        return QStringLiteral("squeeze");
    case PetExpression::surprised:
        return QStringLiteral("surprised");
    case PetExpression::happy:
        return QStringLiteral("happy");
    case PetExpression::sleepy:
        return QStringLiteral("sleepy");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// A timeline in virtual time, pressed at cell (3, 5).
struct Pet
{
    // The effect factory captures this fixture and draws from its scripted random. The timeline is
    // declared after the clock, scheduler and random, so those are built before it uses them.
    explicit Pet(PetKind kind)
        : timeline(
            kind, [this](PetKind k, QPoint cell) { return SquishEffect::make(k, cell, random); }, scheduler,
            clock)
    { }

    // Moves virtual time to `seconds` after the start.
    void until(double seconds) { scheduler.advance(Scheduler::Ms(qRound64(seconds * 1000)) - elapsed()); }
    // Virtual milliseconds since construction. until() subtracts this, so its argument is an
    // absolute time from the start rather than a step.
    Scheduler::Ms elapsed() const { return Scheduler::Ms(scheduler.nowMs()); }
    void press() { timeline.press(QPoint(3, 5)); }
    // Letting go takes both calls: first the press ends, then the release plays.
    void release()
    {
        timeline.endPress();
        timeline.playRelease();
    }
    // Gives the absolute moment for a time from the start; for example, at(0.25) is start + 250
    // ms. This lets a test read a curve without advancing time.
    QDateTime at(double seconds) const { return start.addMSecs(qRound64(seconds * 1000)); }

    test::VirtualClock clock;
    test::VirtualScheduler scheduler {&clock};
    test::ScriptedRandom random;
    QDateTime start = clock.now();
    SquishTimeline timeline;
};

// These kinds share one press and release table.
const QList<PetKind> crushedKinds {PetKind::choco, PetKind::butter, PetKind::hobbang, PetKind::honeycomb};

// One expected row; face is a faceName string.
struct Sample
{
    double time;
    QPointF target;
    const char* face;
    int pinch;
    int melt;
};

} // namespace

class SquishTimelineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A click lets go at once; a hold lets go after 1 s. Times are from the press.
    void timelines_data()
    {
        QTest::addColumn<PetKind>("kind");
        QTest::addColumn<double>("releaseAt");
        QTest::addColumn<double>("time");
        QTest::addColumn<QPointF>("target");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pinch");
        QTest::addColumn<int>("melt");

        // Adds one row per sample, named by kind, by click or hold, and by time.
        const auto rows = [](PetKind kind, const char* how, double releaseAt, const QList<Sample>& samples) {
            for (const Sample& s : samples) {
                QTest::addRow("%s %s %.2f", qPrintable(rawValue(kind)), how, s.time)
                    << kind << releaseAt << s.time << s.target << QString::fromLatin1(s.face) << s.pinch
                    << s.melt;
            }
        };
        // Click: stretched and surprised until 0.11 s, rebounding without a face from 0.12 s,
        // happy from 0.26 s, and at rest from 0.7 s. Hold: squeezed until the release at 1 s, then
        // the same sequence shifted by 1 s.
        for (PetKind kind : crushedKinds) {
            rows(kind, "click", 0,
                {{0, {0.86, 1.18}, "surprised", 0, 0}, {0.11, {0.86, 1.18}, "surprised", 0, 0},
                    {0.12, {1.07, 0.95}, "-", 0, 0}, {0.25, {1.07, 0.95}, "-", 0, 0},
                    {0.26, {1, 1}, "happy", 0, 0}, {0.69, {1, 1}, "happy", 0, 0}, {0.7, {1, 1}, "-", 0, 0},
                    {3, {1, 1}, "-", 0, 0}});
            rows(kind, "hold", 1,
                {{0, {1.25, 0.72}, "squeeze", 0, 0}, {0.99, {1.25, 0.72}, "squeeze", 0, 0},
                    {1, {0.86, 1.18}, "surprised", 0, 0}, {1.12, {1.07, 0.95}, "-", 0, 0},
                    {1.26, {1, 1}, "happy", 0, 0}, {1.7, {1, 1}, "-", 0, 0}});
        }
        // Peanut pinches instead: pinch goes 1, 2, back to 1, then 0 once it settles.
        rows(PetKind::peanut, "click", 0,
            {{0, {1.05, 0.96}, "squeeze", 1, 0}, {0.1, {1.05, 0.96}, "squeeze", 2, 0},
                {0.12, {1.05, 0.96}, "squeeze", 1, 0}, {0.24, {1, 1}, "-", 0, 0},
                {0.45, {1, 1}, "happy", 0, 0}, {0.9, {1, 1}, "-", 0, 0}});
        rows(PetKind::peanut, "hold", 1,
            {{0, {0.86, 1.24}, "squeeze", 1, 0}, {0.1, {0.86, 1.24}, "squeeze", 2, 0},
                {1, {1.05, 0.96}, "squeeze", 2, 0}, {1.12, {1.05, 0.96}, "squeeze", 1, 0},
                {1.24, {1, 1}, "-", 0, 0}, {1.45, {1, 1}, "happy", 0, 0}, {1.9, {1, 1}, "-", 0, 0}});
        // Melt climbs one level every 0.07 s up to 4, holds until 0.55 s, then drops one level per
        // 0.1 s. Click and hold use the same list, so the release time does not change it.
        const QList<Sample> melting {{0, {1.08, 0.92}, "squeeze", 0, 1},
            {0.07, {1.08, 0.92}, "squeeze", 0, 2}, {0.14, {1.08, 0.92}, "squeeze", 0, 3},
            {0.21, {1.08, 0.92}, "squeeze", 0, 4}, {0.54, {1.08, 0.92}, "squeeze", 0, 4},
            {0.55, {0.94, 1.06}, "surprised", 0, 3}, {0.65, {0.94, 1.06}, "surprised", 0, 2},
            {0.75, {0.94, 1.06}, "surprised", 0, 1}, {0.85, {1, 1}, "happy", 0, 0},
            {1.25, {1, 1}, "-", 0, 0}};
        rows(PetKind::sherbet, "click", 0, melting);
        rows(PetKind::sherbet, "hold", 1, melting);
    }

    void timelines()
    {
        QFETCH(PetKind, kind);
        QFETCH(double, releaseAt);
        QFETCH(double, time);
        Pet pet(kind);
        pet.press();
        // Only rows at or after the release let go, so hold rows before 1 s sample the pressed
        // state. A click row at time 0 releases at once.
        if (releaseAt <= time) {
            pet.until(releaseAt);
            pet.release();
        }
        pet.until(time);
        // QTEST compares against the current row's column of that name.
        QTEST(pet.timeline.squish().target(), "target");
        QTEST(faceName(pet.timeline.face()), "face");
        QTEST(pet.timeline.pinch(), "pinch");
        QTEST(pet.timeline.melt(), "melt");
    }

    void springsBackToRestAlongItsCurves()
    {
        Pet butter(PetKind::butter);
        butter.press();
        // At 0.035 s the squash is partway to its target, which it reaches at 0.07 s.
        butter.until(0.035);
        const QPointF squashing = butter.timeline.squish().at(butter.clock.now());
        QVERIFY(squashing.x() > 1.1 && squashing.x() < 1.25);
        butter.until(0.07);
        QCOMPARE(butter.timeline.squish().at(butter.clock.now()), QPointF(1.25, 0.72));
        QVERIFY(!butter.timeline.isMoving(butter.clock.now()) || butter.timeline.effectPixels().size() > 0);

        // The sherbet's spring overshoots on its way back to rest and then stays there.
        Pet sherbet(PetKind::sherbet);
        sherbet.press();
        sherbet.release();
        sherbet.until(0.85);
        double widest = 0;
        // Sampling every 10 ms from 0.85 s to 1.35 s catches the overshoot past 1 before it
        // settles on exactly (1, 1).
        for (int ms = 850; ms <= 1350; ms += 10) {
            sherbet.until(ms / 1000.0);
            widest = std::max(widest, sherbet.timeline.squish().at(sherbet.clock.now()).x());
        }
        QVERIFY(widest > 1.0);
        QCOMPARE(sherbet.timeline.squish().at(sherbet.clock.now()), QPointF(1, 1));
        QVERIFY(!sherbet.timeline.isMoving(sherbet.clock.now()));
    }

    void effectCellsHoldThenFade()
    {
        Pet butter(PetKind::butter);
        butter.press();
        butter.release();
        QVERIFY(!butter.timeline.effectPixels().isEmpty());
        // Held by reference and read at later times, so the same curve object is checked
        // throughout.
        const auto& opacity = butter.timeline.effectOpacity();
        butter.until(0.25);
        QCOMPARE(opacity.at(butter.clock.now()), 1.0);
        // Read at 0.55 s through at(), without advancing the scheduler.
        const double fading = opacity.at(butter.at(0.55));
        QVERIFY(fading > 0 && fading < 0.5);
        butter.until(0.85);
        QCOMPARE(opacity.at(butter.clock.now()), 0.0);
        QVERIFY(!butter.timeline.effectPixels().isEmpty()); // kept, invisible, until the next effect

        // Another press shows its cells at full opacity again, whatever the fade had reached.
        Pet choco(PetKind::choco);
        choco.press();
        choco.until(0.2);
        QVERIFY(choco.timeline.effectOpacity().at(choco.clock.now()) < 1);
        // A press in the middle of a fade restarts opacity at 1.
        choco.press();
        QCOMPARE(choco.timeline.effectOpacity().at(choco.clock.now()), 1.0);
    }

    void hobbangSteamsEveryHalfSecondWhilePressed_data()
    {
        QTest::addColumn<double>("holdFor");
        QTest::addColumn<int>("bursts");
        // Bursts come at the press and then every 0.5 s while held: at 0, 0.5 and 1.0 s for a 1.2
        // s hold. A 0.5 s hold includes the burst at 0.5 s.
        QTest::newRow("1.2 s") << 1.2 << 3;
        QTest::newRow("0.4 s") << 0.4 << 1;
        QTest::newRow("0.5 s") << 0.5 << 2;
    }

    void hobbangSteamsEveryHalfSecondWhilePressed()
    {
        QFETCH(double, holdFor);
        Pet pet(PetKind::hobbang);
        QSignalSpy changes(&pet.timeline, &SquishTimeline::burstsChanged);
        pet.press();
        pet.until(holdFor);
        pet.release();
        pet.until(3);
        QTEST(int(pet.timeline.bursts().size()), "bursts");
        // burstsChanged fires once for each burst added.
        QCOMPARE(changes.size(), pet.timeline.bursts().size());
        for (const auto& burst : pet.timeline.bursts()) {
            QCOMPARE(burst.particles.size(), 2);
            QVERIFY(burst.particles.at(0).steam.has_value());
        }
    }

    void aNewPressCutsThePreviousTimeline()
    {
        Pet pet(PetKind::butter);
        pet.press();
        pet.release();
        pet.until(0.2);
        // Cuts the first release short.
        pet.press(); // while the release still runs
        pet.until(0.8);
        // Still pressed at 0.8 s, so the new squeeze holds.
        QCOMPARE(pet.timeline.squish().target(), QPointF(1.25, 0.72));
        QCOMPARE(faceName(pet.timeline.face()), QStringLiteral("squeeze"));

        // The new press's release runs in full.
        pet.until(1);
        pet.release();
        pet.until(1.12);
        QCOMPARE(pet.timeline.squish().target(), QPointF(1.07, 0.95));
        // The second press came at 0.2 s and its fade runs 0.85 s, as in effectCellsHoldThenFade.
        QCOMPARE(
            pet.timeline.effectOpacity().at(pet.clock.now()), 0.0); // the second crack's fade ended at 1.05
        pet.until(1.26);
        QCOMPARE(faceName(pet.timeline.face()), QStringLiteral("happy"));
        pet.until(1.7);
        QCOMPARE(faceName(pet.timeline.face()), QStringLiteral("-"));
        // Both presses count as rounds.
        QCOMPARE(pet.timeline.round(), 2);
    }

    void wobblesThroughFourSteps()
    {
        Pet pet(PetKind::choco);
        QSignalSpy rounds(&pet.timeline, &SquishTimeline::roundChanged);
        // roundChanged fires at once, before any step runs.
        pet.timeline.wobble();
        QCOMPARE(rounds.size(), 1);
        QCOMPARE(pet.timeline.squish().target(), QPointF(1, 1)); // its first step waits a turn
        // runDue runs the step already due without moving time.
        pet.scheduler.runDue();
        QCOMPARE(pet.timeline.squish().target(), QPointF(1.07, 0.95));
        pet.until(0.14);
        // The target alternates either side of (1, 1): at 0 s, 0.14 s and 0.28 s, then back at
        // rest by 0.4 s.
        QCOMPARE(pet.timeline.squish().target(), QPointF(0.97, 1.03));
        pet.until(0.28);
        QCOMPARE(pet.timeline.squish().target(), QPointF(1.035, 0.975));
        pet.until(0.4);
        QCOMPARE(pet.timeline.squish().target(), QPointF(1, 1));
        QCOMPARE(pet.timeline.squish().curve(), AnimationCurve::easeInOut(0.18));
        QCOMPARE(faceName(pet.timeline.face()), QStringLiteral("-"));
    }

    void aWobbleWhilePressedIsDroppedForGood()
    {
        Pet pet(PetKind::butter);
        pet.press();
        pet.until(0.3);
        // A wobble during a press leaves the round at 1, and nothing is queued to replay it later.
        pet.timeline.wobble();
        QCOMPARE(pet.timeline.round(), 1);
        pet.until(0.5);
        pet.release();
        QList<QPointF> targets;
        for (int ms = 500; ms <= 2000; ms += 10) {
            pet.until(ms / 1000.0);
            if (targets.isEmpty() || targets.last() != pet.timeline.squish().target())
                targets << pet.timeline.squish().target();
        }
        // Only the normal release sequence follows, with no wobble step after it.
        QCOMPARE(targets, (QList<QPointF> {{0.86, 1.18}, {1.07, 0.95}, {1, 1}}));
        QCOMPARE(pet.timeline.round(), 1);
    }

    // A wobble that cuts a timeline short puts face, pinch, melt and effect cells to rest.
    void aWobbleLeavesThePetAtRest_data()
    {
        QTest::addColumn<PetKind>("kind");
        QTest::addColumn<double>("wobbleAt");
        QTest::newRow("butter cracked and surprised") << PetKind::butter << 0.05;
        QTest::newRow("sherbet melted") << PetKind::sherbet << 0.3;
        QTest::newRow("peanut pinched") << PetKind::peanut << 0.05;
    }

    void aWobbleLeavesThePetAtRest()
    {
        QFETCH(PetKind, kind);
        QFETCH(double, wobbleAt);
        Pet pet(kind);
        pet.press();
        pet.release();
        pet.until(wobbleAt);
        // Something must be off rest when the wobble starts, so the checks below test a real
        // reset.
        QVERIFY(pet.timeline.face() || pet.timeline.melt() > 0 || pet.timeline.pinch() > 0);
        pet.timeline.wobble();
        pet.until(wobbleAt + 0.4);
        QCOMPARE(pet.timeline.squish().target(), QPointF(1, 1));
        QCOMPARE(faceName(pet.timeline.face()), QStringLiteral("-"));
        QCOMPARE(pet.timeline.pinch(), 0);
        QCOMPARE(pet.timeline.melt(), 0);
        pet.until(wobbleAt + 0.6);
        QCOMPARE(pet.timeline.effectOpacity().at(pet.clock.now()), 0.0);
        QVERIFY(!pet.timeline.isMoving(pet.clock.now()));
    }

    void burstsLeaveThreePointTwoSecondsAfterTheyStart()
    {
        Pet pet(PetKind::butter);
        pet.press();
        pet.release();
        pet.until(1);
        pet.press();
        pet.release();
        pet.until(2);
        // A wobble does not clear bursts.
        pet.timeline.wobble();
        QCOMPARE(pet.timeline.bursts().size(), 2);
        const QUuid second = pet.timeline.bursts().at(1).id;
        // A burst starts at its press time, here 1 s.
        QCOMPARE(pet.timeline.bursts().at(1).start, pet.at(1));
        pet.until(3.199);
        QCOMPARE(pet.timeline.bursts().size(), 2);
        // Each burst leaves 3.2 s after its start: the first at exactly 3.2 s (at 3.199 s it is
        // still there), the second at 4.2 s.
        pet.until(3.2);
        QCOMPARE(pet.timeline.bursts().size(), 1);
        QCOMPARE(pet.timeline.bursts().at(0).id, second);
        pet.until(4.2);
        QVERIFY(pet.timeline.bursts().isEmpty());
    }

    void sherbetDripsFromBothFeet()
    {
        Pet pet(PetKind::sherbet);
        pet.press();
        pet.release();
        pet.until(0.24);
        QVERIFY(pet.timeline.bursts().isEmpty());
        // After a click, drips come at 0.25 s and 0.42 s.
        pet.until(0.42);
        const auto& bursts = pet.timeline.bursts();
        QCOMPARE(bursts.size(), 2);
        QCOMPARE(bursts.at(0).start, pet.at(0.25));
        QCOMPARE(bursts.at(1).start, pet.at(0.42));
        // The comparison is whole-particle equality, so every field not set here must keep its
        // default.
        SquishParticle drop;
        drop.cells = {{0, 0, QStringLiteral("#A9CCD9")}, {0, -1, QStringLiteral("#DCEEF4")}};
        drop.x = 1;
        drop.y = 12;
        drop.vy = 0.02;
        drop.gravity = 0.02;
        QCOMPARE(bursts.at(0).particles, QList<SquishParticle> {drop});
        // The second drop is identical except for x 14, the other foot.
        drop.x = 14;
        QCOMPARE(bursts.at(1).particles, QList<SquishParticle> {drop});
        // Sherbet leaves no effect cells.
        QVERIFY(pet.timeline.effectPixels().isEmpty());
    }
};

KERPLIN_TEST(SquishTimelineTest)
#include "SquishTimelineTest.moc"
