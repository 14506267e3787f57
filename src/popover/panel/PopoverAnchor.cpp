/*
 * Builds the popover's anchor, using the tray item's geometry whenever it is non-empty, else a 1 ×
 * 1 box at the pointer or the given available area.
 */
#include "PopoverAnchor.h"

namespace kerplin {

PopoverAnchor PopoverAnchor::forActivation(const QRect& itemGeometry, const QPoint& pointer)
{
    if (!itemGeometry.isEmpty())
        return {Source::trayItem, itemGeometry};
    return {Source::pointer, QRect(pointer, QSize(1, 1))};
}

PopoverAnchor PopoverAnchor::withoutPointer(const QRect& itemGeometry, const QRect& availableArea)
{
    if (!itemGeometry.isEmpty())
        return {Source::trayItem, itemGeometry};
    return {Source::screenCorner, availableArea};
}

} // namespace kerplin
