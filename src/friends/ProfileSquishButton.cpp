/*
 * Draws a full-width button as an ink slab with rounded corners and the text centred in the
 * background colour. Its whole painting, text included, is dimmed by an opacity that is set from
 * outside.
 */
#include "ProfileSquishButton.h"

#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

ProfileSquishButton::ProfileSquishButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Font::mulmaru());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ProfileSquishButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

QSize ProfileSquishButton::sizeHint() const
{
    // The text's advance with minimumHeight added on each side, and minimumHeight tall.
    return {fontMetrics().horizontalAdvance(text()) + 2 * minimumHeight, minimumHeight};
}

void ProfileSquishButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything painted after this, slab and text alike, takes the opacity.
    painter.setOpacity(m_opacity);
    QPainterPath slab;
    slab.addRoundedRect(rect(), radius, radius);
    painter.fillPath(slab, Palette::ink().current());
    painter.setPen(Palette::background().current());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kerplin
