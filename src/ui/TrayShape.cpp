/*
 * Builds the outline clockwise from the top-left corner: along the top edge through the caret,
 * then round the right, bottom and left sides with quarter-circle corners, closing back at the
 * start.
 */
#include "TrayShape.h"

#include <algorithm>

namespace kerplin {

QPainterPath TrayShape::path(const QRectF& rect) const
{
    // A rectangle 20 high gets corners of radius 10 at most, so opposite arcs meet instead of
    // overlapping.
    const double r = std::min(radius, rect.height() / 2);
    const double d = 2 * r;
    const double left = rect.left();
    const double top = rect.top();
    const double right = rect.right();
    const double bottom = rect.bottom();

    QPainterPath path;
    path.moveTo(left + r, top);
    path.lineTo(left + caretX - caretWidth / 2, top);
    path.lineTo(left + caretX, top - caretHeight);
    path.lineTo(left + caretX + caretWidth / 2, top);
    path.lineTo(right - r, top);
    // Each corner is a quarter circle of radius r that meets both edges tangentially.
    path.arcTo(QRectF(right - d, top, d, d), 90, -90);
    path.lineTo(right, bottom - r);
    path.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90);
    path.lineTo(left + r, bottom);
    path.arcTo(QRectF(left, bottom - d, d, d), 270, -90);
    path.lineTo(left, top + r);
    path.arcTo(QRectF(left, top, d, d), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace kerplin
