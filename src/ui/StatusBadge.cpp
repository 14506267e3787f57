/*
 * Draws a fixed-size badge: an optional circle in the ink or badge background colour, then a
 * sprite frame at scale 1 centred in it, showing either the status icon's pixels or a shared grey
 * plus. The cells are worked out only when the icon changes and are kept in m_cells, so a paint
 * only resolves the colour and draws.
 */
#include "StatusBadge.h"

#include "pixel/PixelLayer.h"
#include "pixel/SpriteTables.h"
#include "ui/AccessibleElement.h"
#include "ui/Palette.h"

#include <QPainter>

namespace kerplin {

const QList<Pixel>& StatusBadge::plus()
{
    // Built once on the first call and shared by every badge without an icon; the four middle
    // cells appear twice, once in each bar.
    static const QList<Pixel> cells = [] {
        const QString grey = QStringLiteral("#B9B1A6");
        QList<Pixel> list;
        for (int row = 4; row <= 11; ++row)
            list << Pixel {7, row, grey} << Pixel {8, row, grey};
        for (int column = 4; column <= 11; ++column)
            list << Pixel {column, 7, grey} << Pixel {column, 8, grey};
        return list;
    }();
    return cells;
}

QList<Pixel> StatusBadge::cells(std::optional<StatusIcon> icon)
{
    return icon ? statusIconSprite(*icon).allPixels() : plus();
}

StatusBadge::StatusBadge(
    std::optional<StatusIcon> icon, int size, bool highlighted, bool showsBackground, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_cells(cells(icon))
    , m_size(size)
    , m_highlighted(highlighted)
    , m_showsBackground(showsBackground)
{
    // A picture named by the status it shows.
    AccessibleElement::setSingle(this, QAccessible::Graphic);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size, size);
}

void StatusBadge::setIcon(std::optional<StatusIcon> icon)
{
    // An unchanged icon, nullopt to nullopt included, neither recomputes the cells nor repaints.
    if (icon == m_icon)
        return;
    m_icon = icon;
    m_cells = cells(icon);
    update();
}

void StatusBadge::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QRect StatusBadge::spriteRect() const
{
    const int side = PixelLayer::frameSide(1);
    // For example, a 26-point badge with its 16-point frame gets an offset of 5 on each axis; an
    // odd remainder rounds toward the top left.
    return {(m_size - side) / 2, (m_size - side) / 2, side, side};
}

void StatusBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_showsBackground) {
        // Resolved now, so a change of appearance shows at the next repaint.
        const QColor fill = (m_highlighted ? Palette::ink() : Palette::badgeBackground()).current(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(0, 0, m_size, m_size));
    }
    painter.translate(spriteRect().topLeft());
    PixelLayer::paint(painter, m_cells, 1);
}

} // namespace kerplin
