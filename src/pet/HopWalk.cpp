/*
 * Advances one hopping sideways walk by clock time. Each step() measures the time since the last
 * tick, moves the current x at most speed times that time towards the target, and lifts y by a hop
 * timed from the walk's start. The constructor sets both the start and the last tick to `start`,
 * so the first step counts time from there. shift() moves the position and the target together.
 */
#include "HopWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerplin {

namespace {

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}

} // namespace

HopWalk::HopWalk(Gait gait, double fromX, double toX, double baseY, const QDateTime& start)
    : m_gait(gait)
    , m_currentX(fromX)
    // A target that is no number can't be reached: the walk ends where it began.
    , m_targetX(std::isfinite(toX) ? toX : fromX)
    , m_baseY(baseY)
    , m_start(start)
    , m_lastTick(start)
{ }

bool HopWalk::isThere(double fromX, double toX)
{
    return std::abs(toX - fromX) < arrivalTolerance;
}

double HopWalk::hopOffset(const Gait& gait, double seconds)
{
    if (!(gait.hopDuration > 0))
        return 0;
    // The absolute sine makes one arch per hopDuration: with 0.35 s and 6 points, 0.175 s gives 6
    // and 0.35 s gives 0.
    return std::abs(std::sin(seconds / gait.hopDuration * std::numbers::pi)) * gait.hopHeight;
}

HopWalk::Step HopWalk::step(const QDateTime& now)
{
    const double dt = std::max(0.0, secondsBetween(m_lastTick, now));
    m_lastTick = now;
    const bool canMove = std::isfinite(m_gait.speed) && m_gait.speed > 0;
    const double reach = canMove ? dt * m_gait.speed : 0;
    // A current x that is not finite can't be stepped from, so it jumps to the target, as it does
    // for a gait that can't move.
    if (canMove && std::isfinite(m_currentX))
        m_currentX += std::clamp(m_targetX - m_currentX, -reach, reach);
    else
        m_currentX = m_targetX;

    if (isThere(m_currentX, m_targetX))
        return {{m_targetX, m_baseY}, true};
    const double elapsed = std::max(0.0, secondsBetween(m_start, now));
    return {{m_currentX, m_baseY + hopOffset(m_gait, elapsed)}, false};
}

void HopWalk::shift(double dx)
{
    if (!std::isfinite(dx))
        return;
    m_currentX += dx;
    m_targetX += dx;
}

} // namespace kerplin
