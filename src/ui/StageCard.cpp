/*
 * Fills a rounded card in the stage colour resolved for the widget; save and restore keep the
 * antialiasing hint from reaching the caller's later drawing.
 */
#include "StageCard.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

void StageCard::paint(QPainter& painter, const QRectF& rect, qreal radius, const QWidget* widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(rect, radius, radius);
    painter.fillPath(card, Palette::stage().current(widget));
    painter.restore();
}

} // namespace kerplin
