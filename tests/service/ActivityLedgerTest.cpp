/*
 * Checks ActivityLedger::days against hand-worked tables. Each row names a time zone, segments
 * given as ISO instants and put in order, and the days expected between March 1 and 31, 2024; each
 * day's date, seconds and slots are compared in turn. A separate test shows that time outside the
 * asked range is clipped away, while a wider range counts the whole segment.
 */
#include "ActivityLedger.h"

#include "TestMain.h"

#include <QDateTime>

using namespace kerplin::testservice;

namespace {
// Epoch seconds of an ISO instant; every row writes its instants with a Z.
qint64 at(const char* isoUtc)
{
    return QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate).toSecsSinceEpoch();
}

// A 48-slot string with "1" at each listed index, e.g. {16, 17} marks 08:00 and 08:30.
QString slotsWith(std::initializer_list<int> worked)
{
    QString slots(ActivityLedger::slotsPerDay, QLatin1Char('0'));
    for (int i : worked)
        slots[i] = QLatin1Char('1');
    return slots;
}

struct Piece
{
    QString id;
    const char* start;
    const char* end;
};
using Pieces = QList<Piece>;
using Days = QList<ActivityLedger::Day>;
} // namespace

// Lets QFETCH carry these list types as data columns.
Q_DECLARE_METATYPE(Pieces)
Q_DECLARE_METATYPE(Days)

class ActivityLedgerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void daysInTheUsersZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<Days>("days");
        const QDate mar5(2024, 3, 5);
        // 08:10 to 09:05 is 3300 seconds touching the 08:00, 08:30 and 09:00 slots.
        QTest::newRow("one segment") << QByteArray("UTC")
                                     << Pieces {{"a", "2024-03-05T08:10:00Z", "2024-03-05T09:05:00Z"}}
                                     << Days {{mar5, 3300, slotsWith({16, 17, 18})}};
        // The second put under "a" replaces the first, so only 08:00 to 08:40 remains: 2400
        // seconds.
        QTest::newRow("re-sent id replaces the earlier one")
            << QByteArray("UTC")
            << Pieces {{"a", "2024-03-05T08:00:00Z", "2024-03-05T08:20:00Z"},
                   {"a", "2024-03-05T08:00:00Z", "2024-03-05T08:40:00Z"}}
            << Days {{mar5, 2400, slotsWith({16, 17})}};
        // The two merge to 08:00 to 09:30: 5400 seconds, not 7200.
        QTest::newRow("overlapping segments count once")
            << QByteArray("UTC")
            << Pieces {{"a", "2024-03-05T08:00:00Z", "2024-03-05T09:00:00Z"},
                   {"b", "2024-03-05T08:30:00Z", "2024-03-05T09:30:00Z"}}
            << Days {{mar5, 5400, slotsWith({16, 17, 18})}};
        // Ten minutes fall on each side of midnight, in slot 47 of the 4th and slot 0 of the 5th.
        QTest::newRow("split at midnight")
            << QByteArray("UTC") << Pieces {{"a", "2024-03-04T23:50:00Z", "2024-03-05T00:10:00Z"}}
            << Days {{QDate(2024, 3, 4), 600, slotsWith({47})}, {mar5, 600, slotsWith({0})}};
        // The end is exclusive, so no piece starts at midnight and the 5th gets no entry.
        QTest::newRow("ending at midnight stays on its day")
            << QByteArray("UTC") << Pieces {{"a", "2024-03-04T23:30:00Z", "2024-03-05T00:00:00Z"}}
            << Days {{QDate(2024, 3, 4), 1800, slotsWith({47})}};
        // 23:30Z to 00:30Z is 08:30 to 09:30 on March 5 in Seoul, slots 17 and 18.
        QTest::newRow("Seoul is nine hours ahead")
            << QByteArray("Asia/Seoul") << Pieces {{"a", "2024-03-04T23:30:00Z", "2024-03-05T00:30:00Z"}}
            << Days {{mar5, 3600, slotsWith({17, 18})}};
        // At +05:30, 03:00Z is 08:30 local, so twenty minutes land in slot 17.
        QTest::newRow("half-hour offset zone")
            << QByteArray("Asia/Kolkata") << Pieces {{"a", "2024-03-05T03:00:00Z", "2024-03-05T03:20:00Z"}}
            << Days {{mar5, 1200, slotsWith({17})}};
        // Berlin skips 02:00-03:00 on 2024-03-31: 01:30-03:30 local is one hour of work.
        QTest::newRow("daylight saving starts")
            << QByteArray("Europe/Berlin") << Pieces {{"a", "2024-03-31T00:30:00Z", "2024-03-31T01:30:00Z"}}
            << Days {{QDate(2024, 3, 31), 3600, slotsWith({3, 6})}};
    }
    void daysInTheUsersZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(Pieces, pieces);
        QFETCH(Days, days);
        ActivityLedger ledger;
        for (const Piece& p : pieces)
            ledger.put(p.id, at(p.start), at(p.end));
        // The range ends on March 31, which keeps the daylight-saving row inside it.
        const QList<ActivityLedger::Day> got
            = ledger.days(QTimeZone(zone), QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(got.size(), days.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].date, days[i].date);
            QCOMPARE(got[i].seconds, days[i].seconds);
            QCOMPARE(got[i].slots, days[i].slots);
        }
    }

    void daysOutsideTheRangeAreLeftOut()
    {
        ActivityLedger ledger;
        // Two hours straddling UTC midnight.
        ledger.put(QStringLiteral("a"), at("2024-03-04T23:00:00Z"), at("2024-03-05T01:00:00Z"));
        // Only the 5th is asked for, so the hour before midnight is clipped and 3600 seconds
        // remain.
        const auto days = ledger.days(QTimeZone::utc(), QDate(2024, 3, 5), QDate(2024, 3, 5));
        QCOMPARE(days.size(), 1);
        QCOMPARE(days[0].seconds, 3600);
        // From the 4th to the 10th, the whole segment counts: 7200.
        QCOMPARE(ledger.seconds(QTimeZone::utc(), QDate(2024, 3, 4), QDate(2024, 3, 10)), 7200);
    }
};

KERPLIN_TEST(ActivityLedgerTest)
#include "ActivityLedgerTest.moc"
