#pragma once

#include "ui/MenuBarIcon.h"
#include "ui/MenuBarIconGeometry.h"

#include <QColor>
#include <QImage>

#include <cmath>

namespace kerplin::test {

// The pixel of a square tray icon image under a point of the face's own box (origin at the
// bottom left, y up), at the image's device pixel ratio.
inline QColor facePixel(const QImage& icon, double x, double y)
{
    const double dpr = icon.devicePixelRatio();
    const double top = (MenuBarIcon::side - MenuBarIconGeometry::height) / 2;
    return icon.pixelColor(
        int(std::floor(x * dpr)), int(std::floor((top + MenuBarIconGeometry::height - y) * dpr)));
}

// How many pixels of `image` are opaque and of colour `ink`.
inline int inkPixels(const QImage& image, const QColor& ink)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == ink.rgb() && image.pixelColor(x, y).alpha() == 255;
    }
    return n;
}

} // namespace kerplin::test
