/*
 * Makes shadow images: render fills the path in black at the device pixel ratio, blurs the alpha
 * with blurAlpha, then tints the remaining coverage with the colour. blurAlpha runs three rounds
 * of a horizontal then vertical running box sum through boxLine, which together approximate a
 * Gaussian.
 */
#include "DropShadow.h"

#include <QPainter>
#include <QtMath>

#include <cmath>
#include <vector>

namespace kerplin {

namespace {
// One pass of a box blur along a line of `count` values `stride` apart.
void boxLine(std::vector<int>& values, int start, int count, int stride, int radius, std::vector<int>& line)
{
    // Copies the line first because results are written back into values while the running sum
    // still needs the original entries.
    line.resize(count);
    for (int i = 0; i < count; ++i)
        line[i] = values[start + i * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    // Cells outside the line count as empty.
    for (int i = 0; i <= radius && i < count; ++i)
        sum += line[i];
    for (int i = 0; i < count; ++i) {
        // Rounded mean over 2r + 1 cells: with radius 1 and entries 0, 90, 0, the middle becomes
        // (90 + 1) / 3 = 30.
        values[start + i * stride] = (sum + width / 2) / width;
        // Slides the window: the cell radius + 1 ahead enters, the cell radius behind leaves.
        const int entering = i + radius + 1;
        const int leaving = i - radius;
        if (entering < count)
            sum += line[entering];
        if (leaving >= 0)
            sum -= line[leaving];
    }
}
} // namespace

void DropShadow::blurAlpha(QImage& image, int boxRadius)
{
    if (boxRadius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(row[x]);
    }
    std::vector<int> line;
    // Each round blurs rows, then columns.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(alpha, y * w, w, 1, boxRadius, line);
        for (int x = 0; x < w; ++x)
            boxLine(alpha, x, h, w, boxRadius, line);
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = alpha[size_t(y) * w + x];
            // Colour channels are zeroed and only alpha is kept, which stays valid premultiplied
            // since black at any alpha is zero.
            row[x] = qRgba(0, 0, 0, a);
        }
    }
}

QImage DropShadow::render(
    const QPainterPath& path, QSize size, double radius, const QColor& color, qreal devicePixelRatio)
{
    QImage image(QSize(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.fillPath(path, Qt::black);
    }
    // A box of width 2b + 1 passed three times has a deviation of about b: half the radius.
    blurAlpha(image, qRound(radius / 2 * devicePixelRatio));
    // Colour the blurred coverage.
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace kerplin
