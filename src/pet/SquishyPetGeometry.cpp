/*
 * Converts between the widget's points, the pet's unsquashed square, and device pixels. The square
 * sits margin cells in from the widget's corner. Squash and breath scale it about an anchor placed
 * at the floor fraction of the square, and toSquare() undoes that scaling for hit tests. Drawing
 * rectangles are snapped to device pixels edge by edge. The breath is a triangle wave, eased in
 * each half.
 */
#include "SquishyPetGeometry.h"

#include "base/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace kerplin {

namespace {

constexpr double shadowLeft = 4;
constexpr double shadowWidth = 8;
constexpr double shadowRow = 14;
// The breath's peak factors: slightly wider and shorter than rest.
const QPointF breathedIn(1.015, 0.97);

// Device pixel edges of a span in points.
QRect deviceRect(double left, double top, double right, double bottom, qreal ratio)
{
    // Each edge is rounded on its own, so adjacent spans share edges; left 1.3 and right 2.6 at
    // ratio 2 give 3 and 5, a width of 2.
    const int l = int(std::lround(left * ratio));
    const int t = int(std::lround(top * ratio));
    const int r = int(std::lround(right * ratio));
    const int b = int(std::lround(bottom * ratio));
    return QRect(l, t, r - l, b - t);
}

} // namespace

SquishyPetGeometry::SquishyPetGeometry(int scale, QPointF floor)
    : m_scale(scale)
    , m_floor(floor)
{ }

QRectF SquishyPetGeometry::square() const
{
    return QRectF(margin * m_scale, margin * m_scale, grid * m_scale, grid * m_scale);
}

QPointF SquishyPetGeometry::anchor() const
{
    const QRectF s = square();
    // With the standing floor (0.5, 0.875) and a 64-point side, the anchor is 32 points right of
    // and 56 points below the square's top-left.
    return s.topLeft() + QPointF(m_floor.x() * s.width(), m_floor.y() * s.height());
}

QRect SquishyPetGeometry::group(QPointF factors, qreal devicePixelRatio) const
{
    const QRectF s = square();
    const QPointF a = anchor();
    // Each edge moves toward or away from the anchor by its factor. With the anchor 56 points
    // below the top, a y factor of 0.72 puts the top 40.32 points above the anchor and the bottom
    // 5.76 points below it.
    return deviceRect(a.x() + (s.left() - a.x()) * factors.x(), a.y() + (s.top() - a.y()) * factors.y(),
        a.x() + (s.right() - a.x()) * factors.x(), a.y() + (s.bottom() - a.y()) * factors.y(),
        devicePixelRatio);
}

QRect SquishyPetGeometry::shadow(double width, qreal devicePixelRatio) const
{
    const QRectF s = square();
    // Centred on column 8 of the square, one cell tall at row 14; at scale 4 and width 1.25, the
    // half span is 20 points.
    const double centre = s.left() + (shadowLeft + shadowWidth / 2) * m_scale;
    const double half = shadowWidth / 2 * m_scale * width;
    const double top = s.top() + shadowRow * m_scale;
    return deviceRect(centre - half, top, centre + half, top + m_scale, devicePixelRatio);
}

QPointF SquishyPetGeometry::toSquare(QPointF widgetPoint, QPointF factors) const
{
    const QPointF a = anchor();
    // Inverse of group(): dividing by the factors undoes the scaling about the anchor.
    const QPointF unscaled(
        a.x() + (widgetPoint.x() - a.x()) / factors.x(), a.y() + (widgetPoint.y() - a.y()) / factors.y());
    return unscaled - square().topLeft();
}

bool SquishyPetGeometry::isOnSquare(QPointF squarePoint) const
{
    const double side = grid * m_scale;
    // Half-open, so points on the right and bottom edges fall outside.
    return squarePoint.x() >= 0 && squarePoint.y() >= 0 && squarePoint.x() < side && squarePoint.y() < side;
}

QPoint SquishyPetGeometry::pressedCell(QPointF squarePoint, int scale)
{
    // Truncation maps (33.9, 5) at scale 4 to cell (8, 1).
    return QPoint(int(std::trunc(squarePoint.x() / scale)), int(std::trunc(squarePoint.y() / scale)));
}

double SquishyPetGeometry::shadowOpacity(QPointF squish)
{
    // Rest gives 0.12. A crush of (1.25, 0.72) gives 0.208, clamped to 0.2, and a stretch of
    // (0.86, 1.24) gives about 0.083.
    return std::clamp(0.12 * squish.x() / squish.y(), 0.07, 0.2);
}

QPointF SquishyPetGeometry::breathing(double seconds)
{
    const double cycle = 2 * breathSeconds;
    // fmod keeps the sign of a negative time, so the cycle is added back.
    double phase = std::fmod(seconds, cycle);
    if (phase < 0)
        phase += cycle;
    // Folds the second half back, so the factors reach breathedIn at breathSeconds and return to
    // rest after a full cycle.
    const double halfway = phase < breathSeconds ? phase : cycle - phase;
    const double share = AnimationCurve::easeInOut(breathSeconds).progress(halfway);
    return QPointF(1, 1) + (breathedIn - QPointF(1, 1)) * share;
}

} // namespace kerplin
