#pragma once

#include <QDate>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kerplin {

// The time of year the together stage shows, with its backdrop picture from the bundle's
// "Backgrounds" folder ("<raw value>.png").
enum class GlimmerbySeason { winter, newyear, spring };

namespace glimmerby {

QString rawValue(GlimmerbySeason season);
std::optional<GlimmerbySeason> seasonFromRawValue(QStringView text);
// December is winter, January and February the new year, every other month spring.
GlimmerbySeason seasonOf(int month);
inline GlimmerbySeason seasonOf(const QDate& date)
{
    return seasonOf(date.month());
}
// What the stage says it shows, for assistive technology.
QString caption(GlimmerbySeason season);

// The seasons' pictures; a season without one shows a flat colour.
using Backdrops = QHash<GlimmerbySeason, QImage>;

// The decoded pictures of a "Backgrounds" folder; a season whose file is missing or does not
// decode has none. The application reads the bundle's through a `BackdropShelf`.
Backdrops loadBackdrops(const std::optional<QUrl>& folder);

// The season's picture of `backdrops` stretched to `width` × `height` points at
// `pixelsPerPoint`, by nearest neighbour so the pixel art stays crisp; null without a picture or
// with an empty size.
QImage backdrop(
    const Backdrops& backdrops, GlimmerbySeason season, double width, double height, double pixelsPerPoint);
// `source` stretched to exactly `size` pixels, every pixel a copy of one source pixel.
QImage stretched(const QImage& source, QSize size);

} // namespace glimmerby

} // namespace kerplin
