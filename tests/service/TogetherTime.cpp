/*
 * Measures how long a user and their friends worked at overlapping times, reading from the shared
 * ServiceState. minutesByDay does the work, and togetherDays and todayMate call it once for each
 * friend of the user.
 */
#include "TogetherTime.h"

#include "ServiceState.h"

#include <QSet>

namespace kerplin::testservice {

TogetherTime::TogetherTime(const ServiceState& state)
    : m_state(state)
{ }

QMap<QDate, int> TogetherTime::minutesByDay(qint64 userId, qint64 friendId, QDate from, QDate to) const
{
    const ServiceUser* user = m_state.user(userId);
    // Only the asking user must exist, because their zone splits the days; the friend is not
    // looked up here.
    if (!user)
        return {};
    const auto both
        = ActivityLedger::intersect(m_state.workingIntervals(userId), m_state.workingIntervals(friendId));
    QMap<QDate, int> minutes;
    for (const ActivityLedger::Day& day : ActivityLedger::daysOf(both, user->zone(), from, to)) {
        // Seconds are floored to whole minutes: 59 seconds give no entry, and 119 give 1.
        if (day.seconds >= 60)
            minutes.insert(day.date, static_cast<int>(day.seconds / 60));
    }
    return minutes;
}

int TogetherTime::togetherDays(qint64 userId, QDate from, QDate to) const
{
    // A set, so a date shared with two friends counts once.
    QSet<QDate> days;
    for (const qint64 friendId : m_state.friendships().friendsOf(userId)) {
        const QMap<QDate, int> minutes = minutesByDay(userId, friendId, from, to);
        for (auto it = minutes.cbegin(); it != minutes.cend(); ++it)
            days.insert(it.key());
    }
    return static_cast<int>(days.size());
}

std::optional<qint64> TogetherTime::todayMate(qint64 userId) const
{
    const ServiceUser* user = m_state.user(userId);
    if (!user)
        return std::nullopt;
    const QDate today = user->localDate(m_state.now());
    std::optional<qint64> mate;
    int most = 0;
    for (const qint64 friendId : m_state.friendships().friendsOf(userId)) {
        const int minutes = minutesByDay(userId, friendId, today, today).value(today);
        // Strictly greater keeps the earlier friend in friendsOf order on a tie, and leaves none
        // when nobody reaches a minute.
        if (minutes > most) {
            most = minutes;
            mate = friendId;
        }
    }
    return mate;
}

} // namespace kerplin::testservice
