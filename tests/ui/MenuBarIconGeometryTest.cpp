/*
 * Checks MenuBarIconGeometry's numbers against a fixed table. It covers body size, position and
 * corner radius, plus eye positions, for stretch from −1 to 1; the open and closed eye rectangles
 * at rest; and breathStretch across frame indexes. Every value goes through COMPARE_NEAR, so the
 * table's last digits must match the computed values.
 */
#include "ui/MenuBarIconGeometry.h"

#include "TestMain.h"

#include <cmath>

using namespace kerplin;

namespace {
bool near(double a, double b)
{
    // An absolute tolerance of 5e-5: 16.2406 accepts any value strictly between 16.24055 and
    // 16.24065.
    return std::abs(a - b) < 5e-5;
}
} // namespace

// actual is evaluated twice, once to compare and once to print to six decimals beside its source
// text.
#define COMPARE_NEAR(actual, expected)                                                                       \
    QVERIFY2(near(actual, expected),                                                                         \
        qPrintable(QStringLiteral("%1 is %2, not %3")                                                        \
                       .arg(QLatin1String(#actual))                                                          \
                       .arg(actual, 0, 'f', 6)                                                               \
                       .arg(expected)))

class MenuBarIconGeometryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bodyAndEyesFollowTheStretch_data()
    {
        // Every column is a double, in the same order the rows stream their values.
        for (const char* column : {"stretch", "h", "w", "x", "r", "leftEye", "rightEye", "ey", "top"})
            QTest::addColumn<double>(column);
        // The centre stays at 11 in every row: 0.5 + 21/2, 2 + 18/2, 2.8797 + 16.2406/2 and 3.6027
        // + 14.7945/2, the last within tolerance.
        QTest::newRow("breathed out: width stops at 21")
            << -1.0 << 9.4 << 21.0 << 0.5 << 4.324 << 7.745 << 14.255 << 4.76 << 10.4;
        QTest::newRow("resting") << 0.0 << 12.0 << 18.0 << 2.0 << 5.52 << 8.21 << 13.79 << 5.8 << 13.0;
        // Height rises 2.6 per unit of stretch (9.4, 12, 13.3, 14.6) and eye y rises 1.04 (4.76,
        // 5.8, 6.32, 6.84); top is bodyY 1 plus the height.
        QTest::newRow("half") << 0.5 << 13.3 << 16.2406 << 2.8797 << 6.118 << 8.4827 << 13.5173 << 6.32
                              << 14.3;
        QTest::newRow("breathed in: stays inside the 18 high box")
            << 1.0 << 14.6 << 14.7945 << 3.6027 << 6.716 << 8.7068 << 13.2932 << 6.84 << 15.6;
    }
    void bodyAndEyesFollowTheStretch()
    {
        QFETCH(double, stretch);
        QFETCH(double, h);
        QFETCH(double, w);
        QFETCH(double, x);
        QFETCH(double, r);
        QFETCH(double, leftEye);
        QFETCH(double, rightEye);
        QFETCH(double, ey);
        QFETCH(double, top);
        const auto g = MenuBarIconGeometry::forStretch(stretch);
        COMPARE_NEAR(g.bodyHeight, h);
        COMPARE_NEAR(g.bodyWidth, w);
        COMPARE_NEAR(g.bodyX, x);
        COMPARE_NEAR(g.bodyY, 1.0);
        COMPARE_NEAR(g.cornerRadius, r);
        COMPARE_NEAR(g.leftEyeX, leftEye);
        COMPARE_NEAR(g.rightEyeX, rightEye);
        COMPARE_NEAR(g.eyeY, ey);
        COMPARE_NEAR(g.bodyTop(), top);
        // At full breath in, the top reaches 15.6.
        QVERIFY(g.bodyTop() < MenuBarIconGeometry::height);
        // Centred in the 22 wide box whatever the width.
        COMPARE_NEAR(g.bodyX + g.bodyWidth / 2, 11.0);
    }

    void eyeShapes()
    {
        const auto g = MenuBarIconGeometry::forStretch(0);
        QCOMPARE(g.body(), QRectF(2, 1, 18, 12));
        const QRectF left = g.openEye(g.leftEyeX), right = g.openEye(g.rightEyeX);
        // 7.01 = 8.21 − 1.2 and 12.59 = 13.79 − 1.2, so openEye centres a 2.4 square on the given
        // x with its top at eyeY.
        COMPARE_NEAR(left.x(), 7.01);
        COMPARE_NEAR(right.x(), 12.59);
        COMPARE_NEAR(left.y(), 5.8);
        COMPARE_NEAR(left.width(), 2.4);
        COMPARE_NEAR(left.height(), 2.4);
        // A closed eye's middle lies where the open eye's middle is, give or take 0.05.
        const QRectF closed = g.closedEye(g.leftEyeX);
        COMPARE_NEAR(closed.center().x(), left.center().x());
        COMPARE_NEAR(closed.center().y(), g.eyeY + 1.25);
        COMPARE_NEAR(closed.height(), 0.9);
    }

    void oneBreathOverTwentyFourFrames_data()
    {
        // Each expected stretch equals sin(index × 15°), one full cycle over 24 indexes; index 7
        // gives sin 105° ≈ 0.9659.
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("stretch");
        QTest::newRow("0") << 0 << 0.0;
        QTest::newRow("1") << 1 << 0.2588;
        QTest::newRow("3") << 3 << 0.7071;
        QTest::newRow("6: fully in") << 6 << 1.0;
        QTest::newRow("7") << 7 << 0.9659;
        QTest::newRow("18: fully out") << 18 << -1.0;
        QTest::newRow("23") << 23 << -0.2588;
    }
    void oneBreathOverTwentyFourFrames()
    {
        QFETCH(int, index);
        QFETCH(double, stretch);
        COMPARE_NEAR(MenuBarIconGeometry::breathStretch(index), stretch);
    }
};

KERPLIN_TEST(MenuBarIconGeometryTest)
#include "MenuBarIconGeometryTest.moc"
