#pragma once

#include "model/HexColor.h"
#include "pet/PetSpriteLook.h"

#include <QImage>
#include <QMap>
#include <QString>

namespace kerplin::test {

// What a panel of `side` points should show: the pet's cells at `scale` points each, standing
// 3 cells above the bottom, centred, over its faint shadow on cells 4 to 11 of row 14;
// everything else `background`.
struct PetPicture
{
    PetSpriteLook look;
    int scale = 4;
    int side = 128;

    QMap<std::pair<int, int>, QColor> cells() const
    {
        QMap<std::pair<int, int>, QColor> map;
        for (const Pixel& p : look.pixels())
            map.insert({p.x, p.y}, colorFromHex(p.hex));
        return map;
    }
    // "#3A3230" at 0.12 opacity.
    static constexpr int shadowAlpha = 31;
    static bool isShadow(int cellX, int cellY) { return cellY == 14 && cellX >= 4 && cellX <= 11; }

    QPoint petTopLeft() const { return {(side - 16 * scale) / 2, side - 19 * scale}; }

    // The first pixel of `image` (from `topLeft`, one device pixel per point) that differs from
    // the picture, described; empty when all match.
    QString mismatch(const QImage& image, QPoint topLeft, QColor background) const
    {
        const auto map = cells();
        const QPoint pet = petTopLeft();
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int cx = (x - pet.x()) / scale - (x < pet.x() ? 1 : 0);
                const int cy = (y - pet.y()) / scale - (y < pet.y() ? 1 : 0);
                const QColor got = image.pixelColor(topLeft + QPoint(x, y));
                if (!map.contains({cx, cy}) && isShadow(cx, cy)) {
                    if (got.alpha() != shadowAlpha)
                        return QStringLiteral("at (%1, %2): %3 is no shadow")
                            .arg(x)
                            .arg(y)
                            .arg(got.name(QColor::HexArgb));
                    continue;
                }
                const QColor want = map.value({cx, cy}, background);
                if (got.rgba() != want.rgba())
                    return QStringLiteral("at (%1, %2): %3 instead of %4")
                        .arg(x)
                        .arg(y)
                        .arg(got.name(QColor::HexArgb), want.name(QColor::HexArgb));
            }
        }
        return {};
    }
};

} // namespace kerplin::test
