/*
 * Paints the month and weekday labels and the day cells of a TogetherCalendar, outlining today's
 * cell. It tracks the pointer and emits hoveredChanged whenever the cell under it changes,
 * treating future cells as no cell at all. setCalendar checks the hovered cell again, because the
 * same grid position may now mean another day or a future one.
 */
#include "TogetherGrassCanvas.h"

#include "ui/Font.h"
#include "ui/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kerplin {

TogetherGrassCanvas::TogetherGrassCanvas(TogetherCalendar calendar, QWidget* parent)
    : QWidget(parent)
    , m_calendar(std::move(calendar))
{
    setFixedSize(sizeHint());
    setMouseTracking(true);
}

void TogetherGrassCanvas::setCalendar(TogetherCalendar calendar)
{
    m_calendar = std::move(calendar);
    // The cell under a resting pointer may now be in the future, or show another day.
    if (m_hovered && m_calendar.cell(m_hovered->x(), m_hovered->y()).isFuture)
        hover(std::nullopt);
    else if (m_hovered)
        Q_EMIT hoveredChanged(m_hovered);
    update();
}

void TogetherGrassCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Font::chosunTiny());
    painter.setPen(Palette::caption().current(this));
    const QFontMetrics metrics(Font::chosunTiny());
    for (const TogetherCalendar::Label& label : TogetherCalendar::monthLabels(m_calendar.firstDay())) {
        // Each month label starts at the left edge of its week's column.
        const int x = TogetherCalendar::cellOrigin(label.index, 0).x();
        // With the baseline at the font's ascent, the label's top sits at y 0.
        painter.drawText(QPoint(x, metrics.ascent()), label.text);
    }
    for (const TogetherCalendar::Label& label : TogetherCalendar::weekdayLabels()) {
        const int y = TogetherCalendar::cellOrigin(0, label.index).y();
        const int width = metrics.horizontalAdvance(label.text);
        // Each weekday label is centred in a box as wide as its own text and as tall as one cell
        // row.
        painter.drawText(QRect(0, y, width, TogetherCalendar::cellSize), Qt::AlignCenter, label.text);
    }

    const auto& lawn = Palette::lawn();
    painter.setPen(Qt::NoPen);
    // Future cells are skipped, so that part of the grid stays blank.
    for (const TogetherCalendar::Cell& cell : m_calendar.cells()) {
        if (cell.isFuture)
            continue;
        const QRectF box(TogetherCalendar::cellOrigin(cell.week, cell.weekday),
            QSizeF(TogetherCalendar::cellSize, TogetherCalendar::cellSize));
        // The cell's level indexes the lawn palette directly.
        painter.setBrush(lawn[std::size_t(cell.level)].current(this));
        painter.drawRoundedRect(box, cellRadius, cellRadius);
        if (cell.isToday) {
            // The outline's path runs 1.5 outside the cell, the stroke centred on it.
            const double out = todayLineWidth;
            // With the 1.5 pen centred on that path, the stroke covers 0.75 to 2.25 outside the
            // cell, which leaves a gap before the fill.
            const QRectF ring = box.adjusted(-out, -out, out, out);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Palette::ink().current(this), todayLineWidth));
            painter.drawRoundedRect(ring, todayRadius, todayRadius);
            // The pen goes back to none so the next cells fill without an outline.
            painter.setPen(Qt::NoPen);
        }
    }
}

void TogetherGrassCanvas::mouseMoveEvent(QMouseEvent* event)
{
    std::optional<QPoint> cell = TogetherCalendar::cellAt(event->position());
    // A future cell under the pointer counts as no cell.
    if (cell && m_calendar.cell(cell->x(), cell->y()).isFuture)
        cell.reset();
    hover(cell);
}

void TogetherGrassCanvas::leaveEvent(QEvent*)
{
    hover(std::nullopt);
}

void TogetherGrassCanvas::hover(std::optional<QPoint> cell)
{
    // A signal goes out only when the hovered cell actually changes.
    if (cell == m_hovered)
        return;
    m_hovered = cell;
    Q_EMIT hoveredChanged(cell);
}

} // namespace kerplin
