#include "FoldToggle.h"

#include "friends/FriendsListLook.h"
#include "friends/views/SectionTitle.h"
#include "ui/FocusRingShape.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QAccessibleActionInterface>
#include <QPainter>

namespace kerplin {

FoldToggle::FoldToggle(QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(Font::chosunSmall());
    setFixedHeight(FriendsListLook::titleHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    adoptAccessible(this);
}

void FoldToggle::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(m_title);
    update();
}

void FoldToggle::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    update();
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QString FoldToggle::foldText() const
{
    return FriendsListLook::foldLabel(m_open);
}

void FoldToggle::addAccessibleState(QAccessible::State& state) const
{
    state.expandable = true;
    state.expanded = m_open;
    state.collapsed = !m_open;
}

QStringList FoldToggle::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void FoldToggle::doAccessibleAction(const QString&)
{
    click();
}

QSize FoldToggle::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_title) + 8 + metrics.horizontalAdvance(foldText())
            + FocusRingShape::reach,
        FriendsListLook::titleHeight};
}

void FoldToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fold text keeps out of the room a focus ring takes inside the button at its trailing
    // edge, where the list's scroll indicator runs and the ring keeps its clearance from it; at
    // the bottom both stand as the title does.
    const QRect label = rect().adjusted(0, 0, -(FocusRingShape::reach + FocusRingShape::clearance), 0);
    SectionTitle::paintTitle(painter, label, m_title, this);
    painter.setPen(Palette::caption().current(this));
    // On the title's baseline: same font, same bottom edge.
    painter.drawText(
        SectionTitle::textBox(label, fontMetrics()), Qt::AlignRight | Qt::AlignBottom, foldText());
}

} // namespace kerplin
