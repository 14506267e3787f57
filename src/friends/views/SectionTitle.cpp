#include "SectionTitle.h"

#include "friends/FriendsListLook.h"
#include "ui/AccessibleElement.h"
#include "ui/FocusRingShape.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>

#include <algorithm>

namespace kerplin {

SectionTitle::SectionTitle(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    // Read as text, not as a nameless filler.
    AccessibleElement::setStaticText(this);
    setFont(Font::chosunSmall());
    setFixedHeight(FriendsListLook::titleHeight);
    setAccessibleName(text);
}

void SectionTitle::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

QSize SectionTitle::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), FriendsListLook::titleHeight};
}

void SectionTitle::paintTitle(QPainter& painter, const QRect& box, const QString& text, const QWidget* widget)
{
    painter.setFont(Font::chosunSmall());
    painter.setPen(Palette::caption().current(widget));
    painter.drawText(textBox(box, painter.fontMetrics()), Qt::AlignLeft | Qt::AlignBottom, text);
}

QRect SectionTitle::textBox(const QRect& box, const QFontMetrics& metrics)
{
    // Standing at the bottom, the glyphs reach a pixel row below the baseline at most (a digit, a
    // "▾"), above the rest of the descent. They keep the room of a focus ring above the bottom
    // edge, where the ring of the row below may run (pulled in to its top edge) or this line's
    // own, when it is a button.
    const int below = metrics.descent() - 2;
    return box.adjusted(0, 0, 0, -std::max(0, FocusRingShape::reach - below));
}

void SectionTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTitle(painter, rect(), m_text, this);
}

} // namespace kerplin
