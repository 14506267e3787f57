#pragma once

#include <QPainterPath>
#include <QRectF>

namespace kerplin {

// The status tray's outline: a rounded rectangle with a small caret rising from its top edge.
// Measured in points from the rectangle's left edge, y growing downward. The caret is not
// clamped to the rectangle: it stands at `caretX` whatever the width.
struct TrayShape
{
    double caretX = 68; // the tip's distance from the left edge
    double caretWidth = 14; // the base's width
    double caretHeight = 7; // how far the tip rises above the top edge
    double radius = 14; // corner radius, at most half the rectangle's height

    QPainterPath path(const QRectF& rect) const;
};

} // namespace kerplin
