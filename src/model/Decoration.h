#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kerplin {

// One seasonal decoration of the catalog: pixel rows worn over a 16 x 16 pet. Decorations travel
// on the wire and in settings as their id.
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
};

} // namespace kerplin
