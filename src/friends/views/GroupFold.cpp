/*
 * Runs one group's fold. setOpen either jumps the value to its target of 0 or 1, or eases it there
 * from where it stands now. A timer ticking about every 16 ms emits moved while the value still
 * moves, then cancels itself and emits settled once. reveal and isMoving read that value at the
 * clock's current time.
 */
#include "GroupFold.h"

#include <algorithm>

namespace kerplin {

namespace {
// About one frame of a common screen.
constexpr Scheduler::Ms frameInterval {16};
} // namespace

GroupFold::GroupFold(const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
{ }

void GroupFold::setOpen(bool open, bool animated)
{
    m_open = open;
    const double target = open ? 1.0 : 0.0;
    if (!animated) {
        m_value.set(target);
        m_frames.cancel();
        return;
    }
    m_value.animate(target, AnimationCurve::easeInOut(seconds), m_clock.now());
    // A fold reversed midway keeps the timer it already has, so ticks never double up.
    if (m_frames.isActive())
        return;
    m_frames = m_scheduler.every(frameInterval, this, [this] {
        if (isMoving()) {
            Q_EMIT moved();
            return;
        }
        m_frames.cancel();
        Q_EMIT settled();
    });
}

double GroupFold::reveal() const
{
    return std::clamp(m_value.at(m_clock.now()), 0.0, 1.0);
}

bool GroupFold::isMoving() const
{
    return m_value.isMoving(m_clock.now());
}

} // namespace kerplin
