/*
 * Passes each call on to X11Shape with the input kind.
 */
#include "X11InputShape.h"

#include "platform/desktop/X11Shape.h"

namespace kerplin {

void X11InputShape::set(QWindow* window, const QList<QRect>& rects)
{
    X11Shape::set(window, X11Shape::Kind::input, rects);
}

void X11InputShape::clear(QWindow* window)
{
    X11Shape::clear(window, X11Shape::Kind::input);
}

} // namespace kerplin
