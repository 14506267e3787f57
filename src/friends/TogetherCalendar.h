#pragma once

#include "friends/Friend.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace kerplin {

// What the together chart shows, worked out from a friend's day map and today's date: the
// seventeen weeks of cells (Sunday first, the current week last), their activity levels, the
// month and weekday labels, the count of days together and the texts. Pure values, so the
// chart's widgets only draw them.
class TogetherCalendar
{
public:
    static constexpr int weeks = 17;
    static constexpr int weekdays = 7;
    static constexpr int cellSize = 14;
    static constexpr int gap = 3;
    static constexpr int step = cellSize + gap;
    // The weekday labels' column and the month labels' row before the grid.
    static constexpr int labelColumnWidth = 18;
    static constexpr int labelRowHeight = 16;
    static constexpr int canvasWidth = labelColumnWidth + weeks * cellSize + (weeks - 1) * gap; // 304
    static constexpr int canvasHeight = labelRowHeight + weekdays * cellSize + (weekdays - 1) * gap; // 132
    static constexpr int levelCount = 4;

    struct Label
    {
        int index; // the week of a month label, the row of a weekday label
        QString text;
        bool operator==(const Label&) const = default;
    };

    struct Cell
    {
        int week = 0;
        int weekday = 0;
        QDate date;
        // After today: drawn empty and not hoverable.
        bool isFuture = false;
        bool isToday = false;
        int minutes = 0;
        int level = 0;
    };

    // `days` keyed by the instant each local day starts; `zone` is the zone those days are in.
    TogetherCalendar(const TogetherDays& days, QDate today, const QTimeZone& zone);

    QDate today() const { return m_today; }
    QDate firstDay() const { return m_firstDay; }

    // The weekday with Sunday as 1 and Saturday as 7 (Qt counts from Monday).
    static int weekdayFromSunday(QDate date);
    // The Sunday 16 weeks before the Sunday of today's week.
    static QDate firstDay(QDate today);
    static QDate date(QDate firstDay, int week, int weekday) { return firstDay.addDays(7 * week + weekday); }
    // 0 under a minute, 1 under 30 minutes, 2 under two hours, else 3.
    static int level(int minutes);
    static QList<Label> monthLabels(QDate firstDay);
    static const QList<Label>& weekdayLabels();
    // "3월 4일 (수) · 1시간 5분", or "… · 함께한 시간 없음" without minutes.
    static QString tooltipText(QDate date, int minutes);
    // "과" after a name ending in a syllable with a final consonant, else "와".
    static QString headerText(const QString& friendName);
    static QString countText(int count);
    static QString accessibleText(const QString& friendName, int count);

    // The cell's top-left corner on the chart's canvas.
    static QPoint cellOrigin(int week, int weekday)
    {
        return {labelColumnWidth + step * week, labelRowHeight + step * weekday};
    }
    // The cell whose 17 x 17 hover area (the cell and half of each gap around it) holds `point`
    // on the canvas; none outside the grid. Future cells are not excluded here.
    static std::optional<QPoint> cellAt(QPointF point);

    int minutes(QDate date) const { return m_minutes.value(date, 0); }
    // Today's (week, weekday).
    QPoint todayCell() const;
    // The (week, weekday) `days` days after `from` (before, when negative), kept between the first
    // day and today: a key's step through the chart, a day up or down a column (going on into the
    // next or last week), a week across.
    QPoint stepped(QPoint from, int days) const;
    Cell cell(int week, int weekday) const;
    QList<Cell> cells() const;
    // Entries with minutes on or after the first day, later than today included.
    int togetherCount() const { return m_togetherCount; }

private:
    QDate m_today;
    QDate m_firstDay;
    QHash<QDate, int> m_minutes;
    int m_togetherCount = 0;
};

} // namespace kerplin
