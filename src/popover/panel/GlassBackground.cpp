/*
 * Paints the popover's glass, clipped to the panel's rounded outline: a base fill, a tint at its
 * own opacity and a white sheen fading out over the top 45% of the height, then a one-pixel white
 * edge. Each paint reads GlassStyle for the stored appearance; setAppearance repaints only on a
 * change.
 */
#include "GlassBackground.h"

#include "PopoverPanel.h"
#include "ui/GlassStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
QColor withOpacity(QColor color, double opacity)
{
    // Scales the colour's own alpha rather than replacing it: a colour at alpha 0.5 with opacity
    // 0.5 ends at 0.25.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}
} // namespace

GlassBackground::GlassBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlassBackground::setAppearance(Appearance appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    update();
}

void GlassBackground::paintEvent(QPaintEvent*)
{
    const GlassStyle style = GlassStyle::current(m_appearance);
    const QRectF area = rect();
    const qreal radius = PopoverPanel::cornerRadius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath outline;
    outline.addRoundedRect(area, radius, radius);
    painter.setClipPath(outline);
    painter.fillRect(area, style.base);
    painter.fillRect(area, withOpacity(style.tint, style.tintOpacity));
    QLinearGradient sheen(QPointF(area.center().x(), area.top()),
        QPointF(area.center().x(), area.top() + 0.45 * area.height()));
    sheen.setColorAt(0, withOpacity(Qt::white, style.sheen));
    sheen.setColorAt(1, withOpacity(Qt::white, 0));
    painter.fillRect(area, sheen);
    painter.setClipping(false);

    // One pixel wide, wholly inside the outline.
    painter.setPen(QPen(withOpacity(Qt::white, style.edge), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the pen on the outermost pixel row, and the radius shrinks by the
    // same half so the edge follows the clipped corners.
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

} // namespace kerplin
