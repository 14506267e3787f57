/*
 * Eases a row's hover level toward 0 or 1. setOn gives AnimatedValue its target, and on a visible
 * row starts a per-frame timer that emits changed and repaints until the value stops moving. value
 * reads the curve at the clock's current time.
 */
#include "HoverFade.h"

#include <QWidget>

#include <algorithm>

namespace kerplin {

namespace {
// About one frame of a common screen.
constexpr Scheduler::Ms frameInterval {16};
} // namespace

HoverFade::HoverFade(QWidget* row, const Clock& clock, Scheduler& scheduler)
    : QObject(row)
    , m_row(row)
    , m_clock(clock)
    , m_scheduler(scheduler)
{ }

double HoverFade::value() const
{
    return std::clamp(m_value.at(m_clock.now()), 0.0, 1.0);
}

void HoverFade::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    const double target = on ? 1.0 : 0.0;
    // A row off screen jumps to the target and stops any frames, yet still emits once so listeners
    // see the new value.
    if (!m_row->isVisible()) {
        m_value.set(target);
        m_frames.cancel();
        frame();
        return;
    }
    m_value.animate(target, AnimationCurve::easeOut(seconds), m_clock.now());
    frame();
    // A timer already running just keeps going and follows the new animation.
    if (m_frames.isActive())
        return;
    m_frames = m_scheduler.every(frameInterval, this, [this] {
        if (!m_value.isMoving(m_clock.now()))
            m_frames.cancel();
        frame();
    });
}

void HoverFade::frame()
{
    Q_EMIT changed();
    m_row->update();
}

} // namespace kerplin
