/*
 * Tests the merge of the service's per-day records into the local day state. Seconds take the
 * larger of the stored and the service's counts, clamped to 86400. Slot bitmasks are OR'ed,
 * negative counts are ignored, and days after today are skipped. Each row checks the stored keys,
 * today's live record, the record revision, and whether defaults were written at all. Further
 * tests cover counters fed huge values, merged seconds earning a decoration, and a record that
 * arrives just after midnight.
 */
#include "StateFixture.h"
#include "TestMain.h"
#include "api/LocalDate.h"
#include "core/SeasonGoals.h"

#include <limits>

using namespace kerplin;

namespace {

// StateFixture's today.
const QDate today(2026, 1, 7);

QString key(const char* prefix, QDate date)
{
    // Builds the per-day key, "seconds-" or "slots-" followed by the ISO date, matching what the
    // state reads and writes.
    return QString::fromLatin1(prefix) + date.toString(u"yyyy-MM-dd");
}

LocalDate localDate(QDate date)
{
    return LocalDate(date.year(), date.month(), date.day());
}

} // namespace

// The merge of the service's day records into the state: it may raise and add, never lower or
// clear, and never reaches past today.
class ServerRecordTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void merge_data()
    {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<qint64>("storedSeconds");
        QTest::addColumn<quint64>("storedSlots");
        QTest::addColumn<qint64>("serverSeconds");
        QTest::addColumn<quint64>("serverSlots");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<quint64>("slots");
        // `revisions` counts bumps of recordRevision. Each past-day row that changes a record
        // bumps it once; rows for today never do, because today lives in the running counters.
        QTest::addColumn<int>("revisions");
        QTest::addColumn<bool>("writes");

        // 200 beats 100, and 0b01 | 0b10 gives 0b11.
        QTest::newRow("today raised") << 0 << qint64(100) << quint64(0b01) << qint64(200) << quint64(0b10)
                                      << qint64(200) << quint64(0b11) << 0 << true;
        // 300 stays over 200, and 0b01 | 0b100 gives 0b101.
        QTest::newRow("today not lowered, its slots added")
            << 0 << qint64(300) << quint64(0b01) << qint64(200) << quint64(0b100) << qint64(300)
            << quint64(0b101) << 0 << true;
        // Equal seconds, and 0b01 is already within 0b11, so nothing is written.
        QTest::newRow("today, nothing new") << 0 << qint64(300) << quint64(0b11) << qint64(300)
                                            << quint64(0b01) << qint64(300) << quint64(0b11) << 0 << false;
        QTest::newRow("past day: greater seconds, union of slots")
            << -1 << qint64(100) << quint64(0b01) << qint64(50) << quint64(0b10) << qint64(100)
            << quint64(0b11) << 1 << true;
        QTest::newRow("past day raised") << -3 << qint64(100) << quint64(0b01) << qint64(4000)
                                         << quint64(0b01) << qint64(4000) << quint64(0b01) << 1 << true;
        // -1 means nothing is stored for the day, so the service's 60 seconds and slot 1 are taken
        // as they are.
        QTest::newRow("past day never stored") << -30 << qint64(-1) << quint64(0) << qint64(60) << quint64(1)
                                               << qint64(60) << quint64(1) << 1 << true;
        QTest::newRow("past day, nothing new") << -1 << qint64(100) << quint64(0b11) << qint64(99)
                                               << quint64(0b10) << qint64(100) << quint64(0b11) << 0 << false;
        // A day after today is ignored: nothing is stored and there is no revision or write.
        QTest::newRow("a day after today") << 1 << qint64(-1) << quint64(0) << qint64(500) << quint64(0b1)
                                           << qint64(-1) << quint64(0) << 0 << false;
        // A day holds 86,400 seconds; the service's count is cut to that, never trusted to overflow.
        const qint64 huge = std::numeric_limits<qint64>::max();
        // The huge count is clamped to 86400, which still beats 100.
        QTest::newRow("today, more than a day holds") << 0 << qint64(100) << quint64(0) << huge << quint64(0)
                                                      << qint64(86400) << quint64(0) << 0 << true;
        QTest::newRow("past day, more than a day holds")
            << -1 << qint64(100) << quint64(0b1) << huge << quint64(0b1) << qint64(86400) << quint64(0b1) << 1
            << true;
        // The most negative value is ignored: 100 stays and nothing is written.
        QTest::newRow("past day, negative") << -1 << qint64(100) << quint64(0b1) << -huge - 1 << quint64(0b1)
                                            << qint64(100) << quint64(0b1) << 0 << false;
    }
    void merge()
    {
        QFETCH(int, dayOffset);
        QFETCH(qint64, storedSeconds);
        QFETCH(quint64, storedSlots);
        QFETCH(qint64, serverSeconds);
        QFETCH(quint64, serverSlots);
        QFETCH(qint64, seconds);
        QFETCH(quint64, slots);
        QFETCH(int, revisions);
        QFETCH(bool, writes);

        test::StateFixture f;
        const QDate day = today.addDays(dayOffset);
        // A negative storedSeconds leaves both keys absent.
        if (storedSeconds >= 0) {
            f.defaults->setInteger(key("seconds-", day), storedSeconds);
            f.defaults->setInteger(key("slots-", day), qint64(storedSlots));
        }
        auto state = f.makeState();
        // Counted just before the merge, so only the merge's own writes decide `writes`.
        const int writesBefore = f.defaults->writeCount();
        state->day.applyServerRecord(localDate(day), serverSeconds, serverSlots);

        QCOMPARE(f.stored(key("seconds-", day)), seconds);
        // -1 is expected for slots whenever seconds is -1, which stands for a key that was never
        // written.
        QCOMPARE(f.stored(key("slots-", day)), seconds < 0 ? -1 : qint64(slots));
        // Only today has a live record to compare against the counters.
        if (dayOffset == 0)
            QCOMPARE(state->day.record(f.clock.now()), (DayRecord {seconds, slots}));
        QCOMPARE(state->day.recordRevision(), revisions);
        QCOMPARE(f.defaults->writeCount() > writesBefore, writes);
    }

    // Today's counter and the week's sum keep counting up from the largest count a day holds,
    // whether it came from the service or from a garbled settings file.
    void countsBeyondADayNeverOverflow()
    {
        test::StateFixture f;
        const qint64 huge = std::numeric_limits<qint64>::max();
        f.defaults->setInteger(key("seconds-", today.addDays(-1)), huge);
        f.defaults->setInteger(key("seconds-", today), huge);
        auto state = f.makeState();
        // The stored maximum is read back clamped to 86400.
        QCOMPARE(state->day.todaySeconds(), 86400);
        state->day.addWorkingSecond();
        // Counting continues up from the clamp instead of wrapping around.
        QCOMPARE(state->day.todaySeconds(), 86401);
        // The week's sum of two clamped days plus one second stays positive.
        QVERIFY(state->day.weekSeconds() > 0);
        QCOMPARE(state->day.record(f.clock.now().addDays(-1)).seconds, 86400);

        // Merging the maximum into today clamps it as well, so the next credit stays within 86402.
        state->day.applyServerRecord(localDate(today), huge, 0);
        state->day.addWorkingSecond();
        QVERIFY(state->day.todaySeconds() > 0);
        QVERIFY(state->day.todaySeconds() <= 86402);
    }

    // Seconds the service counted for a past day of a season count toward its goal at once.
    void aMergedDayCanEarnADecoration_data()
    {
        QTest::addColumn<int>("dayOffset");
        QTest::newRow("a past day") << -2;
        QTest::newRow("today") << 0;
    }
    void aMergedDayCanEarnADecoration()
    {
        QFETCH(int, dayOffset);
        test::StateFixture f;
        // The day before today holds 3000 seconds, so 600 more from the merge complete the hour.
        f.defaults->setInteger(key("seconds-", today.addDays(-1)), 3000);
        auto state = f.makeState();
        Decoration hat;
        hat.id = hat.name = QStringLiteral("hat");
        hat.season = QStringLiteral("winter");
        hat.start = QStringLiteral("1-1");
        hat.end = QStringLiteral("1-31");
        SeasonGoals goals(*state, {hat});

        // 3000 + 599 = 3599, so no grant yet.
        state->day.applyServerRecord(localDate(today.addDays(dayOffset)), 599, 0);
        QVERIFY(state->ownedDecorationIDs().isEmpty());
        // 3000 + 600 = 3600 grants the hat, whether the merged day is in the past or is today.
        state->day.applyServerRecord(localDate(today.addDays(dayOffset)), 600, 0);
        QCOMPARE(state->ownedDecorationIDs(), QSet<QString>({"hat"}));
        QVERIFY(state->hasNewDecoration());
    }

    // The record for the new day lands in the new day, not in the counters of the one that ended.
    void aRecordAfterMidnightRollsOverFirst()
    {
        test::StateFixture f;
        auto state = f.makeState();
        // The clock passes midnight without any working second, so the state still holds the old
        // day.
        f.setNow(today.addDays(1), QTime(0, 5));
        // The record is for the new day, so the state rolls over before merging; the 120 seconds
        // then go into today's counter.
        state->day.applyServerRecord(localDate(today.addDays(1)), 120, 1);
        QCOMPARE(state->day.dayKey(), QStringLiteral("2026-01-08"));
        QCOMPARE(state->day.todaySeconds(), 120);
        QCOMPARE(f.stored(key("seconds-", today.addDays(1))), 120);
        // No revision, because after the rollover this record is today's.
        QCOMPARE(state->day.recordRevision(), 0);
    }
};

KERPLIN_TEST(ServerRecordTest)
#include "ServerRecordTest.moc"
