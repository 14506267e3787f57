#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "model/ActivityStatus.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

namespace kerplin {

class AppState;
class IdleTimeSource;

// Below this many idle seconds the user is working, and the second is credited.
inline constexpr double workingIdleLimit = 120.0;
// Below this many (and not working) the user is resting; from here on, away.
inline constexpr double restingIdleLimit = 900.0;

// The status an idle time stands for. An unknown idle time is away: time nobody can see is
// never credited as work.
ActivityStatus statusForIdle(std::optional<double> idleSeconds);

// Once a second, decides from the idle time alone whether the user is working, resting or away,
// and credits working seconds to today in the application state. It never looks at what was
// typed or clicked, nor at windows.
class ActivityMonitor final : public QObject
{
    Q_OBJECT
public:
    ActivityMonitor(AppState& state, std::unique_ptr<IdleTimeSource> idleSource,
        Scheduler& scheduler = Scheduler::main(), Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ActivityMonitor() override;

    // Starts the one-second samples; runs until the monitor is destroyed. A second call does
    // nothing.
    void start();

Q_SIGNALS:
    // Every sample at the end of its tick, whatever the status: the idle seconds as measured
    // (nothing when the source could not tell) and the instant of the sample.
    void sampled(std::optional<double> idleSeconds, const QDateTime& now);

private:
    void tick();

    AppState& m_state;
    std::unique_ptr<IdleTimeSource> m_idleSource;
    Scheduler& m_scheduler;
    Clock& m_clock;
    TimerHandle m_timer;
    // Working seconds credited since the last second in which input was seen: when the user
    // turns out to have left, these were not work and are taken back.
    qint64 m_idleTail = 0;
};

} // namespace kerplin
