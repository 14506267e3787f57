#pragma once

#include <QList>
#include <QRect>

class QWindow;

namespace kerplin {

// What a floating panel asks of the X11 window manager and server beyond Qt's window flags.
// Every function does nothing (or answers false) when the application does not run on X11.
class X11PanelHints
{
public:
    // Whether the application talks to an X server.
    static bool isAvailable();

    // Marks a window that is not mapped yet as shown on every workspace, above ordinary windows
    // and left out of task bars and pagers. The window manager drops these states when the
    // window is withdrawn, so call it before every show.
    static void applyFloatingState(QWindow* window);

    // Whether a compositing manager owns the screen: only then do transparent pixels of a
    // window show what lies beneath it.
    static bool hasCompositingManager();

    // Restricts the window's visible and clickable area to `rects` (native pixels, relative to
    // the window), so pixels outside them show what lies beneath without a compositor.
    static void setBoundingShape(QWindow* window, const QList<QRect>& rects);
    // Gives the window its whole rectangle back.
    static void clearBoundingShape(QWindow* window);
};

} // namespace kerplin
