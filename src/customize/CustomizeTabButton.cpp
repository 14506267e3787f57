/*
 * Draws and drives one tab of the customize tab bar. The bar sets its selected state and its dot;
 * each change refreshes the accessible name, sends a state-change event and repaints. The pet tab
 * draws a rendered face image, and the decoration tab a stroked hanger path.
 */
#include "customize/CustomizeTabButton.h"

#include "ui/FocusRingShape.h"
#include "ui/MenuBarIcon.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
constexpr double dotSide = 6;
constexpr QSize faceFrame {17, 14};
} // namespace

CustomizeTabButton::CustomizeTabButton(CustomizeTab tab, QWidget* parent)
    : QAbstractButton(parent)
    , m_tab(tab)
{
    setFixedSize(frameSize);
    // A capsule when selected: its focus ring follows its ends.
    FocusRingShape::setRadius(this, frameSize.height() / 2.0);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click leaves keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(labelText());
    updateAccessibility();
    adoptAccessible(this);
}

void CustomizeTabButton::addAccessibleState(QAccessible::State& state) const
{
    state.selectable = true;
    state.selected = m_selected;
}

QString CustomizeTabButton::labelText() const
{
    return m_tab == CustomizeTab::pet ? QStringLiteral("펫") : QStringLiteral("장식");
}

void CustomizeTabButton::setSelected(bool selected)
{
    // An unchanged value sends no accessibility event and causes no repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateAccessibility();
    update();
}

void CustomizeTabButton::setDot(bool dot)
{
    if (dot == m_dot)
        return;
    m_dot = dot;
    updateAccessibility();
    update();
}

void CustomizeTabButton::updateAccessibility()
{
    // With the dot on, the accessible name gets a suffix after the label text.
    setAccessibleName(labelText() + (m_dot ? QStringLiteral(", 새 장식 있음") : QString()));
    QAccessible::State changed;
    // The event marks only the selected state as changed, even when only the dot moved.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool CustomizeTabButton::hitButton(const QPoint& pos) const
{
    // The whole rectangle takes clicks, including the corners outside the capsule.
    return rect().contains(pos);
}

void CustomizeTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::stage().current(this));
        painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    }
    const QColor ink = (m_selected ? Palette::ink() : Palette::caption()).current(this);
    if (m_tab == CustomizeTab::pet) {
        // Rendered at the device pixel ratio so it stays sharp on dense screens, then drawn into a
        // 17 x 14 point box centred in the frame.
        const QImage face = MenuBarIcon::render(0.5, false, ink, devicePixelRatioF(), faceFrame);
        const QPointF topLeft(
            frame.center().x() - faceFrame.width() / 2.0, frame.center().y() - faceFrame.height() / 2.0);
        painter.drawImage(QRectF(topLeft, QSizeF(faceFrame)), face);
    } else {
        paintHanger(painter, frame.center(), ink);
    }
    if (m_dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::working().current(this));
        // 3 points in from the trailing edge and 2 down from the top.
        painter.drawEllipse(QRectF(frame.right() - 3 - dotSide, frame.top() + 2, dotSide, dotSide));
    }
}

// A coat hanger about 16 x 12 points with a medium stroke: a hook over a wide triangle.
void CustomizeTabButton::paintHanger(QPainter& painter, QPointF centre, const QColor& color) const
{
    QPainterPath path;
    // The path curves over the hook from its left side and comes down to this point. From here it
    // runs to the right corner, along the flat bottom, round the left corner and back up here.
    const QPointF top = centre + QPointF(0, -2.5);
    path.moveTo(centre + QPointF(-2.2, -5.4));
    path.cubicTo(centre + QPointF(-2.2, -7.4), centre + QPointF(2.2, -7.4), centre + QPointF(2.2, -5.4));
    path.cubicTo(centre + QPointF(2.2, -4.0), top + QPointF(0, -0.8), top);
    path.lineTo(centre + QPointF(7.5, 3.2));
    path.quadTo(centre + QPointF(8.6, 4.6), centre + QPointF(6.8, 4.6));
    path.lineTo(centre + QPointF(-6.8, 4.6));
    path.quadTo(centre + QPointF(-8.6, 4.6), centre + QPointF(-7.5, 3.2));
    path.lineTo(top);
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // No brush, so only the outline is drawn.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace kerplin
