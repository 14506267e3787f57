/*
 * Shows the chart's tooltip bubble. setText sizes the widget to the bubble plus a margin on each
 * side and drops the cached shadow. paintEvent renders that shadow again only when the text or the
 * pixel ratio has changed, then fills the rounded bubble and centres the text in it.
 */
#include "TogetherTooltip.h"

#include "ui/DropShadow.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
// Inset by margin from the widget's corner, so the shadow has room to spread around the shape.
QPainterPath bubblePath(QSize size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(TogetherTooltip::margin, TogetherTooltip::margin, size.width(), size.height()),
        TogetherTooltip::radius, TogetherTooltip::radius);
    return path;
}
} // namespace

TogetherTooltip::TogetherTooltip(QWidget* parent)
    : QWidget(parent)
{
    setFont(Font::chosunSmall());
    // The pointer passes through to the cells below, which keep their hover.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TogetherTooltip::setText(const QString& text)
{
    // Unchanged text keeps both the size and the cached shadow.
    if (text == m_text)
        return;
    m_text = text;
    // The shadow depends on the widget's size, so it is rebuilt at the next paint.
    m_shadow = QImage();
    // A bubble of 60 x 28 gives a widget of 84 x 52.
    resize(bubbleSize() + QSize(2 * margin, 2 * margin));
    update();
}

QSize TogetherTooltip::bubbleSize() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text) + 2 * paddingX, metrics.height() + 2 * paddingY};
}

void TogetherTooltip::paintEvent(QPaintEvent*)
{
    const QSize bubble = bubbleSize();
    const QPainterPath path = bubblePath(bubble);
    QPainter painter(this);
    // Also rebuilt when the window moves to a screen with another pixel ratio.
    if (m_shadow.isNull() || m_shadow.devicePixelRatio() != devicePixelRatioF())
        m_shadow = DropShadow::render(path, size(), shadowRadius, QColor(0, 0, 0, 64), devicePixelRatioF());
    // Shifted down by shadowOffsetY, so the shadow falls below the bubble.
    painter.drawImage(QPoint(0, shadowOffsetY), m_shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Palette::ink().current(this));
    painter.setPen(Palette::background().current(this));
    painter.drawText(QRect(QPoint(margin, margin), bubble), Qt::AlignCenter, m_text);
}

} // namespace kerplin
