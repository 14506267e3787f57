/*
 * Paints the band: one rounded cell per shown slot at the rectangles DayBoxLook::cellRects gives,
 * worked ones in lawn colour 2 and the rest in lawn colour 0, then the four hour labels centred
 * under DayBoxLook::hourLabelCentres. setCells repaints only when the cells change. The height is
 * fixed at bandHeight rounded up, while the width stretches.
 */
#include "DayBand.h"

#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kerplin {

DayBand::DayBand(QWidget* parent)
    : QWidget(parent)
{
    setFont(Font::chosunTiny());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DayBand::setCells(const std::array<bool, DayBoxLook::cellCount>& cells)
{
    // Identical cells skip the repaint.
    if (cells == m_cells)
        return;
    m_cells = cells;
    update();
}

QSize DayBand::sizeHint() const
{
    // About 6 per cell: 36 × 6 = 216 wide, and 18 + 6 + 12 = 36 high.
    return {DayBoxLook::cellCount * 6, int(std::ceil(DayBoxLook::bandHeight))};
}

QSize DayBand::minimumSizeHint() const
{
    // Any width is allowed, since cellRects clamps the cell width at 0.
    return {0, int(std::ceil(DayBoxLook::bandHeight))};
}

void DayBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto& lawn = Palette::lawn();
    const QColor worked = lawn[2].current(this);
    const QColor empty = lawn[0].current(this);
    const QList<QRectF> cells = DayBoxLook::cellRects(width());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QPainterPath cell;
        cell.addRoundedRect(cells[i], DayBoxLook::cellRadius, DayBoxLook::cellRadius);
        painter.fillPath(cell, m_cells[std::size_t(i)] ? worked : empty);
    }

    // Each label at its natural width, centred on its point and on the strip's middle.
    painter.setPen(Palette::caption().current(this));
    const QFontMetricsF metrics(font());
    // The hour scale's vertical middle: 18 + 6 + 12 / 2 = 30.
    const qreal middle = DayBoxLook::cellHeight + DayBoxLook::bandSpacing + DayBoxLook::scaleHeight / 2;
    const auto centres = DayBoxLook::hourLabelCentres(width());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const QString& label = DayBoxLook::hourLabels[i];
        const qreal w = metrics.horizontalAdvance(label);
        const QRectF box(centres[i] - w / 2, middle - metrics.height() / 2, w, metrics.height());
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, label);
    }
}

} // namespace kerplin
