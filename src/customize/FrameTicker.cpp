#include "customize/FrameTicker.h"

namespace kerplin {

namespace {
constexpr Scheduler::Ms frameInterval {16};
}

FrameTicker::FrameTicker(Scheduler& scheduler, const Clock& clock, IsMoving isMoving, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_isMoving(std::move(isMoving))
{ }

void FrameTicker::kick()
{
    Q_EMIT frameDue();
    if (!m_timer.isActive())
        m_timer = m_scheduler.every(frameInterval, this, [this] { tick(); });
}

void FrameTicker::tick()
{
    Q_EMIT frameDue();
    // One last frame at rest has been drawn above; then stop.
    if (!m_isMoving(m_clock.now()))
        m_timer.cancel();
}

} // namespace kerplin
