#pragma once

#include "ui/TrayShape.h"

#include <QMargins>
#include <QRect>

namespace kerplin {

// Where the status tray's parts lie, in points from the top left of its layout frame: six icon
// cells, a divider and the no-icon button in a row with 2 points between neighbours, inside 5
// points of padding. The caret rises above the frame and the shadow falls around and below it,
// so the tray's widget is the frame grown by `overhang()`.
struct StatusTrayGeometry
{
    static constexpr int padding = 5;
    static constexpr int spacing = 2;
    static constexpr int cellSide = 32;
    static constexpr int cellCount = 6;
    static constexpr int dividerPadding = 3;
    static constexpr QSize dividerLine {1, 20};
    static constexpr QSize noIconButton {26, 32};
    static constexpr double spriteScale = 1.5;
    static constexpr double cellCornerRadius = 10;
    // The shadow: black at this opacity, blurred over `shadowRadius`, moved down by `shadowDrop`.
    static constexpr double shadowOpacity = 0.15;
    static constexpr int shadowRadius = 10;
    static constexpr int shadowDrop = 6;

    static constexpr TrayShape shape() { return {68, 14, 7, 14}; }

    // The layout frame: 249 x 42.
    static QSize frameSize();
    // Cell `index` (0 to 5, in the order of the status icons).
    static QRect cellRect(int index);
    // The divider's 1 x 20 line.
    static QRect dividerRect();
    static QRect noIconRect();
    // How far the widget reaches past the frame on each side, for the caret and the shadow.
    static QMargins overhang();
};

} // namespace kerplin
