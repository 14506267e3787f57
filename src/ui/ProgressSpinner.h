#pragma once

#include "base/Scheduler.h"

#include <QColor>
#include <QWidget>

namespace kerplin {

// A small busy indicator: spokes around a centre whose brightest one steps round once a
// second. It is drawn in a 16 × 16 frame at 0.7 of that size, and its timer runs only while the
// spinner is visible.
class ProgressSpinner final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int spokes = 8;
    static constexpr int side = 16;
    static constexpr double scale = 0.7;
    static constexpr Scheduler::Ms stepInterval {1000 / spokes};

    explicit ProgressSpinner(Scheduler& scheduler = Scheduler::main(), QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    // The brightest spoke, counted clockwise from the top.
    int phase() const { return m_phase; }
    bool isRunning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Scheduler& m_scheduler;
    TimerHandle m_timer;
    QColor m_color = Qt::black;
    int m_phase = 0;
};

} // namespace kerplin
