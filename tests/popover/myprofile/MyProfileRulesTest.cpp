/*
 * Checks, without building any window, the pure rules behind the own profile's day view. It covers
 * how far back days go, how the day arrows move and stop, which day gets loaded, how nicknames are
 * cut, and what the day box shows. The day box checks cover its worked cells, title, arrow opacity
 * and cell geometry. Each `_data` slot fills a table of rows. The slot of the same name without
 * `_data` then runs once per row, reading the columns with QFETCH and checking the expected column
 * with QTEST.
 */
#include "TestMain.h"
#include "popover/myprofile/DayBoxLook.h"
#include "popover/myprofile/MyProfileDays.h"
#include "popover/myprofile/NicknameLimit.h"

#include <QTest>

using namespace kerplin;

// Registering these types lets `std::optional<LocalDate>` and `DayRecord` be used as QTest data
// columns, which store their values in QVariant.
Q_DECLARE_METATYPE(std::optional<LocalDate>)
Q_DECLARE_METATYPE(DayRecord)

namespace {
// The result is a one-bit mask. `slot` must be 0 to 63, because shifting a 64-bit value by 64 or
// more is undefined.
quint64 bit(int slot)
{
    return quint64(1) << slot;
}
// Slots `from` to `to`, both included.
quint64 bits(int from, int to)
{
    // If `from` is greater than `to`, the loop never runs and the mask stays 0.
    quint64 set = 0;
    for (int slot = from; slot <= to; ++slot)
        set |= bit(slot);
    return set;
}
} // namespace

