#include "PopoverPlacement.h"

#include <algorithm>
#include <cmath>

namespace kerplin {

PopoverPlacement PopoverPlacement::place(const PopoverAnchor& anchor, QSize size, const QRect& available)
{
    const int w = size.width();
    const int h = size.height();
    // Without an item the panel takes the top right corner, as if hanging from an item there.
    const QRect item = anchor.source == PopoverAnchor::Source::screenCorner
        ? QRect(available.x() + available.width() - 1, available.y(), 1, 0)
        : anchor.rect;

    int x = int(std::lround(item.x() + item.width() / 2.0 - w / 2.0));
    x = std::max(x, available.x() + margin);
    // Last, so that on a screen narrower than the panel its right edge keeps the margin.
    x = std::min(x, available.x() + available.width() - w - margin);

    const bool above = anchor.source != PopoverAnchor::Source::screenCorner
        && item.y() + item.height() / 2.0 > available.y() + available.height() / 2.0;
    if (above)
        return {QRect(x, item.y() - gap - h, w, h), PopoverFixedEdge::bottom};
    return {QRect(x, item.y() + item.height() + gap, w, h), PopoverFixedEdge::top};
}

} // namespace kerplin
