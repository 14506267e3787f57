#pragma once

#include <QList>
#include <QRect>

class QWindow;

namespace kerplin {

// The part of a window on X11 that takes the pointer (its X Shape input region): presses and
// moves elsewhere on the window go to whatever lies beneath it, as if the window were not
// there. Independent of what the window shows. Does nothing off X11.
class X11InputShape
{
public:
    // Lets only `rects` (native pixels, relative to the window) take the pointer; none at all
    // when empty.
    static void set(QWindow* window, const QList<QRect>& rects);
    // The whole window takes the pointer again.
    static void clear(QWindow* window);
};

} // namespace kerplin
