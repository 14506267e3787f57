/*
 * Tests Decoration's parsing of "month-day" text into month times 100 plus day, its season window
 * test and start date for a given moment and zone, the texts shown for the window, and its season
 * names. Rows are built with window(), which fills only id, start and end. isInSeason rows use
 * Seoul and seasonStartDate rows use New York, so which day it is depends on that zone.
 */
#include "model/Decoration.h"

#include "TestMain.h"

#include <QTimeZone>

using namespace kerplin;

// Lets the optional values travel through QTest data columns.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

const QTimeZone seoul("Asia/Seoul");
const QTimeZone newYork("America/New_York");

// Only id, start and end are set; every other field keeps its default.
Decoration window(const QString& start, const QString& end)
{
    Decoration d;
    d.id = QStringLiteral("d");
    d.start = start;
    d.end = end;
    return d;
}

// Noon keeps the moment well away from midnight, so the date is the same in either zone.
QDateTime noonIn(const QTimeZone& zone, int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), zone);
}

} // namespace

class DecorationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void monthDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        const std::optional<qint64> none;
        // "12-25" gives 12 * 100 + 25 = 1225; "+3-+1" gives 301 in the same way.
        QTest::newRow("12-25") << "12-25" << std::optional<qint64>(1225);
        QTest::newRow("empty pieces skipped") << "12--25" << std::optional<qint64>(1225);
        // An unreadable third piece is dropped, but a readable one (three numbers) makes the text
        // fail.
        QTest::newRow("unreadable piece dropped") << "12-25-x" << std::optional<qint64>(1225);
        QTest::newRow("leading plus") << "+3-+1" << std::optional<qint64>(301);
        // No calendar check: month 13 and day 45 give 1345.
        QTest::newRow("no real day needed") << "13-45" << std::optional<qint64>(1345);
        QTest::newRow("no dash") << "1225" << none;
        QTest::newRow("three numbers") << "12-25-1" << none;
        QTest::newRow("spaces") << "12 - 25" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("beyond 64 bits") << "99999999999999999999-1" << none;
        // 999999999999999999 * 100 is about 1e20, past qint64's maximum of about 9.22e18, so the
        // product fails as well.
        QTest::newRow("product beyond 64 bits") << "999999999999999999-1" << none;
    }
    void monthDay()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(Decoration::monthDay(text), expected);
    }

    void isInSeason_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QDateTime>("on");
        QTest::addColumn<bool>("expected");
        // 12-1 to 2-28 wraps over the new year, and both ends count.
        QTest::newRow("wrap: 1 December") << "12-1"
                                          << "2-28" << noonIn(seoul, 2025, 12, 1) << true;
        QTest::newRow("wrap: 15 January") << "12-1"
                                          << "2-28" << noonIn(seoul, 2026, 1, 15) << true;
        QTest::newRow("wrap: 28 February") << "12-1"
                                           << "2-28" << noonIn(seoul, 2026, 2, 28) << true;
        // 29 February reads as 229, past the end 228, so it falls outside the window.
        QTest::newRow("wrap: 29 February") << "12-1"
                                           << "2-28" << noonIn(seoul, 2028, 2, 29) << false;
        QTest::newRow("wrap: 30 November") << "12-1"
                                           << "2-28" << noonIn(seoul, 2025, 11, 30) << false;
        QTest::newRow("one day: that day") << "3-1"
                                           << "3-1" << noonIn(seoul, 2026, 3, 1) << true;
        QTest::newRow("one day: the next") << "3-1"
                                           << "3-1" << noonIn(seoul, 2026, 3, 2) << false;
        // 30 November 20:00 UTC is already 1 December in Seoul.
        QTest::newRow("the zone's day counts")
            << "12-1"
            << "12-31" << QDateTime(QDate(2025, 11, 30), QTime(20, 0), Qt::UTC) << true;
        // A start without a day cannot be read, so no date is ever in season.
        QTest::newRow("unreadable start") << "12"
                                          << "2-28" << noonIn(seoul, 2026, 1, 15) << false;
    }
    void isInSeason()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QDateTime, on);
        QFETCH(bool, expected);
        QCOMPARE(window(start, end).isInSeason(on, seoul), expected);
    }

    void seasonStartDate_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QDateTime>("on");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        const auto startOf = [](int y, int m, int d) {
            return std::optional<QDateTime>(QDate(y, m, d).startOfDay(newYork));
        };
        // In January, the wrapping window began the December of the year before.
        QTest::newRow("January: the window began the December before")
            << "12-1"
            << "2-28" << noonIn(newYork, 2026, 1, 10) << startOf(2025, 12, 1);
        QTest::newRow("December: this year's December")
            << "12-1"
            << "2-28" << noonIn(newYork, 2025, 12, 20) << startOf(2025, 12, 1);
        // 1 March is past the 2-28 end, so there is no start date.
        QTest::newRow("outside the window")
            << "12-1"
            << "2-28" << noonIn(newYork, 2026, 3, 1) << std::optional<QDateTime>();
        QTest::newRow("no wrap") << "3-1"
                                 << "5-31" << noonIn(newYork, 2025, 5, 2) << startOf(2025, 3, 1);
        // February 2025 has 28 days, so day 30 runs two days on into 2 March.
        QTest::newRow("a start that names no day counts on")
            << "2-30"
            << "3-31" << noonIn(newYork, 2025, 3, 10) << startOf(2025, 3, 2);
    }
    void seasonStartDate()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QDateTime, on);
        QFETCH(std::optional<QDateTime>, expected);
        const auto result = window(start, end).seasonStartDate(on, newYork);
        QCOMPARE(result, expected);
        // The start date is midnight in the given zone, not just the right date.
        if (result)
            QCOMPARE(result->toTimeZone(newYork).time(), QTime(0, 0));
    }

    void windowTexts_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("seasonText");
        QTest::addColumn<QString>("periodText");
        QTest::newRow("wrapping window") << "12-1"
                                         << "2-28"
                                         << "12월 1일부터"
                                         << "12월 1일 ~ 2월 28일";
        // Leading zeros are dropped from the texts: "01-01" shows as 1월 1일.
        QTest::newRow("no leading zeros") << "01-01"
                                          << "1-9"
                                          << "1월 1일부터"
                                          << "1월 1일 ~ 1월 9일";
        // Only the period needs the end, so the season text survives an unreadable end.
        QTest::newRow("end unreadable") << "1-1"
                                        << "1/9"
                                        << "1월 1일부터"
                                        << "";
        // Without a readable start, both texts are empty.
        QTest::newRow("start unreadable") << "x"
                                          << "1-9"
                                          << ""
                                          << "";
    }
    void windowTexts()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, seasonText);
        QFETCH(QString, periodText);
        QCOMPARE(window(start, end).seasonText(), seasonText);
        QCOMPARE(window(start, end).periodText(), periodText);
    }

    void seasonNames_data()
    {
        QTest::addColumn<std::optional<QString>>("season");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("withIGa");
        // 이 follows names ending in a consonant, such as 겨울, and 가 follows those ending in a
        // vowel, such as 새해.
        QTest::newRow("winter") << std::optional<QString>("winter") << "겨울"
                                << "겨울이";
        QTest::newRow("newyear") << std::optional<QString>("newyear") << "새해"
                                 << "새해가";
        QTest::newRow("spring") << std::optional<QString>("spring") << "봄"
                                << "봄이";
        QTest::newRow("summer") << std::optional<QString>("summer") << "여름"
                                << "여름이";
        QTest::newRow("autumn") << std::optional<QString>("autumn") << "가을"
                                << "가을이";
        QTest::newRow("none") << std::optional<QString>() << "다음 계절"
                              << "다음 계절이";
        // Keys are matched exactly: "Winter" falls back to 다음 계절 like a missing season.
        QTest::newRow("another group") << std::optional<QString>("Winter") << "다음 계절"
                                       << "다음 계절이";
    }
    void seasonNames()
    {
        QFETCH(std::optional<QString>, season);
        QFETCH(QString, name);
        QFETCH(QString, withIGa);
        Decoration d;
        d.season = season;
        QCOMPARE(d.seasonName(), name);
        QCOMPARE(d.seasonNameWithIGa(), withIGa);
    }
};

KERPLIN_TEST(DecorationTest)
#include "DecorationTest.moc"
