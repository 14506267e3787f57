/*
 * A flat push button drawn as a rounded box with centred text. Its size comes from the text width,
 * and it is dimmed as a whole when disabled.
 */
#include "FieldButton.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kerplin {

FieldButton::FieldButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Publishes the corner radius as a dynamic property for whatever draws the focus ring.
    setProperty("kerplinFocusRadius", radius);
}

QSize FieldButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // For example, a title 40.3 pixels wide gives 41 + 2×12 = 65 by 30.
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * horizontalPadding, height};
}

void FieldButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to the fill, the outline and the text alike: 0.45 when disabled.
    painter.setOpacity(opacity());
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(edge, radius, radius);
    // Colours are resolved at each paint, so a change of appearance shows on the next redraw.
    painter.fillPath(shape, (isDown() ? Palette::stage() : Palette::surface()).current());
    painter.setPen(QPen(Palette::line().current(), 1));
    painter.drawPath(shape);
    painter.setPen(Palette::ink().current());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kerplin
