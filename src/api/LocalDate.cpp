#include "LocalDate.h"

#include "model/DecimalText.h"

namespace kerplin {

namespace {

LocalDate fromQDate(QDate date)
{
    if (!date.isValid())
        return {};
    return LocalDate(date.year(), date.month(), date.day());
}

} // namespace

std::optional<LocalDate> LocalDate::fromString(QStringView text)
{
    const auto pieces = text.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2)
        return std::nullopt;
    const auto year = decimalValue(pieces[0]);
    const auto month = decimalValue(pieces[1]);
    const auto day = decimalValue(pieces[2]);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return LocalDate(int(*year), int(*month), int(*day));
}

LocalDate LocalDate::fromInstant(const QDateTime& instant, const QTimeZone& zone)
{
    return fromQDate(instant.toTimeZone(zone).date());
}

QString LocalDate::toString() const
{
    return QString::asprintf("%04d-%02d-%02d", m_year, m_month, m_day);
}

LocalDate LocalDate::adding(int days) const
{
    // Day 31 of a 30-day month is the first of the next one.
    QDate start = QDate(m_year, m_month, 1).addDays(m_day - 1);
    // A year the calendar lacks (there is no year 0): count from today instead.
    if (!start.isValid())
        start = QDate::currentDate();
    return fromQDate(start.addDays(days));
}

} // namespace kerplin
