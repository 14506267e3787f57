/*
 * Draws a text-only button on a rounded rectangle: an optional fill, an optional one-point border
 * kept inside the edge, and an optional checkmark before the text. The checkmark and text are
 * centred together as one block. setLook() ignores an equal look; otherwise it updates the text,
 * the accessible name and the size hint. The width hint is the text plus padding, and the minimum
 * width is 0, so a layout may shrink the button.
 */
#include "InviteButton.h"

#include "ui/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
constexpr qreal borderWidth = 1;
constexpr qreal horizontalPadding = 12;
// The checkmark: about as tall as an 11-point bold symbol.
constexpr QSizeF checkmarkSize {9, 8};
constexpr qreal checkmarkStroke = 1.8;

// Strokes a tick inside `box`: from the left edge at 55% of its height down to the bottom at 38%
// of its width, then up to the top right corner.
void paintCheckmark(QPainter& painter, QRectF box, const QColor& color)
{
    QPainterPath path;
    path.moveTo(box.left(), box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.38, box.bottom());
    path.lineTo(box.right(), box.top());
    QPen pen(color, checkmarkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
}
} // namespace

InviteButton::InviteButton(Look look, QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Font::mulmaru());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLook(look);
}

void InviteButton::setLook(const Look& look)
{
    if (look == m_look)
        return;
    m_look = look;
    setText(look.text);
    setAccessibleName(look.text);
    updateGeometry();
    update();
}

QSize InviteButton::sizeHint() const
{
    // Example: a 40-point text gives 40 + 24 = 64; with the checkmark, 64 + 9 + 6 = 79, rounded
    // up.
    qreal width = fontMetrics().horizontalAdvance(m_look.text) + 2 * horizontalPadding;
    if (m_look.checkmark)
        width += checkmarkSize.width() + checkmarkSpacing;
    return {int(std::ceil(width)), minimumHeight};
}

QSize InviteButton::minimumSizeHint() const
{
    // Width 0 lets the row share width freely; only the height is held.
    return {0, minimumHeight};
}

void InviteButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    if (m_look.fill)
        painter.fillPath(shape, m_look.fill->current());
    if (m_look.border) {
        // Inside the edge: the line's outer side lies on the shape.
        const qreal inset = borderWidth / 2;
        QPainterPath edge;
        // The radius shrinks by the same inset, so the border's curve stays concentric with the
        // fill's.
        edge.addRoundedRect(
            box.adjusted(inset, inset, -inset, -inset), cornerRadius - inset, cornerRadius - inset);
        painter.strokePath(edge, QPen(m_look.border->current(), borderWidth));
    }

    // Without a text colour, the widget palette's button text colour is used.
    const QColor color
        = m_look.textColor ? m_look.textColor->current() : palette().color(QPalette::ButtonText);
    const qreal textWidth = fontMetrics().horizontalAdvance(m_look.text);
    const qreal contentWidth = textWidth + (m_look.checkmark ? checkmarkSize.width() + checkmarkSpacing : 0);
    // The checkmark, the gap and the text are centred as one block, so the text moves right when
    // the checkmark shows.
    qreal x = box.center().x() - contentWidth / 2;
    if (m_look.checkmark) {
        const QRectF mark(QPointF(x, box.center().y() - checkmarkSize.height() / 2), checkmarkSize);
        paintCheckmark(painter, mark, color);
        x += checkmarkSize.width() + checkmarkSpacing;
    }
    painter.setPen(color);
    // One point beyond the measured advance gives the last glyph room inside the rectangle.
    painter.drawText(
        QRectF(x, 0, textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, m_look.text);
}

} // namespace kerplin
