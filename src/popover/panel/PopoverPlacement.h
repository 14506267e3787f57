#pragma once

#include "PopoverAnchor.h"

#include <QRect>
#include <QSize>

namespace kerplin {

// The panel edge that stays put while the panel follows its content's height: the edge that
// faces the tray item.
enum class PopoverFixedEdge { top, bottom };

// Where the panel goes for an anchor: centred under the item (or over it when the item sits in
// the lower half of the screen, as a bottom panel's tray does), kept a margin inside the screen's
// free area horizontally. Qt's global coordinates, y down.
struct PopoverPlacement
{
    // Between the item and the panel.
    static constexpr int gap = 6;
    // Between the panel and the sides of the free area.
    static constexpr int margin = 8;

    QRect frame;
    PopoverFixedEdge fixedEdge = PopoverFixedEdge::top;

    // `available` is the free area of the anchor's screen (without panels and docks), or a null
    // rectangle when there is no screen at all.
    static PopoverPlacement place(const PopoverAnchor& anchor, QSize size, const QRect& available);

    friend bool operator==(const PopoverPlacement&, const PopoverPlacement&) = default;
};

} // namespace kerplin
