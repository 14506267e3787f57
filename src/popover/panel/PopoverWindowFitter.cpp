/*
 * Computes the panel frame for a new content height, rounded to whole pixels, by moving only the
 * edge away from the tray item.
 */
#include "PopoverWindowFitter.h"

#include <cmath>

namespace kerplin {

std::optional<QRect> PopoverWindowFitter::fitted(
    const QRect& frame, double height, PopoverFixedEdge fixedEdge)
{
    if (height <= 0)
        return std::nullopt;
    const double delta = height - frame.height();
    if (std::abs(delta) <= 0.5)
        return std::nullopt;
    const int newHeight = int(std::lround(height));
    QRect fitted = frame;
    // Bottom fixed: y 100, height 300, new height 250 gives top 150, and the bottom stays at 399.
    if (fixedEdge == PopoverFixedEdge::top)
        fitted.setHeight(newHeight);
    else
        fitted.setTop(frame.y() + frame.height() - newHeight);
    return fitted;
}

} // namespace kerplin
