#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"

#include <QObject>

#include <functional>

namespace kerplin {

// Repaints a widget about sixty times a second while something on it moves, and stops as soon
// as nothing does, so a still page costs no wakeups.
class FrameTicker final : public QObject
{
    Q_OBJECT
public:
    using IsMoving = std::function<bool(const QDateTime& now)>;

    FrameTicker(Scheduler& scheduler, const Clock& clock, IsMoving isMoving, std::function<void()> frame,
        QObject* parent);

    // Something started moving: draw now, and keep drawing until it rests.
    void kick();
    bool isTicking() const { return m_timer.isActive(); }

private:
    void tick();

    Scheduler& m_scheduler;
    const Clock& m_clock;
    IsMoving m_isMoving;
    std::function<void()> m_frame;
    TimerHandle m_timer;
};

} // namespace kerplin
