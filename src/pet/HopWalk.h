#pragma once

#include <QDateTime>
#include <QPointF>

namespace kerplin {

// One sideways walk of a pet window with a hopping gait, as pure arithmetic: the owner's timer
// calls step() with the time, and puts the window where the step says. The window's left edge
// moves towards the target at a steady speed, never beyond it (a late tick takes a longer
// stride), and rises and falls above the base line, touching it between hops. Desktop
// coordinates: y grows upwards.
class HopWalk
{
public:
    struct Gait
    {
        double speed = 0; // points per second
        double hopDuration = 0; // seconds per hop
        double hopHeight = 0; // points at the top of a hop
    };

    struct Step
    {
        QPointF origin; // where the window's bottom-left corner goes now
        bool arrived = false; // the walk is over: origin is (targetX, baseY)
    };

    // Closer than this to the target counts as there.
    static constexpr double arrivalTolerance = 0.5;

    HopWalk() = default;
    // A walk from `fromX` to `toX` on the base line `baseY`, begun at `start`. A target that is
    // not a finite number is taken as `fromX`.
    HopWalk(Gait gait, double fromX, double toX, double baseY, const QDateTime& start);

    // Whether a walk from `fromX` to `toX` is over before it starts.
    static bool isThere(double fromX, double toX);
    // How far above the base line the window is `seconds` into a walk.
    static double hopOffset(const Gait& gait, double seconds);

    // Moves on to `now`. Time that runs backwards (a clock set back) moves nothing. A gait that
    // cannot move (no speed, or no number) arrives at once rather than walk for ever.
    Step step(const QDateTime& now);

    // Moves the walk sideways by `dx`, its target with it, so it goes on to the same place
    // relative to the window.
    void shift(double dx);

    double currentX() const { return m_currentX; }
    void setCurrentX(double x) { m_currentX = x; }
    double targetX() const { return m_targetX; }
    double baseY() const { return m_baseY; }
    void setBaseY(double y) { m_baseY = y; }
    const Gait& gait() const { return m_gait; }

private:
    Gait m_gait;
    double m_currentX = 0;
    double m_targetX = 0;
    double m_baseY = 0;
    QDateTime m_start;
    QDateTime m_lastTick;
};

} // namespace kerplin
