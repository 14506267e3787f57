#pragma once

#include "pixel/Pixel.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QTest>
#include <QWidget>

#include <optional>
#include <utility>

namespace kerplin {

// Readable failures for cell lists.
inline char* toString(const Pixel& p)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3)").arg(p.x).arg(p.y).arg(p.hex));
}

namespace test {

// The cells as a picture: position (x, y) to colour, a later cell covering an earlier one.
inline QMap<std::pair<int, int>, QString> picture(const QList<Pixel>& cells)
{
    QMap<std::pair<int, int>, QString> map;
    for (const Pixel& p : cells)
        map.insert({p.x, p.y}, p.hex);
    return map;
}

inline std::optional<QString> colorAt(const QList<Pixel>& cells, int x, int y)
{
    std::optional<QString> found;
    for (const Pixel& p : cells) {
        if (p.x == x && p.y == y)
            found = p.hex;
    }
    return found;
}

// The columns of row y, left to right.
inline QList<int> columns(const QList<Pixel>& cells, int y)
{
    QList<int> xs;
    for (const auto& [position, hex] : picture(cells).asKeyValueRange()) {
        if (position.second == y)
            xs.append(position.first);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

inline QList<int> span(int from, int to)
{
    QList<int> xs;
    for (int x = from; x <= to; ++x)
        xs.append(x);
    return xs;
}

// The widget as drawn, on a transparent image, without any window background.
inline QImage grabCells(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Positions held by more than one cell.
inline int sharedPositions(const QList<Pixel>& cells)
{
    return static_cast<int>(cells.size() - picture(cells).size());
}

} // namespace test
} // namespace kerplin
