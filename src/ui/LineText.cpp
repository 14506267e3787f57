#include "LineText.h"

#include <QPainter>

namespace kerplin {

LineText::LineText(QString text, const QFont& font, const DynamicColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
{
    setFont(font);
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
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize LineText::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void LineText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.current());
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace kerplin
