#include "SectionTitle.h"

#include "friends/FriendsListLook.h"
#include "ui/AccessibleElement.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>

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
    painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
}

void SectionTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTitle(painter, rect(), m_text, this);
}

} // namespace kerplin
