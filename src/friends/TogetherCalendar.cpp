/*
 * Turns a friend's day map into the data for the 17-week chart. The constructor folds the map into
 * local dates once, and static helpers give the grid geometry, labels and texts that the cells,
 * hovering and key steps share. Every position is an offset in days from the first day, the Sunday
 * sixteen weeks before this week's Sunday, split into (week, weekday) by dividing by seven.
 */
#include "TogetherCalendar.h"

#include "core/AppState.h"
#include "model/KoreanParticles.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kerplin {

namespace {
// The weeks before the current one, which is always the last column.
constexpr int pastWeeks = TogetherCalendar::weeks - 1;
} // namespace

TogetherCalendar::TogetherCalendar(const TogetherDays& days, QDate today, const QTimeZone& zone)
    : m_today(today)
    , m_firstDay(firstDay(today))
{
    const QDateTime firstStart = m_firstDay.startOfDay(zone);
    for (auto entry = days.constBegin(); entry != days.constEnd(); ++entry) {
        // Two instants that fall on the same local date are merged by keeping the larger minutes,
        // not their sum.
        const QDate date = entry.key().toTimeZone(zone).date();
        int& stored = m_minutes[date];
        stored = std::max(stored, entry.value());
        // Compared as instants against the first day's start in `zone`. Zero-minute entries are
        // stored but not counted.
        if (entry.value() > 0 && entry.key() >= firstStart)
            ++m_togetherCount;
    }
}

int TogetherCalendar::weekdayFromSunday(QDate date)
{
    // Qt: Monday 1 ... Sunday 7.
    return date.dayOfWeek() % 7 + 1;
}

QDate TogetherCalendar::firstDay(QDate today)
{
    // Steps back to this week's Sunday: a Wednesday (weekday 4 here) goes back 3 days, and a
    // Sunday stays put.
    const QDate sunday = today.addDays(1 - weekdayFromSunday(today));
    return sunday.addDays(-7 * pastWeeks);
}

int TogetherCalendar::level(int minutes)
{
    if (minutes < 1)
        return 0;
    if (minutes < 30)
        return 1;
    if (minutes < 120)
        return 2;
    return 3;
}

QList<TogetherCalendar::Label> TogetherCalendar::monthLabels(QDate firstDay)
{
    const auto monthText = [](QDate date) { return QString::number(date.month()) + QStringLiteral("월"); };
    QList<Label> labels;
    // From week 1 on, a column is labelled when its month changes inside the week or the week
    // starts on the 1st. The label names the month of the week's Saturday.
    for (int week = 1; week < weeks; ++week) {
        const QDate first = firstDay.addDays(7 * week);
        const QDate last = first.addDays(6);
        if (first.month() != last.month() || first.day() == 1)
            labels.append({week, monthText(last)});
    }
    // A first column far from any month change names its own month.
    if (labels.isEmpty() || labels.first().index > 2)
        labels.prepend({0, monthText(firstDay.addDays(6))});
    return labels;
}

const QList<TogetherCalendar::Label>& TogetherCalendar::weekdayLabels()
{
    static const QList<Label> labels {
        {1, QStringLiteral("월")}, {3, QStringLiteral("수")}, {5, QStringLiteral("금")}};
    return labels;
}

QString TogetherCalendar::tooltipText(QDate date, int minutes)
{
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QString text = korean.toString(date, QStringLiteral("M월 d일 (ddd)"));
    if (minutes > 0)
        return text + QStringLiteral(" · ") + AppState::format(qint64(minutes) * 60);
    return text + QStringLiteral(" · 함께한 시간 없음");
}

QString TogetherCalendar::headerText(const QString& friendName)
{
    return friendName + KoreanParticles::comitativeParticle(friendName) + QStringLiteral(" 함께한 날");
}

QString TogetherCalendar::countText(int count)
{
    return QStringLiteral("최근 4개월 중 ") + QString::number(count) + QStringLiteral("일");
}

QString TogetherCalendar::accessibleText(const QString& friendName, int count)
{
    return QStringLiteral("최근 4개월 동안 ") + friendName + KoreanParticles::comitativeParticle(friendName)
        + QStringLiteral(" 함께한 날 ") + QString::number(count) + QStringLiteral("일");
}

std::optional<QPoint> TogetherCalendar::cellAt(QPointF point)
{
    // Each hover area starts half a gap before its cell.
    const double half = gap / 2.0;
    // Example: x = 18, the first cell's left edge, gives floor((0 + 1.5) / 17) = 0. x = 33.5 gives
    // floor(17 / 17) = 1, so the second half of the gap belongs to the next cell.
    const int week = int(std::floor((point.x() - labelColumnWidth + half) / step));
    const int weekday = int(std::floor((point.y() - labelRowHeight + half) / step));
    if (week < 0 || week >= weeks || weekday < 0 || weekday >= weekdays)
        return std::nullopt;
    return QPoint(week, weekday);
}

QPoint TogetherCalendar::todayCell() const
{
    // Today is always in the last column, so the offset is 112 to 118 days, giving week 16.
    const qint64 offset = m_firstDay.daysTo(m_today);
    return {int(offset / weekdays), int(offset % weekdays)};
}

QPoint TogetherCalendar::stepped(QPoint from, int days) const
{
    // Clamped between day 0 and today, so a step never goes before the first Sunday or into the
    // future cells. For example, from (16, 0) a step of 7 lands on today.
    const qint64 offset
        = std::clamp<qint64>(qint64(from.x()) * weekdays + from.y() + days, 0, m_firstDay.daysTo(m_today));
    return {int(offset / weekdays), int(offset % weekdays)};
}

TogetherCalendar::Cell TogetherCalendar::cell(int week, int weekday) const
{
    Cell cell;
    cell.week = week;
    cell.weekday = weekday;
    cell.date = date(m_firstDay, week, weekday);
    cell.isFuture = cell.date > m_today;
    cell.isToday = cell.date == m_today;
    // Future cells keep 0 minutes and level 0 even when the map has an entry for their date.
    if (!cell.isFuture) {
        cell.minutes = minutes(cell.date);
        cell.level = level(cell.minutes);
    }
    return cell;
}

QList<TogetherCalendar::Cell> TogetherCalendar::cells() const
{
    QList<Cell> list;
    // The cells are in week-major order, so a cell's index is week * 7 + weekday, out of 119.
    list.reserve(weeks * weekdays);
    for (int week = 0; week < weeks; ++week)
        for (int weekday = 0; weekday < weekdays; ++weekday)
            list.append(cell(week, weekday));
    return list;
}

} // namespace kerplin
