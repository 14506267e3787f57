#pragma once

#include <QList>
#include <QRect>

class QWindow;

namespace kerplin {

// A window's visible and clickable area on X11 (its X Shape bounding region), set apart from
// Qt's widget mask: a widget mask would also clip the window's own painting, so pixels drawn
// outside the last shape could never be seen to make the next one. Does nothing off X11.
class X11BoundingShape
{
public:
    // Whether the application talks to an X server.
    static bool isAvailable();
    // Restricts the window to `rects` (native pixels, relative to the window), so that without a
    // compositor pixels outside them show what lies beneath.
    static void set(QWindow* window, const QList<QRect>& rects);
    // Gives the window its whole rectangle back.
    static void clear(QWindow* window);
};

} // namespace kerplin
