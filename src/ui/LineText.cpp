/*
 * Draws one line of TextBlock's text: the size hint asks for the whole text, but the minimum lets
 * a layout squeeze it to nothing, and painting then elides it at the right.
 */
#include "LineText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kerplin {

LineText::LineText(QString text, const QFont& font, const DynamicColor& color, QWidget* parent)
    : TextBlock(std::move(text), font, color, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LineText::setAlignment(Qt::Alignment horizontal)
{
    // Vertical bits are dropped; paintEvent always centres the line vertically.
    m_alignment = horizontal & Qt::AlignHorizontal_Mask;
    update();
}

QSize LineText::sizeHint() const
{
    // Glyph advances are fractional: a width rounded down would cut the last letter off.
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))), fontMetrics().height()};
}

QString LineText::shownText() const
{
    // Measured with the widget's own font at its current width; text that fits comes back
    // unchanged.
    return fontMetrics().elidedText(text(), Qt::ElideRight, width());
}

QSize LineText::minimumSizeHint() const
{
    // A zero minimum width lets a layout shrink the line, relying on the ellipsis instead of
    // clipping.
    return {0, fontMetrics().height()};
}

void LineText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(color().current(this));
    painter.drawText(rect(), m_alignment | Qt::AlignVCenter, shownText());
}

} // namespace kerplin
