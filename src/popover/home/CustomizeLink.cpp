/*
 * Draws the customize link's title in the caption colour, optionally followed by a dot, as a
 * fixed-size button. setShowsDot is the only setter and updates the accessible name, the size hint
 * and the drawing together, so all three agree on whether the dot is shown.
 */
#include "CustomizeLink.h"

#include "ui/FocusRingShape.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

CustomizeLink::CustomizeLink(QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(Font::chosunSmall());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Its shape is its text's rectangle: the ring keeps its gap at the corners too.
    FocusRingShape::setRadius(this, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Going through the setter gives the link its accessible name from the start.
    setShowsDot(false);
}

void CustomizeLink::setShowsDot(bool dot)
{
    m_dot = dot;
    setAccessibleName(dot ? QStringLiteral("꾸미기, 새 장식 있음") : QStringLiteral("꾸미기"));
    updateGeometry();
    update();
}

QSize CustomizeLink::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int text = metrics.horizontalAdvance(title);
    // The dot adds spacing and dot: for a title W pixels wide the hint is W + 4 + 6 = W + 10, and
    // just W without the dot.
    return {text + (m_dot ? spacing + dotSide : 0), metrics.height()};
}

void CustomizeLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = metrics.horizontalAdvance(title);
    painter.setPen(Palette::caption().current(this));
    // The text box is exactly the title's advance, so the dot can start a fixed spacing after it.
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!m_dot)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::working().current(this));
    // The dot is centred vertically: at a height of 18 it sits at (18 − 6) / 2 = 6.
    painter.drawEllipse(QRectF(textWidth + spacing, (height() - dotSide) / 2.0, dotSide, dotSide));
}

} // namespace kerplin
