#pragma once

#include <QList>
#include <QRectF>

#include <optional>

namespace kerplin {

// One connected screen in desktop coordinates (origin at the bottom left of the primary screen,
// y up): its whole area and the part that panels and docks leave free.
struct ScreenInfo
{
    QRectF frame;
    QRectF visibleFrame;

    bool operator==(const ScreenInfo&) const = default;
};

// Whether `point` lies on `frame`: the left and bottom edges belong to it, the right and top
// edges to the neighbour, so a point on a shared edge is on one screen only.
inline bool frameContains(const QRectF& frame, QPointF point)
{
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top()
        && point.y() < frame.bottom();
}

// The screens the desktop is made of, asked afresh on every call so a screen plugged in or out
// is seen at once.
class DesktopScreens
{
public:
    virtual ~DesktopScreens() = default;
    // Every connected screen, in the system's order.
    virtual QList<ScreenInfo> screens() const = 0;
    // The screen the user mainly works on; none without screens.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
};

} // namespace kerplin
