/*
 * Runs the spinner's step timer only between show and hide, and paints eight spokes that fade
 * behind the leading one. Each 125 ms tick advances m_phase modulo the spoke count and repaints,
 * so the bright spoke goes round once a second.
 */
#include "ProgressSpinner.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace kerplin {

ProgressSpinner::ProgressSpinner(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressSpinner::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Already running: the current timer and phase are kept.
    if (isRunning())
        return;
    m_timer = m_scheduler.every(stepInterval, this, [this] {
        m_phase = (m_phase + 1) % spokes;
        update();
    });
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.cancel();
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(scale, scale);
    const double outer = side / 2.0 - 1;
    const double inner = side / 4.0;
    for (int i = 0; i < spokes; ++i) {
        // The brightest spoke leads; the ones behind it fade.
        const int behind = (m_phase - i + spokes) % spokes;
        QColor color = m_color;
        // Behind 0 keeps the full alpha and behind 7 keeps a quarter: 1 − 0.75 · 7/7 = 0.25.
        color.setAlphaF(m_color.alphaF() * (1.0 - 0.75 * behind / (spokes - 1)));
        painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
        // Angle 0 points up, since y grows downward, so the spokes go clockwise from the top.
        const double angle = 2 * std::numbers::pi * i / spokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * inner, direction * outer);
    }
}

} // namespace kerplin
