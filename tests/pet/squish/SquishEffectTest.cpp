/*
 * Checks the squish effect made for each pet kind at a pressed cell: the cells it recolours, how
 * long they hold and fade, the particles it throws, and how many random draws it uses.
 * ScriptedRandom hands out draws from a list, then from one fallback value, and draws() counts
 * them. Each test therefore fixes both the values and the order in which the effect consumes them.
 * The rows pin the mapping from draws to shapes, positions and speeds at both ends and the middle
 * of each range.
 */
#include "pet/SquishEffect.h"

#include "ScriptedRandom.h"
#include "TestMain.h"

#include <numbers>

using namespace kerplin;
using namespace kerplin::test;

namespace {

// One colour for every darkened chocolate cell, so a segment's expected pixels need only their
// coordinates.
const QString darkened = QStringLiteral("#8E6550");

// The darkened cells of one segment, given as the columns darkened on each row.
QList<Pixel> segment(const QList<std::pair<int, QList<int>>>& rows)
{
    // Rows of (y, columns) become pixels in row order, then column order, which is the order the
    // effect's list is compared in.
    QList<Pixel> out;
    for (const auto& [y, columns] : rows) {
        for (int x : columns)
            out.append({x, y, darkened});
    }
    return out;
}

} // namespace

class SquishEffectTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The bar's grooves split it in four; a press darkens the body cells of its own segment,
    // never the eyes, cheeks or groove.
    void chocoDarkensThePressedSegment_data()
    {
        QTest::addColumn<QPoint>("pressed");
        QTest::addColumn<QList<Pixel>>("pixels");
        const QList<Pixel> upperLeft = segment({{4, {4, 5, 6}}, {5, {3, 4, 5, 6}}, {6, {2, 3, 4, 5, 6}},
            {7, {2, 3, 4, 5, 6}}, {8, {2, 3, 4, 6}}, {9, {2, 3, 5, 6}}});
        const QList<Pixel> upperRight = segment({{4, {9, 10, 11}}, {5, {9, 10, 11, 12}},
            {6, {9, 10, 11, 12, 13}}, {7, {9, 10, 11, 12, 13}}, {8, {9, 11, 12, 13}}, {9, {9, 10, 12, 13}}});
        const QList<Pixel> lowerLeft = segment({{11, {2, 3, 4, 5, 6}}});
        const QList<Pixel> lowerRight = segment({{11, {9, 10, 11, 12, 13}}});
        QTest::newRow("upper left") << QPoint(3, 5) << upperLeft;
        // A press on groove column 7 still darkens the upper-left segment, and one on the crossing
        // at (8, 10) the lower-right.
        QTest::newRow("upper left, on the groove column 7") << QPoint(7, 9) << upperLeft;
        QTest::newRow("upper right") << QPoint(12, 4) << upperRight;
        // A press at (0, 15), away from every darkened cell, still selects the lower-left segment.
        QTest::newRow("lower left") << QPoint(0, 15) << lowerLeft;
        QTest::newRow("lower right") << QPoint(12, 11) << lowerRight;
        QTest::newRow("lower right, from the groove crossing") << QPoint(8, 10) << lowerRight;
    }
    void chocoDarkensThePressedSegment()
    {
        QFETCH(QPoint, pressed);
        QFETCH(QList<Pixel>, pixels);
        ScriptedRandom random;
        const SquishEffect effect = SquishEffect::make(PetKind::choco, pressed, random);
        QCOMPARE(effect.pixels, pixels);
        QCOMPARE(effect.hold, 0.12);
        QCOMPARE(effect.fade, 0.2);
        QVERIFY(effect.particles.isEmpty());
        // Choco uses no randomness.
        QCOMPARE(random.draws(), 0);
    }

    // The same crack wherever the butter is pressed; five flakes from row 5, the even ones
    // thrown left.
    void butterCracksAndThrowsFlakes_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("cells");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("up");
        // Every draw returns the same value, so each row fixes one end or the middle of each
        // range. x runs from 6 to 10, sideways speed from 0.12 to 0.26 and upward speed from 0.35
        // to 0.6. Flakes have two cells at the low end and one from the middle up.
        QTest::newRow("lowest draws") << 0.0 << 2 << 6.0 << 0.12 << 0.35;
        QTest::newRow("middle draws") << 0.5 << 1 << 8.0 << 0.19 << 0.475;
        QTest::newRow("highest draws") << 0.999999999 << 1 << 10.0 << 0.26 << 0.6;
    }
    void butterCracksAndThrowsFlakes()
    {
        QFETCH(double, draw);
        QFETCH(int, cells);
        QFETCH(double, x);
        QFETCH(double, speed);
        QFETCH(double, up);
        ScriptedRandom random({}, draw);
        // The press column moves with the draw (0, 7 or 14) while the expected crack stays the
        // same.
        const SquishEffect effect = SquishEffect::make(PetKind::butter, QPoint(int(draw * 15), 3), random);
        const QString crack = QStringLiteral("#C9AE62");
        QCOMPARE(effect.pixels,
            (QList<Pixel> {{5, 5, crack}, {6, 6, crack}, {7, 5, crack}, {8, 6, crack}, {9, 5, crack},
                {10, 6, crack}, {7, 7, crack}, {9, 7, crack}}));
        QCOMPARE(effect.hold, 0.25);
        QCOMPARE(effect.fade, 0.6);
        QCOMPARE(effect.particles.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const SquishParticle& flake = effect.particles[i];
            QCOMPARE(flake.cells.size(), cells);
            QCOMPARE(flake.cells[0], (SquishParticle::Cell {0, 0, QStringLiteral("#FBF1CC")}));
            QVERIFY(qAbs(flake.x - x) < 1e-6);
            QCOMPARE(flake.y, 5.0);
            // Flakes 0, 2 and 4 go left, and vy is the upward speed negated.
            QVERIFY(qAbs(flake.vx - (i % 2 == 0 ? -speed : speed)) < 1e-6);
            QVERIFY(qAbs(flake.vy + up) < 1e-6);
            QCOMPARE(flake.gravity, 0.035);
            QCOMPARE(flake.drag, 1.0);
            QVERIFY(std::isinf(flake.maxFall));
            QCOMPARE(flake.landing, SquishParticle::Landing::fade);
            QVERIFY(!flake.isHoney);
            QVERIFY(!flake.steam);
        }
        // Five flakes at four draws each.
        QCOMPARE(random.draws(), 20);
    }

    // Each flake's own draws, in order: shape, x, sideways, upward.
    void flakeDrawsComeInOrder()
    {
        // Flake 0 takes the first four values: 0.7 gives one cell, a quarter of the way from 6 to
        // 10 gives x 7, 1/14 of the way from 0.12 to 0.26 gives 0.13, and 0.2 of the way from 0.35
        // to 0.6 gives 0.4. Flake 1 takes its shape from the fifth value, 0.1, which gives two
        // cells.
        ScriptedRandom random({0.7, 0.25, 1.0 / 14, 0.2, 0.1}, 0.5);
        const auto flakes = SquishEffect::make(PetKind::butter, QPoint(), random).particles;
        QCOMPARE(flakes[0].cells, (QList<SquishParticle::Cell> {{0, 0, QStringLiteral("#FBF1CC")}}));
        QCOMPARE(flakes[0].x, 7.0);
        QVERIFY(qAbs(flakes[0].vx + 0.13) < 1e-9);
        QVERIFY(qAbs(flakes[0].vy + 0.4) < 1e-9);
        QCOMPARE(flakes[1].cells,
            (QList<SquishParticle::Cell> {
                {0, 0, QStringLiteral("#FBF1CC")}, {1, 0, QStringLiteral("#E2CD86")}}));
    }

    // Two holes and three drops: left, right, and a flatter, higher one to the left.
    void honeycombSpillsDrops()
    {
        // Each drop takes two draws, sideways then upward. Draws 0 and 1 give 0.09 and 0.38, draws
        // 1 and 0 give 0.14 and 0.3, and the middle draws give 0.115 and 0.34. The third drop's
        // sideways speed is then halved and its upward speed multiplied by 1.2.
        ScriptedRandom random({0.0, 1.0, 1.0, 0.0, 0.5, 0.5});
        const SquishEffect effect = SquishEffect::make(PetKind::honeycomb, QPoint(8, 8), random);
        QCOMPARE(effect.pixels,
            (QList<Pixel> {{5, 4, QStringLiteral("#E8A33A")}, {5, 5, QStringLiteral("#C97F1A")},
                {9, 4, QStringLiteral("#E8A33A")}, {9, 5, QStringLiteral("#C97F1A")}}));
        QCOMPARE(effect.hold, 0.3);
        QCOMPARE(effect.fade, 1.0);
        QCOMPARE(effect.particles.size(), 3);
        // The third drop leaves from the left hole again.
        const double xs[] = {5.5, 9.5, 5.5};
        const double vxs[] = {-0.09, 0.14, -0.115 / 2};
        const double vys[] = {-0.38, -0.3, -0.34 * 1.2};
        for (int i = 0; i < 3; ++i) {
            const SquishParticle& drop = effect.particles[i];
            QVERIFY(drop.cells.isEmpty());
            QCOMPARE(drop.x, xs[i]);
            QCOMPARE(drop.y, 3.0);
            // QVERIFY2 prints the failing value.
            QVERIFY2(qAbs(drop.vx - vxs[i]) < 1e-9, qPrintable(QString::number(drop.vx)));
            QVERIFY2(qAbs(drop.vy - vys[i]) < 1e-9, qPrintable(QString::number(drop.vy)));
            QCOMPARE(drop.gravity, 0.011);
            QCOMPARE(drop.drag, 0.985);
            QCOMPARE(drop.maxFall, 0.32);
            QCOMPARE(drop.landing, SquishParticle::Landing::puddle);
            QVERIFY(drop.isHoney);
            QVERIFY(!drop.steam);
        }
        QCOMPARE(random.draws(), 6);
    }

    void hobbangSteamsAndTheOthersOnlyFade()
    {
        ScriptedRandom random;
        const SquishEffect hobbang = SquishEffect::make(PetKind::hobbang, QPoint(8, 8), random);
        QVERIFY(hobbang.pixels.isEmpty());
        QCOMPARE(hobbang.hold, 0.0);
        QCOMPARE(hobbang.fade, 0.3);
        QCOMPARE(hobbang.particles.size(), 2);
        // The two steam columns sway half a turn apart.
        const double phases[] = {0, std::numbers::pi};
        for (int i = 0; i < 2; ++i) {
            const SquishParticle& column = hobbang.particles[i];
            QCOMPARE(column.x, i == 0 ? 5.5 : 9.5);
            QCOMPARE(column.y, 3.0);
            QCOMPARE(column.vx, 0.0);
            QCOMPARE(column.vy, 0.0);
            QVERIFY(column.cells.isEmpty());
            QCOMPARE(column.steam, (SquishParticle::Steam {5, phases[i], 3.6, 1, 1.6}));
        }
        for (PetKind kind : {PetKind::sherbet, PetKind::peanut})
            QCOMPARE(SquishEffect::make(kind, QPoint(8, 8), random), (SquishEffect {{}, 0, 0.3, {}}));
        QCOMPARE(random.draws(), 0);
    }
};

KERPLIN_TEST(SquishEffectTest)
#include "SquishEffectTest.moc"
