#pragma once

#include "base/Published.h"
#include "base/RandomSource.h"
#include "base/Scheduler.h"

#include <QObject>

namespace kerplin {

// Makes the tray face breathe (one breath every 24 ticks at 15 ticks a second) and blink every
// three to six seconds. While the desktop asks for reduced motion the face stands still and no
// timer runs; the tick count carries on where it stopped when motion comes back.
class MenuBarIconAnimator final : public QObject
{
    Q_OBJECT
public:
    // 1/15 s, to the millisecond.
    static constexpr Scheduler::Ms tickInterval {67};
    // A blink shows closed eyes for this many ticks.
    static constexpr int blinkTicks = 2;

    MenuBarIconAnimator(
        Published<bool>& reduceMotion, Scheduler& scheduler, RandomSource& random, QObject* parent = nullptr);

    qint64 tick() const { return m_tick; }
    qint64 nextBlink() const { return m_nextBlink; }
    bool isRunning() const { return m_timer.isActive(); }

Q_SIGNALS:
    // The frame to show: the breathing phase (0…23) and whether the eyes are closed. The still
    // face is phase 0 with open eyes.
    void frameChanged(int index, bool blink);

private:
    void updateRunning(bool reduceMotion);
    void step();
    void scheduleBlink();

    Scheduler& m_scheduler;
    RandomSource& m_random;
    TimerHandle m_timer;
    qint64 m_tick = 0;
    qint64 m_nextBlink = 0;
};

} // namespace kerplin
