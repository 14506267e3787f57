/*
 * One function-local static serves as the system calendar. Each answer queries Qt afresh, so zone
 * and locale changes show.
 */
#include "UserCalendar.h"

#include <QLocale>

namespace kerplin {

UserCalendar& UserCalendar::system()
{
    static SystemCalendar calendar;
    return calendar;
}

QTimeZone SystemCalendar::timeZone() const
{
    return QTimeZone::systemTimeZone();
}

Qt::DayOfWeek SystemCalendar::firstDayOfWeek() const
{
    return QLocale::system().firstDayOfWeek();
}

} // namespace kerplin
