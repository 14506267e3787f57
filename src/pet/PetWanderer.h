#pragma once

#include "base/Scheduler.h"
#include "pet/HopWalk.h"
#include "platform/desktop/DesktopScreens.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace kerplin {

class Clock;
class FloatingWindow;
class RandomSource;

// Lets a pet window wander on its own: it rests 2 to 6 seconds, then hops sideways at its
// current height to a random place on its screen, rests again, and so on. It only moves the
// window; its owner learns of walks through walkingChanged and walkEnded.
//
// Each walk has a generation, and a tick runs only while its own walk is the current one: once
// a walk is stopped or has arrived, nothing moves the window for it any more, so a late tick
// can never leave the pet above its base line. Main thread only.
class PetWanderer : public QObject
{
    Q_OBJECT
public:
    // Where the wanderer's time and chance come from.
    struct Timing
    {
        Scheduler& scheduler;
        RandomSource& random;
        Clock& clock;

        // The real timers, randomness and wall clock.
        static Timing system();
    };

    // The horizontal span the window's left edge may take, in desktop points.
    struct Range
    {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range&) const = default;
    };

    static constexpr double speed = 45; // points per second
    static constexpr double hopDuration = 0.35; // seconds
    static constexpr double hopHeight = 6; // points
    static constexpr int ticksPerSecond = 30;
    static constexpr HopWalk::Gait gait {speed, hopDuration, hopHeight};

    // A wanderer for `window` (which must outlive it) on `screens`, disabled and not paused.
    PetWanderer(FloatingWindow& window, DesktopScreens& screens, Timing timing = Timing::system(),
        QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    // A new value rests (true) or stops (false); the same value again does nothing.
    void setEnabled(bool enabled);
    bool isPaused() const { return m_paused; }
    // True stops; false rests when enabled. Applied whatever the value before.
    void setPaused(bool paused);

    bool isWalking() const { return m_walking; }
    bool isResting() const { return m_restTimer.isActive(); }
    // The current (or last) walk's target left edge and base line.
    double targetX() const { return m_walk.targetX(); }
    double baseY() const { return m_walk.baseY(); }

    // The span of the visible frame of the first screen whose frame holds the window's centre
    // (else the window's own screen, else the main screen), less the window's width; none when
    // there is no such screen or the window is at least as wide as the visible frame.
    static std::optional<Range> walkableRange(const QRectF& windowFrame, const QList<ScreenInfo>& screens,
        const std::optional<ScreenInfo>& ownScreen, const std::optional<ScreenInfo>& mainScreen);
    // A target closer than this to the start is drawn again (up to five times).
    static double minimumDistance(const Range& range);
    // How far above the base line the window is `seconds` into a walk: one hop every
    // hopDuration, touching the line between hops.
    static double hopOffset(double seconds);

Q_SIGNALS:
    // True when a walk starts, false when it ends or is stopped.
    void walkingChanged(bool walking);
    // A walk ended, by arrival or by being stopped; after walkingChanged(false).
    void walkEnded();

private:
    void rest();
    void stop();
    void walk();
    void step(quint64 generation);
    void endWalk();
    void reportWalkEnded();

    FloatingWindow& m_window;
    DesktopScreens& m_screens;
    Timing m_timing;

    bool m_enabled = false;
    bool m_paused = false;
    bool m_walking = false;
    quint64 m_restGeneration = 0;
    quint64 m_walkGeneration = 0;
    TimerHandle m_restTimer;
    TimerHandle m_walkTimer;
    HopWalk m_walk;
};

} // namespace kerplin
