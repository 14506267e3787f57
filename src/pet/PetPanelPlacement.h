#pragma once

#include "platform/desktop/DesktopScreens.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kerplin {

// Where the own pet's panel goes, in desktop coordinates (origin at the bottom left, y up).
class PetPanelPlacement
{
public:
    // Taken as the visible frame when there is no screen at all.
    static constexpr QRectF fallbackVisibleFrame {0, 0, 1280, 800};
    static constexpr double rightMargin = 24;
    static constexpr double bottomMargin = 4;

    // The panel's first origin: the stored one when it lies on a screen's frame, else 24 points
    // from the right and 4 above the bottom of the main (else the first) screen's visible frame.
    // Only the origin is checked, so a panel may come back partly off its screen.
    static QPointF initialOrigin(const std::optional<QPointF>& stored, const QList<ScreenInfo>& screens,
        const std::optional<ScreenInfo>& mainScreen, double side);

    // The frame of a panel resized to `size` that keeps its centre line and its bottom edge,
    // then kept within `screen`'s visible frame; when the panel is larger than that frame the
    // right and top limits win. Without a screen nothing is clamped.
    static QRectF resized(const QRectF& frame, const QSizeF& size, const std::optional<ScreenInfo>& screen);
};

} // namespace kerplin
