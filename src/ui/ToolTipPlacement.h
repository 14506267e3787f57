#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kerplin {

// Where a tooltip goes so it stays inside a window: where the desktop puts it (just right of and
// under the pointer), moved in from the window's sides, and above the control where there is no
// room below. A tip wider than the window starts at its left edge; one taller sits at its top.
class ToolTipPlacement
{
public:
    // Kept clear between the tip and the window's edge, and between the tip and the control.
    static constexpr int margin = 4;
    // The desktop's own offset of a tip from the pointer, clear of the arrow.
    static constexpr QPoint pointerOffset {2, 16};

    // The top left of a tip of `size` for the pointer at `pointer` over `control`, inside `area`;
    // all in the same coordinates.
    static QPoint topLeft(QSize size, QPoint pointer, const QRect& control, const QRect& area);
};

} // namespace kerplin
