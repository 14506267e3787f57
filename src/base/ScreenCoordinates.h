#pragma once

#include <QPointF>
#include <QRectF>

namespace kerplin {

// The one conversion between the desktop geometry the pet logic speaks (origin at the bottom
// left of the primary screen, y up) and Qt's (origin at the top left, y down). Both use the
// same logical pixels; only the vertical axis flips about the primary screen's height.
class ScreenCoordinates
{
public:
    explicit ScreenCoordinates(qreal primaryScreenHeight)
        : m_height(primaryScreenHeight)
    { }

    // A point is a window origin: bottom-left corner in, top-left corner out, so the window's
    // height is needed.
    QPointF toQt(QPointF bottomLeftOrigin, qreal windowHeight) const
    {
        return {bottomLeftOrigin.x(), m_height - bottomLeftOrigin.y() - windowHeight};
    }
    QPointF fromQt(QPointF topLeftOrigin, qreal windowHeight) const
    {
        return {topLeftOrigin.x(), m_height - topLeftOrigin.y() - windowHeight};
    }
    QRectF toQt(const QRectF& r) const { return {toQt(r.topLeft(), r.height()), r.size()}; }
    QRectF fromQt(const QRectF& r) const { return {fromQt(r.topLeft(), r.height()), r.size()}; }

    // A single location (the pointer), not a window.
    QPointF pointToQt(QPointF p) const { return {p.x(), m_height - p.y()}; }
    QPointF pointFromQt(QPointF p) const { return {p.x(), m_height - p.y()}; }

private:
    qreal m_height;
};

} // namespace kerplin
