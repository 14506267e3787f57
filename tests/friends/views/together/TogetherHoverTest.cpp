#include "BundleFonts.h"
#include "TestMain.h"
#include "UiFixture.h"
#include "VirtualCalendar.h"
#include "VirtualClock.h"
#include "friends/views/TogetherGrassCanvas.h"
#include "friends/views/TogetherGrassView.h"
#include "friends/views/TogetherTooltip.h"
#include "ui/Palette.h"

#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QPushButton>

using namespace kerplin;
using namespace kerplin::test;

namespace {
// Moves the X pointer itself, as a user's mouse would.
bool movePointer(QPoint global)
{
    return QProcess::execute(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())})
        == 0;
}
} // namespace

// The chart's tooltip under a real pointer on the X display: it follows the cell under the
// pointer, opens to the right of early weeks and to the left of later ones, and disappears
// over future days and outside the grid. The keys reach the days too.
class TogetherHoverTest : public QObject
{
    Q_OBJECT

    // Wednesday 4 March 2026 in Seoul.
    VirtualClock clock {QDateTime(QDate(2026, 3, 4), QTime(3, 0), Qt::UTC)};
    VirtualCalendar calendar {QTimeZone(9 * 3600)};

    QPoint cellCentre(TogetherGrassView& view, int week, int weekday)
    {
        const QPoint origin = TogetherCalendar::cellOrigin(week, weekday);
        return view.canvas()->mapToGlobal(origin + QPoint(7, 7));
    }

private Q_SLOTS:
    void initTestCase() { registerBundleFonts(); }

    void theTooltipFollowsThePointer()
    {
        AppearanceFixture look(Appearance::light);
        const QTimeZone zone = calendar.timeZone();
        const TogetherDays days {{QDate(2025, 12, 2).startOfDay(zone), 65}};
        TogetherGrassView view(QStringLiteral("모찌"), days, clock, calendar);
        view.resize(324, view.sizeHint().height());
        view.move(60, 80);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        TogetherTooltip* tooltip = view.tooltip();
        QVERIFY(!tooltip->isVisible());

        // Week 3, Tuesday: 2 December, to the right of the cell.
        QVERIFY(movePointer(cellCentre(view, 3, 2)));
        QTRY_VERIFY(tooltip->isVisible());
        QCOMPARE(tooltip->text(), QStringLiteral("12월 2일 (화) · 1시간 5분"));
        const QPoint early = view.canvas()->pos() + TogetherCalendar::cellOrigin(3, 2);
        QCOMPARE(tooltip->bubbleGeometry().left(), early.x() - 8);
        QCOMPARE(tooltip->bubbleGeometry().bottom() + 1, early.y() - 6);

        // Straight on to the neighbour below: the neighbour's day.
        QVERIFY(movePointer(cellCentre(view, 3, 3)));
        QTRY_COMPARE(tooltip->text(), QStringLiteral("12월 3일 (수) · 함께한 시간 없음"));
        QVERIFY(tooltip->isVisible());

        // Week 8 opens to the left: its right edge 8 past the cell.
        QVERIFY(movePointer(cellCentre(view, 8, 0)));
        QTRY_COMPARE(tooltip->text(), QStringLiteral("1월 4일 (일) · 함께한 시간 없음"));
        const QPoint later = view.canvas()->pos() + TogetherCalendar::cellOrigin(8, 0);
        QCOMPARE(tooltip->bubbleGeometry().right() + 1, later.x() + 14 + 8);

        // The bubble is drawn in ink over the chart.
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        keepShot(image, QStringLiteral("together-tooltip-light"));
        QVERIFY(count(image, tooltip->bubbleGeometry().adjusted(3, 3, -3, -3),
                    Palette::ink().resolved(Appearance::light))
            > 200);

        // Thursday of this week is still to come: no tooltip.
        QVERIFY(movePointer(cellCentre(view, 16, 4)));
        QTRY_VERIFY(!tooltip->isVisible());
        QVERIFY(!view.canvas()->hovered());
        // Today takes the pointer again; then leaving the chart closes it.
        QVERIFY(movePointer(cellCentre(view, 16, 3)));
        QTRY_VERIFY(tooltip->isVisible());
        QCOMPARE(tooltip->text(), QStringLiteral("3월 4일 (수) · 함께한 시간 없음"));
        QVERIFY(movePointer(view.mapToGlobal(QPoint(-30, -30))));
        QTRY_VERIFY(!tooltip->isVisible());
    }

    // By keys: the chart is a Tab stop that starts on today; the arrows move a day up and down a
    // column and a week across, never into the days to come; the tooltip shows the day chosen,
    // which is the chart's accessible description, and goes with the focus.
    void theKeysMoveAcrossTheDays()
    {
        AppearanceFixture look(Appearance::light);
        const QTimeZone zone = calendar.timeZone();
        const TogetherDays days {{QDate(2026, 2, 24).startOfDay(zone), 65}};
        QWidget page;
        auto* before = new QPushButton(QStringLiteral("앞"), &page);
        TogetherGrassView view(QStringLiteral("모찌"), days, clock, calendar, &page);
        view.setGeometry(0, 40, 324, view.sizeHint().height());
        page.resize(324, 40 + view.height());
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &view);
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&view);
        const auto shows = [&](const QString& text) {
            return view.tooltip()->isVisible() && view.tooltip()->text() == text
                && chart->text(QAccessible::Description) == text;
        };
        QVERIFY(shows(QStringLiteral("3월 4일 (수) · 함께한 시간 없음")));
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("최근 4개월 동안 모찌와 함께한 날 1일"));
        // Today is the last day there is.
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Right);
        QVERIFY(shows(QStringLiteral("3월 4일 (수) · 함께한 시간 없음")));
        QTest::keyClick(&view, Qt::Key_Left);
        QVERIFY(shows(QStringLiteral("2월 25일 (수) · 함께한 시간 없음")));
        QTest::keyClick(&view, Qt::Key_Up);
        QVERIFY(shows(QStringLiteral("2월 24일 (화) · 1시간 5분")));
        // Over the cell, opening to its left as the pointer's tooltip does in a later week.
        const QPoint cell = view.canvas()->pos() + TogetherCalendar::cellOrigin(15, 2);
        QCOMPARE(view.tooltip()->bubbleGeometry().right() + 1, cell.x() + 14 + 8);
        QCOMPARE(view.tooltip()->bubbleGeometry().bottom() + 1, cell.y() - 6);
        // Tab moves on, the tooltip goes; coming back starts on today again.
        QTest::keyClick(&view, Qt::Key_Tab);
        QVERIFY(!view.hasFocus());
        QVERIFY(!view.tooltip()->isVisible());
        QCOMPARE(chart->text(QAccessible::Description), QString());
        view.setFocus(Qt::TabFocusReason);
        QVERIFY(shows(QStringLiteral("3월 4일 (수) · 함께한 시간 없음")));
    }
};

KERPLIN_TEST(TogetherHoverTest)
#include "TogetherHoverTest.moc"
