#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

namespace kerplin {

// A soft shadow of a shape, made once and drawn as an image: the shape filled with `color`,
// blurred so that it fades out over about `radius` points past its edge. The desktop offers no
// shadow of its own for a shape inside a window.
class DropShadow
{
public:
    // An image of `size` points at `devicePixelRatio` holding the blurred shape, in the same
    // coordinates as `path`.
    static QImage render(
        const QPainterPath& path, QSize size, double radius, const QColor& color, qreal devicePixelRatio = 1);
    // Three passes of a running box blur of `boxRadius` device pixels over the alpha of `image`
    // (ARGB32 premultiplied), close to a Gaussian of half `radius` as deviation.
    static void blurAlpha(QImage& image, int boxRadius);
};

} // namespace kerplin
