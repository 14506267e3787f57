/*
 * Checks SquishyPetGeometry, which maps points between a 16 x 16 cell square, the widget around it
 * and the pet's squash factors. Static helpers are checked through data rows. A geometry at scale
 * 4 with anchor (0.5, 0.875) is checked for its shadow, its scaled group rect and the mapping back
 * onto the square.
 */
#include "pet/SquishyPetGeometry.h"

#include "TestMain.h"

using namespace kerplin;

namespace {

// Breathing values away from the rest and peak times come out of floating arithmetic, so they are
// compared within 1e-9 on each axis.
bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}

} // namespace

class SquishyPetGeometryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Cells are scale points wide: (12, 20) at scale 4 is (3, 5), and (95.5, 47.9) at scale 6 is
    // (15, 7). A point just left of the square is expected in column 0, not -1.
    void pressedCell_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("just left of the square") << QPointF(-1, 5) << 4 << QPoint(0, 1);
        QTest::newRow("corner") << QPointF(0, 0) << 4 << QPoint(0, 0);
        QTest::newRow("last point") << QPointF(63.9, 63.9) << 4 << QPoint(15, 15);
        QTest::newRow("cell edge") << QPointF(12, 20) << 4 << QPoint(3, 5);
        QTest::newRow("huge pet") << QPointF(95.5, 47.9) << 6 << QPoint(15, 7);
    }

    void pressedCell()
    {
        QFETCH(QPointF, point);
        QFETCH(int, scale);
        QTEST(SquishyPetGeometry::pressedCell(point, scale), "cell");
    }

    // The rows fit 0.12 * x / y kept within 0.07 to 0.2. The press squash gives 0.12 * 1.25 /
    // 0.72, about 0.208, which is held at 0.2. A shape of 0.5 by 1.5 gives 0.04, which is held at
    // 0.07.
    void shadowOpacity_data()
    {
        QTest::addColumn<QPointF>("squish");
        QTest::addColumn<double>("opacity");
        QTest::newRow("rest") << QPointF(1, 1) << 0.12;
        QTest::newRow("press squash, held") << QPointF(1.25, 0.72) << 0.2;
        QTest::newRow("release stretch") << QPointF(0.86, 1.18) << 0.12 * 0.86 / 1.18;
        QTest::newRow("wobble") << QPointF(1.07, 0.95) << 0.12 * 1.07 / 0.95;
        QTest::newRow("tall, held") << QPointF(0.5, 1.5) << 0.07;
    }

    void shadowOpacity()
    {
        QFETCH(QPointF, squish);
        QFETCH(double, opacity);
        QCOMPARE(SquishyPetGeometry::shadowOpacity(squish), opacity);
    }

    // The shadow spans cells 4 to 11 of row 14. A squash of 1.25 widens its 32 points to 40 about
    // x = 64. A second argument of 2 doubles every coordinate.
    void shadowWidensAboutItsCentreOnRow14()
    {
        const SquishyPetGeometry geometry(4, {0.5, 0.875});
        QCOMPARE(geometry.side(), 128);
        QCOMPARE(geometry.square(), QRectF(32, 32, 64, 64));
        QCOMPARE(geometry.shadow(1, 1), QRect(48, 88, 32, 4));
        QCOMPARE(geometry.shadow(1.25, 1), QRect(44, 88, 40, 4));
        QCOMPARE(geometry.shadow(0.86, 1), QRect(50, 88, 28, 4)); // 50.24 to 77.76
        QCOMPARE(geometry.shadow(1, 2), QRect(96, 176, 64, 8));
    }

    void groupScalesAboutTheFloor()
    {
        const SquishyPetGeometry geometry(4, {0.5, 0.875});
        // The anchor's y is 32 + 0.875 * 64 = 88, the top edge of row 14, which is where the
        // shadow starts and the line the squash scales toward.
        QCOMPARE(geometry.anchor(), QPointF(64, 88));
        QCOMPARE(geometry.group({1, 1}, 1), QRect(32, 32, 64, 64));
        // 24 to 104 wide; 88 - 56 * 0.72 = 47.68 to 88 + 8 * 0.72 = 93.76 high.
        QCOMPARE(geometry.group({1.25, 0.72}, 1), QRect(24, 48, 80, 46));
        QCOMPARE(geometry.group({1, 1}, 2), QRect(64, 64, 128, 128));
    }

    void pointsMapBackOntoTheSquare()
    {
        const SquishyPetGeometry geometry(4, {0.5, 0.875});
        QCOMPARE(geometry.toSquare({32, 32}, {1, 1}), QPointF(0, 0));
        QVERIFY(geometry.isOnSquare(geometry.toSquare({95.9, 95.9}, {1, 1})));
        QVERIFY(!geometry.isOnSquare(geometry.toSquare({96, 60}, {1, 1})));
        QVERIFY(!geometry.isOnSquare(geometry.toSquare({31.9, 60}, {1, 1})));
        // Squashed wide and low, the pet covers points outside its resting square.
        const QPointF squashed(1.25, 0.72);
        // toSquare undoes the scaling about the anchor: x = (24 - 64) / 1.25 + 32 = 0, and y = 56
        // + (88 - 88) / 0.72 = 56.
        QCOMPARE(geometry.toSquare({24, 88}, squashed), QPointF(0, 56));
        QVERIFY(geometry.isOnSquare(geometry.toSquare({26, 60}, squashed)));
        QVERIFY(!geometry.isOnSquare(geometry.toSquare({60, 40}, squashed)));
        // (103 - 64) / 1.25 + 32 = 63.2 falls in column 15, and y = 56 falls in row 14.
        QCOMPARE(
            SquishyPetGeometry::pressedCell(geometry.toSquare({104 - 1, 88}, squashed), 4), QPoint(15, 14));
    }

    // One breath lasts 4.8 s and peaks at 2.4 s. A quarter of the way in, it is exactly halfway.
    // Negative times mirror positive ones.
    void breathesInAndOutOverFourPointEightSeconds()
    {
        QCOMPARE(SquishyPetGeometry::breathing(0), QPointF(1, 1));
        QCOMPARE(SquishyPetGeometry::breathing(2.4), QPointF(1.015, 0.97));
        QCOMPARE(SquishyPetGeometry::breathing(4.8), QPointF(1, 1));
        QVERIFY(near(SquishyPetGeometry::breathing(7.2), QPointF(1.015, 0.97)));
        const QPointF middle = SquishyPetGeometry::breathing(1.2);
        QVERIFY(near(middle, QPointF(1.0075, 0.985)));
        QVERIFY(near(SquishyPetGeometry::breathing(3.6), middle));
        QVERIFY(near(SquishyPetGeometry::breathing(-1.2), middle));
    }
};

KERPLIN_TEST(SquishyPetGeometryTest)
#include "SquishyPetGeometryTest.moc"
