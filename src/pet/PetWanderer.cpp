/*
 * Runs a pet window's wander cycle on the given scheduler, randomness and clock. rest() arms a
 * one-shot timer for a random 2 to 6 seconds. walk() then picks a target on the window's screen
 * and starts a repeating tick, and step() feeds each tick's time to a HopWalk and moves the
 * window, resting again on arrival. stop() cancels both timers and drops the window back to the
 * base line. The rest and walk timers each carry a generation that is raised on every cancel, so a
 * callback from an earlier timer finds a mismatch and does nothing.
 */
#include "PetWanderer.h"

#include "base/Clock.h"
#include "base/RandomSource.h"
#include "platform/desktop/FloatingWindow.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kerplin {

namespace {

constexpr double minRestSeconds = 2;
constexpr double maxRestSeconds = 6;
constexpr int targetRedraws = 5;

} // namespace

PetWanderer::Timing PetWanderer::Timing::system()
{
    return {Scheduler::main(), RandomSource::system(), Clock::system()};
}

PetWanderer::PetWanderer(FloatingWindow& window, DesktopScreens& screens, Timing timing, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_screens(screens)
    , m_timing(timing)
{ }

void PetWanderer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        rest();
    else
        stop();
}

void PetWanderer::setPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        stop();
    else
        rest();
}

std::optional<PetWanderer::Range> PetWanderer::walkableRange(const QRectF& windowFrame,
    const QList<ScreenInfo>& screens, const std::optional<ScreenInfo>& ownScreen,
    const std::optional<ScreenInfo>& mainScreen)
{
    const QPointF centre = windowFrame.center();
    const auto holding = std::find_if(
        screens.begin(), screens.end(), [&](const ScreenInfo& s) { return frameContains(s.frame, centre); });
    std::optional<ScreenInfo> screen = holding != screens.end() ? std::optional(*holding) : ownScreen;
    if (!screen)
        screen = mainScreen;
    if (!screen)
        return std::nullopt;
    const Range range {screen->visibleFrame.left(), screen->visibleFrame.right() - windowFrame.width()};
    // A window as wide as the visible frame or wider leaves no span; a bound that is NaN fails
    // this test too.
    if (!(range.lower < range.upper))
        return std::nullopt;
    return range;
}

double PetWanderer::minimumDistance(const Range& range)
{
    // A quarter of the span, capped at 240: a span of 400 gives 100, a span of 1600 gives 240.
    return std::min(0.25 * (range.upper - range.lower), 240.0);
}

double PetWanderer::hopOffset(double seconds)
{
    return HopWalk::hopOffset(gait, seconds);
}

void PetWanderer::rest()
{
    if (!m_enabled || m_paused)
        return;
    m_restTimer.cancel();
    const double delay = m_timing.random.uniform(minRestSeconds, maxRestSeconds);
    const quint64 generation = ++m_restGeneration;
    m_restTimer = m_timing.scheduler.after(Scheduler::Ms(qRound64(delay * 1000.0)), this, [this, generation] {
        if (generation == m_restGeneration)
            walk();
    });
}

void PetWanderer::stop()
{
    m_restTimer.cancel();
    ++m_restGeneration;
    if (!m_walking)
        return;
    endWalk();
    // Sets the window back on the base line at its current x, so a stop in mid-hop does not leave
    // it in the air.
    m_window.setOrigin({m_window.frame().x(), m_walk.baseY()});
    reportWalkEnded();
}

void PetWanderer::walk()
{
    // A walk in progress goes on; its arrival rests again.
    if (!m_enabled || m_paused || m_walking)
        return;
    const QRectF frame = m_window.frame();
    const auto range
        = walkableRange(frame, m_screens.screens(), m_window.currentScreen(), m_screens.mainScreen());
    if (!range) {
        rest();
        return;
    }
    const double minDistance = minimumDistance(*range);
    double target = m_timing.random.uniform(range->lower, range->upper);
    // At most five redraws, so a narrow span still finishes; the last draw stands even if it is
    // still too close.
    for (int redraw = 0; redraw < targetRedraws && std::abs(target - frame.x()) < minDistance; ++redraw)
        target = m_timing.random.uniform(range->lower, range->upper);
    m_walk = HopWalk(gait, frame.x(), target, frame.y(), m_timing.clock.now());

    m_walkTimer.cancel();
    const quint64 generation = ++m_walkGeneration;
    m_walking = true;
    m_walkTimer = m_timing.scheduler.every(
        Scheduler::Ms(1000 / ticksPerSecond), this, [this, generation] { step(generation); });
    Q_EMIT walkingChanged(true);
}

void PetWanderer::step(quint64 generation)
{
    if (!m_walking || generation != m_walkGeneration)
        return;
    const HopWalk::Step next = m_walk.step(m_timing.clock.now());
    if (next.arrived) {
        endWalk();
        m_window.setOrigin(next.origin);
        // reportWalkEnded() may lead the owner to delete this wanderer; rest() runs only if it is
        // still alive.
        const QPointer<PetWanderer> self(this);
        reportWalkEnded();
        if (self)
            rest();
        return;
    }
    m_window.setOrigin(next.origin);
}

void PetWanderer::reportWalkEnded()
{
    // The owner may drop this wanderer on either signal.
    const QPointer<PetWanderer> self(this);
    Q_EMIT walkingChanged(false);
    if (self)
        Q_EMIT walkEnded();
}

void PetWanderer::endWalk()
{
    m_walkTimer.cancel();
    m_walkTimer = {};
    ++m_walkGeneration;
    m_walking = false;
}

} // namespace kerplin
