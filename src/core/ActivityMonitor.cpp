#include "ActivityMonitor.h"

#include "core/AppState.h"
#include "platform/IdleTimeSource.h"

#include <chrono>
#include <cmath>

namespace kerplin {

namespace {
// Input within the last second: the user is demonstrably here.
constexpr double inputSeenLimit = 1.0;
} // namespace

ActivityStatus statusForIdle(std::optional<double> idleSeconds)
{
    if (!idleSeconds)
        return ActivityStatus::away;
    if (*idleSeconds < workingIdleLimit)
        return ActivityStatus::working;
    if (*idleSeconds < restingIdleLimit)
        return ActivityStatus::resting;
    return ActivityStatus::away;
}

ActivityMonitor::ActivityMonitor(AppState& state, std::unique_ptr<IdleTimeSource> idleSource,
    Scheduler& scheduler, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_idleSource(std::move(idleSource))
    , m_scheduler(scheduler)
    , m_clock(clock)
{ }

ActivityMonitor::~ActivityMonitor() = default;

void ActivityMonitor::start()
{
    if (m_timer.isActive())
        return;
    using namespace std::chrono_literals;
    m_timer = m_scheduler.every(1s, this, [this] { tick(); });
}

void ActivityMonitor::tick()
{
    std::optional<double> idle = m_idleSource ? m_idleSource->idleSeconds() : std::nullopt;
    // The instant the idle time was read at: the work below (a status change, a save) must not
    // move the last input it stands for, or a stretch could start before the one saved last.
    const QDateTime now = m_clock.now();
    if (idle && std::isnan(*idle))
        idle.reset();

    const ActivityStatus next = statusForIdle(idle);
    if (next != m_state.status()) {
        if (m_state.status() == ActivityStatus::working)
            m_state.day.removeIdleTail(m_idleTail);
        m_idleTail = 0;
        m_state.status = next;
    }
    if (next == ActivityStatus::working) {
        m_state.day.addWorkingSecond();
        if (*idle < inputSeenLimit)
            m_idleTail = 0;
        else
            ++m_idleTail;
    }

    Q_EMIT sampled(idle, now);
}

} // namespace kerplin
