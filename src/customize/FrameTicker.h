#pragma once

#include "base/Clock.h"
#include "base/Scheduler.h"

#include <QObject>

#include <functional>

namespace kerplin {

// Asks for a frame about sixty times a second while something on a widget moves, and stops as
// soon as nothing does, so a still page costs no wakeups.
class FrameTicker final : public QObject
{
    Q_OBJECT
public:
    using IsMoving = std::function<bool(const QDateTime& now)>;

    FrameTicker(Scheduler& scheduler, const Clock& clock, IsMoving isMoving, QObject* parent);

    // Something started moving: draw now, and keep drawing until it rests.
    void kick();
    bool isTicking() const { return m_timer.isActive(); }

Q_SIGNALS:
    // Draw the moving parts as they are now.
    void frameDue();

private:
    void tick();

    Scheduler& m_scheduler;
    const Clock& m_clock;
    IsMoving m_isMoving;
    TimerHandle m_timer;
};

} // namespace kerplin
