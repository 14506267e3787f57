#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace kerplin {

// Where the parts of a squishy pet fall in its widget. The widget reaches `margin` cells beyond
// the pet's 16-cell square on every side, so that particles can spill over; the pet and its
// shadow are squashed about `floor`, a point given in fractions of the square.
//
// Drawn rectangles are in device pixels rounded to whole pixels, so that the pet keeps hard
// edges and a still pet's picture changes only when one of those rectangles does.
class SquishyPetGeometry
{
public:
    static constexpr int grid = 16;
    static constexpr int margin = 8;
    // One breath in or out.
    static constexpr double breathSeconds = 2.4;

    SquishyPetGeometry(int scale, QPointF floor);

    int scale() const { return m_scale; }
    // The side of the widget in points.
    int side() const { return (grid + 2 * margin) * m_scale; }
    // The pet's square in widget points.
    QRectF square() const;
    // The point about which the pet squashes and breathes, in widget points.
    QPointF anchor() const;

    // The square scaled by `factors` (horizontal, vertical) about the anchor.
    QRect group(QPointF factors, qreal devicePixelRatio) const;
    // The shadow under the feet, a bar 8 cells wide on row 14 of the square, widened by the
    // horizontal squash about its own centre.
    QRect shadow(double width, qreal devicePixelRatio) const;

    // The point of the unscaled square (in points from its corner) that a pet scaled by
    // `factors` shows at `widgetPoint`.
    QPointF toSquare(QPointF widgetPoint, QPointF factors) const;
    // Whether a point from toSquare lies on the pet's square.
    bool isOnSquare(QPointF squarePoint) const;

    // The cell of a point of the square, each coordinate cut toward zero.
    static QPoint pressedCell(QPointF squarePoint, int scale);
    // The shadow darkens as the pet squashes and pales as it stretches, within limits.
    static double shadowOpacity(QPointF squish);
    // The breathing scale factors `seconds` after the breathing started: wider and lower, and
    // back, easing in and out, a whole breath taking twice breathSeconds.
    static QPointF breathing(double seconds);

private:
    int m_scale;
    QPointF m_floor;
};

} // namespace kerplin
