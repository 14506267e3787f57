/*
 * Paints one tray cell: the no-icon button draws only a caption-coloured cross, while an icon
 * button draws an ink rounded rectangle while selected and then its sprite, cached as an image at
 * the device pixel ratio. The tray sets the selection, and while accessibility is active the
 * change is sent as a state change event; addAccessibleState reports it along with the pressed
 * state.
 */
#include "StatusTrayButton.h"

#include "pixel/PixelLayer.h"
#include "pixel/SpriteTables.h"
#include "ui/Palette.h"
#include "ui/StatusTrayGeometry.h"
#include "ui/SymbolShapes.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

namespace {
const QString noIconLabel = QStringLiteral("선택 안 함");

} // namespace

StatusTrayButton::StatusTrayButton(std::optional<StatusIcon> icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    // The no-icon button keeps m_cells empty, and paintEvent returns before using them.
    if (icon)
        m_cells = statusIconSprite(*icon).allPixels();
    const QString text = icon ? label(*icon) : noIconLabel;
    setToolTip(text);
    setAccessibleName(text);
    // Fixed to the hint: a square cell for an icon, otherwise the geometry's noIconButton size.
    setFixedSize(sizeHint());
    adoptAccessible(this);
}

void StatusTrayButton::addAccessibleState(QAccessible::State& state) const
{
    if (m_icon) {
        state.selectable = true;
        state.selected = m_selected;
    }
    state.pressed = isDown();
}

QSize StatusTrayButton::sizeHint() const
{
    return m_icon ? QSize(StatusTrayGeometry::cellSide, StatusTrayGeometry::cellSide)
                  : StatusTrayGeometry::noIconButton;
}

void StatusTrayButton::setSelected(bool selected)
{
    // Ignoring the no-icon button keeps it from ever looking or reporting selected; an unchanged
    // value sends no repaint and no event.
    if (!m_icon || selected == m_selected)
        return;
    m_selected = selected;
    update();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QRect StatusTrayButton::spriteRect() const
{
    const int side = PixelLayer::frameSide(StatusTrayGeometry::spriteScale);
    // For example, a 32-point cell with its 24-point frame gets an offset of 4 on each side.
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

void StatusTrayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_icon) {
        SymbolShapes::paintXmark(painter, QRectF(rect()).center(), Palette::caption().current(this));
        return;
    }
    if (m_selected) {
        const double r = StatusTrayGeometry::cellCornerRadius;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink().current(this));
        painter.drawRoundedRect(QRectF(rect()), r, r);
    }
    // Drawn from an image made at the screen's own pixel ratio, so each cell's edges fall on
    // whole device pixels even at one and a half points per cell.
    const qreal ratio = devicePixelRatioF();
    if (m_sprite.isNull() || m_sprite.devicePixelRatio() != ratio)
        m_sprite = PixelLayer::render(m_cells, StatusTrayGeometry::spriteScale, ratio);
    painter.drawImage(spriteRect().topLeft(), m_sprite);
}

} // namespace kerplin
