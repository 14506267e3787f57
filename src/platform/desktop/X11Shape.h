#pragma once

#include <QList>
#include <QRect>

class QWindow;

namespace kerplin {

// The X Shape regions of a window on X11: what it shows (bounding) and what takes the pointer
// (input). X11BoundingShape and X11InputShape name the two uses. Does nothing off X11.
class X11Shape
{
public:
    enum class Kind { bounding, input };

    // Whether the application talks to an X server.
    static bool isAvailable();
    // Restricts the region to `rects` (native pixels, relative to the window); none at all when
    // empty.
    static void set(QWindow* window, Kind kind, const QList<QRect>& rects);
    // Gives the region the whole window back.
    static void clear(QWindow* window, Kind kind);
};

} // namespace kerplin
