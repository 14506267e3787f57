/*
 * Builds the status picker: one StatusTrayButton per StatusIcon case placed on the geometry's
 * cells, plus a no-icon button, each shifted by the overhang so the layout frame sits inside the
 * larger widget. A button's click only emits picked, and the owner calls setSelected to move the
 * highlight and rename the group. Painting draws a cached drop shadow, then fills the bubble
 * outline with the glass base, the tint and the divider, and strokes its edge. Presses are
 * accepted only inside that outline.
 */
#include "StatusTray.h"

#include "ui/AccessibleElement.h"
#include "ui/DropShadow.h"
#include "ui/FocusHandOver.h"
#include "ui/GlassStyle.h"
#include "ui/Palette.h"
#include "ui/StatusTrayButton.h"
#include "ui/StatusTrayGeometry.h"
#include "ui/WindowAppearance.h"

#include <QMouseEvent>
#include <QPainter>

namespace kerplin {

namespace {
QColor withOpacity(QColor color, double opacity)
{
    // Scales the existing alpha instead of replacing it, so a colour that is already translucent
    // becomes more so.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}
} // namespace

const DynamicColor& StatusTray::glassTint()
{
    // Both appearances are resolved once from the surface colour and kept for the rest of the run.
    static const DynamicColor tint(withOpacity(Palette::surface().resolved(Appearance::light), 0.55),
        withOpacity(Palette::surface().resolved(Appearance::dark), 0.55));
    return tint;
}

StatusTray::StatusTray(std::optional<StatusIcon> selected, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
{
    const QMargins overhang = StatusTrayGeometry::overhang();
    setFixedSize(StatusTrayGeometry::frameSize().grownBy(overhang));
    const QPoint frame(overhang.left(), overhang.top());
    // The loop runs over the six array slots, taking the icon at the same index in
    // EnumCases<StatusIcon>::all; that index also picks the button's cell.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const StatusIcon icon = EnumCases<StatusIcon>::all[i];
        auto* button = new StatusTrayButton(icon, this);
        button->move(StatusTrayGeometry::cellRect(int(i)).topLeft() + frame);
        button->setSelected(icon == selected);
        connect(button, &QAbstractButton::clicked, this, [this, icon] { pick(icon); });
        m_buttons[i] = button;
    }
    m_noIcon = new StatusTrayButton(std::nullopt, this);
    m_noIcon->move(StatusTrayGeometry::noIconRect().topLeft() + frame);
    connect(m_noIcon, &QAbstractButton::clicked, this, [this] { pick(std::nullopt); });
    AccessibleElement::setGroup(this);
    setAccessibleName(accessibleTitle(selected));
    FocusHandOver::setReturnKey(this, returnKey);
}

QString StatusTray::accessibleTitle(std::optional<StatusIcon> selected)
{
    return title + QStringLiteral(", 지금 ") + (selected ? label(*selected) : QStringLiteral("없음"));
}

void StatusTray::setSelected(std::optional<StatusIcon> selected)
{
    m_selected = selected;
    // The no-icon button is left alone here, since it never shows a selection.
    for (StatusTrayButton* button : m_buttons)
        button->setSelected(button->icon() == selected);
    setAccessibleName(accessibleTitle(selected));
}

QRect StatusTray::frameRect() const
{
    return rect().marginsRemoved(StatusTrayGeometry::overhang());
}

void StatusTray::moveFrameTo(QPoint topLeft)
{
    const QMargins overhang = StatusTrayGeometry::overhang();
    move(topLeft - QPoint(overhang.left(), overhang.top()));
}

StatusTrayButton* StatusTray::button(StatusIcon icon) const
{
    return m_buttons[size_t(icon)];
}

void StatusTray::pick(std::optional<StatusIcon> icon)
{
    Q_EMIT picked(icon);
}

void StatusTray::paintEvent(QPaintEvent*)
{
    const QPainterPath outline = StatusTrayGeometry::shape().path(QRectF(frameRect()));
    const qreal ratio = devicePixelRatioF();
    // Rendered again only when the pixel ratio changes, as on a move to another screen; the
    // widget's size is fixed, so the outline stays the same.
    if (m_shadow.isNull() || m_shadow.devicePixelRatio() != ratio)
        m_shadow = DropShadow::render(outline, size(), StatusTrayGeometry::shadowRadius,
            withOpacity(Qt::black, StatusTrayGeometry::shadowOpacity), ratio);

    QPainter painter(this);
    // Shifted down by shadowDrop so the shadow falls below the bubble.
    painter.drawImage(QPointF(0, StatusTrayGeometry::shadowDrop), m_shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    // No desktop blurs what lies behind a window, so the bubble stands on the popover glass's
    // opaque base, with the tint over it. Both resolve now: a change of appearance shows at
    // the next repaint.
    const Appearance appearance = WindowAppearance::of(this);
    painter.fillPath(outline, GlassStyle::current(appearance).base);
    painter.fillPath(outline, glassTint().resolved(appearance));
    painter.fillRect(StatusTrayGeometry::dividerRect().translated(frameRect().topLeft()),
        Palette::line().resolved(appearance));
    QPen edge(Palette::glassEdge().resolved(appearance), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    edge.setMiterLimit(10);
    painter.strokePath(outline, edge);
}

void StatusTray::mousePressEvent(QMouseEvent* event)
{
    // The bubble keeps presses from what lies under it; its shadow does not.
    const QPainterPath outline = StatusTrayGeometry::shape().path(QRectF(frameRect()));
    // An accepted press stops here, while one on the shadow margin is ignored and goes on to the
    // parent widget.
    event->setAccepted(outline.contains(event->position()));
}

void StatusTray::mouseReleaseEvent(QMouseEvent* event)
{
    // The same test applies to a release, so one outside the bubble also reaches the parent.
    event->setAccepted(StatusTrayGeometry::shape().path(QRectF(frameRect())).contains(event->position()));
}

} // namespace kerplin
