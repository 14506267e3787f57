#pragma once

#include "base/AnimatedValue.h"
#include "base/Clock.h"
#include "base/Scheduler.h"

#include <QObject>

namespace kerplin {

// One group of the friends list folding and unfolding: open or folded, and how far it is
// uncovered now (0 folded ... 1 open), eased in and out over `seconds` where the change is seen.
// While it moves it says so at each frame (moved), and once as it comes to rest (settled).
class GroupFold final : public QObject
{
    Q_OBJECT
public:
    static constexpr double seconds = 0.2;

    GroupFold(const Clock& clock, Scheduler& scheduler, QObject* parent);

    bool isOpen() const { return m_open; }
    // Opens or folds it: over `seconds` when `animated`, else at once.
    void setOpen(bool open, bool animated);
    // 0 ... 1 now.
    double reveal() const;
    bool isMoving() const;

Q_SIGNALS:
    void moved();
    void settled();

private:
    const Clock& m_clock;
    Scheduler& m_scheduler;
    bool m_open = false;
    AnimatedValue<double> m_value {0.0};
    TimerHandle m_frames;
};

} // namespace kerplin
