#pragma once

#include <QDate>
#include <QMap>

#include <optional>

namespace kerplin::testservice {

class ServiceState;

// Time two friends worked at the same time, from both sides' working time (uploaded segments
// and a stretch still running), counted per calendar day of the user who asks. A day counts
// once it holds a whole minute together.
class TogetherTime
{
public:
    explicit TogetherTime(const ServiceState& state);

    // Whole minutes per day from `from` to `to`, only days with at least one.
    QMap<QDate, int> minutesByDay(qint64 userId, qint64 friendId, QDate from, QDate to) const;
    // Days from `from` to `to` with time together with any friend.
    int togetherDays(qint64 userId, QDate from, QDate to) const;
    // The friend with the most minutes together today (the first made friend on a tie), none
    // without a minute together.
    std::optional<qint64> todayMate(qint64 userId) const;

private:
    const ServiceState& m_state;
};

} // namespace kerplin::testservice
