#include "LineText.h"

#include "ui/AccessibleElement.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kerplin {

LineText::LineText(QString text, const QFont& font, const DynamicColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
{
    setFont(font);
    AccessibleElement::setStaticText(this);
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LineText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize LineText::sizeHint() const
{
    // Glyph advances are fractional: a width rounded down would cut the last letter off.
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), fontMetrics().height()};
}

QString LineText::shownText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideRight, width());
}

QSize LineText::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void LineText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.current());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace kerplin
