#include "customize/FrameTicker.h"

namespace kerplin {

namespace {
constexpr Scheduler::Ms frameInterval {16};
}

FrameTicker::FrameTicker(
    Scheduler& scheduler, const Clock& clock, IsMoving isMoving, std::function<void()> frame, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_isMoving(std::move(isMoving))
    , m_frame(std::move(frame))
{ }

void FrameTicker::kick()
{
    m_frame();
    if (!m_timer.isActive())
        m_timer = m_scheduler.every(frameInterval, this, [this] { tick(); });
}

void FrameTicker::tick()
{
    m_frame();
    // One last frame at rest has been drawn above; then stop.
    if (!m_isMoving(m_clock.now()))
        m_timer.cancel();
}

} // namespace kerplin
