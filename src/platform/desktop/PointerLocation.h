#pragma once

#include <QPointF>

namespace kerplin {

// Where the mouse pointer is now, in desktop coordinates (origin at the bottom left of the
// primary screen, y up).
class PointerLocation
{
public:
    virtual ~PointerLocation() = default;
    virtual QPointF position() const = 0;
};

} // namespace kerplin
