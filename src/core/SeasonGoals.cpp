/*
 * Grants seasonal decorations for working time. The constructor follows the day ledger,
 * refreshSeasonTargets rebuilds the unowned in-season targets and caches each one's past-day
 * seconds, and checkSeasonGoals adds today's seconds to those cached totals and grants whatever
 * reaches the goal. Because totals are cached, the frequent check reads no stored days.
 */
#include "SeasonGoals.h"

#include "base/Clock.h"
#include "base/UserCalendar.h"
#include "core/AppState.h"

namespace kerplin {

SeasonGoals::SeasonGoals(AppState& state, QList<Decoration> catalog, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_catalog(std::move(catalog))
{
    // A day change can move season windows and past totals, so everything is rebuilt; a rise in
    // today's seconds only needs the cheap check.
    connect(&state.day, &DayLedger::daysChanged, this, &SeasonGoals::refreshSeasonTargets);
    connect(&state.day, &DayLedger::todaySecondsRose, this, &SeasonGoals::checkSeasonGoals);
    // Building at once also grants any goal that is already reached.
    refreshSeasonTargets(state.clock().now());
}

void SeasonGoals::refreshSeasonTargets(const QDateTime& now)
{
    const QTimeZone zone = m_state.calendar().timeZone();
    const QSet<QString> owned = m_state.ownedDecorationIDs();
    m_targets.clear();
    m_pastSeconds.clear();
    for (const Decoration& decoration : m_catalog) {
        if (!decoration.isInSeason(now, zone) || owned.contains(decoration.id))
            continue;
        m_targets.append(decoration);
        // A target with no start date gets no entry, so the check below counts it from 0 past
        // seconds.
        if (const auto start = decoration.seasonStartDate(now, zone))
            m_pastSeconds.insert(decoration.id, pastSeconds(m_state, *start, now));
    }
    checkSeasonGoals();
}

void SeasonGoals::checkSeasonGoals()
{
    const qint64 today = m_state.day.todaySeconds();
    QSet<QString> earned;
    for (const Decoration& target : std::as_const(m_targets)) {
        // For example, 3000 past seconds plus 600 today makes 3600, which equals goalSeconds and
        // earns the decoration.
        if (m_pastSeconds.value(target.id, 0) + today >= goalSeconds)
            earned.insert(target.id);
    }
    if (earned.isEmpty())
        return;
    // Out of the targets first, so a subscriber that calls back in cannot grant them twice.
    m_targets.removeIf([&](const Decoration& target) { return earned.contains(target.id); });
    // The union keeps every id that was owned before.
    m_state.ownedDecorationIDs = m_state.ownedDecorationIDs() | earned;
    m_state.hasNewDecoration = true;
}

qint64 SeasonGoals::seasonProgress(const AppState& state, const Decoration& decoration, const QDateTime& on)
{
    const auto start = decoration.seasonStartDate(on, state.calendar().timeZone());
    if (!start)
        return 0;
    return pastSeconds(state, *start, on) + state.day.record(on).seconds;
}

qint64 SeasonGoals::pastSeconds(const AppState& state, const QDateTime& start, const QDateTime& before)
{
    const QTimeZone zone = state.calendar().timeZone();
    const QString endKey = state.day.makeDayKey(before);
    qint64 sum = 0;
    // Walks one local day at a time; if the day of `start` is not before the day of `before`, the
    // first key test fails and the sum stays 0.
    for (QDate day = start.toTimeZone(zone).date(); day.isValid(); day = day.addDays(1)) {
        const QDateTime dayStart = day.startOfDay(zone);
        // Day keys sort as text in date order.
        if (!(state.day.makeDayKey(dayStart) < endKey))
            break;
        sum += state.day.record(dayStart).seconds;
    }
    return sum;
}

} // namespace kerplin
