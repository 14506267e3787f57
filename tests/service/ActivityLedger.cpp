/*
 * Stores each user's segments by client id and turns them into per-day totals in a time zone. put
 * stores or replaces a segment; intervals merges all stored segments; days and seconds pass those
 * merged intervals through daysOf. daysOf clips them to the date range and cuts them at half-hour
 * wall-clock boundaries and at local midnights. merge, intersect and daysOf are static, so
 * intervals from several ledgers can be combined before daysOf, which counts overlapping input
 * twice unless it was merged first.
 */
#include "ActivityLedger.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>

namespace kerplin::testservice {

namespace {
constexpr qint64 halfHour = 1800;

// Epoch second of the local midnight that starts `date` in `zone`; daysOf uses it for both ends of
// the range and for each day's cut-off.
qint64 startOfDay(QDate date, const QTimeZone& zone)
{
    return QDateTime(date, QTime(0, 0), zone).toSecsSinceEpoch();
}
} // namespace

void ActivityLedger::put(const QString& clientSegmentId, qint64 start, qint64 end)
{
    m_segments.insert(clientSegmentId, Interval {start, end});
}

bool ActivityLedger::contains(const QString& clientSegmentId) const
{
    return m_segments.contains(clientSegmentId);
}

int ActivityLedger::segmentCount() const
{
    return static_cast<int>(m_segments.size());
}

QList<ActivityLedger::Interval> ActivityLedger::intervals() const
{
    return merge(m_segments.values());
}

// Sorting orders by start, then end, so one pass suffices. An interval starting at or before the
// last result's end, touching included, extends it: [0,10) and [10,20) become [0,20), and [5,8)
// after [0,10) leaves [0,10).
QList<ActivityLedger::Interval> ActivityLedger::merge(QList<Interval> all)
{
    std::sort(all.begin(), all.end());
    QList<Interval> result;
    for (const Interval& interval : all) {
        if (!result.isEmpty() && interval.first <= result.last().second)
            result.last().second = std::max(result.last().second, interval.second);
        else
            result.append(interval);
    }
    return result;
}

QList<ActivityLedger::Interval> ActivityLedger::intersect(const QList<Interval>& a, const QList<Interval>& b)
{
    QList<Interval> result;
    qsizetype i = 0;
    qsizetype j = 0;
    // Two-pointer walk over sorted, merged lists. For a = [0,10),[20,30) and b = [5,25): [5,10) is
    // kept and a advances; then [20,25) is kept and b advances, ending the loop.
    while (i < a.size() && j < b.size()) {
        const qint64 start = std::max(a[i].first, b[j].first);
        const qint64 end = std::min(a[i].second, b[j].second);
        if (start < end)
            result.append(Interval {start, end});
        // The one that ends first can overlap nothing further.
        if (a[i].second < b[j].second)
            ++i;
        else
            ++j;
    }
    return result;
}

QList<ActivityLedger::Day> ActivityLedger::days(const QTimeZone& zone, QDate from, QDate to) const
{
    return daysOf(intervals(), zone, from, to);
}

QList<ActivityLedger::Day> ActivityLedger::daysOf(
    const QList<Interval>& merged, const QTimeZone& zone, QDate from, QDate to)
{
    const qint64 rangeStart = startOfDay(from, zone);
    // The midnight after `to`, so the last day counts whole; time outside [rangeStart, rangeEnd)
    // is dropped, and an interval wholly outside never enters the loop.
    const qint64 rangeEnd = startOfDay(to.addDays(1), zone);
    QMap<QDate, Day> byDate;
    for (const Interval& interval : merged) {
        qint64 t = std::max(interval.first, rangeStart);
        const qint64 end = std::min(interval.second, rangeEnd);
        // Walk the interval one half hour of wall time at a time; the local offset of each
        // moment keeps the slots on the wall clock across daylight-saving changes.
        while (t < end) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(t, zone);
            const QDate date = local.date();
            const qint64 wall = t + local.offsetFromUtc();
            // Seconds to the next half-hour mark of wall time; the double modulo keeps the
            // remainder non-negative before 1970. At a local wall time of 08:10, the remainder is
            // 600 and slotEnd is t + 1200 (08:30); exactly on a mark, a full 1800.
            const qint64 slotEnd = t + (halfHour - ((wall % halfHour) + halfHour) % halfHour);
            // A piece never crosses the segment's end, a slot mark or the next local midnight, so
            // each piece belongs to exactly one slot of one day.
            const qint64 pieceEnd = std::min({end, slotEnd, startOfDay(date.addDays(1), zone)});
            Day& day = byDate[date];
            // An empty slots string marks a Day just created by operator[].
            if (day.slots.isEmpty()) {
                day.date = date;
                day.slots = QString(slotsPerDay, QLatin1Char('0'));
            }
            day.seconds += pieceEnd - t;
            // 48 slots from local midnight: 08:50 gives 8 * 2 + 1 = 17.
            const int slot = local.time().hour() * 2 + local.time().minute() / 30;
            day.slots[slot] = QLatin1Char('1');
            // Forces progress by at least one second if pieceEnd fails to move past t.
            t = std::max(pieceEnd, t + 1);
        }
    }
    // QMap keeps its keys sorted, so the days come out in date order.
    return byDate.values();
}

qint64 ActivityLedger::seconds(const QTimeZone& zone, QDate from, QDate to) const
{
    qint64 total = 0;
    for (const Day& day : days(zone, from, to))
        total += day.seconds;
    return total;
}

} // namespace kerplin::testservice
