#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>

#include <optional>

namespace kerplin {

// One seasonal decoration of the catalog: pixel rows worn over a 16 x 16 pet. Decorations travel
// on the wire and in settings as their id.
//
// The season window is a month-and-day range read from `start` and `end`. The calendar is always
// Gregorian; the time zone says which day an instant falls on (the user's zone by default).
struct Decoration
{
    QString id;
    QString name;
    std::optional<QString> season; // "winter", "newyear", "spring", "summer", "autumn", or another group
    QString summary;
    QString start; // month-day, e.g. "12-1"; the window includes both days and may wrap past New Year
    QString end;
    QMap<QString, QString> palette; // one character to a colour text
    QStringList rows; // row 0 at the top; characters not in the palette are transparent
    std::optional<QStringList> stillRows; // drawn only on still pets
    std::optional<QString> effect; // "snow" or "petals"; anything else falls nothing

    bool operator==(const Decoration&) const = default;

    // Whether the instant's month and day lie inside the window. Never, when `start` or `end`
    // does not read.
    bool isInSeason(const QDateTime& on, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    // The beginning of the day on which the window holding `on` began (a window wrapping past
    // New Year began the year before for a day after New Year), or nothing outside the window.
    std::optional<QDateTime> seasonStartDate(
        const QDateTime& on, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // "12월 1일부터", or "" when `start` does not read.
    QString seasonText() const;
    // "12월 1일 ~ 2월 28일", or "" when either end does not read.
    QString periodText() const;
    // The Korean name of the season group; "다음 계절" for none or an unknown group.
    QString seasonName() const;
    // The season name with its subject particle: "겨울이", "새해가".
    QString seasonNameWithIGa() const;

    // A month-day text as month x 100 + day: the text is split at every "-" (empty pieces
    // skipped), pieces that are no decimal integer are dropped, and exactly two must remain.
    // The numbers need not name a real day: "13-45" gives 1345.
    static std::optional<qint64> monthDay(QStringView text);
};

} // namespace kerplin
