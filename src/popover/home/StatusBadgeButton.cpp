#include "StatusBadgeButton.h"

#include "ui/FocusHandOver.h"
#include "ui/FocusRingShape.h"
#include "ui/StatusBadge.h"
#include "ui/StatusTray.h"

namespace kerplin {

StatusBadgeButton::StatusBadgeButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_badge(new StatusBadge(std::nullopt, side, false, true, this))
{
    setFixedSize(side, side);
    setToolTip(pickTitle);
    setAccessibleName(pickTitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRingShape::setRadius(this, side / 2.0);
    // The tray it opens carries the same key: a panel that closes with the focus in the tray
    // opens again on this badge.
    FocusHandOver::setReturnKey(this, StatusTray::returnKey);
}

void StatusBadgeButton::setLook(std::optional<StatusIcon> icon, bool highlighted)
{
    m_badge->setIcon(icon);
    m_badge->setHighlighted(highlighted);
    setAccessibleName(icon ? QStringLiteral("상태: ") + label(*icon) : pickTitle);
}

void StatusBadgeButton::paintEvent(QPaintEvent*)
{
    // The badge child draws everything.
}

bool StatusBadgeButton::hitButton(const QPoint& pos) const
{
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= side * side / 4.0;
}

} // namespace kerplin
