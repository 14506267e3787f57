#pragma once

#include "base/UserCalendar.h"

namespace kerplin::test {

// A calendar whose zone and first weekday a test sets. Fixed UTC offsets need no time-zone
// database: QTimeZone(9 * 3600) is UTC+09:00.
class VirtualCalendar final : public UserCalendar
{
public:
    explicit VirtualCalendar(QTimeZone zone = QTimeZone(0), Qt::DayOfWeek firstDay = Qt::Monday)
        : m_zone(std::move(zone))
        , m_firstDay(firstDay)
    { }
    QTimeZone timeZone() const override { return m_zone; }
    Qt::DayOfWeek firstDayOfWeek() const override { return m_firstDay; }
    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }
    void setFirstDayOfWeek(Qt::DayOfWeek day) { m_firstDay = day; }

private:
    QTimeZone m_zone;
    Qt::DayOfWeek m_firstDay;
};

} // namespace kerplin::test
