#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimeZone>

namespace kerplin::testservice {

// One user's uploaded working segments and the days they make in a time zone. A segment sent
// again under the same client id replaces the earlier one, and time covered by several
// segments counts once.
class ActivityLedger
{
public:
    // [start, end) in seconds since 1970-01-01 UTC.
    using Interval = QPair<qint64, qint64>;

    struct Day
    {
        QDate date;
        qint64 seconds = 0;
        QString slots; // 48 characters, "1" for a half hour with work, from local midnight
    };

    static constexpr int slotsPerDay = 48;

    // Instants in seconds since 1970-01-01 UTC; `end` must lie after `start`.
    void put(const QString& clientSegmentId, qint64 start, qint64 end);
    bool contains(const QString& clientSegmentId) const;
    int segmentCount() const;
    // Every segment as last uploaded, by client id.
    const QHash<QString, Interval>& segments() const { return m_segments; }

    // The days from `from` to `to` (both included) with any work, in date order.
    QList<Day> days(const QTimeZone& zone, QDate from, QDate to) const;
    qint64 seconds(const QTimeZone& zone, QDate from, QDate to) const;
    // The time covered by the segments, as sorted intervals that neither overlap nor touch.
    QList<Interval> intervals() const;

    static QList<Interval> merge(QList<Interval> intervals);
    // The time covered by both of two merged lists, itself merged.
    static QList<Interval> intersect(const QList<Interval>& a, const QList<Interval>& b);
    // `days` of any merged intervals.
    static QList<Day> daysOf(const QList<Interval>& merged, const QTimeZone& zone, QDate from, QDate to);

private:
    QHash<QString, Interval> m_segments;
};

} // namespace kerplin::testservice
