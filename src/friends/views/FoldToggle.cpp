#include "FoldToggle.h"

#include "friends/FriendsListLook.h"
#include "friends/views/SectionTitle.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

FoldToggle::FoldToggle(QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Font::chosunSmall());
    setFixedHeight(FriendsListLook::titleHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    updateAccessibleName();
}

void FoldToggle::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateAccessibleName();
    update();
}

void FoldToggle::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    updateAccessibleName();
    update();
}

QString FoldToggle::foldText() const
{
    return FriendsListLook::foldLabel(m_open);
}

void FoldToggle::updateAccessibleName()
{
    setAccessibleName(m_title + QLatin1Char(' ') + foldText());
}

QSize FoldToggle::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_title) + 8 + metrics.horizontalAdvance(foldText()),
        FriendsListLook::titleHeight};
}

void FoldToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SectionTitle::paintTitle(painter, rect(), m_title, this);
    painter.setPen(Palette::caption().current(this));
    // On the title's baseline: same font, same bottom edge.
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignBottom, foldText());
}

} // namespace kerplin
