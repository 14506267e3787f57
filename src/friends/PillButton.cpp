/*
 * Draws a capsule button: the fill colour's alpha is scaled by the fill opacity, a one-point
 * outline is optional, and the text is centred. A separate opacity dims everything painted. Both
 * setters ignore an unchanged value. Clicks count only inside the capsule shape.
 */
#include "PillButton.h"

#include "ui/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

PillButton::PillButton(const QString& text, Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(text);
    setFont(Font::chosunSmall());
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab but not by click focus.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setFillOpacity(double opacity)
{
    if (opacity == m_fillOpacity)
        return;
    m_fillOpacity = opacity;
    update();
}

void PillButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

QSize PillButton::sizeHint() const
{
    // Text width plus the style's padding on each side, always pillHeight tall.
    return {fontMetrics().horizontalAdvance(text()) + 2 * m_style.horizontalPadding, pillHeight};
}

bool PillButton::hitButton(const QPoint& pos) const
{
    // The corners outside the capsule's round ends do not take clicks.
    const qreal radius = pillHeight / 2.0;
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), radius, radius);
    return capsule.contains(pos);
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to everything painted. Example: a fill with alpha 1.0, fill opacity 0.5 and opacity
    // 0.8 shows the fill at 0.4 and the text at 0.8.
    painter.setOpacity(m_opacity);
    const QRectF box = QRectF(rect());
    const qreal radius = box.height() / 2;
    QColor fill = m_style.fill.current();
    fill.setAlphaF(fill.alphaF() * m_fillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    if (m_style.outline) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_style.outline->current(), 1));
        // A half-point inset centres the one-point line on whole pixels, just inside the fill's
        // edge.
        const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    }
    painter.setPen(m_style.text.current());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kerplin
