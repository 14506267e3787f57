/*
 * Paints one lineup button and reports its state to accessibility. Painting draws only the kind's
 * still sprite and, when current, the dot; opacity dims both. The shown flag changes no pixels and
 * is only sent to assistive tools as the selected state. Pressing, by mouse or by accessible
 * action, is a plain click.
 */
#include "customize/LineupButton.h"

#include "pet/PetSpriteLook.h"
#include "pixel/PixelLayer.h"
#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

LineupButton::LineupButton(PetKind kind, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    // The size never changes: 32 wide and 26 + 4 + 5 = 35 tall, per sizeHint.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setToolTip(name(kind));
    setAccessibleName(name(kind) + QStringLiteral(" 보기"));
    adoptAccessible(this);
}

void LineupButton::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    update();
}

void LineupButton::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Nothing painted depends on m_shown, so there is no update(); only the selected flag is
    // announced as changed.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void LineupButton::addAccessibleState(QAccessible::State& state) const
{
    state.selectable = true;
    state.selected = m_shown;
}

QStringList LineupButton::accessibleActionNames() const
{
    return {QAccessibleActionInterface::pressAction()};
}

void LineupButton::doAccessibleAction(const QString&)
{
    click();
}

void LineupButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void LineupButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Set before both parts, so the chooser's dimming fades the sprite and the dot together.
    painter.setOpacity(m_opacity);
    {
        // The 32-point sprite stands on the frame's bottom; its top rows are cut.
        painter.save();
        painter.setClipRect(QRect(QPoint(0, 0), spriteFrame));
        const int side = PixelLayer::frameSide(scale);
        // Centres the sprite across the 32-point frame and puts its bottom on the frame's bottom,
        // so a square taller than 26 loses rows at the top to the clip.
        painter.translate((spriteFrame.width() - side) / 2, spriteFrame.height() - side);
        PetSpriteLook look;
        look.kind = m_kind;
        look.still = true;
        PixelLayer::paint(painter, look.pixels(), scale);
        painter.restore();
    }
    if (m_current) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::working().current(this));
        // With the fixed 32 × 35 size, the 5-point dot sits at x 13.5 and y 26 + 4 = 30, filling
        // the button's last five rows.
        painter.drawEllipse(QRectF((width() - dot) / 2.0, spriteFrame.height() + spacing, dot, dot));
    }
}

} // namespace kerplin
