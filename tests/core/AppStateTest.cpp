/*
 * Tests the day ledger of AppState. It reads and writes per-day seconds, half-hour slot bits and
 * squish counts under dated keys in the fixture's DefaultsStore, and rolls over at local midnight
 * or on a zone change. It also batches its writes, sums a week and formats durations. The
 * fixture's clock starts on wednesday in the 09:00 half-hour, slot 18, in a zone nine hours ahead
 * of UTC; each test moves the clock or the zone to set up its case.
 */
#include "StateFixture.h"
#include "TestMain.h"

#include <QSignalSpy>

using namespace kerplin;

namespace {

const QDate wednesday(2026, 1, 7);

// Builds a store key: the prefix followed by the date as yyyy-MM-dd, the form the ledger uses for
// each day's entries.
QString key(const char* prefix, QDate date)
{
    return QString::fromLatin1(prefix) + date.toString(u"yyyy-MM-dd");
}

// Records the day ledger's signals the season goals follow, and what today's seconds were then.
struct RecordingGoals
{
    // Both connections use context as receiver, so they end when this object is destroyed; state
    // is captured by reference and must outlive it.
    explicit RecordingGoals(const AppState& state)
    {
        // daysChanged carries the moment of the change; the handler records today's seconds as
        // they stand when it fires.
        QObject::connect(&state.day, &DayLedger::daysChanged, &context, [this, &state](const QDateTime& now) {
            calls << QStringLiteral("refresh %1 at %2")
                         .arg(state.day.todaySeconds())
                         .arg(now.toString(Qt::ISODate));
        });
        QObject::connect(&state.day, &DayLedger::todaySecondsRose, &context,
            [this, &state] { calls << QStringLiteral("check %1").arg(state.day.todaySeconds()); });
    }

    QObject context;
    QStringList calls;
};

} // namespace

class AppStateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startReadsTodaysEntries()
    {
        test::StateFixture f;
        f.defaults->setInteger(key("seconds-", wednesday), 1234);
        f.defaults->setInteger(key("slots-", wednesday), 0b1100);
        f.defaults->setInteger(key("squish-", wednesday), 7);
        // A stored count for the day before must not leak into today's counters.
        f.defaults->setInteger(key("seconds-", wednesday.addDays(-1)), 99);
        auto state = f.makeState();
        QCOMPARE(state->day.dayKey(), QStringLiteral("2026-01-07"));
        QCOMPARE(state->day.todaySeconds(), 1234);
        QCOMPARE(state->day.todaySlots(), quint64(0b1100));
        QCOMPARE(state->day.squishCount(), 7);
    }

    // The day is the date in the zone in effect: 23:30 UTC on the 6th is the 7th in Seoul.
    void dayKeyFollowsTheZone()
    {
        test::StateFixture f;
        auto state = f.makeState();
        const QDateTime instant(QDate(2026, 1, 6), QTime(23, 30), Qt::UTC);
        // At five hours behind UTC the same instant falls on the day before, at 18:30.
        QCOMPARE(state->day.makeDayKey(instant), QStringLiteral("2026-01-07"));
        f.calendar.setTimeZone(QTimeZone(-5 * 3600));
        QCOMPARE(state->day.makeDayKey(instant), QStringLiteral("2026-01-06"));
    }

    void midnightStartsANewDay()
    {
        test::StateFixture f;
        f.setNow(wednesday, QTime(23, 59, 58));
        f.defaults->setInteger(key("seconds-", wednesday), 500);
        auto state = f.makeState();
        state->day.registerSquish();
        state->day.addWorkingSecond();
        f.clock.advance(1); // 23:59:59
        state->day.addWorkingSecond();
        QCOMPARE(state->day.todaySeconds(), 502);
        // Both seconds land in half-hour 47, 23:30 to 23:59; 500 stored plus two credited gives
        // 502.
        QVERIFY(state->day.record(f.clock.now()).worked(47));

        f.clock.advance(1); // 00:00:00 of the 8th
        // The first second after midnight closes wednesday, saving its seconds, slot bits and
        // squish count, and the new day starts from one second in slot 0.
        state->day.addWorkingSecond();

        const QDate thursday = wednesday.addDays(1);
        QCOMPARE(f.stored(key("seconds-", wednesday)), 502);
        QCOMPARE(f.stored(key("slots-", wednesday)), qint64(1) << 47);
        QCOMPARE(f.stored(key("squish-", wednesday)), 1);
        QCOMPARE(state->day.dayKey(), thursday.toString(u"yyyy-MM-dd"));
        QCOMPARE(state->day.todaySeconds(), 1);
        QCOMPARE(state->day.todaySlots(), quint64(1));
        QCOMPARE(state->day.squishCount(), 0);
        QCOMPARE(f.stored(key("slots-", thursday)), 1);

        state->day.registerSquish();
        QCOMPARE(f.stored(key("squish-", thursday)), 1);
        // A squish after the rollover counts only under the new day's key.
        QCOMPARE(f.stored(key("squish-", wednesday)), 1);
    }

    // A press is the first thing counted after midnight: it rolls the day over too.
    void squishAfterMidnightRollsOver()
    {
        test::StateFixture f;
        f.setNow(wednesday, QTime(23, 0));
        auto state = f.makeState();
        state->day.addWorkingSecond();
        f.setNow(wednesday.addDays(1), QTime(0, 10));
        // The rollover saves the lone second to wednesday and starts the new day's squish count at
        // one.
        state->day.registerSquish();
        QCOMPARE(f.stored(key("seconds-", wednesday)), 1);
        QCOMPARE(state->day.todaySeconds(), 0);
        QCOMPARE(state->day.squishCount(), 1);
    }

    // Moving to a zone where it is still yesterday continues yesterday's stored counts and keeps
    // today's under its own key: no day is overwritten with a smaller count.
    void zoneMovedBackContinuesTheStoredDay()
    {
        test::StateFixture f;
        const QDate tuesday = wednesday.addDays(-1);
        f.defaults->setInteger(key("seconds-", tuesday), 500);
        f.defaults->setInteger(key("slots-", tuesday), 1 << 3);
        f.defaults->setInteger(key("squish-", tuesday), 3);
        f.setNow(wednesday, QTime(1, 0)); // Seoul; 16:00 UTC on Tuesday
        auto state = f.makeState();
        state->day.addWorkingSecond();
        state->day.addWorkingSecond();

        // In UTC it is still Tuesday, so the next credit saves wednesday's two seconds and loads
        // Tuesday's stored counts to continue them.
        f.calendar.setTimeZone(QTimeZone(0));
        state->day.addWorkingSecond();
        state->day.registerSquish();

        QCOMPARE(state->day.dayKey(), QStringLiteral("2026-01-06"));
        QCOMPARE(f.stored(key("seconds-", wednesday)), 2);
        // Seconds are 500 + 1 = 501 and squishes 3 + 1 = 4, while wednesday keeps its 2 under its
        // own key.
        QCOMPARE(state->day.todaySeconds(), 501);
        QCOMPARE(state->day.todaySlots(), quint64(1 << 3) | (quint64(1) << 32)); // 16:00 is half-hour 32
        QCOMPARE(f.stored(key("slots-", tuesday)), qint64(1 << 3) | (qint64(1) << 32));
        QCOMPARE(state->day.squishCount(), 4);
        QCOMPARE(f.stored(key("squish-", tuesday)), 4);
    }

    void slotOfTheHalfHour_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("slot");
        QTest::newRow("00:00") << QTime(0, 0) << 0;
        QTest::newRow("00:29:59") << QTime(0, 29, 59) << 0;
        QTest::newRow("00:30") << QTime(0, 30) << 1;
        // The slot is the hour times two, plus one for the second half: 12:30 gives 25 and 23:59
        // gives 47.
        QTest::newRow("12:30") << QTime(12, 30) << 25;
        QTest::newRow("23:59") << QTime(23, 59) << 47;
    }
    void slotOfTheHalfHour()
    {
        QFETCH(QTime, time);
        QFETCH(int, slot);
        test::StateFixture f;
        f.setNow(wednesday, time);
        auto state = f.makeState();
        state->day.addWorkingSecond();
        // The day has no slot bits before its first credit, so exactly this one is set, in memory
        // and in the store.
        QCOMPARE(state->day.todaySlots(), quint64(1) << slot);
        QCOMPARE(f.stored(key("slots-", wednesday)), qint64(1) << slot);
    }

    // Today's seconds are written once per 30 credited seconds; a half-hour's bit when first set.
    void writesAreBatched()
    {
        test::StateFixture f;
        f.setNow(wednesday, QTime(9, 29, 30));
        auto state = f.makeState();
        QStringList writes;
        // Records each key written, in order.
        connect(f.defaults.get(), &DefaultsStore::valueChanged, this, [&](const QString& k) { writes << k; });
        const QString seconds = key("seconds-", wednesday);
        const QString slots = key("slots-", wednesday);

        for (int i = 1; i <= 29; ++i) {
            state->day.addWorkingSecond();
            f.clock.advance(1);
        }
        // Only the first second set a new bit, slot 18; the 29 credited seconds stay unsaved.
        QCOMPARE(writes, QStringList {slots});
        state->day.addWorkingSecond(); // the 30th, at 09:29:59
        QCOMPARE(writes, (QStringList {slots, seconds}));
        QCOMPARE(f.stored(seconds), 30);

        for (int i = 31; i <= 60; ++i) {
            f.clock.advance(1); // from 09:30 on: the next half-hour
            state->day.addWorkingSecond();
        }
        // At 09:30 the first credit sets slot 19 and writes slots, and the 60th completes the
        // second batch; slots 18 and 19 together are 0b11 << 18.
        QCOMPARE(writes, (QStringList {slots, seconds, slots, seconds}));
        QCOMPARE(f.stored(seconds), 60);
        QCOMPARE(state->day.todaySlots(), quint64(0b11) << 18);
    }

    void saveWritesAndRestartsTheBatch()
    {
        test::StateFixture f;
        auto state = f.makeState();
        const QString seconds = key("seconds-", wednesday);
        for (int i = 0; i < 10; ++i)
            state->day.addWorkingSecond();
        // Ten credited seconds are still in the batch, so nothing is stored yet.
        QCOMPARE(f.stored(seconds), -1);
        state->day.save();
        QCOMPARE(f.stored(seconds), 10);
        for (int i = 0; i < 29; ++i)
            state->day.addWorkingSecond();
        QCOMPARE(f.stored(seconds), 10);
        state->day.addWorkingSecond();
        // The batch restarted at the save: 29 more stay unsaved and the 30th writes 40, where a
        // batch counted on from ten would have written 20 seconds after the save.
        QCOMPARE(f.stored(seconds), 40);
    }

    void removeIdleTail_data()
    {
        QTest::addColumn<qint64>("tail");
        QTest::addColumn<qint64>("expected"); // -1: nothing changes, nothing is written
        // Zero or negative tails leave the day alone and write nothing.
        QTest::newRow("zero") << qint64(0) << qint64(-1);
        QTest::newRow("negative") << qint64(-5) << qint64(-1);
        // From 20 credited seconds, a tail of 15 leaves 5 and a tail of 85 stops at 0.
        QTest::newRow("part") << qint64(15) << qint64(5);
        QTest::newRow("more than today") << qint64(85) << qint64(0);
    }
    void removeIdleTail()
    {
        QFETCH(qint64, tail);
        QFETCH(qint64, expected);
        test::StateFixture f;
        auto state = f.makeState();
        for (int i = 0; i < 20; ++i)
            state->day.addWorkingSecond();
        const int writes = f.defaults->writeCount();
        state->day.removeIdleTail(tail);
        if (expected < 0) {
            QCOMPARE(state->day.todaySeconds(), 20);
            QCOMPARE(f.defaults->writeCount(), writes);
        } else {
            QCOMPARE(state->day.todaySeconds(), expected);
            QCOMPARE(f.stored(key("seconds-", wednesday)), expected);
            QCOMPARE(state->day.todaySlots(), quint64(1) << 18); // worked half-hours stay
        }
    }

    void recordReadsMemoryForTodayAndTheStoreOtherwise()
    {
        test::StateFixture f;
        const QDate monday = wednesday.addDays(-2);
        f.defaults->setInteger(key("seconds-", monday), 4000);
        f.defaults->setInteger(key("slots-", monday), 0b101);
        f.defaults->setInteger(key("seconds-", wednesday), 3);
        auto state = f.makeState();
        state->day.addWorkingSecond();
        state->day.addWorkingSecond();

        // Today comes from memory, 3 stored + 2 credited = 5, while the store still holds 3
        // because the batch is unsaved.
        QCOMPARE(state->day.record(f.clock.now()), (DayRecord {5, quint64(1) << 18}));
        QCOMPARE(f.stored(key("seconds-", wednesday)), 3);
        const DayRecord past = state->day.record(f.at(monday, QTime(22, 0)));
        QCOMPARE(past, (DayRecord {4000, 0b101}));
        QVERIFY(past.worked(0) && !past.worked(1) && past.worked(2));
        // Bit positions outside 0 to 63 read as not worked.
        QVERIFY(!past.worked(-1) && !past.worked(64));
        // A day with nothing stored reads as an empty record.
        QCOMPARE(state->day.record(f.at(monday.addDays(-30), QTime(12, 0))), DayRecord {});
    }

    void weekSeconds_data()
    {
        QTest::addColumn<Qt::DayOfWeek>("firstDay");
        QTest::addColumn<qint64>("expected");
        // Stored: Thu 1st 80000, Fri 600, Sat 100, Sun 20, Mon 3, Tue 4000, today (Wed 7th) 5 and
        // 2 more in memory, Thu 8th 999 (a day after today never counts).
        QTest::newRow("Monday first") << Qt::Monday << qint64(3 + 4000 + 7);
        QTest::newRow("Sunday first") << Qt::Sunday << qint64(20 + 3 + 4000 + 7);
        QTest::newRow("Saturday first") << Qt::Saturday << qint64(100 + 20 + 3 + 4000 + 7);
        QTest::newRow("today first") << Qt::Wednesday << qint64(7);
        // With Thursday first the week starts on the 1st and covers seven stored days; the 8th's
        // 999 comes after today and is left out.
        QTest::newRow("Thursday first") << Qt::Thursday << qint64(80000 + 600 + 100 + 20 + 3 + 4000 + 7);
    }
    void weekSeconds()
    {
        QFETCH(Qt::DayOfWeek, firstDay);
        QFETCH(qint64, expected);
        test::StateFixture f;
        f.calendar.setFirstDayOfWeek(firstDay);
        const qint64 stored[] {80000, 600, 100, 20, 3, 4000, 5, 999};
        // stored[i] goes under the key for day 1 + i, so index 6 is today.
        for (int i = 0; i < 8; ++i)
            f.defaults->setInteger(key("seconds-", QDate(2026, 1, 1 + i)), stored[i]);
        auto state = f.makeState();
        state->day.addWorkingSecond();
        state->day.addWorkingSecond();
        QCOMPARE(state->day.weekSeconds(), expected);
    }

    void format_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0분");
        QTest::newRow("59") << qint64(59) << QStringLiteral("0분");
        // Minutes are rounded down, so 59 seconds shows 0 and 3599 shows 59; hours appear from
        // 3600 on, with no larger unit even at 100 hours.
        QTest::newRow("3599") << qint64(3599) << QStringLiteral("59분");
        QTest::newRow("3600") << qint64(3600) << QStringLiteral("1시간 0분");
        QTest::newRow("3900") << qint64(3900) << QStringLiteral("1시간 5분");
        QTest::newRow("7260") << qint64(7260) << QStringLiteral("2시간 1분");
        QTest::newRow("360000") << qint64(360000) << QStringLiteral("100시간 0분");
    }
    void format()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(AppState::format(seconds), text);
    }

    // At start, day entries older than 186 days go, for all three kinds alike; the day exactly
    // 186 days back stays, other keys are never touched, and the obsolete season counter goes.
    void startDropsOldDaysAndTheObsoleteKey()
    {
        test::StateFixture f;
        f.setNow(QDate(2026, 7, 10), QTime(0, 30));
        // The cutoff is inclusive: the day exactly 186 days back stays and the day before it is
        // dropped.
        const QDate kept = QDate(2026, 7, 10).addDays(-186);
        const QDate dropped = kept.addDays(-1);
        // Only a key that starts with a dated prefix, or the obsolete counter named exactly,
        // matches, so these three survive.
        QStringList keptKeys {QStringLiteral("petX"), QStringLiteral("decorationSeasonSecondsX"),
            QStringLiteral("profile.seconds-2000-01-01")};
        QStringList droppedKeys {QStringLiteral("decorationSeasonSeconds")};
        for (const char* prefix : {"seconds-", "slots-", "squish-"}) {
            keptKeys << key(prefix, kept) << key(prefix, QDate(2026, 7, 10));
            droppedKeys << key(prefix, dropped) << key(prefix, QDate(2025, 1, 1));
        }
        for (const QString& k : keptKeys + droppedKeys)
            f.defaults->setInteger(k, 1);

        auto state = f.makeState();

        for (const QString& k : keptKeys)
            QVERIFY2(f.defaults->contains(k), qPrintable(k));
        for (const QString& k : droppedKeys)
            QVERIFY2(!f.defaults->contains(k), qPrintable(k));
    }

    // The day ledger tells the season goals where their counts change: after the new day's
    // counters are read at rollover, and after each credited second before the batch is saved.
    void seasonGoalsHookPoints()
    {
        test::StateFixture f;
        f.setNow(wednesday, QTime(23, 59, 59));
        // The next day already has 70 stored, so the rollover's refresh shows that value read
        // back.
        f.defaults->setInteger(key("seconds-", wednesday.addDays(1)), 70);
        auto state = f.makeState();
        RecordingGoals goals(*state);
        // All 28 come at the same instant: they set slot 47 and fill the batch to 28, so the next
        // two seconds write no slot.
        for (int i = 0; i < 28; ++i)
            state->day.addWorkingSecond();
        goals.calls.clear();
        connect(f.defaults.get(), &DefaultsStore::valueChanged, this,
            [&](const QString& k) { goals.calls << QStringLiteral("write ") + k; });

        state->day.addWorkingSecond();
        state->day.addWorkingSecond(); // the 30th: checked before the batch is written
        // At midnight the next credit saves the ending day, reads the new day's 70 and signals the
        // refresh at local midnight, 15:00 UTC; it then sets slot 0 and checks 71.
        f.clock.advance(1);
        state->day.addWorkingSecond();
        state->day.registerSquish();

        const QStringList expected {
            QStringLiteral("check 29"),
            QStringLiteral("check 30"),
            QStringLiteral("write seconds-2026-01-07"),
            QStringLiteral("write seconds-2026-01-07"), // the rollover saves the ending day
            QStringLiteral("refresh 70 at 2026-01-07T15:00:00Z"),
            QStringLiteral("write slots-2026-01-08"),
            QStringLiteral("check 71"),
            QStringLiteral("write squish-2026-01-08"),
        };
        // The order shows that each check fires before the write it triggers, and that the refresh
        // comes before the new day's first credit.
        QCOMPARE(goals.calls, expected);
    }
};

KERPLIN_TEST(AppStateTest)
#include "AppStateTest.moc"
