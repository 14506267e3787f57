/*
 * Checks ToolTipPlacement::topLeft against a table in which each row gives a tip size, pointer,
 * control, window area and the exact top-left expected. The test method then also requires that
 * the placed tip lies within the area inset by 4, but only when the tip fits there.
 */
#include "ui/ToolTipPlacement.h"

#include "TestMain.h"

#include <QTest>

using namespace kerplin;

// Where a tooltip goes inside a 360 × 400 window at (600, 30): its inside, 4 points from each
// edge, runs from (604, 34) to (955, 425).
class ToolTipPlacementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void staysInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        const QRect window(600, 30, 360, 400);
        const QSize tip(120, 24);
        // Where the desktop puts it: right of and under the pointer.
        QTest::newRow("middle") << tip << QPoint(710, 205) << QRect(700, 200, 40, 20) << window
                                << QPoint(712, 221);
        // The control touches the inside's top, yet the tip still goes 16 under the pointer: 40 +
        // 16 = 56.
        QTest::newRow("top edge: below as ever")
            << tip << QPoint(710, 40) << QRect(700, 34, 40, 20) << window << QPoint(712, 56);
        // From the pointer, the tip would start at 942 and end past 955, so its right edge is set
        // on 955: 955 − 120 + 1 = 836.
        QTest::newRow("right edge: moved in")
            << tip << QPoint(940, 110) << QRect(920, 100, 32, 20) << window << QPoint(836, 126);
        // 600 + 2 = 602 lies left of the inside, so x is raised to 604.
        QTest::newRow("left edge: moved in")
            << tip << QPoint(600, 110) << QRect(600, 100, 32, 20) << window << QPoint(604, 126);
        // Below the pointer, the tip would span 426 to 449, past 425, so it sits 4 above the
        // control's top: 400 − 4 − 24 = 372.
        QTest::newRow("bottom edge: above the control")
            << tip << QPoint(710, 410) << QRect(700, 400, 40, 24) << window << QPoint(712, 372);
        // Both clamps at once: x is 836 as on the right edge, and y is 404 − 4 − 24 = 376.
        QTest::newRow("bottom right corner")
            << tip << QPoint(950, 420) << QRect(930, 404, 26, 24) << window << QPoint(836, 376);
        // 500 is wider than the 352-wide inside, so the left edge wins.
        QTest::newRow("long tip: from the left edge")
            << QSize(500, 24) << QPoint(940, 110) << QRect(920, 100, 32, 20) << window << QPoint(604, 126);
        // A short window with no room above or below: as low as it fits, over the control.
        QTest::newRow("no room either way")
            << tip << QPoint(710, 60) << QRect(700, 40, 40, 40) << QRect(600, 30, 360, 60) << QPoint(712, 62);
        // 100 is taller than the 52-high inside of the short window, so the top goes to 34.
        QTest::newRow("taller than the window: at its top")
            << QSize(120, 100) << QPoint(710, 60) << QRect(700, 40, 40, 40) << QRect(600, 30, 360, 60)
            << QPoint(712, 34);
    }
    void staysInsideTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, pointer);
        QFETCH(QRect, control);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        const QPoint at = ToolTipPlacement::topLeft(size, pointer, control, area);
        QCOMPARE(at, expected);
        const QRect inside = area.adjusted(4, 4, -4, -4);
        // Tips larger than the inset area, as in the long and tall rows, cannot be contained, so
        // only their position is compared.
        if (size.width() <= inside.width() && size.height() <= inside.height())
            QVERIFY(inside.contains(QRect(at, size)));
    }
};

KERPLIN_TEST(ToolTipPlacementTest)
#include "ToolTipPlacementTest.moc"
