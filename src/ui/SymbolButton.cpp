/*
 * Paints one symbol from SymbolShapes, centred in a fixed square, over an optional filled circle.
 * Both colours are resolved against the button on each paint, and the whole painting is faded by
 * opacity() while disabled. A circular hit area narrows clicks to the inscribed circle.
 */
#include "SymbolButton.h"

#include "ui/FocusRingShape.h"
#include "ui/SymbolShapes.h"

#include <QEvent>
#include <QPainter>

namespace kerplin {

// The colours are kept by reference and by pointer, so they must outlive the button.
SymbolButton::SymbolButton(Symbol symbol, int side, const DynamicColor& color, const DynamicColor* circle,
    HitArea hitArea, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_side(side)
    , m_color(color)
    , m_circle(circle)
    , m_hitArea(hitArea)
{
    setFixedSize(side, side);
    // Reached by Tab, never taken by a click from a field being edited.
    setFocusPolicy(Qt::TabFocus);
    if (hitArea == HitArea::circle)
        FocusRingShape::setRadius(this, side / 2.0);
    setCursor(Qt::PointingHandCursor);
}

void SymbolButton::setDisabledOpacity(double opacity)
{
    m_disabledOpacity = opacity;
    update();
}

bool SymbolButton::hitButton(const QPoint& pos) const
{
    if (m_hitArea == HitArea::square)
        return rect().contains(pos);
    // Measured from the pixel's centre. With side 20, pixel (10, 0) lies 9.5 from the centre,
    // inside radius 10; corner pixel (0, 0) lies about 13.4 away and misses.
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double radius = m_side / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void SymbolButton::changeEvent(QEvent* event)
{
    // Enabling or disabling changes the opacity the button paints at, so it repaints.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity());
    const QRectF square(0, 0, m_side, m_side);
    // Drawn first, so the symbol lies on top of the circle.
    if (m_circle) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_circle->current(this));
        painter.drawEllipse(square);
    }
    const QPointF centre = square.center();
    const QColor color = m_color.current(this);
    switch (m_symbol) {
    case Symbol::chevronLeft:
        SymbolShapes::paintChevronLeft(painter, centre, color);
        break;
    case Symbol::chevronRight:
        SymbolShapes::paintChevronRight(painter, centre, color);
        break;
    case Symbol::pencil:
        SymbolShapes::paintPencil(painter, centre, color);
        break;
    case Symbol::checkmark:
        SymbolShapes::paintCheckmark(painter, centre, color);
        break;
    case Symbol::arrowClockwise:
        SymbolShapes::paintArrowClockwise(painter, centre, color);
        break;
    }
}

} // namespace kerplin
