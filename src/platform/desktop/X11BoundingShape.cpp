/*
 * Passes each call on to X11Shape with the bounding kind, so both shapes share one X11 code path.
 */
#include "X11BoundingShape.h"

#include "platform/desktop/X11Shape.h"

namespace kerplin {

bool X11BoundingShape::isAvailable()
{
    return X11Shape::isAvailable();
}

void X11BoundingShape::set(QWindow* window, const QList<QRect>& rects)
{
    X11Shape::set(window, X11Shape::Kind::bounding, rects);
}

void X11BoundingShape::clear(QWindow* window)
{
    X11Shape::clear(window, X11Shape::Kind::bounding);
}

} // namespace kerplin
