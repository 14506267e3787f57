/*
 * Clamps the desktop's position horizontally inside the window less its margin. Only if the tip
 * would run off the bottom is it moved above the control.
 */
#include "ToolTipPlacement.h"

#include <QMargins>

#include <algorithm>

namespace kerplin {

QPoint ToolTipPlacement::topLeft(QSize size, QPoint pointer, const QRect& control, const QRect& area)
{
    const QRect inside = area.marginsRemoved(QMargins(margin, margin, margin, margin));
    const QPoint natural = pointer + pointerOffset;
    const int x = std::max(inside.left(), std::min(natural.x(), inside.right() + 1 - size.width()));
    int y = natural.y();
    if (y + size.height() > inside.bottom() + 1) {
        const int above = control.top() - margin - size.height();
        // With no room above the control either, the tip sits as low as it fits, never above the
        // inside top.
        y = above >= inside.top() ? above : std::max(inside.top(), inside.bottom() + 1 - size.height());
    }
    return {x, y};
}

} // namespace kerplin
