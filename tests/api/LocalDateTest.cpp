/*
 * Tests LocalDate's parsing and formatting of year-month-day text, its ordering, equality and
 * hashing, its day arithmetic, and the date an instant falls on in a given zone. Each _data slot
 * feeds rows to the test of the same name. The process time zone is switched for the whole run and
 * restored in cleanupTestCase.
 */
#include "api/LocalDate.h"

#include "TestMain.h"

#include <QSet>

#include <algorithm>

using namespace kerplin;

class LocalDateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Day arithmetic must not depend on how long the days are: run it where midnight itself
    // falls into a daylight-saving gap.
    void initTestCase()
    {
        // qgetenv gives a null array when TZ is unset, which cleanupTestCase tells apart from a
        // set but empty value.
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        // Stops the run early if Qt does not follow TZ, since the daylight-saving rows of adding
        // would then test nothing.
        QCOMPARE(QTimeZone::systemTimeZoneId(), "America/Sao_Paulo");
    }
    void cleanupTestCase()
    {
        if (m_savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedTz);
    }

    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date"); // written back; empty for none
        // From the rows, empty pieces from extra hyphens are dropped and exactly three pieces must
        // remain. One-character pieces are refused, but "+1" reads as 1. Month must be 1 to 12 and
        // day 1 to 31 whatever the month, with ASCII digits only.
        QTest::newRow("plain") << "2024-03-05"
                               << "2024-03-05";
        QTest::newRow("one-character pieces") << "2024-3-5"
                                              << "";
        QTest::newRow("doubled hyphen") << "2024--03-05"
                                        << "2024-03-05";
        QTest::newRow("outer hyphens") << "-2024-03-05-"
                                       << "2024-03-05";
        QTest::newRow("day past the month's end") << "2024-02-31"
                                                  << "2024-02-31";
        QTest::newRow("month 13") << "2024-13-01"
                                  << "";
        QTest::newRow("month 0") << "2024-00-10"
                                 << "";
        QTest::newRow("day 0") << "2024-01-00"
                               << "";
        QTest::newRow("day 32") << "2024-01-32"
                                << "";
        QTest::newRow("year 999") << "0999-01-01"
                                  << "0999-01-01";
        QTest::newRow("plus signs") << "+999-+1-+5"
                                    << "0999-01-05";
        QTest::newRow("plus alone") << "2024-+-05"
                                    << "";
        QTest::newRow("two pieces") << "2024-03"
                                    << "";
        QTest::newRow("four pieces") << "2024-03-05-01"
                                     << "";
        QTest::newRow("with a time") << "2024-03-05T00:00"
                                     << "";
        QTest::newRow("non-ASCII digits") << "２０２４-03-05"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QString, date);
        const auto parsed = LocalDate::fromString(text);
        QCOMPARE(parsed ? parsed->toString() : QString(), date);
    }

    void yearIsTakenAsRead()
    {
        // The year stays 999 as read rather than being moved into another century, and formatting
        // pads it back to four digits.
        const auto date = LocalDate::fromString(u"0999-01-01");
        QVERIFY(date);
        QCOMPARE(date->year(), 999);
        QCOMPARE(LocalDate(999, 1, 1).toString(), "0999-01-01");
    }

    void orderEqualityAndHash()
    {
        QList<LocalDate> dates {{2024, 1, 10}, {2024, 1, 1}, {2023, 12, 31}, {2024, 1, 9}};
        std::sort(dates.begin(), dates.end());
        const QList<LocalDate> sorted {{2023, 12, 31}, {2024, 1, 1}, {2024, 1, 9}, {2024, 1, 10}};
        QVERIFY(dates == sorted);
        QVERIFY(LocalDate(2024, 1, 9) <= LocalDate(2024, 1, 9));
        QVERIFY(LocalDate(2024, 2, 1) > LocalDate(2024, 1, 31));
        // 2024-03-05 and 2024-05-03 swap month and day, so equality or a hash that mixed up the
        // fields would merge them and give 1.
        QCOMPARE(QSet<LocalDate>({{2024, 3, 5}, {2024, 3, 5}, {2024, 5, 3}}).size(), 2);
    }

    void adding_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("to");
        QTest::newRow("back into a leap February") << "2024-03-01" << -1 << "2024-02-29";
        QTest::newRow("into the next year") << "2023-12-31" << 1 << "2024-01-01";
        // 2024 is a leap year, so January 31 plus 29 days is February 29 and plus 30 is March 1.
        QTest::newRow("a month ahead") << "2024-01-31" << 30 << "2024-03-01";
        QTest::newRow("none") << "2024-06-15" << 0 << "2024-06-15";
        // February 31, 2024 stands two days past February 29, so adding zero already normalises it
        // to March 2.
        QTest::newRow("day past the month's end counts on") << "2024-02-31" << 0 << "2024-03-02";
        // Per the row names, in the zone set by initTestCase 2018-11-04 has no midnight and
        // 2019-02-16 lasts 25 hours. Stepping by 24-hour spans from midnight would land on the
        // wrong date.
        QTest::newRow("onto the day midnight is skipped") << "2018-11-03" << 1 << "2018-11-04";
        QTest::newRow("back over the skipped midnight") << "2018-11-05" << -1 << "2018-11-04";
        QTest::newRow("off the 25-hour day") << "2019-02-16" << 1 << "2019-02-17";
    }
    void adding()
    {
        QFETCH(QString, from);
        QFETCH(int, days);
        QFETCH(QString, to);
        QCOMPARE(LocalDate::fromString(from)->adding(days).toString(), to);
    }

    void dateOfAnInstant_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date");
        // 23:30 UTC is 08:30 the next day nine hours ahead and stays March 4 in UTC. In the summer
        // row, 22:30 UTC is 00:30 at Berlin's two-hour offset, so the date follows the zone passed
        // in.
        const QDateTime lateEvening(QDate(2024, 3, 4), QTime(23, 30), Qt::UTC);
        QTest::newRow("nine hours ahead") << lateEvening << QByteArray("Asia/Seoul") << "2024-03-05";
        QTest::newRow("UTC") << lateEvening << QByteArray("UTC") << "2024-03-04";
        QTest::newRow("summer time") << QDateTime(QDate(2024, 7, 1), QTime(22, 30), Qt::UTC)
                                     << QByteArray("Europe/Berlin") << "2024-07-02";
    }
    void dateOfAnInstant()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QCOMPARE(LocalDate::fromInstant(instant, QTimeZone(zone)).toString(), date);
    }

private:
    // TZ before initTestCase changed it; null when it was unset.
    QByteArray m_savedTz;
};

KERPLIN_TEST(LocalDateTest)
#include "LocalDateTest.moc"
