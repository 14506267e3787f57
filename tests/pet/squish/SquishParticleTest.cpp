/*
 * Checks how SquishParticle moves in steps of 1/60 s, lands on the floor at row 13, caps its fall
 * and slows its sideways speed, and which cells pixels() draws at a given age. These cases are
 * covered: falling blocks that fade after landing, honey drops with trails that end in a puddle on
 * row 14, steam columns, and halves rounding away from zero. The helper functions build particles
 * with known numbers, and compareCells checks drawn cells against expected lists.
 */
#include "pet/SquishParticle.h"

#include "SampleParticles.h"
#include "TestMain.h"

#include <cmath>
#include <numbers>

using namespace kerplin;
using Cell = SquishParticle::DrawnCell;

namespace {

const QString flake = QStringLiteral("#FBF1CC");
const QString crumb = QStringLiteral("#E2CD86");

// A two-cell column that settles and fades.
SquishParticle faller()
{
    // Anchored at x 4.2, which draws at column 4. Per landingStep it lands on step 9 (0.15 s), so
    // at 0.35 s it is 0.2 s into a 0.4 s fade.
    return test::fallingBlock(4.2, {{0, 0, flake}, {0, -1, crumb}});
}

// Thrown up and to the left, since negative vy rises toward smaller rows. Its fall speed is capped
// at 0.32, and it ends as a puddle.
SquishParticle honeyDrop()
{
    SquishParticle p;
    p.x = 5.5;
    p.y = 3;
    p.vx = -0.115;
    p.vy = -0.34;
    p.gravity = 0.011;
    p.drag = 0.985;
    p.maxFall = 0.32;
    p.landing = SquishParticle::Landing::puddle;
    p.isHoney = true;
    return p;
}

// A drop that lands on its first step, at column 7.
SquishParticle puddler()
{
    // With no gravity, y goes from 12.8 to 13.3 in one step, past row 13, so it lands at 1/60 s. x
    // 7.4 draws at column 7.
    SquishParticle p = honeyDrop();
    p.x = 7.4;
    p.y = 12.8;
    p.vx = 0;
    p.vy = 0.5;
    p.gravity = 0;
    return p;
}

// Positions and colour must match exactly, but alpha only to within 1e-9, since fades are computed
// in floating point. Each failure message names the cell index.
void compareCells(const QList<Cell>& actual, const QList<Cell>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        const QString where = QStringLiteral("cell %1").arg(i);
        QVERIFY2(actual[i].x == expected[i].x && actual[i].y == expected[i].y, qPrintable(where));
        QCOMPARE(actual[i].hex, expected[i].hex);
        QVERIFY2(qAbs(actual[i].alpha - expected[i].alpha) < 1e-9,
            qPrintable(QStringLiteral("%1: alpha %2").arg(where).arg(actual[i].alpha)));
    }
}

} // namespace

class SquishParticleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Whole steps of 1/60 s; the first step whose fall reaches row 13 lands the particle.
    void landingStep_data()
    {
        QTest::addColumn<SquishParticle>("particle");
        QTest::addColumn<int>("step");
        // It rises and falls back. With gravity added before each move, y after n steps is 5 −
        // 0.5n + 0.035·n(n+1)/2: 12.8 at step 39 and 13.7 at step 40.
        SquishParticle flakeUp;
        flakeUp.y = 5;
        flakeUp.vy = -0.5;
        flakeUp.gravity = 0.035;
        QTest::newRow("falling block") << faller() << 9;
        QTest::newRow("flake thrown up") << flakeUp << 40;
        QTest::newRow("honey drop, held to its fall limit") << honeyDrop() << 93;
    }
    void landingStep()
    {
        QFETCH(SquishParticle, particle);
        QFETCH(int, step);
        // Ages sit 0.001 s past a step boundary, so rounding cannot put a sample on the wrong side
        // of the landing step.
        QVERIFY(!particle.state((step - 1) / 60.0 + 0.001).landedFor);
        const auto landed = particle.state(step / 60.0 + 0.001);
        QVERIFY(landed.landedFor);
        QVERIFY(qAbs(*landed.landedFor - 0.001) < 1e-9);
        // Landing clamps y to the floor row, zeroes the vertical speed and drops the trail.
        QCOMPARE(landed.y, 13.0);
        QCOMPARE(landed.vy, 0.0);
        QVERIFY(landed.trail.isEmpty());
        // Landed time keeps counting from the landing step.
        QVERIFY(qAbs(*particle.state(3.0).landedFor - (3.0 - step / 60.0)) < 1e-9);
    }

    void startingStateAndNegativeAge()
    {
        const SquishParticle p = honeyDrop();
        // 0.01 s is under one 1/60 s step, and a negative age acts like zero, so all three ages
        // give the unmoved start.
        for (double age : {0.0, 0.01, -2.0}) {
            const auto s = p.state(age);
            QCOMPARE(s.x, 5.5);
            QCOMPARE(s.y, 3.0);
            QCOMPARE(s.vy, -0.34);
            QVERIFY(!s.landedFor);
            QVERIFY(s.trail.isEmpty());
        }
        QCOMPARE(p.pixels(-1.0), p.pixels(0.0));
    }

    void fallSpeedIsCappedAndDragSlowsTheSideways()
    {
        // After 80 steps the fall speed sits exactly at its 0.32 cap.
        const auto s = honeyDrop().state(80 / 60.0 + 0.001);
        QCOMPARE(s.vy, 0.32);
        // x moved by the sum of vx * 0.985^k for k = 1..80.
        const double moved = -0.115 * 0.985 * (1 - std::pow(0.985, 80)) / (1 - 0.985);
        QVERIFY(qAbs(s.x - (5.5 + moved)) < 1e-9);
        for (int step = 0; step < 100; ++step)
            QVERIFY(honeyDrop().state(step / 60.0 + 0.001).trail.size() <= 4);
    }

    // The landed shape stays on the floor, cells below its anchor flattened onto row 13, and
    // fades over 0.4 s.
    void landedShapeFades()
    {
        const SquishParticle p = faller();
        // It landed at 0.15 s, so 0.2 s into the 0.4 s fade gives alpha 0.5. The crumb at offset
        // (0, −1) draws one row up, on row 12.
        compareCells(p.pixels(0.35), {{4, 13, flake, 0.5}, {4, 12, crumb, 0.5}});
        SquishParticle hanging = p;
        hanging.cells = {{1, 2, flake}};
        // Offset (1, 2) would fall below the floor, so it draws at column 4 + 1 = 5, flattened
        // onto row 13. At 0.25 s, 0.1 s into the fade, alpha is 0.75.
        compareCells(hanging.pixels(0.25), {{5, 13, flake, 0.75}});
        // From 0.55 s (0.15 + 0.4) the fade is over: the cells are still returned, with alpha 0.
        for (double age : {0.55, 0.6, 3.0})
            compareCells(p.pixels(age), {{4, 13, flake, 0}, {4, 12, crumb, 0}});
        // In the air: the shape at alpha 1 around the rounded position.
        compareCells(p.pixels(0.1), {{4, 13, flake, 1}, {4, 12, crumb, 1}});
    }

    // A honey drop in the air: a fading trail of its last positions, then a three-cell streak
    // while it moves fast or a 2 x 2 blob near the top of its arc.
    void honeyDropInTheAir()
    {
        const QString light = QStringLiteral("#F2B84B");
        const QString honey = QStringLiteral("#E8A33A");
        const QString dark = QStringLiteral("#C97F1A");
        const QString pale = QStringLiteral("#FFE3A3");
        // Four trail cells come before the head, the older ones fainter in steps of 0.0875. The
        // fast-moving head is a streak of light, honey and dark cells.
        compareCells(honeyDrop().pixels(0.1),
            {{5, 2, light, 0.0875}, {5, 2, light, 0.175}, {5, 1, light, 0.2625}, {5, 0, light, 0.55},
                {5, 1, honey, 1}, {5, 2, dark, 1}});
        // Near the top of its arc the head is a 2 × 2 blob, with the pale cell at its top left.
        compareCells(honeyDrop().pixels(0.5),
            {{3, -2, light, 0.0875}, {3, -2, light, 0.175}, {3, -2, light, 0.2625}, {3, -2, pale, 1},
                {4, -2, honey, 1}, {3, -1, honey, 1}, {4, -1, dark, 1}});
        // One step in: no trail cell yet, only the head.
        QCOMPARE(honeyDrop().pixels(1 / 60.0 + 0.001).size(), 3);
    }

    // The puddle on row 14 widens to three cells and is gone 2 s after landing.
    void puddleSpreadsAndFades_data()
    {
        QTest::addColumn<double>("sinceLanding");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("alpha");
        // The rows fit full opacity until 0.8 s, then a straight fade to zero at 2 s: 1.4 s is
        // halfway, so alpha is 0.5. The puddle grows leftwards, from column 7 to columns 6–8.
        QTest::newRow("0.1 s") << 0.1 << 7 << 1 << 1.0;
        QTest::newRow("0.3 s") << 0.3 << 6 << 2 << 1.0;
        QTest::newRow("0.6 s") << 0.6 << 6 << 3 << 1.0;
        QTest::newRow("0.79 s") << 0.79 << 6 << 3 << 1.0;
        QTest::newRow("1.4 s") << 1.4 << 6 << 3 << 0.5;
        QTest::newRow("2 s") << 2.0 << 6 << 3 << 0.0;
        QTest::newRow("3 s") << 3.0 << 6 << 3 << 0.0;
    }
    void puddleSpreadsAndFades()
    {
        QFETCH(double, sinceLanding);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(double, alpha);
        QList<Cell> expected;
        for (int i = 0; i < width; ++i)
            expected.append({left + i, 14, QLatin1String(i == 0 ? "#FFE3A3" : "#E8A33A"), alpha});
        // puddler lands on its first step, so time since landing counts from 1/60 s.
        compareCells(puddler().pixels(1 / 60.0 + sinceLanding), expected);
    }

    // The left column of a hobbang press, then the same later and after its life.
    void steamColumn_data()
    {
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("age");
        QTest::addColumn<QList<Cell>>("expected");
        const QString low = QStringLiteral("#CFC6BA");
        const QString high = QStringLiteral("#DDD6CC");
        // Alpha falls by sevenths up the column, from 1 to 3/7. The lower two cells use the low
        // colour and the upper three the high one.
        QTest::newRow("left at 0") << 0.0 << 5.5 << 0.0
                                   << QList<Cell> {{6, 3, low, 1}, {6, 2, low, 6 / 7.0},
                                          {6, 1, high, 5 / 7.0}, {6, 0, high, 4 / 7.0},
                                          {5, -1, high, 3 / 7.0}};
        QTest::newRow("right at 0, swaying the other way")
            << std::numbers::pi << 9.5 << 0.0
            << QList<Cell> {{10, 3, low, 1}, {9, 2, low, 6 / 7.0}, {9, 1, high, 5 / 7.0},
                   {9, 0, high, 4 / 7.0}, {10, -1, high, 3 / 7.0}};
        // A fade over the 1.6 s life multiplies every cell's alpha: at 0.5 s it is 1 − 0.5/1.6 =
        // 0.6875.
        const double life = 1 - 0.5 / 1.6;
        QTest::newRow("left at 0.5 s")
            << 0.0 << 5.5 << 0.5
            << QList<Cell> {{6, 1, low, life}, {5, 0, low, life * 6 / 7}, {5, -1, high, life * 5 / 7},
                   {5, -2, high, life * 4 / 7}, {5, -3, high, life * 3 / 7}};
        QTest::newRow("gone at 1.6 s") << 0.0 << 5.5 << 1.6 << QList<Cell> {};
        QTest::newRow("gone later") << 0.0 << 5.5 << 2.5 << QList<Cell> {};
    }
    void steamColumn()
    {
        QFETCH(double, phase);
        QFETCH(double, x);
        QFETCH(double, age);
        QFETCH(QList<Cell>, expected);
        SquishParticle p = test::leftSteam();
        p.x = x;
        p.steam->phase = phase;
        compareCells(p.pixels(age), expected);
    }

    void halvesRoundAwayFromZero()
    {
        const SquishParticle::Steam still {1, 0, 0, 0, 1};
        // −0.5 rounds to −1 and −2.5 to −3: halves go away from zero, not to even.
        compareCells(
            SquishParticle::steamPixels(still, -0.5, -2.5, 0), {{-1, -3, QStringLiteral("#CFC6BA"), 1}});
        QVERIFY(SquishParticle::steamPixels({0, 0, 1, 1, 1}, 0, 0, 0).isEmpty());
        SquishParticle p;
        p.cells = {{0, 0, flake}};
        p.x = -1.5;
        p.y = 2.5;
        // Particle positions use the same rounding: −1.5 becomes −2 and 2.5 becomes 3.
        compareCells(p.pixels(0), {{-2, 3, flake, 1}});
    }
};

KERPLIN_TEST(SquishParticleTest)
#include "SquishParticleTest.moc"
