/*
 * Draws the week line as text on one shared baseline. The label and the together text use the
 * small font, and the time uses the other font. set() updates the text, the accessible name and
 * the layout together, and sizeHint() and paintEvent() measure with the same fonts so their widths
 * agree.
 */
#include "WeekSummary.h"

#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>

#include <cmath>

namespace kerplin {

namespace {
// The larger ascent of the two fonts becomes the shared baseline, so neither font's glyphs are
// clipped at the top.
qreal ascent()
{
    return std::max(QFontMetricsF(Font::chosunSmall()).ascent(), QFontMetricsF(Font::mulmaru()).ascent());
}
qreal descent()
{
    return std::max(QFontMetricsF(Font::chosunSmall()).descent(), QFontMetricsF(Font::mulmaru()).descent());
}
} // namespace

WeekSummary::WeekSummary(QWidget* parent)
    : QWidget(parent)
{
    // Read as text, not as a nameless filler.
    AccessibleElement::setStaticText(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WeekSummary::set(const QString& time, const std::optional<QString>& together)
{
    // When nothing changed, no relayout or repaint is requested.
    if (time == m_time && together == m_together)
        return;
    m_time = time;
    m_together = together;
    // For example, time "3:20" with together "친구와 3일" is read as "이번 주 3:20, 친구와 3일".
    setAccessibleName(label + u' ' + time + (together ? QStringLiteral(", ") + *together : QString()));
    updateGeometry();
    update();
}

QSize WeekSummary::sizeHint() const
{
    const QFontMetricsF small(Font::chosunSmall());
    qreal width
        = small.horizontalAdvance(label) + spacing + QFontMetricsF(Font::mulmaru()).horizontalAdvance(m_time);
    if (m_together)
        width += spacing + small.horizontalAdvance(*m_together);
    // The width is rounded up so the fractional advances never lose a pixel.
    return {int(std::ceil(width)), int(std::ceil(ascent() + descent()))};
}

QSize WeekSummary::minimumSizeHint() const
{
    // The width may shrink to nothing in a layout, but the height stays the one line.
    return {0, sizeHint().height()};
}

void WeekSummary::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal baseline = ascent();
    const QFontMetricsF small(Font::chosunSmall());
    painter.setFont(Font::chosunSmall());
    painter.setPen(Palette::subtext().current(this));
    painter.drawText(QPointF(0, baseline), label);
    const qreal timeX = small.horizontalAdvance(label) + spacing;
    if (m_together) {
        const qreal w = small.horizontalAdvance(*m_together);
        // The together text is right-aligned to the width the layout actually gave, not to
        // sizeHint().
        painter.drawText(QPointF(width() - w, baseline), *m_together);
    }
    painter.setFont(Font::mulmaru());
    painter.setPen(Palette::title().current(this));
    // The time's x comes from the label's advance in the small font plus the spacing, even though
    // the time itself is in the other font.
    painter.drawText(QPointF(timeX, baseline), m_time);
}

} // namespace kerplin
