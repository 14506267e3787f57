/*
 * Tests SeasonGoals, which grants a decoration once an hour (3600 working seconds) accumulates
 * inside its seasonal window. Past days are summed from stored per-day counts when the goals are
 * built, and today's seconds are added as they are credited. Helpers build decorations with
 * month-day windows, store a day's seconds under the key the state reads, and credit seconds while
 * advancing the fixture's clock. The tests cover these cases: the exact second of the grant,
 * windows that wrap the year end, several grants made in one assignment, a grant found at
 * construction, and targets rebuilt at the day change.
 */
#include "core/SeasonGoals.h"

#include "StateFixture.h"
#include "TestMain.h"

using namespace kerplin;

namespace {

// start and end are month-day strings; the id doubles as the name.
Decoration decoration(const QString& id, const QString& start, const QString& end)
{
    Decoration d;
    d.id = id;
    d.name = id;
    d.season = QStringLiteral("winter");
    d.start = start;
    d.end = end;
    return d;
}

void storeSeconds(test::StateFixture& f, QDate date, qint64 seconds)
{
    // The key is "seconds-" followed by the ISO date, the per-day key that makeState reads.
    f.defaults->setInteger(QStringLiteral("seconds-") + date.toString(u"yyyy-MM-dd"), seconds);
}

// Credits `count` working seconds, one clock second apart.
void work(test::StateFixture& f, AppState& state, int count)
{
    for (int i = 0; i < count; ++i) {
        // The clock moves before each credit, so a run of seconds can cross midnight and roll the
        // day over.
        f.clock.advance(1);
        state.day.addWorkingSecond();
    }
}

} // namespace

class SeasonGoalsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void earnedAtTheSecondThatCompletesTheHour()
    {
        test::StateFixture f; // 7 January 2026, 09:00
        // The day before the fixture's today contributes 3000 past seconds.
        storeSeconds(f, QDate(2026, 1, 6), 3000);
        auto state = f.makeState();
        SeasonGoals goals(*state, {decoration("hat", "1-1", "1-31")});
        QCOMPARE(goals.seasonPastSeconds().value("hat"), 3000);

        // 3000 + 599 = 3599, one short of the hour.
        work(f, *state, 599);
        QVERIFY(state->ownedDecorationIDs().isEmpty());
        QVERIFY(!state->hasNewDecoration());
        // The 3600th second grants the hat, sets the new flag, drops the hat from the targets and
        // persists it.
        work(f, *state, 1);
        QCOMPARE(state->ownedDecorationIDs(), QSet<QString> {"hat"});
        QVERIFY(state->hasNewDecoration());
        QVERIFY(goals.seasonTargets().isEmpty());
        QCOMPARE(f.defaults->stringListValue("ownedDecorations"), QStringList {"hat"});
    }

    // On 10 January the window that began on 1 December holds the December days.
    void decemberDaysCountInJanuary()
    {
        test::StateFixture f;
        f.setNow(QDate(2026, 1, 10), QTime(9, 0));
        // This day falls before the window, so it is left out: 1000 + 2000 + 500 = 3500.
        storeSeconds(f, QDate(2025, 11, 30), 5000); // before the window
        storeSeconds(f, QDate(2025, 12, 1), 1000);
        storeSeconds(f, QDate(2025, 12, 31), 2000);
        storeSeconds(f, QDate(2026, 1, 9), 500);
        auto state = f.makeState();
        const Decoration winter = decoration("winter", "12-1", "2-28");
        SeasonGoals goals(*state, {winter});
        QCOMPARE(goals.seasonPastSeconds().value("winter"), 3500);

        // 3500 + 99 = 3599; one more second makes 3600.
        work(f, *state, 99);
        QCOMPARE(SeasonGoals::seasonProgress(*state, winter, f.clock.now()), 3599);
        QVERIFY(state->ownedDecorationIDs().isEmpty());
        work(f, *state, 1);
        QCOMPARE(state->ownedDecorationIDs(), QSet<QString> {"winter"});
        // Progress is still shown for an owned decoration, and is 0 outside its window.
        QCOMPARE(SeasonGoals::seasonProgress(*state, winter, f.clock.now()), 3600);
        QCOMPARE(SeasonGoals::seasonProgress(*state, winter, f.at(QDate(2026, 3, 1), QTime(9, 0))), 0);
    }

    void twoEarnedInOneSecondAreOneAssignmentEach()
    {
        test::StateFixture f;
        storeSeconds(f, QDate(2026, 1, 6), 3599);
        auto state = f.makeState();
        // Already owned, so it is never a target.
        state->ownedDecorationIDs = QSet<QString> {"old"};
        // "b" has a window that wraps the year end and includes today; "later" has not begun,
        // which leaves "a" and "b" as targets.
        SeasonGoals goals(*state,
            {decoration("old", "1-1", "1-31"), decoration("a", "1-1", "1-31"),
                decoration("b", "12-20", "1-10"), decoration("later", "1-20", "1-31")});
        QCOMPARE(goals.seasonTargets().size(), 2); // neither the owned one nor the one not yet in season

        QObject owner;
        QList<QSet<QString>> owned;
        int newFlags = 0;
        state->ownedDecorationIDs.subscribe(&owner, [&](const QSet<QString>& ids) { owned.append(ids); });
        state->hasNewDecoration.subscribe(&owner, [&](bool) { ++newFlags; });
        // 3599 + 1 completes both at once; the check below shows one set holding both, emitted
        // once, and the flag set once.
        work(f, *state, 1);
        QCOMPARE(owned, (QList<QSet<QString>> {{"old", "a", "b"}}));
        QCOMPARE(newFlags, 1);
        // Nothing is granted twice.
        work(f, *state, 5);
        QCOMPARE(owned.size(), 1);
        QCOMPARE(newFlags, 1);
    }

    // An hour worked on the first day of a window, found when the store is made, is granted at once.
    void aStartCanGrant()
    {
        test::StateFixture f;
        // A full hour is already stored for today, the window's only day.
        storeSeconds(f, QDate(2026, 1, 7), 3600);
        auto state = f.makeState();
        SeasonGoals goals(*state, {decoration("today", "1-7", "1-7")});
        // The grant happens inside the constructor, with no working second credited.
        QCOMPARE(state->ownedDecorationIDs(), QSet<QString> {"today"});
        QVERIFY(state->hasNewDecoration());
    }

    // Targets are rebuilt when the day rolls over: a window that ends leaves, one that begins joins.
    void theDayChangeRebuildsTheTargets()
    {
        test::StateFixture f;
        // One second before midnight, so the next credit belongs to the next day.
        f.setNow(QDate(2026, 1, 7), QTime(23, 59, 59));
        auto state = f.makeState();
        SeasonGoals goals(*state, {decoration("ends", "1-1", "1-7"), decoration("begins", "1-8", "1-31")});
        QCOMPARE(goals.seasonTargets().size(), 1);
        QCOMPARE(goals.seasonTargets().first().id, QStringLiteral("ends"));

        work(f, *state, 1);
        QCOMPARE(state->day.dayKey(), QStringLiteral("2026-01-08"));
        QCOMPARE(goals.seasonTargets().size(), 1);
        QCOMPARE(goals.seasonTargets().first().id, QStringLiteral("begins"));
        // The newly joined window starts with no past seconds, since none of its days came before.
        QCOMPARE(goals.seasonPastSeconds().value("begins"), 0);
    }
};

KERPLIN_TEST(SeasonGoalsTest)
#include "SeasonGoalsTest.moc"