// The own profile's rules that need no window: where the arrows lead, which days are loaded,
// how long a nickname may be, and what the day box draws.
class MyProfileRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows show how the month is clamped. Six months before Aug 31 is February, which has only
    // 28 days in 2026 and 29 in 2028. A day that exists in both months, such as the 4th, carries
    // over unchanged, also across a year.
    void oldestDayIsSixCalendarMonthsBack_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("oldest");
        QTest::newRow("month end clamps") << QDate(2026, 8, 31) << QDate(2026, 2, 28);
        QTest::newRow("leap year") << QDate(2028, 8, 31) << QDate(2028, 2, 29);
        QTest::newRow("across the year") << QDate(2026, 3, 4) << QDate(2025, 9, 4);
        QTest::newRow("thirty-first to thirtieth") << QDate(2026, 12, 31) << QDate(2026, 6, 30);
    }
    void oldestDayIsSixCalendarMonthsBack()
    {
        QFETCH(QDate, today);
        QTEST(MyProfileDays::oldestDay(today), "oldest");
    }

    // With today fixed at 2026-08-31, the oldest day is 2026-02-28, so every row must land inside
    // that range. A jump of -400 days would reach mid-2025 and stops at Feb 28. Sep 3 minus one
    // day is Sep 2, which is still after today, so it comes back to Aug 31.
    void moveStaysBetweenTheOldestDayAndToday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDate>("moved");
        const QDate today(2026, 8, 31);
        QTest::newRow("into yesterday") << today << -1 << QDate(2026, 8, 30);
        QTest::newRow("back to today") << QDate(2026, 8, 30) << 1 << today;
        QTest::newRow("never past today") << today << 1 << today;
        QTest::newRow("across a month") << QDate(2026, 8, 1) << -1 << QDate(2026, 7, 31);
        QTest::newRow("onto the oldest day") << QDate(2026, 3, 1) << -1 << QDate(2026, 2, 28);
        QTest::newRow("stops at the oldest day") << QDate(2026, 2, 28) << -1 << QDate(2026, 2, 28);
        QTest::newRow("a long jump stops there too") << today << -400 << QDate(2026, 2, 28);
        QTest::newRow("from beyond today comes back") << QDate(2026, 9, 3) << -1 << today;
    }
    void moveStaysBetweenTheOldestDayAndToday()
    {
        QFETCH(QDate, day);
        QFETCH(int, n);
        // This must be the same today as the one the `_data` rows were built around, or their
        // expected clamps no longer hold.
        const QDate today(2026, 8, 31);
        QTEST(MyProfileDays::move(day, n, today, MyProfileDays::oldestDay(today)), "moved");
    }

    // Only the row that is recording and not yet loaded expects the day back. Every other
    // combination expects an empty optional.
    void aDayIsLoadedOnlyWhileRecordingAndNotLoaded_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<std::optional<LocalDate>>("load");
        const std::optional<LocalDate> day = LocalDate(2026, 8, 30);
        QTest::newRow("recording, not loaded") << true << false << day;
        QTest::newRow("recording, loaded") << true << true << std::optional<LocalDate>();
        QTest::newRow("not recording") << false << false << std::optional<LocalDate>();
        QTest::newRow("not recording, loaded") << false << true << std::optional<LocalDate>();
    }
    void aDayIsLoadedOnlyWhileRecordingAndNotLoaded()
    {
        QFETCH(bool, recording);
        QFETCH(bool, loaded);
        // Aug 29 is always in the set, so `loaded` tests whether the asked day is in it, not
        // merely whether the set is empty.
        QSet<LocalDate> days {LocalDate(2026, 8, 29)};
        if (loaded)
            days.insert(LocalDate(2026, 8, 30));
        QTEST(MyProfileDays::dayToLoad(recording, days, QDate(2026, 8, 30)), "load");
    }

    // Lengths count characters as the user sees them. The family emoji is several code points
    // joined together, yet it counts as one. Twelve of them are kept whole even though they take
    // far more than twelve UTF-16 units.
    void aNicknameKeepsTwelveCharactersAsTheUserSeesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("kept");
        const QString family = QStringLiteral("👨‍👩‍👧‍👦");
        QTest::newRow("twelve") << "abcdefghijkl" << 12 << "abcdefghijkl";
        QTest::newRow("thirteen") << "abcdefghijklm" << 13 << "abcdefghijkl";
        QTest::newRow("twenty") << "abcdefghijklmnopqrst" << 20 << "abcdefghijkl";
        QTest::newRow("a family emoji is one")
            << "abcdefghijk" + family + "z" << 13 << "abcdefghijk" + family;
        QTest::newRow("twelve families") << family.repeated(12) << 12 << family.repeated(12);
        // These are thirteen precomposed syllables, one code point each, so the thirteenth is cut.
        QTest::newRow("hangul syllables") << "가나다라마바사아자차카타파" << 13 << "가나다라마바사아자차카타";
        // Jamo that make up one syllable count as one.
        QTest::newRow("conjoining jamo") << QString::fromUtf16(u"\u1112\u1161\u11AB").repeated(13) << 13
                                         << QString::fromUtf16(u"\u1112\u1161\u11AB").repeated(12);
        // Empty text gives length 0 and is kept empty.
        QTest::newRow("empty") << "" << 0 << "";
    }
    void aNicknameKeepsTwelveCharactersAsTheUserSeesThem()
    {
        QFETCH(QString, text);
        QTEST(NicknameLimit::length(text), "length");
        QTEST(NicknameLimit::limited(text), "kept");
    }

    // Bit n of `slots` is half-hour slot n. The band's 36 cells hold slots 12 to 47, so cell =
    // slot − 12: bit 20 lights cell 8 and bit 47 lights cell 35. `workedCount` counts only band
    // slots, so an all-ones mask gives 36, not 64.
    void theBandShowsSlotsTwelveToFortySeven_data()
    {
        QTest::addColumn<quint64>("slots");
        QTest::addColumn<QList<int>>("workedCells");
        QTest::addColumn<int>("count");
        QTest::newRow("nothing") << quint64(0) << QList<int>() << 0;
        QTest::newRow("before six only") << bits(0, 11) << QList<int>() << 0;
        QTest::newRow("slot 12 is the first cell") << bit(12) << QList<int> {0} << 1;
        QTest::newRow("slot 47 is the last cell") << bit(47) << QList<int> {35} << 1;
        QTest::newRow("bits above 47 are never shown") << (bits(48, 63) | bit(20)) << QList<int> {8} << 1;
        QList<int> all;
        for (int i = 0; i < DayBoxLook::cellCount; ++i)
            all << i;
        QTest::newRow("a full day") << ~quint64(0) << all << 36;
    }
    void theBandShowsSlotsTwelveToFortySeven()
    {
        QFETCH(quint64, slots);
        QFETCH(QList<int>, workedCells);
        QFETCH(int, count);
        // The 5400 seconds are the same in every row, so `timeText` stays "1시간 30분" whatever the
        // slot mask holds.
        const DayRecord record {5400, slots};
        const DayBoxLook look = DayBoxLook::make(QDate(2026, 8, 30), QDate(2026, 8, 31), record, true, true);
        QList<int> worked;
        for (int i = 0; i < DayBoxLook::cellCount; ++i) {
            if (look.cells[std::size_t(i)])
                worked << i;
        }
        QCOMPARE(worked, workedCells);
        QCOMPARE(DayBoxLook::workedCount(record), count);
        // The band's accessible name repeats the worked count, so it has to agree with
        // `workedCount` for every row.
        QCOMPARE(look.bandAccessibleName,
            QStringLiteral("6시부터 24시까지 30분 칸 36개 중 작업한 칸 %1개").arg(count));
        // The time counts every second, also those before six.
        QCOMPARE(look.timeText, QStringLiteral("1시간 30분"));
    }

    // Only today's date gets the prefix before the month and day. Month and day numbers carry no
    // leading zero, and each title ends with the weekday.
    void theTitleNamesTheDayAndToday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("title");
        QTest::newRow("today") << QDate(2026, 8, 31) << "오늘 · 8월 31일 (월)";
        QTest::newRow("yesterday") << QDate(2026, 8, 30) << "8월 30일 (일)";
        QTest::newRow("no leading zeros") << QDate(2026, 3, 4) << "3월 4일 (수)";
    }
    void theTitleNamesTheDayAndToday()
    {
        QFETCH(QDate, day);
        QTEST(DayBoxLook::titleText(day, QDate(2026, 8, 31)), "title");
    }

    void theArrowsDimWhenTheyCannotMove()
    {
        // The day shown is today, so the forward arrow has nowhere to go and draws at 0.35 while
        // the back arrow stays at 1.0. The empty record gives a time of zero minutes.
        const DayBoxLook look = DayBoxLook::make(QDate(2026, 8, 31), QDate(2026, 8, 31), {}, true, false);
        QCOMPARE(look.backOpacity, 1.0);
        QCOMPARE(look.forwardOpacity, 0.35);
        QCOMPARE(look.timeText, QStringLiteral("0분"));
    }

    void theCellsAndHourLabelsFollowTheWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::newRow("the popover's box") << qreal(292);
        QTest::newRow("wider") << qreal(400);
    }
    void theCellsAndHourLabelsFollowTheWidth()
    {
        QFETCH(qreal, width);
        const QList<QRectF> cells = DayBoxLook::cellRects(width);
        QCOMPARE(cells.size(), 36);
        // The 36 cells have 35 gaps of 1.5 between them, which take 52.5 of the width; the rest is
        // shared evenly. At 292 that gives (292 − 52.5) / 36 ≈ 6.65 per cell.
        const qreal cell = (width - 52.5) / 36;
        QCOMPARE(cells.first(), QRectF(0, 0, cell, 18));
        QCOMPARE(cells.last().right(), width);
        QCOMPARE(cells[1].left() - cells[0].right(), 1.5);
        const auto centres = DayBoxLook::hourLabelCentres(width);
        // The outer labels sit 8 in from the left and 10 in from the right. The inner labels sit
        // at the thirds of the width.
        QCOMPARE(centres[0], 8.0);
        QCOMPARE(centres[1], width / 3);
        QCOMPARE(centres[2], 2 * width / 3);
        QCOMPARE(centres[3], width - 10);
        // The inner labels stand over the 12:00 and 18:00 boundaries: after 12 and 24 cells.
        QVERIFY(std::abs(centres[1] - (cells[11].right() + cells[12].left()) / 2) < 1.0);
        QVERIFY(std::abs(centres[2] - (cells[23].right() + cells[24].left()) / 2) < 1.0);
    }
};

KERPLIN_TEST(MyProfileRulesTest)
#include "MyProfileRulesTest.moc"
