/*
 * Animates the tray face from a repeating scheduler timer. Each tick advances the count, takes the
 * breathing frame from it and reports whether the tick falls in the blink window, which is drawn
 * again at random once it has passed. Reduced motion cancels the timer and emits the still frame.
 */
#include "MenuBarIconAnimator.h"

#include "ui/MenuBarIconGeometry.h"

namespace kerplin {

MenuBarIconAnimator::MenuBarIconAnimator(
    Published<bool>& reduceMotion, Scheduler& scheduler, RandomSource& random, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_random(random)
{
    scheduleBlink();
    reduceMotion.subscribe(this, [this](bool reduce) { updateRunning(reduce); }, {.currentFirst = true});
}

void MenuBarIconAnimator::updateRunning(bool reduceMotion)
{
    if (reduceMotion) {
        m_timer.cancel();
        m_timer = {};
        Q_EMIT frameChanged(0, false);
        return;
    }
    if (m_timer.isActive())
        return;
    m_timer = m_scheduler.every(tickInterval, this, [this] { step(); });
}

void MenuBarIconAnimator::step()
{
    ++m_tick;
    const int index = int(m_tick % MenuBarIconGeometry::frameCount);
    // With m_nextBlink 50 and blinkTicks 2, ticks 50 and 51 blink; at tick 52 the eyes open and
    // the next blink is drawn.
    const bool blink = m_nextBlink <= m_tick && m_tick < m_nextBlink + blinkTicks;
    if (m_tick >= m_nextBlink + blinkTicks)
        scheduleBlink();
    Q_EMIT frameChanged(index, blink);
}

void MenuBarIconAnimator::scheduleBlink()
{
    // Three to six seconds from now, in ticks.
    const auto ticks = static_cast<qint64>(m_random.uniform(3, 6) * 15);
    m_nextBlink = m_tick + ticks;
}

} // namespace kerplin
