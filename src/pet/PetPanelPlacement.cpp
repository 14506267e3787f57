#include "PetPanelPlacement.h"

#include <algorithm>

namespace kerplin {

QPointF PetPanelPlacement::initialOrigin(const std::optional<QPointF>& stored,
    const QList<ScreenInfo>& screens, const std::optional<ScreenInfo>& mainScreen, double side)
{
    if (stored) {
        const bool onScreen = std::any_of(screens.begin(), screens.end(),
            [&](const ScreenInfo& s) { return frameContains(s.frame, *stored); });
        if (onScreen)
            return *stored;
    }
    std::optional<ScreenInfo> screen = mainScreen;
    if (!screen && !screens.isEmpty())
        screen = screens.first();
    const QRectF visible = screen ? screen->visibleFrame : fallbackVisibleFrame;
    // In desktop coordinates the rectangle's "top" is its bottom edge.
    return {visible.right() - side - rightMargin, visible.top() + bottomMargin};
}

QRectF PetPanelPlacement::resized(
    const QRectF& frame, const QSizeF& size, const std::optional<ScreenInfo>& screen)
{
    double x = frame.center().x() - size.width() / 2;
    double y = frame.y();
    if (screen) {
        // In desktop coordinates QRectF::top() is the bottom edge and bottom() the top edge.
        const QRectF v = screen->visibleFrame;
        x = std::min(v.right() - size.width(), std::max(x, v.left()));
        y = std::min(v.bottom() - size.height(), std::max(y, v.top()));
    }
    return {QPointF(x, y), size};
}

} // namespace kerplin
