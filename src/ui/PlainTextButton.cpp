#include "PlainTextButton.h"

#include "ui/FocusRingShape.h"

#include <QPainter>

namespace kerplin {

PlainTextButton::PlainTextButton(
    const QString& text, const QFont& font, const DynamicColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    setText(text);
    setFont(font);
    setAccessibleName(spokenText(text));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Its shape is its text's rectangle: the ring keeps its gap at the corners too.
    FocusRingShape::setRadius(this, 0);
}

QString PlainTextButton::spokenText(const QString& text)
{
    QString spoken = text.trimmed();
    // The arrow after a link's title ("꾸미기 ›") points the way; nobody reads it out.
    if (spoken.endsWith(u'›'))
        spoken.chop(1);
    return spoken.trimmed();
}

void PlainTextButton::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

QSize PlainTextButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()), metrics.height()};
}

void PlainTextButton::paintEvent(QPaintEvent*)
{
    QColor color = m_color.current(this);
    color.setAlphaF(color.alphaF() * m_opacity);
    QPainter painter(this);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kerplin
