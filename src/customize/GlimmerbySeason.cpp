/*
 * Names, captions and pictures for the three seasons. A month picks a season, and the raw value is
 * both the text form and the picture's file name. `loadBackdrops` decodes one picture per season
 * from a folder into `Backdrops`. `backdrop` later turns a size in points into whole pixels and
 * stretches that season's picture to exactly that size by nearest neighbour.
 */
#include "GlimmerbySeason.h"

#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <limits>

namespace kerplin::glimmerby {

namespace {

// The order every loop over the seasons takes; a season left out here is never parsed or loaded.
constexpr GlimmerbySeason allSeasons[]
    = {GlimmerbySeason::winter, GlimmerbySeason::newyear, GlimmerbySeason::spring};

// Rounds halves away from zero; nothing for a size no bitmap could have.
std::optional<int> pixels(double points, double pixelsPerPoint)
{
    // Example: 117.5 points at 2 pixels per point rounds to 235. NaN, infinity, zero, negatives
    // and anything above a quarter of the int range give nothing.
    const double value = std::round(points * pixelsPerPoint);
    if (!std::isfinite(value) || value <= 0 || value > std::numeric_limits<int>::max() / 4)
        return std::nullopt;
    return int(value);
}

} // namespace

QString rawValue(GlimmerbySeason season)
{
    // These strings are also the pictures' file names, so changing one needs a renamed file.
    switch (season) {
    case GlimmerbySeason::winter:
        return QStringLiteral("winter");
    case GlimmerbySeason::newyear:
        return QStringLiteral("newyear");
    case GlimmerbySeason::spring:
        return QStringLiteral("spring");
    }
    Q_UNREACHABLE();
}

std::optional<GlimmerbySeason> seasonFromRawValue(QStringView text)
{
    // An exact, case-sensitive match against each raw value; any other text, the empty one too,
    // gives nothing.
    for (GlimmerbySeason season : allSeasons)
        if (text == rawValue(season))
            return season;
    return std::nullopt;
}

// Any number outside 1–12, such as 0 or 13, falls through to spring.
GlimmerbySeason seasonOf(int month)
{
    if (month == 12)
        return GlimmerbySeason::winter;
    if (month == 1 || month == 2)
        return GlimmerbySeason::newyear;
    return GlimmerbySeason::spring;
}

QString caption(GlimmerbySeason season)
{
    switch (season) {
    case GlimmerbySeason::winter:
        return QStringLiteral("전구 줄이 걸린 눈 오는 겨울 저녁");
    case GlimmerbySeason::newyear:
        return QStringLiteral("기와 담장 너머로 해가 뜨는 새해 마당");
    case GlimmerbySeason::spring:
        return QStringLiteral("초록 풀밭 위 돗자리와 피크닉 바구니");
    }
    Q_UNREACHABLE();
}

Backdrops loadBackdrops(const std::optional<QUrl>& folder)
{
    Backdrops images;
    if (!folder)
        return images;
    for (GlimmerbySeason season : allSeasons) {
        QImageReader reader(
            folder->toLocalFile() + QLatin1Char('/') + rawValue(season) + QStringLiteral(".png"));
        QImage image = reader.read();
        // A missing or broken picture only leaves its season on the flat colour.
        if (!image.isNull())
            images.insert(season, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return images;
}

QImage stretched(const QImage& source, QSize size)
{
    if (source.isNull() || size.isEmpty())
        return {};
    // A new QImage's pixels are not set, so it is cleared first; a picture with transparent parts
    // leaves them see-through.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Nearest neighbour: every pixel is one source pixel, never a blend of two.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The whole source is scaled into the target, so a 117 × 50 picture fills 648 × 276 with each
    // source pixel repeated in blocks.
    painter.drawImage(QRect(QPoint(0, 0), size), source);
    return image;
}

QImage backdrop(
    const Backdrops& backdrops, GlimmerbySeason season, double width, double height, double pixelsPerPoint)
{
    const auto it = backdrops.constFind(season);
    if (it == backdrops.constEnd())
        return {};
    // Example: 324 × 138 points at ratio 2 gives 648 × 276 pixels; either side failing `pixels`
    // gives a null image.
    const auto w = pixels(width, pixelsPerPoint);
    const auto h = pixels(height, pixelsPerPoint);
    if (!w || !h)
        return {};
    return stretched(*it, QSize(*w, *h));
}

} // namespace kerplin::glimmerby
