#pragma once

#include "friends/TogetherCalendar.h"

#include <QPoint>
#include <QWidget>

#include <optional>

namespace kerplin {

// The together chart's 304 x 132 canvas: the month labels along the top, the weekday labels
// down the left and the grid of day cells, with today outlined. It follows the pointer over
// the cells up to today and reports the cell under it.
class TogetherGrassCanvas final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double cellRadius = 3;
    static constexpr double todayRadius = 3.5;
    static constexpr double todayLineWidth = 1.5;
    // Room past the grid's right edge, where the last column's month label and today's
    // outline may reach.
    static constexpr int overflow = 16;

    TogetherGrassCanvas(TogetherCalendar calendar, QWidget* parent = nullptr);

    const TogetherCalendar& calendar() const { return m_calendar; }
    void setCalendar(TogetherCalendar calendar);
    // The (week, weekday) under the pointer; none while it is over no cell up to today.
    std::optional<QPoint> hovered() const { return m_hovered; }

    QSize sizeHint() const override
    {
        return {TogetherCalendar::canvasWidth + overflow, TogetherCalendar::canvasHeight};
    }

Q_SIGNALS:
    void hoveredChanged(std::optional<QPoint> cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hover(std::optional<QPoint> cell);

    TogetherCalendar m_calendar;
    std::optional<QPoint> m_hovered;
};

} // namespace kerplin
