/*
 * Draws a coloured dot followed by a line of text in one widget. Both colours come from the away
 * flag. set refreshes the accessible name, geometry and paint only when the text or flag actually
 * changes.
 */
#include "ProfilePresenceLine.h"

#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

ProfilePresenceLine::ProfilePresenceLine(QWidget* parent)
    : QWidget(parent)
{
    // Read as text, not as a nameless filler.
    AccessibleElement::setStaticText(this);
    setFont(Font::chosunSmall());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProfilePresenceLine::set(const QString& text, bool away)
{
    if (text == m_text && away == m_away)
        return;
    m_text = text;
    m_away = away;
    setAccessibleName(text);
    // The size hint depends on the text's width, so a new text must tell the layout.
    updateGeometry();
    update();
}

QSize ProfilePresenceLine::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Worked example: a text 60 wide gives 6 + 5 + 60 = 71 wide; the height is the font's height,
    // but never less than the dot's 6.
    return {dot + spacing + metrics.horizontalAdvance(m_text), std::max(dot, metrics.height())};
}

void ProfilePresenceLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_away ? Palette::caption().current(this) : Palette::working().current(this));
    painter.drawEllipse(QRectF(0, (height() - dot) / 2.0, dot, dot));
    painter.setPen(m_away ? Palette::caption().current(this) : Palette::subtext().current(this));
    painter.drawText(
        QRect(dot + spacing, 0, width() - dot - spacing, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace kerplin
