#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <compare>
#include <optional>

namespace kerplin {

// A calendar date without time or time zone, as the service's day records carry it. Its text
// and wire form is "yyyy-mm-dd" with a four-digit year (0999-01-01 for the year 999).
//
// A date read from text need only have a day from 1 to 31, so 2024-02-31 is a value: such a
// date counts on into the next month when days are added to it.
class LocalDate
{
public:
    constexpr LocalDate() = default;
    constexpr LocalDate(int year, int month, int day)
        : m_year(year)
        , m_month(month)
        , m_day(day)
    { }

    // "yyyy-mm-dd": three pieces between hyphens (empty pieces are skipped) of 4, 2 and 2
    // characters, each ASCII digits with an optional leading plus; month 1 to 12, day 1 to 31.
    static std::optional<LocalDate> fromString(QStringView text);
    // The date of `instant` on the calendar of `zone`.
    static LocalDate fromInstant(
        const QDateTime& instant, const QTimeZone& zone = QTimeZone::systemTimeZone());

    constexpr int year() const { return m_year; }
    constexpr int month() const { return m_month; }
    constexpr int day() const { return m_day; }

    QString toString() const;

    // The date `days` calendar days later (earlier when negative). Counted on the calendar
    // itself, so a daylight-saving change can never shift it.
    LocalDate adding(int days) const;

    // By year, then month, then day.
    friend constexpr auto operator<=>(const LocalDate&, const LocalDate&) = default;

private:
    int m_year = 1970;
    int m_month = 1;
    int m_day = 1;
};

inline size_t qHash(const LocalDate& date, size_t seed = 0) noexcept
{
    return qHashMulti(seed, date.year(), date.month(), date.day());
}

} // namespace kerplin
