#include "MyProfileDays.h"

#include <algorithm>

namespace kerplin {

QDate MyProfileDays::oldestDay(QDate today)
{
    // QDate keeps the day of the month where it can and takes the month's last day otherwise.
    const QDate oldest = today.addMonths(-monthsBack);
    return oldest.isValid() ? oldest : today;
}

QDate MyProfileDays::move(QDate day, int n, QDate today, QDate oldest)
{
    const QDate moved = day.addDays(n);
    if (!moved.isValid())
        return day;
    return std::min(std::max(moved, oldest), today);
}

std::optional<LocalDate> MyProfileDays::dayToLoad(
    bool isRecording, const QSet<LocalDate>& loadedDays, QDate day)
{
    if (!isRecording || !day.isValid())
        return std::nullopt;
    const LocalDate date(day.year(), day.month(), day.day());
    if (loadedDays.contains(date))
        return std::nullopt;
    return date;
}

} // namespace kerplin
