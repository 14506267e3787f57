#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace kerplin {

// The user's calendar settings that turn instants into local days: the time zone in effect and
// the day a week starts on. Both are asked afresh on every use, so a change of zone or locale
// takes effect at the next day that is worked out.
class UserCalendar
{
public:
    virtual ~UserCalendar() = default;
    virtual QTimeZone timeZone() const = 0;
    virtual Qt::DayOfWeek firstDayOfWeek() const = 0;

    // The system's zone and the first day of the week of the user's locale.
    static UserCalendar& system();
};

class SystemCalendar final : public UserCalendar
{
public:
    QTimeZone timeZone() const override;
    Qt::DayOfWeek firstDayOfWeek() const override;
};

} // namespace kerplin
