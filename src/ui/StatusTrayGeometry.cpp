/*
 * Lays the tray's parts out left to right from the header's constants: six cells, the divider in
 * its padded slot, then the no-icon button, each centred vertically in one row. The frame ends one
 * padding past the button.
 */
#include "StatusTrayGeometry.h"

#include <algorithm>
#include <cmath>

namespace kerplin {

namespace {
constexpr int dividerFrameWidth
    = StatusTrayGeometry::dividerPadding * 2 + StatusTrayGeometry::dividerLine.width();
constexpr int rowHeight = std::max(StatusTrayGeometry::cellSide, StatusTrayGeometry::noIconButton.height());
// 5 + 6 × 34 − 2 = 207, the x just past the last cell, since the spacing after the last cell is
// taken back.
constexpr int cellsEnd = StatusTrayGeometry::padding
    + StatusTrayGeometry::cellCount * (StatusTrayGeometry::cellSide + StatusTrayGeometry::spacing)
    - StatusTrayGeometry::spacing;
} // namespace

QSize StatusTrayGeometry::frameSize()
{
    // The button's right() is 243, so the frame is 243 + 1 + 5 = 249 wide and 32 + 10 = 42 tall.
    return {noIconRect().right() + 1 + padding, rowHeight + 2 * padding};
}

QRect StatusTrayGeometry::cellRect(int index)
{
    return {padding + index * (cellSide + spacing), padding + (rowHeight - cellSide) / 2, cellSide, cellSide};
}

QRect StatusTrayGeometry::dividerRect()
{
    const int x = cellsEnd + spacing + dividerPadding;
    return {x, padding + (rowHeight - dividerLine.height()) / 2, dividerLine.width(), dividerLine.height()};
}

QRect StatusTrayGeometry::noIconRect()
{
    const int x = cellsEnd + spacing + dividerFrameWidth + spacing;
    return {
        x, padding + (rowHeight - noIconButton.height()) / 2, noIconButton.width(), noIconButton.height()};
}

QMargins StatusTrayGeometry::overhang()
{
    // With the header's shape and shadow, the top is max(7, 11) = 11, the sides are 10 and the
    // bottom is 16.
    const int caret = static_cast<int>(std::ceil(shape().caretHeight));
    // The blur reaches shadowRadius past the shape, which the drop moves down.
    return {shadowRadius, std::max(caret, caret + shadowRadius - shadowDrop), shadowRadius,
        shadowRadius + shadowDrop};
}

} // namespace kerplin
