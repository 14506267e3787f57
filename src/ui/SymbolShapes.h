#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace kerplin {

// Our own drawings of the small symbols the pages show, as rounded strokes centred on a point,
// sized like the text they stand beside.
class SymbolShapes
{
public:
    // A left-pointing chevron, about 7 x 13 points with a semibold stroke (the back button).
    static void paintChevronLeft(QPainter& painter, QPointF centre, const QColor& color);
    // A diagonal cross, about 8 x 8 points with a bold stroke (the tray's no-icon button).
    static void paintXmark(QPainter& painter, QPointF centre, const QColor& color);
};

} // namespace kerplin
