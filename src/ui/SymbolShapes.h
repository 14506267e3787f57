#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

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
    // A filled gear with eight teeth and a round hole, `side` points across (the settings menu).
    static void paintGear(QPainter& painter, QPointF centre, double side, const QColor& color);
    // A filled loudspeaker facing right, `height` points tall, with `waves` (0 to 3) sound arcs
    // in front of it (the volume slider's ends).
    static void paintSpeaker(
        QPainter& painter, QPointF centre, double height, int waves, const QColor& color);
    // The width paintSpeaker takes for `height` and `waves`.
    static double speakerWidth(double height, int waves);
    // The chevron pointing right, the mirror image of paintChevronLeft.
    static void paintChevronRight(QPainter& painter, QPointF centre, const QColor& color);
    // A pencil slanting up to the right, about 10 x 10 points with a semibold stroke (edit).
    static void paintPencil(QPainter& painter, QPointF centre, const QColor& color);
    // A tick, about 9 x 7 points with a bold stroke (save).
    static void paintCheckmark(QPainter& painter, QPointF centre, const QColor& color);
    // A tray open at the top with an arrow rising out of it, drawn in `box` (13 x 13 points), its
    // arrow reaching a point above the box (share).
    static void paintShare(QPainter& painter, const QRectF& box, const QColor& color);
    // An open circle with an arrowhead turning clockwise, about 10 x 10 points (make anew).
    static void paintArrowClockwise(QPainter& painter, QPointF centre, const QColor& color);
};

} // namespace kerplin
