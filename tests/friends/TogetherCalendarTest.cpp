#include "friends/TogetherCalendar.h"

#include "TestMain.h"

using namespace kerplin;

using Labels = QList<TogetherCalendar::Label>;

Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {
const QTimeZone seoul(9 * 3600);

QDateTime dayStart(QDate date)
{
    return date.startOfDay(seoul);
}
} // namespace

class TogetherCalendarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The grid starts on the Sunday 16 weeks before this week's Sunday; the last column is the
    // current week, and only its days up to today are drawn.
    void firstDayAndTheLastColumn_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<int>("todayRow");
        QTest::newRow("Sunday") << QDate(2026, 3, 1) << QDate(2025, 11, 9) << 0;
        QTest::newRow("Wednesday") << QDate(2026, 3, 4) << QDate(2025, 11, 9) << 3;
        QTest::newRow("Saturday") << QDate(2026, 3, 7) << QDate(2025, 11, 9) << 6;
    }
    void firstDayAndTheLastColumn()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, firstDay);
        QFETCH(int, todayRow);
        const TogetherCalendar calendar({}, today, seoul);
        QCOMPARE(calendar.firstDay(), firstDay);
        QCOMPARE(TogetherCalendar::weekdayFromSunday(firstDay), 1);
        QCOMPARE(calendar.cell(0, 0).date, firstDay);
        for (int row = 0; row < TogetherCalendar::weekdays; ++row) {
            const TogetherCalendar::Cell cell = calendar.cell(16, row);
            QCOMPARE(cell.date, today.addDays(row - todayRow));
            QCOMPARE(cell.isToday, row == todayRow);
            QCOMPARE(cell.isFuture, row > todayRow);
        }
        int today_ = 0;
        for (const TogetherCalendar::Cell& cell : calendar.cells())
            today_ += cell.isToday;
        QCOMPARE(today_, 1);
    }

    // A key's step through the grid: a day up and down a column, going on into the next or last
    // week, a week across; never before the first day nor after today.
    void stepsStayBetweenTheFirstDayAndToday_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<QPoint>("to");
        // Wednesday 4 March 2026: today is (16, 3).
        QTest::newRow("today") << QPoint(16, 3) << 0 << QPoint(16, 3);
        QTest::newRow("up a day") << QPoint(16, 3) << -1 << QPoint(16, 2);
        QTest::newRow("down past today") << QPoint(16, 3) << 1 << QPoint(16, 3);
        QTest::newRow("right past today") << QPoint(15, 5) << 7 << QPoint(16, 3);
        QTest::newRow("up from Sunday: last Saturday") << QPoint(9, 0) << -1 << QPoint(8, 6);
        QTest::newRow("down from Saturday: next Sunday") << QPoint(8, 6) << 1 << QPoint(9, 0);
        QTest::newRow("left a week") << QPoint(9, 4) << -7 << QPoint(8, 4);
        QTest::newRow("left past the first day") << QPoint(0, 4) << -7 << QPoint(0, 0);
        QTest::newRow("up from the first day") << QPoint(0, 0) << -1 << QPoint(0, 0);
    }
    void stepsStayBetweenTheFirstDayAndToday()
    {
        QFETCH(QPoint, from);
        QFETCH(int, days);
        QFETCH(QPoint, to);
        const TogetherCalendar calendar({}, QDate(2026, 3, 4), seoul);
        QCOMPARE(calendar.todayCell(), QPoint(16, 3));
        QCOMPARE(calendar.stepped(from, days), to);
    }

    void weekdaysCountFromSunday()
    {
        QCOMPARE(TogetherCalendar::weekdayFromSunday(QDate(2026, 3, 1)), 1); // Sunday
        QCOMPARE(TogetherCalendar::weekdayFromSunday(QDate(2026, 3, 2)), 2); // Monday
        QCOMPARE(TogetherCalendar::weekdayFromSunday(QDate(2026, 3, 7)), 7); // Saturday
        QCOMPARE(TogetherCalendar::weekdayLabels(),
            (Labels {{1, QStringLiteral("월")}, {3, QStringLiteral("수")}, {5, QStringLiteral("금")}}));
    }

    void monthLabels_data()
    {
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<Labels>("labels");
        // The first change in week 3: week 0 names the month of its Saturday. Weeks starting on
        // the 1st (Feb 1, Mar 1) carry their month.
        QTest::newRow("first change in week 3")
            << QDate(2025, 11, 9) << Labels {{0, "11월"}, {3, "12월"}, {7, "1월"}, {12, "2월"}, {16, "3월"}};
        // Week 1 runs Nov 30 - Dec 6: no label for week 0.
        QTest::newRow("first change in week 1")
            << QDate(2025, 11, 23) << Labels {{1, "12월"}, {5, "1월"}, {10, "2월"}, {14, "3월"}};
        QTest::newRow("first change in week 2")
            << QDate(2025, 11, 16) << Labels {{2, "12월"}, {6, "1월"}, {11, "2월"}, {15, "3월"}};
        // The last week runs Mar 29 - Apr 4: across the 29th into the new month.
        QTest::newRow("29th into the next month")
            << QDate(2025, 12, 7) << Labels {{0, "12월"}, {3, "1월"}, {8, "2월"}, {12, "3월"}, {16, "4월"}};
    }
    void monthLabels()
    {
        QFETCH(QDate, firstDay);
        QFETCH(Labels, labels);
        QCOMPARE(TogetherCalendar::monthLabels(firstDay), labels);
    }

    void levels_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("level");
        QTest::newRow("negative") << -5 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("29") << 29 << 1;
        QTest::newRow("30") << 30 << 2;
        QTest::newRow("119") << 119 << 2;
        QTest::newRow("120") << 120 << 3;
        QTest::newRow("a whole day") << 1440 << 3;
    }
    void levels()
    {
        QFETCH(int, minutes);
        QFETCH(int, level);
        QCOMPARE(TogetherCalendar::level(minutes), level);
    }

    void tooltipTexts_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("minutes") << QDate(2026, 3, 4) << 45 << "3월 4일 (수) · 45분";
        QTest::newRow("hours") << QDate(2026, 3, 1) << 65 << "3월 1일 (일) · 1시간 5분";
        QTest::newRow("whole hours") << QDate(2025, 12, 25) << 120 << "12월 25일 (목) · 2시간 0분";
        QTest::newRow("none") << QDate(2026, 3, 7) << 0 << "3월 7일 (토) · 함께한 시간 없음";
        QTest::newRow("negative") << QDate(2026, 3, 2) << -3 << "3월 2일 (월) · 함께한 시간 없음";
    }
    void tooltipTexts()
    {
        QFETCH(QDate, date);
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(TogetherCalendar::tooltipText(date, minutes), text);
    }

    void headerAndAccessibleTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("header");
        QTest::newRow("final consonant") << "모찌곰"
                                         << "모찌곰과 함께한 날";
        QTest::newRow("vowel") << "모찌"
                               << "모찌와 함께한 날";
        QTest::newRow("Latin") << "Sam"
                               << "Sam와 함께한 날";
        QTest::newRow("digit") << "두부7"
                               << "두부7와 함께한 날";
        QTest::newRow("empty") << ""
                               << "와 함께한 날";
    }
    void headerAndAccessibleTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, header);
        QCOMPARE(TogetherCalendar::headerText(name), header);
        QCOMPARE(TogetherCalendar::accessibleText(name, 12),
            QStringLiteral("최근 4개월 동안 ") + header + QStringLiteral(" 12일"));
        QCOMPARE(TogetherCalendar::countText(0), QStringLiteral("최근 4개월 중 0일"));
    }

    // Days before the first day neither show nor count; days after today count but are not
    // drawn; days without minutes never count.
    void cellsAndTheTogetherCount()
    {
        const QDate today(2026, 3, 4);
        const TogetherDays days {
            {dayStart(QDate(2025, 11, 8)), 300}, // the day before the first
            {dayStart(QDate(2025, 11, 9)), 29}, // the first day
            {dayStart(QDate(2026, 2, 10)), 0}, {dayStart(QDate(2026, 3, 3)), -4}, {dayStart(today), 120},
            {dayStart(QDate(2026, 3, 6)), 50}, // after today
        };
        const TogetherCalendar calendar(days, today, seoul);
        QCOMPARE(calendar.togetherCount(), 3);
        QCOMPARE(calendar.cell(0, 0).level, 1);
        QCOMPARE(calendar.cell(16, 3).minutes, 120);
        QCOMPARE(calendar.cell(16, 3).level, 3);
        QCOMPARE(calendar.cell(16, 2).level, 0);
        const TogetherCalendar::Cell future = calendar.cell(16, 5);
        QVERIFY(future.isFuture);
        QCOMPARE(future.level, 0);
        QCOMPARE(future.minutes, 0);
        // An empty map: every day up to today at level 0, nothing counted.
        const TogetherCalendar empty({}, today, seoul);
        QCOMPARE(empty.togetherCount(), 0);
        for (const TogetherCalendar::Cell& cell : empty.cells())
            QCOMPARE(cell.level, 0);
    }

    // The keys are instants: a day is found in the zone the map was made in.
    void daysAreReadInTheCalendarsZone()
    {
        const QDate today(2026, 3, 4);
        const TogetherDays days {{QDate(2026, 3, 2).startOfDay(seoul), 40}};
        QCOMPARE(TogetherCalendar(days, today, seoul).cell(16, 1).minutes, 40);
        // 2026-03-02 00:00 in Seoul is still March 1 in UTC.
        QCOMPARE(TogetherCalendar(days, today, QTimeZone(0)).cell(16, 0).minutes, 40);
    }

    // Each hover area is the cell with half of each gap around it.
    void cellUnderAPoint_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<std::optional<QPoint>>("cell");
        QTest::newRow("first cell's corner") << QPointF(18, 16) << std::optional(QPoint(0, 0));
        QTest::newRow("half a gap before it") << QPointF(16.5, 14.5) << std::optional(QPoint(0, 0));
        QTest::newRow("the labels' column") << QPointF(16.4, 20) << std::optional<QPoint>();
        QTest::newRow("the month row") << QPointF(20, 14.4) << std::optional<QPoint>();
        QTest::newRow("end of the first area") << QPointF(33.4, 31.4) << std::optional(QPoint(0, 0));
        QTest::newRow("start of the next") << QPointF(33.5, 31.5) << std::optional(QPoint(1, 1));
        QTest::newRow("last cell") << QPointF(300, 129) << std::optional(QPoint(16, 6));
        QTest::newRow("past the grid") << QPointF(305.5, 20) << std::optional<QPoint>();
    }
    void cellUnderAPoint()
    {
        QFETCH(QPointF, point);
        QFETCH(std::optional<QPoint>, cell);
        QCOMPARE(TogetherCalendar::cellAt(point), cell);
        QCOMPARE(TogetherCalendar::cellOrigin(16, 6), QPoint(18 + 17 * 16, 16 + 17 * 6));
    }
};

KERPLIN_TEST(TogetherCalendarTest)
#include "TogetherCalendarTest.moc"
