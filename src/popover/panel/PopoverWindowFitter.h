#pragma once

#include "PopoverPlacement.h"

#include <QRect>

#include <optional>

namespace kerplin {

// Keeps the panel as tall as its content: the edge facing the tray item stays where it is and
// the other one moves. The panel is not pulled back onto the screen afterwards.
class PopoverWindowFitter
{
public:
    // The frame for a content `height`, or nothing when the frame should stay: no height yet
    // (0 or less), or a difference of half a pixel or less.
    static std::optional<QRect> fitted(const QRect& frame, double height, PopoverFixedEdge fixedEdge);
};

} // namespace kerplin
