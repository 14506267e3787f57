/*
 * Draws the source's padded pixmap through the transform at the reduced opacity. When neither
 * would change anything, it falls back to the plain source draw.
 */
#include "TransformEffect.h"

#include <QPainter>

namespace kerplin {

void TransformEffect::drawTransformed(
    QPainter* painter, const QTransform& transform, double opacity, bool smooth)
{
    if (opacity <= 0)
        return;
    if (transform.isIdentity() && opacity >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    // The returned offset places the padded pixmap where the widget lies.
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, PadToEffectiveBoundingRect);
    if (picture.isNull())
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Combined with the painter's current transform rather than replacing it.
    painter->setTransform(transform, true);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace kerplin
